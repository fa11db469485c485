#pragma once

#include <QString>

class QLineEdit;
class QWidget;

// The one way a field tells the user that it did not take an entry, where
// the user looks without hovering: the status bar of the window it is in
// (or of the window that opened that one) says, in red, which field, what
// was given, why it was not taken (a reason of widget_messages.h, filled
// in) and the value the field keeps. The field itself is left as its owner
// leaves it; nothing is stored.
void tellEntryNotTaken(QLineEdit *line, const QString &entry, const QString &why, const QString &kept);

// The line took or was set a value: a notice about it still on show goes.
void withdrawEntryNotice(QLineEdit *line);

// Adds a sentence to the notice on show (what became of the action that
// met the entry); nothing when none is on show.
void addToEntryNotice(const QString &sentence);

// The name the user sees for the field: its accessible name, or the label
// before it in its row or column (the label of its form row), or before the
// edit it is a part of (the pair of edits, the edit with its default
// button), without a closing colon. Looked for through the layouts of its
// parents up to a widget that no layout of its parent holds; empty when
// there is none.
QString fieldName(QWidget *field);
