// A project opened in the project view: the form of a page's current row is
// built once the page shows, the programmer forms of every page share one
// list of serial ports (asked anew at the next open and when the user opens
// a port list), emptying the view says once that nothing is current, and a
// page is built only when first shown.

#include "gui/views/TWgtCmdList.h"
#include "gui/views/TWgtConfig.h"
#include "gui/views/TWgtLogExec.h"
#include "gui/views/TWgtPrj.h"
#include "gui/widgets/TComboBox.h"
#include "link/TSerialPort.h"
#include "views_fixture.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QSignalSpy>
#include <QTabBar>
#include <QTableWidget>
#include <QTextEdit>

using namespace views;

namespace {

QStringList listed;
int asked = 0;

QStringList listPorts()
{
    ++asked;
    return listed;
}

} // namespace

class TestViewOpen : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        QVERIFY(setUpProviders(dir));
        TSerialPort::setPortLister(&listPorts);
    }

    void cleanupTestCase()
    {
        TSerialPort::setPortLister(nullptr);
        dataPrj.clear();
    }

    void formsAndPortsFollowWhatIsShown()
    {
        openProject(dir);
        QList<int> cfgs, progs;
        for (int c = 0; c < 3; ++c) {
            cfgs << dataPrj.addCfg(QStringLiteral("C%1").arg(c), QString());
            progs << addCmd(cfgs.last(), CMD_SET_PROG,
                            {{SET_PROG_PROG, QStringLiteral("Box")}, {SET_PROG_ALT_PORT, QStringLiteral("ttyA")}});
            addCmd(cfgs.last(), CMD_DELAY);
        }
        dataPrj.validateAll();
        listed = QStringList{QStringLiteral("ttyA (Adapter)")};
        asked = 0;

        TWgtPrj view;
        view.rebuild();
        view.resize(900, 500);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QVERIFY(view.cfgPage(0)->openForm());
        QVERIFY(!view.cfgPage(1)->openForm());
        QVERIFY(!view.cfgPage(2)->openForm());
        QCOMPARE(asked, 1);

        // Another tab shows its form, with the ports already asked.
        QTabBar *bar = view.tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(2).center());
        QCOMPARE(view.currentIndex(), 2);
        QWidget *form = view.cfgPage(2)->openForm();
        QVERIFY(form);
        QCOMPARE(asked, 1);

        // Opening the port list asks anew and keeps the port shown; nothing
        // is stored by it.
        QCheckBox *alt = form->findChild<QCheckBox *>();
        QTest::mouseClick(alt, Qt::LeftButton, Qt::NoModifier, QPoint(5, alt->height() / 2));
        QVERIFY(alt->isChecked());
        auto *port = form->findChildren<TComboBox *>().at(1);
        QCOMPARE(port->currentText(), QStringLiteral("ttyA (Adapter)"));
        const TData before = dataPrj.cmdById(progs.at(2))->toHash();
        listed = QStringList{QStringLiteral("ttyB (Hub)"), QStringLiteral("ttyA (Adapter)")};
        QTest::mouseClick(port, Qt::LeftButton);
        QCOMPARE(asked, 2);
        QCOMPARE(port->count(), 2);
        QCOMPARE(port->currentText(), QStringLiteral("ttyA (Adapter)"));
        QCOMPARE(dataPrj.cmdById(progs.at(2))->toHash(), before);
        port->hidePopup();

        // The next open asks again, once.
        view.rebuild();
        QCOMPARE(asked, 3);
        QCOMPARE(view.cfgPage(0)->openForm()->findChildren<TComboBox *>().at(1)->count(), 2);

        // Emptying from a middle tab: no other page becomes current on the
        // way, and nothing is current at the end.
        view.tabWidget()->setCurrentIndex(1);
        QSignalSpy select(&view, &TWgtPrj::signalSelectCmd);
        view.clear();
        QCOMPARE(view.count(), 0);
        QCOMPARE(select.count(), 1);
        QCOMPARE(select.last(), QList<QVariant>({-1, -1}));
    }

    // A page out of sight is built when first shown, with its rows as the
    // project holds them then and the panel and hidden rows of the others,
    // saying nothing on the way but the selection of its tab.
    void pagesAreBuiltAsTheyShow()
    {
        openProject(dir);
        QList<int> cfgs;
        for (int c = 0; c < 3; ++c) {
            cfgs << dataPrj.addCfg(QStringLiteral("P%1").arg(c), QStringLiteral("note %1").arg(c));
            addCmd(cfgs.last(), CMD_DELAY);
            addCmd(cfgs.last(), CMD_DELAY);
        }
        dataPrj.validateAll();
        TWgtPrj view;
        view.rebuild();
        view.resize(900, 500);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QVERIFY(view.cfgPage(0)->isBuilt());
        QVERIFY(!view.cfgPage(1)->isBuilt());
        QVERIFY(!view.cfgPage(2)->isBuilt());

        const int added = addCmd(cfgs.at(2), CMD_COUNTER);
        dataPrj.setCmdStatus(cmdIds(cfgs.at(2)).first(), false);
        view.reloadCfg(cfgs.at(2));
        view.refreshAllRows();
        view.hideUnchecked(true);
        view.slotSetViewParamExec();
        QVERIFY(!view.cfgPage(2)->isBuilt());

        QSignalSpy params(&view, &TWgtPrj::signalSetViewParamCmd);
        QSignalSpy select(&view, &TWgtPrj::signalSelectCmd);
        QTabBar *bar = view.tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(2).center());
        TWgtConfig *page = view.cfgPage(2);
        QVERIFY(page->isBuilt());
        QVERIFY(!view.cfgPage(1)->isBuilt());
        QList<int> rows;
        for (int row = 0; row < page->cmdList()->rowCount(); ++row)
            rows << page->cmdList()->rowCmdId(row);
        QCOMPARE(rows, cmdIds(cfgs.at(2)));
        QCOMPARE(rows.last(), added);
        QVERIFY(page->cmdList()->table()->isRowHidden(0));
        QVERIFY(!page->cmdList()->table()->isRowHidden(1));
        QCOMPARE(page->shownPanel(), static_cast<QWidget *>(page->log()));
        QCOMPARE(page->descriptionEditor()->toPlainText(), QStringLiteral("note 2"));
        QVERIFY(page->openForm());
        QCOMPARE(params.count(), 0);
        QCOMPARE(select.count(), 1);
        QCOMPARE(select.last(), QList<QVariant>({cfgs.at(2), page->currentCmdId()}));
    }
};

QTEST_MAIN(TestViewOpen)
#include "test_view_open.moc"
