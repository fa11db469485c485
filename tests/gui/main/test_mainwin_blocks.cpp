// A block of commands deleted through the main window's action, with the
// focus in the command table: the rows that stay, the row left current (as
// a removal one by one leaves it), its form, and the rows of another
// configuration whose jump named a command that went.

#include "core/TLang.h"
#include "core/consts.h"
#include "data/TDataCmd.h"
#include "data/TDataPrj.h"
#include "gui/main/TMainWindow.h"
#include "gui/views/TWgtCmdList.h"
#include "gui/views/TWgtConfig.h"
#include "gui/widgets/TWgtStatusBar.h"
#include "support/WindowDriver.h"

#include <QAction>
#include <QFile>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

class TestMainWinBlocks : public QObject
{
    Q_OBJECT
    QTemporaryDir home;

private slots:
    void initTestCase()
    {
        QVERIFY(startInHome(home));
        // Block: delays unchecked (u) and checked (c): u c c u c. Other:
        // a jump to Block's third command.
        QFile prj(home.filePath(QStringLiteral("block.prj")));
        QVERIFY(prj.open(QIODevice::WriteOnly));
        QByteArray cmds;
        for (const char *status : {"0", "1", "1", "0", "1"})
            cmds += QByteArray(cmds.isEmpty() ? "" : ",") + "{\"status\": \"" + status
                    + "\", \"cmd\": \"delay\", \"value\": \"1\"}";
        prj.write("{\"configurations\": [{\"name\": \"Block\", \"commands\": [" + cmds
                  + "]}, {\"name\": \"Other\", \"commands\": [{\"status\": \"1\", \"cmd\": \"jamp\", "
                    "\"to_cmd\": \"2\"}]}]}");
        prj.close();
        QFile list(home.filePath(QStringLiteral("list.lst")));
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write("{\"list\": [{\"name\": \"Block\", \"file\": \"block.prj\"}]}");
        list.close();
        openAtStart(home.path(), QStringLiteral("list.lst"), 0);
        appData.autoSavePrj = false;
        appData.confirmQuit = false;
        appData.confirmCmdDeleteSelected = false;
        appData.hideUncheckCmd = false;
    }
    void cleanup() { dataPrj.resetModified(); }

    void deleteSelected_data()
    {
        QTest::addColumn<int>("current");   // the row current before
        QTest::addColumn<int>("after");     // the command (its row in the file) current after
        QTest::newRow("a row that stays") << 3 << 3;
        QTest::newRow("on to the next row that stays") << 1 << 3;
        QTest::newRow("back from the last row") << 4 << 3;
    }
    void deleteSelected()
    {
        QFETCH(int, current);
        QFETCH(int, after);
        TMainWindow w;
        w.show();
        // The other tab is built first, so that its row shows the jump.
        w.prjView()->selectCfgCmd(1, 0);
        focusCmdRow(w, 0, current);
        TWgtConfig *page = w.prjView()->currentPage();
        QVERIFY(page->openForm());
        const int block = w.prjView()->currentCfgId();
        const QList<TDataCmd *> before = dataPrj.cmdsOfCfg(block);
        const int jump = dataPrj.cmdsOfCfg(w.prjView()->cfgIdAt(1)).first()->id();
        QVERIFY(dataPrj.cmdById(jump)->validParam());

        w.action(QStringLiteral("CmdDeleteSelected"))->trigger();
        const QList<int> kept{before.at(0)->id(), before.at(3)->id()};
        QList<int> rows;
        for (int r = 0; r < page->cmdList()->rowCount(); ++r)
            rows << page->cmdList()->rowCmdId(r);
        QCOMPARE(rows, kept);
        QCOMPARE(dataPrj.cmdsOfCfg(block).size(), 2);
        QCOMPARE(page->currentCmdId(), before.at(after)->id());
        QVERIFY(page->openForm());
        QVERIFY(dataPrj.isModified());
        QCOMPARE(w.statusBarWidget()->currentMessage(), lang.text(137));
        // The jump whose target went is refused, and its row says so.
        QVERIFY(!dataPrj.cmdById(jump)->validParam());
        QTableWidget *other = w.prjView()->cfgPage(1)->cmdList()->table();
        QCOMPARE(other->item(0, 2)->foreground().color(), QColor(Qt::red));
        QVERIFY(!other->item(0, 2)->toolTip().isEmpty());
    }
};

QTEST_MAIN(TestMainWinBlocks)
#include "test_mainwin_blocks.moc"
