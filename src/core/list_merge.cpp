#include "core/list_merge.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <algorithm>
#include <functional>

namespace {

// A parent as both lists name it: the top, an entry of the base, or an
// entry one list added.
constexpr int TOP = -1;
constexpr int ADDED = -2;

QString contentKey(const TListEntry &e)
{
    return e.name + QChar(0x1f) + e.file + QChar(0x1f) + e.extra.join(QChar(0x1e));
}

bool sameContent(const TListEntry &a, const TListEntry &b)
{
    return a.name == b.name && a.file == b.file && a.extra == b.extra;
}

// The children of each entry, by its index + 1 (0: the top).
QVector<QVector<int>> childrenOf(const QVector<TListEntry> &list)
{
    QVector<QVector<int>> children(list.size() + 1);
    for (int i = 0; i < list.size(); ++i) {
        const qint64 parent = list.at(i).parent;
        children[parent > 0 && parent <= i ? int(parent) : 0].append(i);
    }
    return children;
}

int parentIndex(const QVector<TListEntry> &list, int i)
{
    const qint64 parent = list.at(i).parent;
    return parent > 0 && parent <= i ? int(parent - 1) : -1;
}

// Which entries of an order stand outside one of its longest runs kept in
// rising order, whichever run is taken: the entries it moved.
QVector<bool> movedInOrder(const QVector<int> &order)
{
    const int n = order.size();
    QVector<bool> moved(n, false);
    if (n < 2)
        return moved;
    // Length of the longest rising run ending at each entry, and starting.
    const auto runs = [n](const QVector<int> &seq) {
        QVector<int> length(n), tails;
        for (int i = 0; i < n; ++i) {
            const auto at = std::lower_bound(tails.begin(), tails.end(), seq.at(i));
            length[i] = int(at - tails.begin()) + 1;
            if (at == tails.end())
                tails.append(seq.at(i));
            else
                *at = seq.at(i);
        }
        return length;
    };
    const QVector<int> ending = runs(order);
    QVector<int> reversed(n);
    for (int i = 0; i < n; ++i)
        reversed[i] = -order.at(n - 1 - i);
    const QVector<int> startingReversed = runs(reversed);
    const int longest = *std::max_element(ending.cbegin(), ending.cend());
    QVector<int> atStep(longest + 1, 0);
    QVector<bool> inSome(n, false);
    for (int i = 0; i < n; ++i) {
        inSome[i] = ending.at(i) + startingReversed.at(n - 1 - i) - 1 == longest;
        if (inSome.at(i))
            ++atStep[ending.at(i)];
    }
    for (int i = 0; i < n; ++i)
        moved[i] = !inSome.at(i) || atStep.at(ending.at(i)) > 1;
    return moved;
}

// The entry of the base that each entry of theirs is, -1 for one the other
// copy added, known by what it is, never by its place (list_merge.h): the
// same entry under the same parent, then anywhere; then a project by its
// file (and name), a group by its name; last, a group by what it holds.
QVector<int> matchTheirs(const QVector<TListEntry> &base, const QVector<TListEntry> &theirs)
{
    const QVector<QVector<int>> baseChildren = childrenOf(base), theirChildren = childrenOf(theirs);
    QVector<int> origin(theirs.size(), -1);
    QVector<bool> used(base.size(), false);
    using Candidates = QHash<QString, QList<int>>;
    const auto take = [&](Candidates &from, const QString &key) {
        QList<int> &candidates = from[key];
        while (!candidates.isEmpty() && used.at(candidates.first()))
            candidates.removeFirst();
        return candidates.isEmpty() ? -1 : candidates.takeFirst();
    };
    const auto match = [&](int t, int b) {
        origin[t] = b;
        used[b] = true;
    };
    // The same entries below a pair of entries that are one.
    std::function<void(int, int)> same = [&](int theirParent, int baseParent) {
        Candidates byContent;
        for (int b : baseChildren.at(baseParent + 1))
            byContent[contentKey(base.at(b))].append(b);
        for (int t : theirChildren.at(theirParent + 1)) {
            const int b = origin.at(t) >= 0 ? -1 : take(byContent, contentKey(theirs.at(t)));
            if (b >= 0) {
                match(t, b);
                same(t, b);
            }
        }
    };
    same(-1, -1);
    Candidates anywhere;
    for (int b = 0; b < base.size(); ++b)
        if (!used.at(b))
            anywhere[contentKey(base.at(b))].append(b);
    for (int t = 0; t < theirs.size(); ++t) {
        const int b = origin.at(t) >= 0 ? -1 : take(anywhere, contentKey(theirs.at(t)));
        if (b >= 0) {
            match(t, b);
            same(t, b);
        }
    }
    // Edited: a project by its file (and name), a group by its name.
    QHash<QString, int> holders;
    for (const QVector<TListEntry> *list : {&base, &theirs})
        for (const TListEntry &e : *list)
            if (!e.file.isEmpty())
                ++holders[e.file];
    const auto identity = [&holders](const TListEntry &e) {
        if (e.file.isEmpty())
            return QStringLiteral("g") + e.name;
        return holders.value(e.file) > 2 ? QStringLiteral("n") + e.file + QChar(0x1f) + e.name
                                         : QStringLiteral("f") + e.file;
    };
    Candidates byIdentity;
    for (int b = 0; b < base.size(); ++b)
        if (!used.at(b))
            byIdentity[identity(base.at(b))].append(b);
    for (int t = 0; t < theirs.size(); ++t) {
        if (origin.at(t) >= 0)
            continue;
        QList<int> candidates;
        for (int b : byIdentity.value(identity(theirs.at(t))))
            if (!used.at(b))
                candidates.append(b);
        if (candidates.isEmpty())
            continue;
        const int p = parentIndex(theirs, t);
        const int baseParent = p < 0 ? TOP : origin.at(p) >= 0 ? origin.at(p) : ADDED;
        const auto sameParent = std::find_if(candidates.cbegin(), candidates.cend(),
                                             [&](int b) { return parentIndex(base, b) == baseParent; });
        match(t, sameParent != candidates.cend() ? *sameParent : candidates.first());
    }
    // A renamed group by what it holds, the deepest first.
    for (int t = theirs.size() - 1; t >= 0; --t) {
        if (origin.at(t) >= 0 || !theirs.at(t).file.isEmpty())
            continue;
        QHash<int, int> heldBy;   // by the base parent of each entry known
        int known = 0;
        for (int c : theirChildren.at(t + 1))
            if (origin.at(c) >= 0) {
                ++known;
                ++heldBy[parentIndex(base, origin.at(c))];
            }
        for (auto it = heldBy.cbegin(); it != heldBy.cend(); ++it)
            if (it.key() >= 0 && 2 * it.value() > known && !used.at(it.key()) && base.at(it.key()).file.isEmpty())
                match(t, it.key());
    }
    return origin;
}

// What one list did to each entry of the base.
struct Side
{
    const QVector<TListEntry> &list;
    QVector<int> origin;   // per entry of the list
    QVector<int> at;       // per entry of the base: its index in the list, -1 gone
    QVector<bool> changed, edited, reparented, moved;

    Side(const QVector<TListEntry> &base, const QVector<TListEntry> &entries, const QVector<int> &origins)
        : list(entries), origin(origins), at(base.size(), -1), changed(base.size(), false),
          edited(base.size(), false), reparented(base.size(), false), moved(base.size(), false)
    {
        for (int i = 0; i < list.size(); ++i) {
            const int b = origin.at(i);
            if (b >= 0 && b < base.size() && at.at(b) < 0)
                at[b] = i;
            else
                origin[i] = -1;
        }
        const QVector<QVector<int>> baseChildren = childrenOf(base);
        QVector<int> basePlace(base.size());
        for (const QVector<int> &children : baseChildren)
            for (int i = 0; i < children.size(); ++i)
                basePlace[children.at(i)] = i;
        for (int b = 0; b < base.size(); ++b) {
            if (at.at(b) < 0)
                continue;
            edited[b] = !sameContent(base.at(b), list.at(at.at(b)));
            reparented[b] = parentOf(at.at(b)) != parentIndex(base, b);
        }
        // Among each parent's entries that stayed under it, those moved.
        for (const QVector<int> &children : childrenOf(list)) {
            QVector<int> kept, order;
            for (int i : children) {
                const int b = origin.at(i);
                if (b >= 0 && !reparented.at(b)) {
                    kept.append(b);
                    order.append(basePlace.at(b));
                }
            }
            const QVector<bool> out = movedInOrder(order);
            for (int k = 0; k < kept.size(); ++k)
                moved[kept.at(k)] = out.at(k);
        }
        for (int b = 0; b < base.size(); ++b)
            changed[b] = at.at(b) < 0 || edited.at(b) || reparented.at(b) || moved.at(b);
    }
    // The parent of the list's entry i: TOP, the base entry it is, or ADDED.
    int parentOf(int i) const
    {
        const int p = parentIndex(list, i);
        return p < 0 ? TOP : origin.at(p) >= 0 ? origin.at(p) : ADDED;
    }
};

} // namespace

TListMerge mergeListEntries(const QVector<TListEntry> &base, const QVector<TListEntry> &mine,
                            const QVector<TListEntry> &theirs, const QVector<int> &held)
{
    TListMerge result;
    // The first clash met names the outcome; the merge goes on with this
    // copy's side of it.
    const auto clash = [&result](TListMerge::Outcome outcome, int heldIndex = -1) {
        if (result.outcome == TListMerge::Merged) {
            result.outcome = outcome;
            result.heldRemoved = heldIndex;
        }
    };
    QVector<int> mineOrigins;
    mineOrigins.reserve(mine.size());
    for (const TListEntry &e : mine)
        mineOrigins.append(e.origin);
    const Side m(base, mine, mineOrigins), t(base, theirs, matchTheirs(base, theirs));

    for (int b = 0; b < base.size(); ++b) {
        if (!m.changed.at(b) || !t.changed.at(b))
            continue;
        const bool bothGone = m.at.at(b) < 0 && t.at.at(b) < 0;
        const bool same = m.at.at(b) >= 0 && t.at.at(b) >= 0
                          && sameContent(mine.at(m.at.at(b)), theirs.at(t.at.at(b)))
                          && m.parentOf(m.at.at(b)) == t.parentOf(t.at.at(b)) && m.parentOf(m.at.at(b)) != ADDED
                          && !m.moved.at(b) && !t.moved.at(b);
        if (!bothGone && !same)
            clash(TListMerge::BothChanged);
    }

    // The merged entries as nodes: an entry of the base, one mine added or
    // one theirs added.
    const int B = base.size(), M = mine.size();
    const auto nodeOfMine = [&](int i) { return m.origin.at(i) >= 0 ? m.origin.at(i) : B + i; };
    const auto nodeOfTheirs = [&](int i) { return t.origin.at(i) >= 0 ? t.origin.at(i) : B + M + i; };
    QHash<int, int> parentNode;   // of each node that stays; TOP at the top
    const auto parentIn = [](const Side &side, int i, const std::function<int(int)> &node) {
        const int p = parentIndex(side.list, i);
        return p < 0 ? TOP : node(p);
    };
    const auto mineParent = [&](int b) { return parentIn(m, m.at.at(b), nodeOfMine); };
    // Where both changed an entry, this copy's change wins: it stays where
    // mine keeps it and the other removed it, and goes where mine removed it.
    for (int b = 0; b < B; ++b)
        if (m.at.at(b) >= 0 && t.at.at(b) >= 0)
            parentNode.insert(b, !m.reparented.at(b) && t.reparented.at(b) ? parentIn(t, t.at.at(b), nodeOfTheirs)
                                                                           : mineParent(b));
        else if (m.at.at(b) >= 0 && m.changed.at(b))
            parentNode.insert(b, mineParent(b));
    for (int i = 0; i < M; ++i)
        if (m.origin.at(i) < 0)
            parentNode.insert(B + i, parentIn(m, i, nodeOfMine));
    for (int i = 0; i < theirs.size(); ++i)
        if (t.origin.at(i) < 0)
            parentNode.insert(B + M + i, parentIn(t, i, nodeOfTheirs));
    // An entry of the base that one removed stays, with the entries above
    // it, as the copy that kept it has it (this one first).
    const auto keep = [&](int b) {
        while (b != TOP && !parentNode.contains(b)) {
            const int parent = m.at.at(b) >= 0 ? mineParent(b) : parentIn(t, t.at.at(b), nodeOfTheirs);
            parentNode.insert(b, parent);
            b = parent;
        }
    };
    // An entry one removed stays where the other put one below it.
    QVector<int> below;
    for (auto it = parentNode.cbegin(); it != parentNode.cend(); ++it)
        if (it.value() != TOP && !parentNode.contains(it.value()))
            below.append(it.value());
    if (!below.isEmpty())
        clash(TListMerge::BothChanged);
    for (int b : qAsConst(below))
        keep(b);
    // So does one of mine that `held` names.
    for (int h : held)
        if (h >= 0 && h < M && !parentNode.contains(nodeOfMine(h))) {
            clash(TListMerge::HeldRemoved, h);
            keep(nodeOfMine(h));
        }
    // An entry each put below the other's has no place in the tree: the
    // entries of such a ring that this copy holds go where it has them;
    // those hanging below the ring stay where they are put.
    for (;;) {
        QHash<int, QVector<int>> childNodes;
        for (auto it = parentNode.cbegin(); it != parentNode.cend(); ++it)
            childNodes[it.value()].append(it.key());
        QSet<int> reached;
        QVector<int> walk{TOP};
        while (!walk.isEmpty())
            for (int n : childNodes.value(walk.takeLast()))
                if (!reached.contains(n)) {
                    reached.insert(n);
                    walk.append(n);
                }
        if (reached.size() == parentNode.size())
            break;
        clash(TListMerge::BothChanged);
        // Up from an entry not reached until the walk comes round: every
        // parent of one not reached is in the tree and not reached either.
        int onRing = TOP;
        for (auto it = parentNode.cbegin(); onRing == TOP && it != parentNode.cend(); ++it)
            if (!reached.contains(it.key()))
                onRing = it.key();
        QSet<int> met;
        while (!met.contains(onRing)) {
            met.insert(onRing);
            onRing = parentNode.value(onRing);
        }
        QVector<int> ring{onRing};
        for (int n = parentNode.value(onRing); n != onRing; n = parentNode.value(n))
            ring.append(n);
        bool moved = false;
        for (int n : qAsConst(ring))
            if (n < B && m.at.at(n) >= 0 && parentNode.value(n) != mineParent(n)) {
                parentNode[n] = mineParent(n);
                keep(mineParent(n));
                moved = true;
            }
        if (!moved)
            parentNode[ring.first()] = TOP;   // not met: every ring holds an entry of mine placed as theirs
    }

    // Each parent's entries in the order one of the two changed (this
    // copy's where both did), the other's entries that the first has not
    // each after the one before it there.
    const QVector<QVector<int>> baseChildren = childrenOf(base), mineChildren = childrenOf(mine),
                                theirChildren = childrenOf(theirs);
    const auto groupOf = [&](int node, const Side &side, const QVector<QVector<int>> &children,
                             const std::function<int(int)> &nodeOf, int firstOwn) {
        QVector<int> order;
        int inList = -2;
        if (node == TOP)
            inList = -1;
        else if (node < B)
            inList = side.at.at(node) >= 0 ? side.at.at(node) : -2;
        else if (node >= firstOwn && node - firstOwn < side.list.size())
            inList = node - firstOwn;
        if (inList < -1)
            return order;
        for (int i : children.at(inList + 1))
            if (parentNode.value(nodeOf(i), ADDED) == node)
                order.append(nodeOf(i));
        return order;
    };
    QHash<int, QVector<int>> order;
    QVector<int> parents = parentNode.keys().toVector();
    parents.prepend(TOP);
    for (int node : qAsConst(parents)) {
        const QVector<int> mineOrder = groupOf(node, m, mineChildren, nodeOfMine, B);
        const QVector<int> theirOrder = groupOf(node, t, theirChildren, nodeOfTheirs, B + M);
        if (mineOrder.isEmpty() && theirOrder.isEmpty())
            continue;
        const QSet<int> inMineSet(mineOrder.cbegin(), mineOrder.cend()), inTheirSet(theirOrder.cbegin(), theirOrder.cend());
        const auto common = [&](const QVector<int> &from) {
            QVector<int> kept;
            for (int n : from)
                if (n < B && inMineSet.contains(n) && inTheirSet.contains(n))
                    kept.append(n);
            return kept;
        };
        const QVector<int> inBase = common(node == TOP || node < B ? baseChildren.at(node + 1) : QVector<int>());
        const QVector<int> inMine = common(mineOrder), inTheirs = common(theirOrder);
        if (inMine != inBase && inTheirs != inBase && inMine != inTheirs)
            clash(TListMerge::BothChanged);
        const bool theirFirst = inTheirs != inBase && inMine == inBase;
        const QVector<int> &first = theirFirst ? theirOrder : mineOrder;
        const QSet<int> &inFirst = theirFirst ? inTheirSet : inMineSet;
        QHash<int, QVector<int>> following;   // by the entry of first they follow (TOP: the start)
        int before = TOP;
        for (int n : theirFirst ? mineOrder : theirOrder) {
            if (inFirst.contains(n))
                before = n;
            else
                following[before].append(n);
        }
        QVector<int> seq = following.value(TOP);
        for (int n : first)
            seq << n << following.value(n);
        order.insert(node, seq);
    }

    std::function<void(int, qint64)> emitChildren = [&](int node, qint64 number) {
        for (int n : order.value(node)) {
            TListEntry entry;
            int own = -1;
            if (n < B && m.at.at(n) >= 0) {
                own = m.at.at(n);
                entry = mine.at(own);
                entry.origin = t.at.at(n);
                // What mine left as it was takes what the other changed.
                if (entry.origin >= 0) {
                    const TListEntry &was = base.at(n), &other = theirs.at(entry.origin);
                    if (entry.name == was.name)
                        entry.name = other.name;
                    if (entry.file == was.file)
                        entry.file = other.file;
                    if (entry.extra == was.extra)
                        entry.extra = other.extra;
                }
            } else if (n < B) {
                entry = theirs.at(t.at.at(n));
                entry.origin = t.at.at(n);
            } else if (n < B + M) {
                own = n - B;
                entry = mine.at(own);
                entry.origin = -1;
            } else {
                entry = theirs.at(n - B - M);
                entry.origin = n - B - M;
            }
            entry.parent = number;
            result.merged.append(entry);
            result.fromMine.append(own);
            emitChildren(n, result.merged.size());
        }
    };
    emitChildren(TOP, 0);
    return result;
}
