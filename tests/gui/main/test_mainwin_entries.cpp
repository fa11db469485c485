// A field left by Tab holding an entry it did not take says so in the status
// bar (which field, what was typed, why, the value kept), stores nothing and
// shows the value kept; the next entry it takes clears the line. One row per
// kind of field that refuses.

#include "core/TAppData.h"
#include "core/TLang.h"
#include "core/consts.h"
#include "data/TCtrlProject.h"
#include "data/TDataCmd.h"
#include "data/TDataPrj.h"
#include "gui/main/TMainWindow.h"
#include "gui/views/TWgtConfig.h"
#include "gui/views/TWgtPrj.h"
#include "gui/widgets/TWgtEditStrHex.h"
#include "gui/widgets/TWgtStatusBar.h"
#include "gui/widgets/widget_messages.h"
#include "support/ExecHarness.h"
#include "support/HostileFiles.h"
#include "support/WindowDriver.h"

#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

class TestMainWinEntries : public QObject
{
    Q_OBJECT

    QTemporaryDir home;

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
        useProgrammer(QStringLiteral("Emu"), QStringLiteral("/dev/null"), QStringLiteral("Emulated"),
                      QStringLiteral("emulator.ini"));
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

    void cleanup() { dataPrj.resetModified(); }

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
};

QTEST_MAIN(TestMainWinEntries)
#include "test_mainwin_entries.moc"
