// A real run shown on a page: a worker in its own thread, connected the way
// the main window connects it, runs a configuration against the fake
// programmer on a pseudo-terminal while the page shows the log; the counter
// the worker stores reaches its row, and a page removed in the middle of the
// run neither crashes nor stops the run.

#include "gui/forms/TFormTools.h"
#include "gui/widgets/TWgtEditDecDef.h"
#include "gui/views/TWgtCmdList.h"
#include "gui/views/TWgtConfig.h"
#include "gui/views/TWgtLogExec.h"
#include "gui/views/TWgtPrj.h"
#include "views_fixture.h"

#include "devices/IDevice.h"
#include "devices/TDeviceList.h"
#include "devices/dev_lists.h"
#include "devices/param_schema.h"
#include "link/TSerialPort.h"
#include "support/AvrChip.h"
#include "support/Chip24.h"
#include "support/ExecHarness.h"
#include "support/FakeProgrammer.h"
#include "support/Spi25Chip.h"
#include "support/edit_test_util.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTextEdit>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>

using namespace views;

namespace {

// Starts a worker for the configuration as the main window does: its own
// thread, blocking queued events to the page, the receiver beside it to
// record what was sent.
// onEvent, when given, runs in the GUI thread after the page and the
// receiver have taken each log event. events: queued, as the main window
// has them (to the page alone), lets the run go on while the GUI thread
// does not take them.
QPointer<QThread> startOnPage(int cfg, TWgtConfig *page, Receiver *rx,
                              std::function<void()> onEvent = nullptr,
                              Qt::ConnectionType events = Qt::BlockingQueuedConnection)
{
    auto *thread = new QThread;
    auto *worker = new TExec(cfg);
    QObject::connect(thread, &QThread::started, worker, &TExec::slotStart);
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    if (events == Qt::QueuedConnection) {
        QObject::connect(worker, &TExec::signalEventText, page, &TWgtConfig::slotRunEventText, events);
        QObject::connect(worker, &TExec::signalEventProc, page, &TWgtConfig::slotRunEventProc, events);
    } else {
        QObject::connect(worker, &TExec::signalEventText, page,
                         QOverload<TCodeExec, const QString &, const QString &>::of(
                             &TWgtConfig::slotExecEventText),
                         events);
        QObject::connect(worker, &TExec::signalEventProc, page, &TWgtConfig::slotExecEventProc, events);
        QObject::connect(worker, &TExec::signalEventText, rx, &Receiver::slotExecEventText, events);
        QObject::connect(worker, &TExec::signalEventProc, rx, &Receiver::slotExecEventProc, events);
    }
    // Through the receiver: a functor of its own connected to the worker
    // would be freed in the worker's thread as the worker goes.
    rx->onEvent = onEvent;
    QObject::connect(worker, &TExec::signalStatusFromCmd, rx, &Receiver::slotStatusFromCmd,
                     Qt::BlockingQueuedConnection);
    QObject::connect(worker, &TExec::signalFinished, thread, &QThread::quit);
    QObject::connect(worker, &TExec::signalFinished, worker, &QObject::deleteLater);
    QObject::connect(worker, &TExec::signalDestroy, rx, &Receiver::slotExecFinished);
    worker->moveToThread(thread);
    thread->start();
    return thread;
}

// The project view as the main window holds it, showing the logs.
bool showView(TWgtPrj &view)
{
    QObject::connect(&dataPrj, &TDataPrj::signalChangeData, &view, &TWgtPrj::slotUpdateGUI,
                     Qt::QueuedConnection);
    view.rebuild();
    view.slotSetViewParamExec();
    view.resize(900, 500);
    view.show();
    return QTest::qWaitForWindowExposed(&view);
}

// Holds a run's worker between two of its commands (where it takes its
// thread's events) from park() until release(). The worker finds the
// parking through an atomic, not a capture: a capture would be written by
// this thread and read by the worker through Qt's queue, an order the race
// check cannot see.
class Parking
{
public:
    void park(QThread *thread)
    {
        m_at = new QObject;
        m_at->moveToThread(thread);
        current.store(this);
        QMetaObject::invokeMethod(m_at, [] {
            Parking *parking = current.load();
            parking->m_parked = true;
            while (!parking->m_released)
                QThread::yieldCurrentThread();
        }, Qt::QueuedConnection);
        while (!m_parked)
            QThread::yieldCurrentThread();
    }
    void release()
    {
        m_released = true;
        m_at->deleteLater();
    }

private:
    static inline std::atomic<Parking *> current{nullptr};
    QObject *m_at = nullptr;
    std::atomic<bool> m_parked{false}, m_released{false};
};

// A configuration that sets the fake programmer and the device of the
// description file.
int chipCfg(const QString &name, const QString &file, int clock)
{
    const int cfg = dataPrj.addCfg(name, QString());
    addCmd(cfg, CMD_SET_PROG, {{SET_PROG_PROG, QStringLiteral("Emu")}});
    addCmd(cfg, CMD_SET_DEVICE, {{SET_DEVICE_DEVICE, QFileInfo(file).baseName()}, {SET_DEVICE_FILE, file},
                                 {SET_CLK_CLK, clock}, {SET_ADDR_ADDR, 0}});
    return cfg;
}

QStringList listPorts()
{
    return {};
}

// What a form shows: its lines, check boxes and lists.
QStringList shownBy(QWidget *form)
{
    QStringList shown;
    for (QWidget *w : form->findChildren<QWidget *>()) {
        if (auto *line = qobject_cast<QLineEdit *>(w))
            shown << line->text();
        else if (auto *box = qobject_cast<QAbstractButton *>(w); box && box->isCheckable())
            shown << QString::number(box->isChecked());
        else if (auto *list = qobject_cast<QComboBox *>(w))
            shown << QString::number(list->currentIndex());
    }
    return shown;
}

} // namespace

class TestViewRun : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;
    std::unique_ptr<FakeProgrammer> fake;

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        QVERIFY(setUpProviders(dir));
        appData.setFolder(&TAppData::pathProgs, QStringLiteral(VELKOR_SOURCE_DIR "/runtime/progs"));
        TProgType types;
        types.add(QStringLiteral("Emulated"), QStringLiteral("emulator.ini"));
        appData.progType.replace(types);
        TSerialPort::setPortLister(&listPorts);
        fake.reset(new FakeProgrammer);
        QVERIFY2(fake->start(), qPrintable(fake->errorString()));
        TProgName names;
        names.add(true, QStringLiteral("Emu"), fake->portName(), QStringLiteral("Emulated"));
        appData.progName.replace(names);
        appData.execLogShowTime = true;
        appData.execLogShowTime_ms = true;
    }

    void cleanupTestCase()
    {
        dataPrj.clear();
        fake.reset();
    }

    void runShowsOnThePage()
    {
        openProject(dir);
        QFile data(dir.filePath(QStringLiteral("data.bin")));
        QVERIFY(data.open(QIODevice::WriteOnly));
        data.write(QByteArray(256 * 1024, '\x5A'));
        data.close();
        const int cfg = dataPrj.addCfg(QStringLiteral("run"), QString());
        addCmd(cfg, CMD_SET_PROG, {{SET_PROG_PROG, QStringLiteral("Emu")}});
        const int counter = addCmd(cfg, CMD_COUNTER, {{COUNTER_VALUE, 0}, {COUNTER_LIMIT, 3}});
        addCmd(cfg, CMD_CALC_CRC, {{CRC_CRC_NAME, QStringLiteral("CRC-32/ISO-HDLC")},
                                   {CRC_FILE, QStringLiteral("data.bin")},
                                   {CRC_FORMAT, QStringLiteral("bin")},
                                   {CRC_COUNT, qint64(256 * 1024)}});
        addCmd(cfg, CMD_JAMP, {{JAMP_TO_CMD, counter}});
        dataPrj.validateAll();

        TWgtPrj view;
        QVERIFY(showView(view));
        TWgtConfig *page = view.cfgPageById(cfg);
        QVERIFY(page);
        QVector<int> bar;
        connect(page->log()->progressBar(), &QProgressBar::valueChanged, this,
                [&bar](int v) { bar << v; });
        QTableWidget *table = page->cmdList()->table();

        Receiver rx;
        page->setRunning(true);
        QPointer<QThread> thread = startOnPage(cfg, page, &rx);
        QVERIFY(TExec::waitForThread(thread, 30000));
        QTRY_COMPARE(rx.destroyed, QVector<int>({cfg}));
        QVERIFY2(rx.statuses == (QVector<QPair<int, bool>>{{cfg, true}}),
                 qPrintable(page->log()->textView()->toPlainText()));
        page->setRunning(false);
        screenshot(&view, QStringLiteral("view-run-log"));

        // Every event is in the log, in order.
        const QString log = page->log()->textView()->toPlainText();
        int at = 0;
        for (const Receiver::Event &e : rx.events) {
            const QString shown = e.code == EXEC_FAILED ? e.text : e.text.trimmed();
            const int found = log.indexOf(shown, at);
            QVERIFY2(found >= 0, qPrintable(QStringLiteral("missing: ") + shown));
            at = found;
        }
        QVERIFY(!rx.ofKind(EXEC_SUCCESS).isEmpty());
        // The bar took every percentage, reset on each command line.
        QVERIFY(rx.percents.contains(100));
        QVector<int> expected;
        for (int p : rx.percents)
            if (p >= 0 && p <= 100 && (expected.isEmpty() || expected.last() != p))
                expected << p;
        QVector<int> seen;
        for (int v : bar)
            if (v != 0)
                seen << v;
        QVector<int> nonZero;
        for (int p : expected)
            if (p != 0)
                nonZero << p;
        QCOMPARE(seen, nonZero);
        // The counter stored by the worker reaches its row.
        QCOMPARE(dataPrj.cmdById(counter)->params().value(COUNTER_VALUE).toInt(), 3);
        QTRY_COMPARE(table->item(1, 2)->text(),
                     dataPrj.cmdById(counter)->handler()->cmdParamText(dataPrj.cmdById(counter)->toHash(), nullptr));
    }

    // Every read of every family that stores what it read (a "_read" code
    // naming no file), run with its form open: the form shows what it stored.
    void readFormsShowWhatTheRunStored_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<int>("clock");
        QTest::newRow("24xx") << "24xx/24c02.dev" << 400000;
        QTest::newRow("25xx") << "25xx/w25q16jv.dev" << 1000000;
        QTest::newRow("AVR8") << "avr8/atmega328p.dev" << 250000;
    }
    void readFormsShowWhatTheRunStored()
    {
        QFETCH(QString, description);
        QFETCH(int, clock);
        const QString devices = QStringLiteral(VELKOR_SOURCE_DIR "/runtime/devices");
        const QString file = devices + QLatin1Char('/') + description;
        appData.setFolder(&TAppData::pathDevices, devices);
        const auto restore = qScopeGuard([this] { appData.setFolder(&TAppData::pathDevices, dir.path()); });
        if (description.startsWith(QLatin1String("24xx")))
            fake->setChip(std::make_shared<Chip24>(256, 8, 1, 7, 0));
        else if (description.startsWith(QLatin1String("25xx")))
            fake->setChip(std::make_shared<Spi25Chip>(1 << 21, QByteArray::fromHex("EF4015")));
        else
            fake->setChip(std::make_shared<AvrChip>(AvrChip::specOf(TDeviceList::readDescription(file)),
                                                    quint16(deviceTypeOf(QStringLiteral("AVR8_SPI")))));
        openProject(dir);
        // A configuration per read, each holding what no chip holds.
        const int first = chipCfg(QStringLiteral("device"), file, clock);
        dataPrj.validateAll();
        IDevice *device = dataPrj.cmdsOfCfg(first).at(1)->device();
        QVERIFY(device);
        QStringList reads;
        for (const QString &code : device->cmdList())
            if (code.endsWith(QLatin1String("_read")) && !schema::hasKey(code, QLatin1String(FILE_FILE)))
                reads << code;
        QVERIFY(!reads.isEmpty());
        for (const QString &code : qAsConst(reads)) {
            TData data{{REC_CMD, code}};
            device->initCmdParam(data);
            QString held = schema::text(data, DATA_DATA);
            data.insert(REG_DATA, held.isEmpty() ? QStringLiteral("5A 5A 5A 5A")
                                                 : held.replace(QRegularExpression("[0-9A-Fa-f]"), "5"));
            addCmd(chipCfg(code, file, clock), code, data);
        }
        dataPrj.validateAll();

        TWgtPrj view;
        QVERIFY(showView(view));
        view.slotSetViewParamCmd();
        for (int i = 0; i < reads.size(); ++i) {
            const int c = view.cfgIdAt(i + 1);
            const TDataCmd *cmd = dataPrj.cmdsOfCfg(c).at(2);
            const auto shownAnew = [cmd] {
                std::unique_ptr<QWidget> form(cmd->handler()->createCmdForm(cmd->toHash()));
                return shownBy(form.get());
            };
            const QStringList before = shownAnew();
            view.selectCfgCmd(i + 1, 2);
            TWgtConfig *page = view.cfgPageById(c);
            QVERIFY(page->openForm());
            Receiver rx;
            QPointer<QThread> thread = startOnPage(c, page, &rx);
            QVERIFY(TExec::waitForThread(thread, 30000));
            QTRY_COMPARE(rx.destroyed, QVector<int>({c}));
            QVERIFY2(rx.statuses == (QVector<QPair<int, bool>>{{c, true}}), qPrintable(reads.at(i) + rx.lastFailure()));
            QVERIFY2(shownAnew() != before, qPrintable(reads.at(i)));
            QTRY_COMPARE(shownBy(page->openForm()), shownAnew());
        }
    }

    // A loop: counter A (its limit far off), counter B without a limit, a
    // jump back to A, with A's form open. While it runs, the user types a
    // new limit over A's: the count goes on from where the run is, not from
    // the count the form last showed, so B counts one pass less than A's new
    // limit, however fast the run.
    void limitTypedWhileTheLoopRuns()
    {
        openProject(dir);
        const int cfg = dataPrj.addCfg(QStringLiteral("loop"), QString());
        const int a = addCmd(cfg, CMD_COUNTER, {{COUNTER_VALUE, 0}, {COUNTER_LIMIT, 2000000000}});
        const int b = addCmd(cfg, CMD_COUNTER, {{COUNTER_VALUE, 0}, {COUNTER_LIMIT, 0}});
        addCmd(cfg, CMD_JAMP, {{JAMP_TO_CMD, a}});
        dataPrj.validateAll();
        const auto count = [](int id) { return dataPrj.cmdById(id)->params().value(COUNTER_VALUE).toInt(); };

        TWgtPrj view;
        QVERIFY(showView(view));
        view.slotSetViewParamCmd();
        view.selectCfgCmd(0, 0);
        TWgtConfig *page = view.cfgPageById(cfg);
        auto *form = qobject_cast<TFormToolsCounter *>(page->openForm());
        QVERIFY(form);
        const QList<TWgtEditDecDef *> edits = form->findChildren<TWgtEditDecDef *>();
        QCOMPARE(edits.size(), 3);   // value, limit, step
        const auto shown = [&edits] { return lineOf(edits.at(0))->text().toInt(); };

        Receiver rx;
        QPointer<QThread> thread = startOnPage(cfg, page, &rx, nullptr, Qt::QueuedConnection);
        // The form shows a count of the run, and the run has gone past it;
        // held between two commands, the run waits for the edit.
        QTRY_VERIFY(shown() > 0 && count(a) > shown());
        Parking parking;
        parking.park(thread);
        const int limit = count(a) + 1000;
        enter(edits.at(1), QString::number(limit));
        parking.release();

        QVERIFY(TExec::waitForThread(thread, 30000));
        QTRY_COMPARE(rx.destroyed, QVector<int>({cfg}));
        QCOMPARE(count(a), limit);
        QCOMPARE(count(b), limit - 1);
    }

    // A field with the focus is the user's: selected whole while a loop
    // updates it (a count, or the data a read read), typed into with passes
    // shown before each key (the run held while a key goes in), it stores
    // what was typed, also the value it showed (no keys given); left again
    // without an edit, it shows the run's value.
    void focusedFieldIsTheUsers_data()
    {
        QTest::addColumn<bool>("read");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("count") << false << QStringList{"0"};
        QTest::newRow("count, fast loop") << false << QStringList{"4", "2"};
        QTest::newRow("count as it shows") << false << QStringList();
        QTest::newRow("data read") << true << QStringList{"A5"};
    }
    void focusedFieldIsTheUsers()
    {
        QFETCH(bool, read);
        QFETCH(QStringList, keys);
        const QString devices = QStringLiteral(VELKOR_SOURCE_DIR "/runtime/devices");
        appData.setFolder(&TAppData::pathDevices, devices);
        QVERIFY(NumberedLanguage::loadWithArguments());   // the rows show the values
        const auto restore = qScopeGuard([this] {
            appData.setFolder(&TAppData::pathDevices, dir.path());
            NumberedLanguage::load();
        });
        fake->setChip(std::make_shared<Chip24>(256, 8, 1, 7, 0));
        openProject(dir);
        const int cfg = chipCfg(QStringLiteral("loop"), devices + "/24xx/24c02.dev", 400000);
        const int a = addCmd(cfg, CMD_COUNTER, {{COUNTER_VALUE, 7}, {COUNTER_LIMIT, 2000000000}});
        const int id = read ? addCmd(cfg, CMD_DATA_READ, {{DATA_ADDR_DEVICE, 0}, {DATA_DATA, "5A 5A 5A 5A"}}) : a;
        addCmd(cfg, CMD_JAMP, {{JAMP_TO_CMD, a}});
        dataPrj.validateAll();
        const TDataCmd *cmd = dataPrj.cmdById(id);
        const auto stored = [cmd, read] { return cmd->params().value(read ? DATA_DATA : COUNTER_VALUE).toString(); };
        const auto count = [a] { return dataPrj.cmdById(a)->params().value(COUNTER_VALUE).toInt(); };

        TWgtPrj view;
        QVERIFY(showView(view));
        view.slotSetViewParamCmd();
        TWgtConfig *page = view.cfgPageById(cfg);
        const int row = page->cmdList()->rowOfCmd(id);
        view.selectCfgCmd(0, row);
        QLineEdit *line = read ? page->openForm()->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly)
                               : lineOf(page->openForm()->findChild<TWgtEditDecDef *>());
        const auto rowText = [page, row] { return page->cmdList()->table()->item(row, 2)->text(); };
        const auto rowShowsTheCmd = [&] { return rowText() == cmd->handler()->cmdParamText(cmd->toHash(), nullptr); };
        // The loop counts on, and the row shows a value the run stored.
        const auto runGoesOn = [&] {
            const int from = count();
            const QString seen = rowText();
            return QTest::qWaitFor([&] { return count() > from + 100 && rowText() != seen; }, 30000);
        };
        QTest::mouseClick(line, Qt::LeftButton);
        QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
        if (keys.isEmpty())
            keys << line->text();
        const QString typed = keys.join(QString());
        Receiver rx;
        QPointer<QThread> thread = startOnPage(cfg, page, &rx, nullptr, Qt::QueuedConnection);
        std::deque<Parking> holds;   // one a hold, kept: the worker may still look at one released
        bool held = false;
        const auto hold = [&](bool on) {
            on ? holds.emplace_back().park(thread) : holds.back().release();
            held = on;
        };
        const auto end = qScopeGuard([&] {   // however the test ends, the loop ends at its next count
            if (!held)
                hold(true);
            dataPrj.setCmdParam(a, {{REC_ID_CMD, a}, {COUNTER_LIMIT, count() + 1}});
            hold(false);
            QVERIFY(TExec::waitForThread(thread, 30000));
        });
        for (const QString &key : keys) {
            QVERIFY(runGoesOn());
            hold(true);
            QTest::keyClicks(line, key);
            hold(false);
        }
        hold(true);
        QTest::keyClick(line, Qt::Key_Tab);
        QCOMPARE(stored(), typed);
        QCOMPARE(line->text(), typed);

        QTest::mouseClick(line, Qt::LeftButton);
        QTRY_VERIFY(rowShowsTheCmd());
        hold(false);
        QVERIFY(runGoesOn());
        hold(true);
        QTRY_VERIFY(rowShowsTheCmd());
        QCOMPARE(line->text(), typed);
        QTest::keyClick(line, Qt::Key_Tab);
        QCOMPARE(line->text(), stored());
    }

    // The page is removed and deleted by a posted event while it writes a
    // log line; the run goes on to its end.
    void pageRemovedDuringTheRun()
    {
        openProject(dir);
        const int cfg = dataPrj.addCfg(QStringLiteral("run"), QString());
        const int counter = addCmd(cfg, CMD_COUNTER, {{COUNTER_VALUE, 0}, {COUNTER_LIMIT, 20}});
        addCmd(cfg, CMD_DELAY, {{DELAY_VALUE, 0}});
        addCmd(cfg, CMD_JAMP, {{JAMP_TO_CMD, counter}});
        dataPrj.validateAll();

        TWgtPrj view;
        QVERIFY(showView(view));
        QPointer<TWgtConfig> page = view.cfgPageById(cfg);
        QVERIFY(page);
        Receiver rx;
        bool posted = false;
        int tabsAfter = -1;
        // After the worker's fourth event, a posted event empties the view and
        // deletes the page outright: it runs inside the page's slot for the
        // next event, before that event is written.
        auto onEvent = [&] {
            if (posted || rx.events.size() < 4)
                return;
            posted = true;
            QMetaObject::invokeMethod(
                &view,
                [&] {
                    view.clear();
                    tabsAfter = view.tabWidget()->count();
                    delete page.data();
                },
                Qt::QueuedConnection);
        };
        QPointer<QThread> thread = startOnPage(cfg, page, &rx, onEvent);
        QVERIFY(TExec::waitForThread(thread, 30000));
        QTRY_COMPARE(rx.destroyed, QVector<int>({cfg}));
        QCOMPARE(rx.statuses, (QVector<QPair<int, bool>>{{cfg, true}}));
        QVERIFY(posted);
        QVERIFY(page.isNull());
        QCOMPARE(tabsAfter, 0);
        QVERIFY(rx.events.size() > 20);

        // A page deleted by an event that is pending when the window writes a
        // line itself: the slot returns without touching it.
        view.rebuild();
        QPointer<TWgtConfig> direct = view.cfgPageById(cfg);
        QMetaObject::invokeMethod(&view, [&direct] { delete direct.data(); }, Qt::QueuedConnection);
        direct->slotExecEventText(EXEC_TEXT, QStringLiteral("after removal"));
        QVERIFY(direct.isNull());
        direct = view.cfgPageById(cfg);
        QVERIFY(direct.isNull());
        QMetaObject::invokeMethod(&view, [&view] { view.clear(); }, Qt::QueuedConnection);
        view.slotSetViewParamExec();
        QCoreApplication::processEvents();

        // Emptying the view from inside a log slot: the page goes later.
        view.rebuild();
        QPointer<TWgtConfig> again = view.cfgPageById(cfg);
        QMetaObject::invokeMethod(&view, [&view] { view.clear(); }, Qt::QueuedConnection);
        again->slotExecEventText(EXEC_TEXT, QStringLiteral("still here"));
        QCOMPARE(view.tabWidget()->count(), 0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(again.isNull());
    }
};

QTEST_MAIN(TestViewRun)
#include "test_view_run.moc"
