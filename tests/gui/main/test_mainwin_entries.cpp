// A field left by Tab holding an entry it did not take says so in the status
// bar (which field, what was typed, why, the value kept), stores nothing and
// shows the value kept; the next entry it takes clears the line. One row per
// kind of field that refuses.
//
// An entry typed and not left is what the window's actions use: a run from
// the tool bar or by Shift+Return, a resume, a save, quitting. One row per
// field kind and action; a refused entry holds a run and the close up.

#include "core/TAppData.h"
#include "core/TLang.h"
#include "core/consts.h"
#include "data/TCtrlProject.h"
#include "data/TDataCmd.h"
#include "data/TDataPrj.h"
#include "devices/IDevice.h"
#include "gui/main/TMainWindow.h"
#include "gui/views/TWgtConfig.h"
#include "gui/views/TWgtPrj.h"
#include "gui/widgets/TButtonAction.h"
#include "gui/widgets/TWgtEditStrHex.h"
#include "gui/widgets/TWgtStatusBar.h"
#include "gui/widgets/widget_messages.h"
#include "link/TProtocol.h"
#include "support/ExecHarness.h"
#include "support/FakeProgrammer.h"
#include "support/HostileFiles.h"
#include "support/ModalAnswer.h"
#include "support/WindowDriver.h"

#include <QAction>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

Qt::KeyboardModifiers noModifiers()
{
    return Qt::NoModifier;
}

} // namespace

class TestMainWinEntries : public QObject
{
    Q_OBJECT

    QTemporaryDir home;
    std::unique_ptr<FakeProgrammer> fake;

    // The line editing the key, the data line ("data") or the bits ("bits").
    static QLineEdit *lineFor(QWidget *form, const QString &which)
    {
        if (which == QLatin1String("bits"))
            return form->findChild<TWgtEditStrHex *>()->findChild<QLineEdit *>();
        if (which == QLatin1String("data"))
            return form->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly);
        for (QWidget *w : form->findChildren<QWidget *>())
            if (w->property("paramKey").toString() == which)
                return w->findChild<QLineEdit *>();
        return nullptr;
    }

    static void typeOver(QLineEdit *line, const QString &text)
    {
        QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(line, text);
        QTest::keyClick(line, Qt::Key_Tab);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(startInHome(home));
        appData.setFolder(&TAppData::pathDevices, QStringLiteral(VELKOR_SOURCE_DIR "/runtime/devices"));
        appData.setFolder(&TAppData::pathProgs, QStringLiteral(VELKOR_SOURCE_DIR "/runtime/progs"));
        fake.reset(new FakeProgrammer);
        QVERIFY2(fake->start(), qPrintable(fake->errorString()));
        useProgrammer(QStringLiteral("Emu"), fake->portName(), QStringLiteral("Emulated"),
                      QStringLiteral("emulator.ini"));
        TMainWindow::keyboardModifiers = &noModifiers;
        dataPrj.clear();
        dataPrj.fromHash({{INFO_PRJ_FILE, home.filePath("chip.prj")}, {PRJ_WORK_PATH, home.path()}});
        const int cfg = dataPrj.addCfg(QStringLiteral("Chip"), QString());
        dataPrj.addCmd({{REC_ID_CFG, cfg}, {REC_STATUS, 1}, {REC_CMD, CMD_SET_PROG}, {SET_PROG_PROG, "Emu"}});
        dataPrj.addCmd({{REC_ID_CFG, cfg}, {REC_STATUS, 1}, {REC_CMD, CMD_SET_DEVICE},
                        {SET_DEVICE_DEVICE, "ATmega328P"}, {SET_DEVICE_FILE, "avr8/atmega328p.dev"}});
        TCtrlProject ctrl;
        QVERIFY(ctrl.save(home.filePath("chip.prj"), &dataPrj));
        dataPrj.clear();
        QVERIFY(hostile::writeFile(home.filePath("list.lst"), R"({"list": [{"name": "Chip", "file": "chip.prj"}]})"));
        openAtStart(home.path(), QStringLiteral("list.lst"), 0);
        appData.autoSavePrj = false;
        appData.confirmQuit = false;
    }

    void cleanup()
    {
        dataPrj.resetModified();
        appData.confirmExecConfig = false;
        fake->clearRequests();
        finishModalAnswers();
    }

    void refusedEntryIsTold_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("why");
        QTest::addColumn<QString>("taken");
        const auto why = [](int number, const QString &arg) { return lang.text(number).arg(arg); };
        QTest::newRow("decimal, comma") << CMD_SET_VCC << SUPPLY_VCC << "3,3" << "Vcc, V"
                                        << why(MSG_WHY_NO_NUMBER, "1.8..5.5") << "2.5";
        QTest::newRow("decimal, digits") << CMD_SET_VCC << SUPPLY_VCC << "3.33" << "Vcc, V"
                                         << why(MSG_WHY_TOO_PRECISE, "1.8..5.5") << "2.5";
        QTest::newRow("number") << CMD_DELAY << DELAY_VALUE << "-1" << lang.text(325).chopped(1)
                                << why(MSG_WHY_OUT_OF_RANGE, "0..2147483647") << "7";
        QTest::newRow("hex") << CMD_FLASH_CHAR_WRITE << CHAR_ADDR_DEVICE << "0x12G" << lang.text(370).chopped(1)
                             << why(MSG_WHY_NO_NUMBER, "0x00..0x7FFF") << "0x10";
        QTest::newRow("data") << CMD_FLASH_DATA_WRITE << "data" << "0xA5" << lang.text(374).chopped(1)
                              << lang.text(MSG_WHY_NO_HEX_ENTRY, 128) << "A5";
        QTest::newRow("fuses") << CMD_FUSE_WRITE << "bits" << "62D" << QString()
                               << lang.text(MSG_WHY_INCOMPLETE).arg(3).arg(6) << "62D9FE";
        QTest::newRow("lock") << CMD_LOCK_WRITE << "bits" << "F" << QString()
                              << lang.text(MSG_WHY_INCOMPLETE).arg(1).arg(2) << "FC";
    }

    void refusedEntryIsTold()
    {
        QFETCH(QString, code);
        QFETCH(QString, which);
        QFETCH(QString, typed);
        QFETCH(QString, name);
        QFETCH(QString, why);
        QFETCH(QString, taken);
        // The bits' line shows the entry with the places left open.
        const QString shown = which == QLatin1String("bits") ? typed.leftJustified(taken.size(), '_') : typed;
        TMainWindow w;
        w.show();
        focusCmdRow(w, 0, 1);
        w.slotNewCmd(code, true);
        const int id = w.prjView()->currentCmdId();
        QWidget *form = nullptr;
        QTRY_VERIFY((form = w.prjView()->currentPage()->openForm()));
        QLineEdit *line = lineFor(form, which);
        QVERIFY2(line, qPrintable(which));
        const TData before = dataPrj.cmdById(id)->toHash();
        const QString kept = line->text();
        w.statusBarWidget()->clearMessage();

        QTest::mouseClick(line, Qt::LeftButton);
        QTRY_VERIFY(line->hasFocus());
        typeOver(line, typed);
        QVERIFY(!line->hasFocus());
        QCOMPARE(dataPrj.cmdById(id)->toHash(), before);
        QCOMPARE(line->text(), kept);
        const QString told = name.isEmpty() ? lang.text(MSG_ENTRY_NOT_TAKEN_UNNAMED).arg(shown, why, kept)
                                            : lang.text(MSG_ENTRY_NOT_TAKEN).arg(name, shown, why, kept);
        QCOMPARE(w.statusBarWidget()->currentMessage(), told);

        QTest::mouseClick(line, Qt::LeftButton);
        QTRY_VERIFY(line->hasFocus());
        typeOver(line, taken);
        QVERIFY(dataPrj.cmdById(id)->toHash() != before);
        QCOMPARE(w.statusBarWidget()->currentMessage(), QString());
    }

private:
    // Tabs: "V" (set_prog, set_vcc 5.5), "P" (set_prog, pause, set_vcc 5.5)
    // and "F" (the other fields, never run), in the file pending.prj of the
    // list pending.lst, which the window opens at start.
    void writePendingProject()
    {
        dataPrj.clear();
        dataPrj.fromHash({{INFO_PRJ_FILE, home.filePath("pending.prj")}, {PRJ_WORK_PATH, home.path()}});
        const TData prog{{SET_PROG_PROG, "Emu"}};
        const auto addVcc = [](int cfg) {
            dataPrj.addCmd({{REC_ID_CFG, cfg}, {REC_STATUS, 1}, {REC_CMD, CMD_SET_VCC}, {SUPPLY_VCC, 5.5}});
        };
        const int v = dataPrj.addCfg(QStringLiteral("V"), QString());
        addToolCmd(v, CMD_SET_PROG, prog);
        addVcc(v);
        const int p = dataPrj.addCfg(QStringLiteral("P"), QString());
        addToolCmd(p, CMD_SET_PROG, prog);
        addToolCmd(p, CMD_PAUSE);
        addVcc(p);
        const int f = dataPrj.addCfg(QStringLiteral("F"), QString());
        addToolCmd(f, CMD_SET_PROG, prog);
        addToolCmd(f, CMD_DELAY);
        addToolCmd(f, CMD_COUNTER);
        addToolCmd(f, CMD_CALC_CRC);
        const int setDevice = dataPrj.addCmd({{REC_ID_CFG, f}, {REC_STATUS, 1}, {REC_CMD, CMD_SET_DEVICE},
                                              {SET_DEVICE_DEVICE, "ATmega328P"},
                                              {SET_DEVICE_FILE, "avr8/atmega328p.dev"}});
        dataPrj.validateAll();
        IDevice *device = dataPrj.cmdById(setDevice)->device();
        QVERIFY(device);
        for (const char *code : {CMD_FLASH_FILE_WRITE, CMD_FLASH_DATA_WRITE, CMD_FUSE_WRITE}) {
            TData data{{REC_ID_CFG, f}, {REC_STATUS, 1}, {REC_CMD, QLatin1String(code)}, {REC_ID_CMD, -1}};
            device->initCmdParam(data);
            data.remove(REC_ID_CMD);
            dataPrj.addCmd(data);
        }
        TCtrlProject ctrl;
        QVERIFY(ctrl.save(home.filePath("pending.prj"), &dataPrj));
        dataPrj.clear();
        QVERIFY(hostile::writeFile(home.filePath("pending.lst"),
                                   R"({"list": [{"name": "Pending", "file": "pending.prj"}]})"));
        openAtStart(home.path(), QStringLiteral("pending.lst"), 0);
    }

    // The key of a command in the saved file, as written.
    QString savedValue(int tab, int row, const QString &key) const
    {
        QFile file(home.filePath("pending.prj"));
        if (!file.open(QIODevice::ReadOnly))
            return QStringLiteral("(unreadable)");
        const QJsonObject prj = QJsonDocument::fromJson(file.readAll()).object();
        const QJsonObject cfg = prj.value("configurations").toArray().at(tab).toObject();
        return cfg.value("commands").toArray().at(row).toObject().value(key).toString();
    }

    // The Vcc requests the programmer was given, in 0.1 V.
    QList<int> vccSent() const
    {
        QList<int> sent;
        for (const FakeProgrammer::Request &r : fake->requests())
            if (r.code == TProtocol::PROG_VCC)
                sent << quint8(r.payload.at(0));
        return sent;
    }

private slots:
    void actionTakesEntry_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("field");    // as lineFor names it
        QTest::addColumn<QString>("typed");
        // "run": the tool bar's Run; "keys": Shift+Return in the field;
        // "confirmed": Run with the confirmation of runs on;
        // "resume": Shift+Return on the paused configuration; "save": the
        // tool bar's Save; "quit": the menu's Quit, the project's save
        // question answered Yes; "close": the window's close.
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("stored");   // in the project, or the saved file after save and quit
        QTest::addColumn<int>("sent");         // Vcc given, 0.1 V; -1 none
        QTest::addColumn<bool>("refused");

        QTest::newRow("decimal, Run") << 0 << 1 << SUPPLY_VCC << "3.3" << "run" << "3.3" << 33 << false;
        QTest::newRow("decimal, Shift+Return") << 0 << 1 << SUPPLY_VCC << "3.3" << "keys" << "3.3" << 33 << false;
        QTest::newRow("decimal, resume") << 1 << 2 << SUPPLY_VCC << "3.3" << "resume" << "3.3" << 33 << false;
        QTest::newRow("refused, Run") << 0 << 1 << SUPPLY_VCC << "3,3" << "run" << "5.5" << -1 << true;
        QTest::newRow("refused, Shift+Return") << 0 << 1 << SUPPLY_VCC << "9" << "keys" << "5.5" << -1 << true;
        QTest::newRow("refused, confirmed Run") << 0 << 1 << SUPPLY_VCC << "3,3" << "confirmed" << "5.5" << -1
                                                << true;
        QTest::newRow("number, Save") << 2 << 1 << DELAY_VALUE << "9" << "save" << "9" << -1 << false;
        QTest::newRow("step, Save") << 2 << 2 << COUNTER_DELTA << "3" << "save" << "3" << -1 << false;
        QTest::newRow("hex count, Save") << 2 << 3 << CRC_COUNT << "0x20" << "save" << "32" << -1 << false;
        QTest::newRow("hex address, Save") << 2 << 5 << FILE_ADDR_DEVICE << "0x100" << "save" << "256" << -1
                                           << false;
        QTest::newRow("data, Save") << 2 << 6 << "data" << "a5 5a" << "save" << "A5 5A" << -1 << false;
        QTest::newRow("bits, Save") << 2 << 7 << "bits" << "62D9FE" << "save" << "62D9FE" << -1 << false;
        QTest::newRow("refused, Save") << 0 << 1 << SUPPLY_VCC << "3,3" << "save" << "5.5" << -1 << true;
        QTest::newRow("decimal, Quit") << 0 << 1 << SUPPLY_VCC << "3.3" << "quit" << "3.3" << -1 << false;
        QTest::newRow("refused, close") << 0 << 1 << SUPPLY_VCC << "3,3" << "close" << "5.5" << -1 << true;
    }

    void actionTakesEntry()
    {
        QFETCH(int, tab);
        QFETCH(int, row);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, action);
        QFETCH(QString, stored);
        QFETCH(int, sent);
        QFETCH(bool, refused);
        const QString key = field == QLatin1String("bits") ? QString(DATA_DATA) : field;
        writePendingProject();
        TMainWindow w;
        w.show();
        const int cfg = w.prjView()->cfgIdAt(tab);
        if (action == QLatin1String("resume")) {
            focusCmdRow(w, tab, 0);
            w.action(QStringLiteral("Exec"))->trigger();
            QTRY_COMPARE(dataPrj.cfgExecState(cfg), 2);
        }
        focusCmdRow(w, tab, row);
        const int id = w.prjView()->currentCmdId();
        QWidget *form = nullptr;
        QTRY_VERIFY((form = w.prjView()->currentPage()->openForm()));
        QPointer<QLineEdit> line = lineFor(form, field);
        QVERIFY2(line, qPrintable(field));
        // The field is left before the window goes, also when a row fails: a
        // window destroyed while shown hands the entry on as it hides, with
        // its own members gone.
        const auto leave = qScopeGuard([&line] {
            if (line)
                line->clearFocus();
        });
        const QString kept = line->text();

        QTest::mouseClick(line, Qt::LeftButton);
        QTRY_VERIFY(line->hasFocus());
        QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(line, typed);
        QVERIFY(line->hasFocus());
        // No answer is queued: the question must not come.
        appData.confirmExecConfig = action == QLatin1String("confirmed");
        if (action == QLatin1String("run") || action == QLatin1String("confirmed"))
            QTest::mouseClick(w.toolButton(QStringLiteral("exec_start")), Qt::LeftButton);
        else if (action == QLatin1String("keys") || action == QLatin1String("resume"))
            QTest::keyClick(line, Qt::Key_Return, Qt::ShiftModifier);
        else if (action == QLatin1String("save"))
            QTest::mouseClick(w.toolButton(QStringLiteral("save")), Qt::LeftButton);
        else if (action == QLatin1String("quit")) {
            answerButton(QMessageBox::Yes);
            w.action(QStringLiteral("Quit"))->trigger();
        } else {
            w.close();
        }

        if (sent >= 0) {
            QTRY_COMPARE_WITH_TIMEOUT(dataPrj.cfgExecState(cfg), 3, 20000);
            QCOMPARE(vccSent(), QList<int>{sent});
        } else if (refused) {
            // Nothing started or resumed: nothing was sent.
            QVERIFY(dataPrj.cfgExecState(cfg) != 1);
            QCOMPARE(vccSent(), QList<int>());
        }
        if (action == QLatin1String("save") || action == QLatin1String("quit"))
            QCOMPARE(savedValue(tab, row, key), stored);
        if (action == QLatin1String("quit")) {
            QVERIFY(!w.isVisible());
            return;
        }
        QVERIFY(w.isVisible());
        QCOMPARE(dataPrj.cmdById(id)->toHash().value(key).toString(), stored);
        const QString notice = w.statusBarWidget()->currentMessage();
        if (!refused) {
            QVERIFY2(!notice.contains(QStringLiteral("\"%1\"").arg(typed)), qPrintable(notice));
            return;
        }
        // A held run or close leaves the entry on show and says why and that
        // nothing was done; a save goes on with the value kept on show (its
        // own line in the status bar follows the refusal's).
        const bool holds = action != QLatin1String("save");
        QCOMPARE(line->text(), holds ? typed : kept);
        if (holds) {
            QVERIFY2(notice.contains(QStringLiteral("\"%1\"").arg(typed)), qPrintable(notice));
            QVERIFY2(notice.endsWith(lang.text(MSG_NOTHING_DONE)), qPrintable(notice));
        }
    }
};

QTEST_MAIN(TestMainWinEntries)
#include "test_mainwin_entries.moc"
