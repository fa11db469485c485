#pragma once
// Merging two copies' changes of one list file (a project list, the
// catalogue of project lists) entry by entry.
//
// An entry keeps who it is through a rename, an edit or a move: this copy
// knows it of its own entries (TListEntry::origin, the entry of the base it
// is). Of the other copy's it knows only what an entry is, never where it
// stands: the same entry (name, file, members) under the same parent or
// anywhere; a project (its file not empty) by its file, and by its name as
// well where that file is another entry's too; a group (no file) by its
// name, or by the entries it holds (the group that held more than half of
// those of them known). Where several entries of the base agree so, the one
// under the same parent goes first, then the first in order. An entry not
// known so is one the other copy added: kept, at worst shown twice, never
// joined with another; the entry of the base it may have been counts as
// removed by the other copy (a project given another file, a group without
// entries renamed). An entry is changed by a copy when that copy removed
// it, edited its name, file or other members, put it under another parent
// or moved it among its siblings (it stands outside an order of the most of
// them kept as they were).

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
// that `held` names. Where each put an entry below the other's, the
// entries of that ring take this copy's parents; an entry below the ring
// that only the other copy moved keeps the other copy's place.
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
