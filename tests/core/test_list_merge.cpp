// Two copies' changes of one list merged, over many random pairs of edits
// of small trees (entries renamed, given another file or both, removed with
// what is below them, added, replaced by a new one, copied beside
// themselves, moved among their siblings, put under another parent), each
// entry followed by who it is: a merge is a tree in pre-order that holds
// what both kept and what either added or edited, each merged entry only
// ever one and the same entry of both, named and filed as one of them has
// it; one side that changed nothing gives the other's list as it is, and
// neither additions alone nor renames of different entries ask.

#include "core/list_merge.h"

#include <QSet>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <random>

namespace {

struct Node
{
    TListEntry entry;
    int id;   // who the entry is, whatever is edited of it
    QVector<Node> children;
};

// The tree of a list, each entry's id its index there.
QVector<Node> treeOf(const QVector<TListEntry> &list)
{
    QVector<QVector<int>> children(list.size() + 1);
    for (int i = 0; i < list.size(); ++i)
        children[int(list.at(i).parent)].append(i);
    const std::function<Node(int)> make = [&](int i) {
        Node node{list.at(i), i, {}};
        for (int c : children.at(i + 1))
            node.children.append(make(c));
        return node;
    };
    QVector<Node> top;
    for (int c : children.at(0))
        top.append(make(c));
    return top;
}

QVector<TListEntry> listOf(const QVector<Node> &top, QVector<int> *ids = nullptr)
{
    QVector<TListEntry> list;
    const std::function<void(const Node &, int)> walk = [&](const Node &node, int parent) {
        list.append(node.entry);
        list.last().parent = parent;
        if (ids)
            ids->append(node.id);
        const int own = list.size();
        for (const Node &child : node.children)
            walk(child, own);
    };
    for (const Node &node : top)
        walk(node, 0);
    return list;
}

enum Edit { Rename, Remove, Add, Move, Reparent, Refile, NameAndFile, Paste, Replace };

// One random edit; a renamed entry's id goes to renamed, a pasted copy's
// to copyOf with the id of the entry it copies. New entries, names and
// files are numbered from fresh.
Edit edit(QVector<Node> &top, std::mt19937 &rng, int &fresh, QSet<int> &renamed, QHash<int, int> &copyOf)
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
    const Edit what = filled.isEmpty() ? Add : Edit(rng() % 9);
    QVector<Node> &group = what == Add ? *groups.at(int(rng() % groups.size())) : *filled.at(int(rng() % filled.size()));
    const int at = int(rng() % qMax(1, group.size()));
    const int k = fresh++;
    const Node made{{QStringLiteral("n%1").arg(k), rng() % 2 ? QStringLiteral("g%1").arg(k) : QString(), {}, 0, false, -1},
                    1000 + k, {}};
    if (what == Rename || what == NameAndFile) {
        group[at].entry.name = QStringLiteral("r%1").arg(k);
        renamed.insert(group[at].id);
    }
    if (what == Refile || what == NameAndFile) {
        group[at].entry.file = QStringLiteral("g%1").arg(k);
    } else if (what == Remove) {
        group.remove(at);
    } else if (what == Add) {
        group.insert(int(rng() % (group.size() + 1)), made);
    } else if (what == Paste) {
        Node copy{group.at(at).entry, made.id, {}};
        copy.entry.origin = -1;
        copyOf.insert(copy.id, group.at(at).id);
        group.insert(at + 1, copy);
    } else if (what == Replace) {
        group[at] = made;
    } else if (what == Move || what == Reparent) {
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
        // The other copy put entries of its own where this copy's stood:
        // each is a new entry of that copy, never one joined with this
        // copy's (a project is known by its file, a group by its name or
        // what it holds).
        const char *two = "0:G 1:A=a 1:B=b 0:H 4:C=c 0:T=t", *replacedA = "0:G 1:N=n 1:B=b 0:H 4:C=c 0:T=t",
                   *twoRenamedA = "0:G@0 1:Am=a@1 1:B=b@2 0:H@3 4:C=c@4 0:T=t@5";
        const struct { QString mine; const char *theirs, *merged; QVector<int> held; const char *base = nullptr; } rows[] = {
            // Both renamed one entry; each changed another member of it;
            // removed by one, renamed by the other.
            {renamedT, "0:G 1:At 0:Tt=t 0:U 0:N", "0:G 1:At 0:Tm=t 0:U 0:N", {}},
            {"0:G@0 1:A@1 1:B@2 0:T=t2@3 0:U@4", "0:G 1:A 1:B 0:Tt=t 0:U", "0:G 1:A 1:B 0:Tt=t2 0:U", {}},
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
            // (The tree's and the catalogue's tables hold the other copy's
            // replacements where this copy renames.) Removed and a new
            // entry put in its place, or the file changed, where this copy
            // changed the file; a copy that keeps name and file; a group
            // renamed beside the removed one this copy renamed.
            {"0:G@0 1:A=a2@1 1:B=b@2 0:H@3 4:C=c@4 0:T=t@5", replacedA, "0:G 1:N=n 1:A=a2 1:B=b 0:H 5:C=c 0:T=t", {}, two},
            {twoRenamedA, "0:G 1:A=a2 1:B=b 0:H 4:C=c 0:T=t", "0:G 1:A=a2 1:Am=a 1:B=b 0:H 5:C=c 0:T=t", {}, two},
            {"0:G@0 1:A=a@1 1:Bm=b@2 0:H@3 4:C=c@4 0:T=t@5", "0:G 1:A=a 1:A=a 0:H 4:C=c 0:T=t", "0:G 1:A=a 1:A=a 1:Bm=b 0:H 5:C=c 0:T=t", {}, two},
            {"0:Gm@0 1:A=a@1 1:B=b@2 0:H@3 4:C=c@4 0:T=t@5", "0:K 1:C=c 0:T=t", "0:Gm 0:K 2:C=c 0:T=t", {}, two},
            // Below a ring, an entry only the other moved stays there.
            {"0:G@0 1:A=a@1 1:B=b@2 0:T=t@5 4:H@3 5:C=c@4", "0:H 1:C=c 1:T=t 3:G 4:A=a 4:B=b",
             "0:T=t 1:G 2:A=a 2:B=b 1:H 5:C=c", {}, two},
            // The entry the other replaced is the one this copy stands on,
            // or added below.
            {"0:G@0 1:A=a@1 1:B=b@2 0:H@3 4:C=c@4 0:T=t@5", replacedA, "0:G 1:N=n 1:A=a 1:B=b 0:H 5:C=c 0:T=t", {1}, two},
            {"0:G@0 1:A=a@1 2:X=x 1:B=b@2 0:H@3 5:C=c@4 0:T=t@5", replacedA,
             "0:G 1:N=n 1:A=a 3:X=x 1:B=b 0:H 6:C=c 0:T=t", {}, two},
        };
        for (const auto &row : rows) {
            QVector<TListEntry> before = entriesOf(row.base ? row.base : base);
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
                base.append({QStringLiteral("b%1").arg(i), rng() % 3 ? QString() : QStringLiteral("f%1").arg(i), {},
                             i > 0 && rng() % 2 ? qint64(rng() % i) + 1 : 0, false, i});
            base = listOf(treeOf(base));
            for (int i = 0; i < base.size(); ++i)
                base[i].origin = i;
            QVector<Node> mineTree = treeOf(base), theirTree = treeOf(base);
            int fresh = 0;
            QSet<int> mineRenamed, theirRenamed;
            QHash<int, int> copyOf;
            const int mineEdits = int(rng() % 4), theirEdits = int(rng() % 4);
            bool addsOnly = true, renamesOnly = true;
            for (int i = 0; i < mineEdits + theirEdits; ++i) {
                const bool mine = i < mineEdits;
                const Edit what = edit(mine ? mineTree : theirTree, rng, fresh, mine ? mineRenamed : theirRenamed, copyOf);
                addsOnly = addsOnly && what == Add;
                renamesOnly = renamesOnly && what == Rename;
            }
            QVector<int> mineIds, theirIds;
            const QVector<TListEntry> mine = listOf(mineTree, &mineIds);
            QVector<TListEntry> theirs = listOf(theirTree, &theirIds);
            for (TListEntry &e : theirs)
                e.origin = -1;   // a file knows nothing of them
            const TListMerge merge = mergeListEntries(base, mine, theirs, {});
            const QString what = QStringLiteral("round %1: %2 | %3 | %4")
                                     .arg(round)
                                     .arg(shape(base).join(' '), shape(mine).join(' '), shape(theirs).join(' '));
            QStringList wrong;   // the checks that fail
            const auto check = [&wrong](bool ok, const char *name) {
                if (!ok)
                    wrong << name;
            };
            const bool merged = merge.outcome == TListMerge::Merged;
            if (!merged) {
                check(mineEdits > 0 && theirEdits > 0 && !addsOnly, "a clash with one side's adds alone");
                check(!renamesOnly || mineRenamed.intersects(theirRenamed), "a clash of renames of different entries");
            }
            const auto sameTexts = [](const TListEntry &a, const TListEntry &b) {
                return a.name == b.name && a.file == b.file;
            };
            // The entry of the base that theirs' t is or copies (an id past
            // the base: one added).
            const auto baseOf = [&](int t) {
                int id = theirIds.at(t);
                while (copyOf.contains(id))
                    id = copyOf.value(id);
                return id;
            };
            // Theirs' t may be the base's b: b, a copy of it, or a group
            // holding an entry that the group b held.
            const auto mayBe = [&](int t, int b) {
                bool holds = false;
                for (int c = t + 1; c < theirs.size(); ++c)
                    holds = holds || (theirs.at(c).parent == t + 1 && baseOf(c) < base.size()
                                      && base.at(baseOf(c)).parent == b + 1);
                return baseOf(t) == b || (holds && theirs.at(t).file.isEmpty() && base.at(b).file.isEmpty());
            };
            QVector<int> mineAt(mine.size(), -1), theirAt(theirs.size(), -1), ids;
            check(merge.fromMine.size() == merge.merged.size(), "sizes");
            for (int k = 0; k < merge.merged.size(); ++k) {
                const TListEntry &e = merge.merged.at(k);
                const int i = merge.fromMine.at(k), t = e.origin;
                check(e.parent >= 0 && e.parent <= k && (i >= 0 || t >= 0), "a tree in pre-order");
                if (i >= 0)
                    mineAt[i] = k;
                if (t >= 0)
                    theirAt[t] = k;
                if (i >= 0 && t >= 0)
                    check(mine.at(i).origin >= 0 && mayBe(t, mine.at(i).origin)
                              && (e.name == mine.at(i).name || e.name == theirs.at(t).name)
                              && (e.file == mine.at(i).file || e.file == theirs.at(t).file),
                          "joined with what it is, named and filed as one of the two has it");
                else
                    check(sameTexts(e, i >= 0 ? mine.at(i) : theirs.at(t)), "named and filed as its own side has it");
                check(!merged || t >= 0 || mine.at(i).origin < 0, "kept what the other removed and mine left");
                ids.append(t >= 0 ? theirIds.at(t) : mineIds.at(i));
            }
            check(!merged || QSet<int>(ids.cbegin(), ids.cend()).size() == ids.size(), "an entry twice without a clash");
            // Theirs' t is a base entry as it was, told from all their others.
            const auto keptAsItWas = [&](int t) {
                const auto like = [&](const TListEntry &u) { return sameTexts(u, theirs.at(t)); };
                return t >= 0 && theirIds.at(t) < base.size() && like(base.at(theirIds.at(t)))
                       && std::count_if(theirs.cbegin(), theirs.cend(), like) == 1;
            };
            for (int i = 0; i < mine.size(); ++i) {
                const int b = mine.at(i).origin;
                check(mineAt.at(i) >= 0 || (b >= 0 && sameTexts(mine.at(i), base.at(b)) && !keptAsItWas(theirIds.indexOf(b))),
                      "lost an entry of mine");
            }
            for (int t = 0; t < theirs.size(); ++t) {
                bool removedByMine = false;
                for (int b = 0; b < base.size(); ++b)
                    removedByMine = removedByMine || (!mineIds.contains(b) && mayBe(t, b));
                check(theirAt.at(t) >= 0 || removedByMine, "lost an entry of theirs");
                check(theirAt.at(t) < 0 || !merged || !keptAsItWas(t) || mineIds.contains(theirIds.at(t)),
                      "kept what mine removed and the other left");
            }
            check(!merged || mineEdits > 0 || shape(merge.merged) == shape(theirs), "theirs alone changed");
            check(!merged || theirEdits > 0 || shape(merge.merged) == shape(mine), "mine alone changed");
            QVERIFY2(wrong.isEmpty(), qPrintable(what + " -- " + wrong.join(", ")));
        }
    }
};

QTEST_MAIN(TestListMerge)
#include "test_list_merge.moc"
