#pragma once
// What a run stores in a command (what a read read, a counter's count)
// shown in that command's open form: the one way every read command's form
// follows its run, whatever the family or the code. The configuration page
// calls it for each value a run stores (TDataPrj::setCmdResult).

#include "core/TData.h"

#include <functional>

class QWidget;

// Shows the stored value of the record in the form when the form was built
// for the record's command and shows such a value (a register image, hex
// data, a counter); emits nothing. True when it is shown.
bool showStoredResult(QWidget *form, const TData &record);

// A field with the keyboard focus is the user's. show puts a value a run
// stored into the field of the form: at once, unless the field (or a widget
// in it) has the focus. Then the field keeps its text, its selection and
// what the form keeps as shown, and the run's latest value waits until the
// focus leaves the field; it is shown then (the form's signals blocked as
// they were when it came), unless the form stored an edit since it came:
// the user's value stands. A menu opened over the field leaves it the
// user's. No field: at once.
void showRunValue(QWidget *form, QWidget *field, const std::function<void()> &show);
