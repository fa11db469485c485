// A field left by Tab holding an entry it did not take says so in the status
// bar (which field, what was typed, why, the value kept), stores nothing and
// shows the value kept; the next entry it takes clears the line. One row per
// kind of field that refuses.
// An entry typed and not left is taken by the window's actions first.

#include "core/TAppData.h"
#include "core/TLang.h"
#include "core/consts.h"
#include "data/TCtrlProject.h"
#include "data/TDataCmd.h"
#include "data/TDataPrj.h"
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
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class TestMainWinEntries : public QObject
{
    Q_OBJECT

    QTemporaryDir home;
    // Started once in initTestCase; cleanup clears its requests after every row, and
    // actionTakesEntry reads the PROG_VCC requests it has logged.
    std::unique_ptr<FakeProgrammer> fake;
    // Written back by cleanup after every row, so each row starts from the same file even after a
    // save, quit or destroyed row rewrote chip.prj.
    QByteArray chipPrj;   // the project as written at start

    // The line editing the key, the data line ("data") or the bits ("bits").
    static QLineEdit *lineFor(QWidget *form, const QString &which)
    {
        // "bits" finds the line inside the hex editor, "data" the form's first direct QLineEdit
        // child, and any other key the widget whose paramKey property matches it; with no match
        // the result is nullptr, which the callers check with QVERIFY2.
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
        // Ctrl+A selects the whole text, so the typed characters replace it rather than add to it,
        // and Tab then leaves the field, which is when the entry is judged.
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
        // Reports no modifiers held, so the window never sees the real keyboard's state.
        TMainWindow::keyboardModifiers = [] { return Qt::KeyboardModifiers(); };
        dataPrj.clear();
        // The project is built in memory, saved and read back into chipPrj, then cleared, so the
        // window opens it from the list file like a user's project.
        dataPrj.fromHash({{INFO_PRJ_FILE, home.filePath("chip.prj")}, {PRJ_WORK_PATH, home.path()}});
        const int cfg = dataPrj.addCfg(QStringLiteral("Chip"), QString());
        dataPrj.addCmd({{REC_ID_CFG, cfg}, {REC_STATUS, 1}, {REC_CMD, CMD_SET_PROG}, {SET_PROG_PROG, "Emu"}});
        dataPrj.addCmd({{REC_ID_CFG, cfg}, {REC_STATUS, 1}, {REC_CMD, CMD_SET_DEVICE},
                        {SET_DEVICE_DEVICE, "ATmega328P"}, {SET_DEVICE_FILE, "avr8/atmega328p.dev"}});
        TCtrlProject ctrl;
        QVERIFY(ctrl.save(home.filePath("chip.prj"), &dataPrj));
        QVERIFY(ctrl.readFile(home.filePath("chip.prj"), chipPrj));
        dataPrj.clear();
        QVERIFY(hostile::writeFile(home.filePath("list.lst"), R"({"list": [{"name": "Chip", "file": "chip.prj"}]})"));
        openAtStart(home.path(), QStringLiteral("list.lst"), 0);
        // With auto-save off, closing a window writes chip.prj only in the rows that turn it on.
        appData.autoSavePrj = false;
        appData.confirmQuit = false;
    }

    void cleanup()
    {
        dataPrj.resetModified();
        // actionTakesEntry sets both flags per row; resetting them keeps one row's setting from
        // leaking into the next.
        appData.confirmExecConfig = appData.autoSavePrj = false;
        fake->clearRequests();
        finishModalAnswers();
        QVERIFY(hostile::writeFile(home.filePath("chip.prj"), chipPrj));
    }

    void refusedEntryIsTold_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("why");
        QTest::addColumn<QString>("taken");
        // Fills the reason's placeholder with the allowed range, e.g. MSG_WHY_NO_NUMBER with
        // "1.8..5.5".
        const auto why = [](int number, const QString &arg) { return lang.text(number).arg(arg); };
        QTest::newRow("decimal, comma") << CMD_SET_VCC << SUPPLY_VCC << "3,3" << "Vcc, V"
                                        << why(MSG_WHY_NO_NUMBER, "1.8..5.5") << "2.5";
        QTest::newRow("decimal, digits") << CMD_SET_VCC << SUPPLY_VCC << "3.33" << "Vcc, V"
                                         << why(MSG_WHY_TOO_PRECISE, "1.8..5.5") << "2.5";
        // The field's name is its language text with the last character dropped.
        QTest::newRow("number") << CMD_DELAY << DELAY_VALUE << "-1" << lang.text(325).chopped(1)
                                << why(MSG_WHY_OUT_OF_RANGE, "0..2147483647") << "7";
        QTest::newRow("hex") << CMD_FLASH_CHAR_WRITE << CHAR_ADDR_DEVICE << "0x12G" << lang.text(370).chopped(1)
                             << why(MSG_WHY_NO_NUMBER, "0x00..0x7FFF") << "0x10";
        QTest::newRow("data") << CMD_FLASH_DATA_WRITE << "data" << "0xA5" << lang.text(374).chopped(1)
                              << lang.text(MSG_WHY_NO_HEX_ENTRY, 128) << "A5";
        // An empty name makes the expected message the unnamed form; "62D" fills 3 of the 6
        // places, hence arg(3).arg(6).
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
        // Adds a command of the row's code; the id read next is the new command's, since it
        // becomes the current one.
        w.slotNewCmd(code, true);
        const int id = w.prjView()->currentCmdId();
        QWidget *form = nullptr;
        QTRY_VERIFY((form = w.prjView()->currentPage()->openForm()));
        QLineEdit *line = lineFor(form, which);
        QVERIFY2(line, qPrintable(which));
        // Snapshot of the stored parameters, compared after the refusal to prove nothing was
        // stored.
        const TData before = dataPrj.cmdById(id)->toHash();
        const QString kept = line->text();
        // Cleared so the message compared later can only come from this refusal.
        w.statusBarWidget()->clearMessage();

        QTest::mouseClick(line, Qt::LeftButton);
        QTRY_VERIFY(line->hasFocus());
        typeOver(line, typed);
        QVERIFY(!line->hasFocus());
        QCOMPARE(dataPrj.cmdById(id)->toHash(), before);
        QCOMPARE(line->text(), kept);
        // The unnamed message takes what was shown, why and what was kept; the named one takes the
        // name first.
        const QString told = name.isEmpty() ? lang.text(MSG_ENTRY_NOT_TAKEN_UNNAMED).arg(shown, why, kept)
                                            : lang.text(MSG_ENTRY_NOT_TAKEN).arg(name, shown, why, kept);
        QCOMPARE(w.statusBarWidget()->currentMessage(), told);

        QTest::mouseClick(line, Qt::LeftButton);
        QTRY_VERIFY(line->hasFocus());
        typeOver(line, taken);
        // A value the field takes must change the stored command and clear the refusal from the
        // status bar.
        QVERIFY(dataPrj.cmdById(id)->toHash() != before);
        QCOMPARE(w.statusBarWidget()->currentMessage(), QString());
    }

    // "confirmed": Run asking first (the refusal comes before); "keys":
    // Shift+Return; "resume": so, on a pause before the command; "destroyed":
    // the window deleted while shown, auto-saving. A run sends Vcc alone.
    void actionTakesEntry_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("refused");
        const auto row = [](const char *code, const QString &field, const char *typed, const char *action,
                            const char *stored, bool refused) {
            // The row's name joins code, typed text and action, so every loop iteration gives a
            // distinct row.
            QTest::addRow("%s %s, %s", code, typed, action) << code << field << typed << action << stored << refused;
        };
        // A dotted decimal is taken by every action, and the run rows expect 4.2 on the wire.
        for (const char *action : {"run", "keys", "resume", "quit"})
            row(CMD_SET_VCC, SUPPLY_VCC, "4.2", action, "4.2", false);
        // A comma is refused, so the stored Vcc stays "3.3" whatever the action.
        for (const char *action : {"run", "keys", "confirmed", "save", "close"})
            row(CMD_SET_VCC, SUPPLY_VCC, "4,2", action, "3.3", true);
        row(CMD_FLASH_DATA_WRITE, "data", "a5 5a", "save", "A5 5A", false);
        row(CMD_FUSE_WRITE, "bits", "62D9FE", "save", "62D9FE", false);
        row(CMD_DELAY, DELAY_VALUE, "7", "destroyed", "7", false);
    }

    void actionTakesEntry()
    {
        QFETCH(QString, code);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, action);
        QFETCH(QString, stored);
        QFETCH(bool, refused);
        // The fuse editor's value is stored under DATA_DATA, not under a key of its own.
        const QString key = field == QLatin1String("bits") ? QString(DATA_DATA) : field;
        auto w = std::make_unique<TMainWindow>();
        w->show();
        focusCmdRow(*w, 0, 1);
        const int cfg = w->prjView()->currentCfgId();
        // For "resume" a pause comes before the command, so the run waits there before reaching
        // it.
        if (action == QLatin1String("resume"))
            w->slotNewCmd(CMD_PAUSE, true);
        w->slotNewCmd(code, true);
        const int id = w->prjView()->currentCmdId();
        const int row = w->prjView()->currentRow();
        dataPrj.setCmdStatus(dataPrj.cmdsOfCfg(cfg).at(1)->id(), false);
        if (action == QLatin1String("resume")) {
            focusCmdRow(*w, 0, 0);
            // The run starts from row 0, and state 2 is awaited before focus returns to the edited
            // row.
            w->action(QStringLiteral("Exec"))->trigger();
            QTRY_COMPARE(dataPrj.cfgExecState(cfg), 2);
            focusCmdRow(*w, 0, row);
        }
        QWidget *form = nullptr;
        QTRY_VERIFY((form = w->prjView()->currentPage()->openForm()));
        QLineEdit *line = lineFor(form, field);
        QVERIFY2(line, qPrintable(field));
        const QString kept = line->text();
        QTest::mouseClick(line, Qt::LeftButton);
        QTRY_VERIFY(line->hasFocus());
        // The text is typed but the field is never left, so only the action under test can take
        // the entry.
        QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(line, typed);
        // Each flag is true only for its own row's action.
        appData.confirmExecConfig = action == QLatin1String("confirmed");
        appData.autoSavePrj = action == QLatin1String("destroyed");
        if (action == QLatin1String("run") || action == QLatin1String("confirmed"))
            QTest::mouseClick(w->toolButton(QStringLiteral("exec_start")), Qt::LeftButton);
        else if (action == QLatin1String("keys") || action == QLatin1String("resume"))
            QTest::keyClick(line, Qt::Key_Return, Qt::ShiftModifier);
        else if (action == QLatin1String("save"))
            QTest::mouseClick(w->toolButton(QStringLiteral("save")), Qt::LeftButton);
        else if (action == QLatin1String("quit")) {
            // Yes is queued for the question that Quit asks.
            answerButton(QMessageBox::Yes);
            w->action(QStringLiteral("Quit"))->trigger();
        } else if (action == QLatin1String("close")) {
            w->close();
        } else {
            // Destroys the window while it is still shown, with auto-save on.
            w.reset();
        }

        // Only a run that was not refused reaches the programmer; save, close, quit and destroyed
        // never do.
        const bool runs = !refused && QStringList{"run", "keys", "resume"}.contains(action);
        if (runs)
            QTRY_COMPARE_WITH_TIMEOUT(dataPrj.cfgExecState(cfg), 3, 20000);
        QList<int> vcc;
        for (const FakeProgrammer::Request &r : fake->requests())
            if (r.code == TProtocol::PROG_VCC)
                vcc << quint8(r.payload.at(0));
        QCOMPARE(vcc, runs ? QList<int>{qRound(stored.toDouble() * 10)} : QList<int>());
        if (QStringList{"save", "quit", "destroyed"}.contains(action)) {
            QFile file(home.filePath("chip.prj"));
            QVERIFY(file.open(QIODevice::ReadOnly));
            // The command added by the test sits at the same index in the saved file as its row in
            // the table.
            const QJsonArray cmds = QJsonDocument::fromJson(file.readAll())["configurations"][0]["commands"].toArray();
            QCOMPARE(cmds.at(row)[key].toString(), stored);
        }
        // After quit, close or destroyed no window may be left to check, so the test ends here.
        if (!w || !w->isVisible())
            return;
        QCOMPARE(dataPrj.cmdById(id)->toHash().value(key).toString(), stored);
        // A run or close held up shows the entry and says nothing was done.
        const QString notice = w->statusBarWidget()->currentMessage();
        // A refused run or close keeps the typed text and ends the status line with
        // MSG_NOTHING_DONE; a refused save instead shows the kept value again.
        const bool holds = refused && action != QLatin1String("save");
        if (refused)
            QCOMPARE(line->text(), holds ? typed : kept);
        QCOMPARE(notice.endsWith(lang.text(MSG_NOTHING_DONE)), holds);
    }
};

QTEST_MAIN(TestMainWinEntries)
#include "test_mainwin_entries.moc"
