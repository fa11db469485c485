#pragma once
// Merging two copies' changes of one list file (a project list, the
// catalogue of project lists) entry by entry.
//
// An entry keeps who it is through a rename, an edit or a move: this copy
// knows it of its own entries (TListEntry::origin, the entry of the base it
// is), and finds it of the other copy's by what stayed (the same entry under
// the same parent first, then one of the same name or file, or in the same
// place, then the same entry under another parent). An entry is changed by
// a copy when that copy removed it, edited its name, file or other members,
// put it under another parent or moved it among its siblings (it stands
// outside an order of the most of them kept as they were).

#include "core/TJsonShape.h"

#include <QVector>

// Base: the entries as this copy last read or wrote them; mine: as it holds
// them now, each with its origin in base; theirs: as the file holds them
// now that another copy wrote it. Merged: every change of both, each
// merged entry with its origin in theirs (-1 for one only this copy has)
// and fromMine the index of the entry of mine it is (-1 for one only the
// other copy has); how an entry is expanded is this copy's.
//
// Where the changes clash (the outcome says how the first one met does),
// merged takes this copy's side and every other change of both: an entry
// both changed has what this copy changed of its name, file, members,
// parent and place among its siblings, and what the other changed of the
// rest; one removed by one copy and changed by the other is removed or
// stays as this copy has it; one removed by one copy stays, with the
// entries above it, where the other put one below it; so do the entries
// that `held` names.
struct TListMerge
{
    enum Outcome {
        Merged,
        // Both changed one entry differently, or the order of one parent's
        // entries, or one removed an entry below which the other added or
        // moved one, or each put an entry below the other's.
        BothChanged,
        // The merge would remove an entry of mine that `held` names
        // (heldRemoved: its index in mine).
        HeldRemoved
    };
    Outcome outcome = Merged;
    int heldRemoved = -1;
    QVector<TListEntry> merged;
    QVector<int> fromMine;
};

TListMerge mergeListEntries(const QVector<TListEntry> &base, const QVector<TListEntry> &mine,
                            const QVector<TListEntry> &theirs, const QVector<int> &held);
