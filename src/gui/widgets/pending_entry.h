#pragma once

class QWidget;

// What a field does with an entry it refuses when an action of its window
// takes the entry.
enum class RefusedEntry {
    // It stays on show, as after Return: the action does not go on.
    Stays,
    // It gives way to the value kept, as on leaving the field: the action
    // goes on with the field showing what is stored.
    GivesWay,
};

// A field that holds what the user types until the entry is finished by
// Return or by leaving the field. A field that stores every change at once
// (a file name, a list, a check box) holds nothing in progress and has no
// need of it.
class IPendingEntry
{
public:
    // Finishes the entry in progress as leaving the field does: the field
    // takes it, or refuses it, says so in the status bar (entry_notice.h)
    // and shows it as onRefusal says. True when the entry was taken or
    // nothing was in progress (the field untouched since its value was
    // shown).
    virtual bool takeEntry(RefusedEntry onRefusal) = 0;

protected:
    ~IPendingEntry() = default;
};

// Takes the entry in progress of the window's focused field (the field the
// focus is in, or the edit that holds it), before the window reads, runs,
// saves, copies or leaves what the field edits. True when the window may
// go on: nothing was in progress, the entry was taken, or it was refused
// and gave way. A refused entry that stays adds to the status bar's line
// that nothing was done.
bool takePendingEntry(QWidget *window, RefusedEntry onRefusal);
