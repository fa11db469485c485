// Two copies' changes of one list merged, over many random pairs of edits
// of small trees (entries renamed, removed with what is below them, added,
// moved among their siblings, put under another parent): a merge is a tree
// in pre-order that holds what both kept and what either added or renamed;
// one side that changed nothing gives the other's list as it is, and
// neither additions alone nor renames of different entries ask.

#include "core/list_merge.h"

#include <QSet>
#include <QtTest>

#include <functional>
#include <random>

namespace {

struct Node
{
    TListEntry entry;
    QVector<Node> children;
};

QVector<Node> treeOf(const QVector<TListEntry> &list)
{
    QVector<QVector<int>> children(list.size() + 1);
    for (int i = 0; i < list.size(); ++i)
        children[int(list.at(i).parent)].append(i);
    const std::function<Node(int)> make = [&](int i) {
        Node node{list.at(i), {}};
        for (int c : children.at(i + 1))
            node.children.append(make(c));
        return node;
    };
    QVector<Node> top;
    for (int c : children.at(0))
        top.append(make(c));
    return top;
}

QVector<TListEntry> listOf(const QVector<Node> &top)
{
    QVector<TListEntry> list;
    const std::function<void(const Node &, int)> walk = [&](const Node &node, int parent) {
        list.append(node.entry);
        list.last().parent = parent;
        const int own = list.size();
        for (const Node &child : node.children)
            walk(child, own);
    };
    for (const Node &node : top)
        walk(node, 0);
    return list;
}

enum Edit { Rename, Remove, Add, Move, Reparent };

// One random edit; a renamed entry's origin goes to renamed.
Edit edit(QVector<Node> &top, std::mt19937 &rng, int &fresh, QSet<int> &renamed)
{
    QVector<QVector<Node> *> groups, filled;
    const std::function<void(QVector<Node> &)> collect = [&](QVector<Node> &group) {
        groups.append(&group);
        if (!group.isEmpty())
            filled.append(&group);
        for (Node &node : group)
            collect(node.children);
    };
    collect(top);
    const Edit what = filled.isEmpty() ? Add : Edit(rng() % 5);
    QVector<Node> &group = what == Add ? *groups.at(int(rng() % groups.size())) : *filled.at(int(rng() % filled.size()));
    const int at = int(rng() % qMax(1, group.size()));
    if (what == Rename) {
        group[at].entry.name = QStringLiteral("r%1").arg(fresh++);
        renamed.insert(group[at].entry.origin);
    } else if (what == Remove) {
        group.remove(at);
    } else if (what == Add) {
        group.insert(int(rng() % (group.size() + 1)), Node{{QStringLiteral("n%1").arg(fresh++), {}, {}, 0, false, -1}, {}});
    } else {
        const Node moved = group.takeAt(at);
        groups.clear();
        filled.clear();
        collect(top);
        QVector<Node> &to = what == Move ? group : *groups.at(int(rng() % groups.size()));
        to.insert(int(rng() % (to.size() + 1)), moved);
    }
    return what;
}

// Entries as "parent:name", with "=file" where one is named.
QStringList shape(const QVector<TListEntry> &list)
{
    QStringList out;
    for (const TListEntry &e : list)
        out << QStringLiteral("%1:%2").arg(e.parent).arg(e.name) + (e.file.isEmpty() ? QString() : "=" + e.file);
    return out;
}

// Entries written as shape() gives them ("@origin" after mine's),
// blank-separated.
QVector<TListEntry> entriesOf(const QString &text)
{
    QVector<TListEntry> list;
    for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList at = word.split('@'), parts = at.first().split(':'), named = parts.at(1).split('=');
        list.append({named.first(), named.value(1), {}, parts.first().toInt(), false, at.value(1, "-1").toInt()});
    }
    return list;
}

} // namespace

class TestListMerge : public QObject
{
    Q_OBJECT

private slots:
    // Each kind of clash, and what the merge takes of it: this copy's side
    // of what both changed, every other change of both.
    void clashesTakeThisCopysSide()
    {
        const QString base = "0:G 1:A 1:B 0:T=t 0:U", renamedT = "0:G@0 1:A@1 1:B@2 0:Tm=t@3 0:U@4";
        const struct { QString mine; const char *theirs, *merged; QVector<int> held; } rows[] = {
            // Both renamed one entry; each changed another member of it;
            // removed by one, renamed by the other.
            {renamedT, "0:G 1:At 0:Tt=t 0:U 0:N", "0:G 1:At 0:Tm=t 0:U 0:N", {}},
            {renamedT, "0:G 1:A 1:B 0:T=t2 0:U", "0:G 1:A 1:B 0:Tm=t2 0:U", {}},
            {renamedT, "0:G 1:At 1:B 0:U", "0:G 1:At 1:B 0:Tm=t 0:U", {}},
            {"0:G@0 1:A@1 1:B@2 0:U@4", "0:G 1:At 1:B 0:Tt=t 0:U", "0:G 1:At 1:B 0:U", {}},
            // Removed by one where the other added below it: the entries
            // above the new one stay, the rest stays removed.
            {"0:G@0 1:A@1 2:X 1:B@2 0:T=t@3 0:U@4", "0:T=t 0:Ut", "0:G 1:A 2:X 0:T=t 0:Ut", {}},
            {"0:T=t@3 0:U@4", "0:G 1:A 1:B 1:Y 0:Tt=t 0:U", "0:G 1:Y 0:Tt=t 0:U", {}},
            // One parent's entries ordered differently by both; each put an
            // entry below the other's.
            {"0:U@4 0:G@0 2:A@1 2:B@2 0:T=t@3", "0:T=t 0:G 2:At 2:B 0:U", "0:U 0:G 2:At 2:B 0:T=t", {}},
            {"0:T=t@3 1:G@0 2:A@1 2:B@2 0:U@4", "0:G 1:At 1:B 1:T=t 0:U", "0:T=t 1:G 2:At 2:B 0:U", {}},
            // The other removed the entry this copy stands on.
            {renamedT, "0:G 1:A 0:T=t 0:Ut", "0:G 1:A 1:B 0:Tm=t 0:Ut", {0, 2}},
        };
        for (const auto &row : rows) {
            QVector<TListEntry> before = entriesOf(base);
            for (int i = 0; i < before.size(); ++i)
                before[i].origin = i;
            const TListMerge merge = mergeListEntries(before, entriesOf(row.mine), entriesOf(row.theirs), row.held);
            QCOMPARE(merge.outcome, row.held.isEmpty() ? TListMerge::BothChanged : TListMerge::HeldRemoved);
            QCOMPARE(shape(merge.merged).join(' '), QString(row.merged));
        }
    }

    void randomEditsOfBothCopies()
    {
        std::mt19937 rng(7);
        for (int round = 0; round < 20000; ++round) {
            QVector<TListEntry> base;
            for (int i = 0, n = int(rng() % 7); i < n; ++i)
                base.append({QStringLiteral("b%1").arg(i), rng() % 3 ? QString() : QStringLiteral("f"), {},
                             i > 0 && rng() % 2 ? qint64(rng() % i) + 1 : 0, false, i});
            base = listOf(treeOf(base));
            for (int i = 0; i < base.size(); ++i)
                base[i].origin = i;
            QVector<Node> mineTree = treeOf(base), theirTree = treeOf(base);
            int fresh = 0;
            QSet<int> mineRenamed, theirRenamed;
            const int mineEdits = int(rng() % 3), theirEdits = int(rng() % 3);
            bool addsOnly = true, renamesOnly = true;
            for (int i = 0; i < mineEdits + theirEdits; ++i) {
                const bool mine = i < mineEdits;
                const Edit what = edit(mine ? mineTree : theirTree, rng, fresh, mine ? mineRenamed : theirRenamed);
                addsOnly = addsOnly && what == Add;
                renamesOnly = renamesOnly && what == Rename;
            }
            const QVector<TListEntry> mine = listOf(mineTree);
            QVector<TListEntry> theirs = listOf(theirTree);
            for (TListEntry &e : theirs)
                e.origin = -1;   // a file knows nothing of them
            const TListMerge merge = mergeListEntries(base, mine, theirs, {});
            const QString what = QStringLiteral("round %1: %2 | %3 | %4")
                                     .arg(round)
                                     .arg(shape(base).join(' '), shape(mine).join(' '), shape(theirs).join(' '));
            QSet<QString> inBase, inMine, inTheirs, want, got;
            for (const TListEntry &e : base)
                inBase.insert(e.name);
            for (const TListEntry &e : mine)
                inMine.insert(e.name);
            for (const TListEntry &e : theirs)
                inTheirs.insert(e.name);
            QCOMPARE(merge.fromMine.size(), merge.merged.size());
            for (int i = 0; i < merge.merged.size(); ++i) {
                QVERIFY2(merge.merged.at(i).parent >= 0 && merge.merged.at(i).parent <= i, qPrintable(what));
                got.insert(merge.merged.at(i).name);
            }
            for (const QString &name : qAsConst(inMine))
                if (inTheirs.contains(name) || !inBase.contains(name))
                    want.insert(name);
            if (merge.outcome != TListMerge::Merged) {
                QVERIFY2(mineEdits > 0 && theirEdits > 0 && !addsOnly, qPrintable(what));
                QVERIFY2(!renamesOnly || mineRenamed.intersects(theirRenamed), qPrintable(what));
                // This copy's side of a clash: all that mine has anew and
                // all that both have, and only what either has.
                QVERIFY2(got.size() == merge.merged.size() && got.contains(want) && (inMine + inTheirs).contains(got),
                         qPrintable(what));
                continue;
            }
            for (const QString &name : qAsConst(inTheirs))
                if (!inBase.contains(name))
                    want.insert(name);
            QVERIFY2(got == want && got.size() == merge.merged.size(), qPrintable(what));
            if (mineEdits == 0)
                QVERIFY2(shape(merge.merged) == shape(theirs), qPrintable(what));
            if (theirEdits == 0)
                QVERIFY2(shape(merge.merged) == shape(mine), qPrintable(what));
        }
    }
};

QTEST_MAIN(TestListMerge)
#include "test_list_merge.moc"
