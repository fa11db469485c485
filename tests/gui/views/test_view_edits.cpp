// Edits of many rows at once and the change of pages in the project view:
// rows removed as a block end as a removal one by one would leave them (the
// rows, their hidden state, the current row), saying nothing on the way;
// the page shown, and only that one, takes paint updates whatever made it
// current, and a view emptied from its last tab makes no other page current
// on the way.

#include "gui/views/TWgtCmdList.h"
#include "gui/views/TWgtConfig.h"
#include "gui/views/TWgtPrj.h"
#include "views_fixture.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>

using namespace views;

namespace {

// Rows as letters: k kept, h kept and hidden, d dropped, x dropped and
// hidden. A row's command id is its place.
bool isDropped(QChar c)
{
    return c == QLatin1Char('d') || c == QLatin1Char('x');
}

bool isHidden(QChar c)
{
    return c == QLatin1Char('h') || c == QLatin1Char('x');
}

// The table as the list keeps it: ids, hidden rows, the current row.
struct Rows
{
    QList<int> ids;
    QList<bool> hidden;
    int current = -1;
    bool operator==(const Rows &o) const { return ids == o.ids && hidden == o.hidden && current == o.current; }
};

Rows rowsOf(QTableWidget *t)
{
    Rows r;
    for (int row = 0; row < t->rowCount(); ++row) {
        r.ids << t->item(row, 0)->data(Qt::UserRole).toInt();
        r.hidden << t->isRowHidden(row);
    }
    r.current = t->currentRow();
    return r;
}

char *toString(const Rows &r)
{
    QStringList ids;
    for (int i = 0; i < r.ids.size(); ++i)
        ids << QString::number(r.ids.at(i)) + (r.hidden.at(i) ? QStringLiteral("h") : QString());
    return qstrdup(qPrintable(QStringLiteral("[%1] current %2").arg(ids.join(' ')).arg(r.current)));
}

} // namespace

class TestViewEdits : public QObject
{
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        QVERIFY(setUpProviders(dir));
    }

    void cleanupTestCase() { dataPrj.clear(); }

    void rowsGoAsOneByOne_data()
    {
        QTest::addColumn<QString>("rows");
        QTest::addColumn<int>("current");
        QTest::newRow("the current row stays") << "kdkdk" << 2;
        QTest::newRow("to the next row that stays") << "kddkk" << 1;
        QTest::newRow("over a run that goes") << "ddddk" << 0;
        QTest::newRow("back when none follows") << "kkddd" << 3;
        QTest::newRow("rows before it go") << "ddkdk" << 2;
        QTest::newRow("past hidden rows") << "dhhk" << 0;
        QTest::newRow("back past hidden rows") << "khdd" << 2;
        QTest::newRow("onto a row that goes later") << "ddhdk" << 0;
        QTest::newRow("a hidden current row") << "kxk" << 1;
        QTest::newRow("every row shown goes, one hidden stays") << "hddx" << 1;
        QTest::newRow("nothing before, hidden after") << "dhh" << 0;
        QTest::newRow("hidden before and after") << "hdh" << 1;
        QTest::newRow("a hidden row before, none after") << "hkdd" << 2;
        QTest::newRow("all go") << "ddd" << 1;
        QTest::newRow("no current row") << "dkd" << -1;
    }
    void rowsGoAsOneByOne()
    {
        QFETCH(QString, rows);
        QFETCH(int, current);
        TWgtCmdList list;
        QTableWidget one;   // the same rows, removed one by one
        one.setColumnCount(3);
        one.setSelectionBehavior(QAbstractItemView::SelectRows);
        one.setSelectionMode(QAbstractItemView::SingleSelection);
        QVector<bool> dropped;
        for (int r = 0; r < rows.size(); ++r) {
            list.insertCmdRow(r, r, QStringLiteral("delay"), r % 2, QStringLiteral("n"), QStringLiteral("t"));
            one.insertRow(r);
            for (int c = 0; c < 3; ++c) {
                auto *item = new QTableWidgetItem;
                item->setData(Qt::UserRole, r);
                one.setItem(r, c, item);
            }
            list.table()->setRowHidden(r, isHidden(rows.at(r)));
            one.setRowHidden(r, isHidden(rows.at(r)));
            dropped << isDropped(rows.at(r));
        }
        if (current >= 0) {
            list.table()->setCurrentCell(current, 1);
            one.setCurrentCell(current, 1);
        }
        for (int r = 0, gone = 0; r < rows.size(); ++r)
            if (dropped.at(r))
                one.removeRow(r - gone++);

        QSignalSpy select(&list, &TWgtCmdList::signalSelectCmd);
        QSignalSpy enabled(&list, &TWgtCmdList::signalEnabledCmd);
        list.removeRows(dropped);
        QCOMPARE(rowsOf(list.table()), rowsOf(&one));
        QCOMPARE(list.table()->currentColumn(), one.currentColumn());
        QCOMPARE(select.count() + enabled.count(), 0);
        // The rows that stay keep their items.
        for (int row = 0; row < list.rowCount(); ++row)
            QCOMPARE(list.isRowChecked(row), list.rowCmdId(row) % 2 == 1);
    }

    // Whatever makes a page current, it takes paint updates and no other
    // page does; emptied from its last tab, the view builds no other page
    // and says once that nothing is current.
    void onlyThePageShownTakesUpdates()
    {
        openProject(dir);
        QList<int> cfgs;
        for (int c = 0; c < 4; ++c) {
            cfgs << dataPrj.addCfg(QStringLiteral("P%1").arg(c), QString());
            addCmd(cfgs.last(), CMD_DELAY);
        }
        dataPrj.validateAll();
        TWgtPrj view;
        view.rebuild();
        view.resize(900, 500);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const auto onlyCurrent = [&view](const char *step) {
            for (int tab = 0; tab < view.count(); ++tab)
                QVERIFY2(view.cfgPage(tab)->updatesEnabled() == (tab == view.currentIndex()), step);
        };
        onlyCurrent("opened");
        view.selectCfgCmd(2, 0);
        onlyCurrent("another tab");
        dataPrj.removeCfg(cfgs.at(2));
        view.removeCfgTab(cfgs.at(2));
        onlyCurrent("the current tab removed");
        const int added = dataPrj.addCfg(QStringLiteral("New"), QString(), 1);
        view.addCfgPage(1, added, QStringLiteral("New"), QString());
        view.selectCfgCmd(1, -1);
        onlyCurrent("a page added");

        view.selectCfgCmd(view.count() - 1, 0);
        QList<QPointer<TWgtConfig>> pages;
        QList<bool> built;
        for (int tab = 0; tab < view.count(); ++tab) {
            pages << view.cfgPage(tab);
            built << view.cfgPage(tab)->isBuilt();
        }
        QSignalSpy select(&view, &TWgtPrj::signalSelectCmd);
        view.clear();
        QCOMPARE(view.count(), 0);
        QCOMPARE(select.count(), 1);
        QCOMPARE(select.last(), QList<QVariant>({-1, -1}));
        for (int i = 0; i < pages.size(); ++i)
            QCOMPARE(pages.at(i)->isBuilt(), built.at(i));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const QPointer<TWgtConfig> &page : pages)
            QVERIFY(page.isNull());

        view.rebuild();
        onlyCurrent("rebuilt");
        QVERIFY(view.tabWidget()->isVisibleTo(&view));
    }
};

QTEST_MAIN(TestViewEdits)
#include "test_view_edits.moc"
