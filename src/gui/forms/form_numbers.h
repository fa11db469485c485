#pragma once
// What a form stores of an edit, and the damaged values of its command
// (devices/param_schema.h) on it.
//
// An edit stores what it changed and nothing else: a form keeps what it
// shows of its command's parameters (showParams, at its construction and
// whenever a run's value is put into it), and the record of an edit
// (editedParams) holds the keys whose values the edit changed (the field
// edited, and what the form changed along with it, such as a count cut to
// the range left after a new address). The other keys keep what the
// command holds, which a run may have moved on from what the form shows
// (a loop's count, which the form follows once a frame).
//
// Damaged values: each form tags the widget that edits a key with that key; the
// configuration page shows a damaged value in the widgets of its key, as
// out-of-range values are shown, and keeps it out of the records the form
// emits until the user enters a value there, so that a change of another
// field never stores the 0 or the "off" the widget started from.

#include "core/TData.h"

class QWidget;

// The form shows these parameters ("id_cmd" and keys with their values, in
// the form's own types) of its command now; merged into what it showed.
void showParams(QWidget *form, const TData &shown);

// The record of an edit of a form that shows the parameters given: its
// "id_cmd" and the keys whose values differ from those the form showed
// before (a key it never showed counts as changed), less the damaged
// numbers the user has not entered anew; the form shows them from now on.
// False, and no record, when the edit changed no key.
bool editedParams(QWidget *form, const TData &shown, TData *edit);

// The form emits the record of its edit (editedParams), if the edit changed
// a key.
template <class Form>
void emitEdited(Form *form, const TData &shown)
{
    TData edit;
    if (editedParams(form, shown, &edit))
        emit form->signalChangedCmdParam(edit);
}

// The widget edits the command parameter of the key.
void tagParamKey(QWidget *widget, const char *key);

// Shows every damaged number of the record in the form's widgets of its
// key: a numeric edit shows the text as stored in the error colour, a list
// box no item, a check box neither ticked nor unticked, any other widget the
// error colour.
void showDamagedNumbers(QWidget *form, const TData &record);

// Drops from a record the form emitted every key whose widget still shows
// a damaged value.
void keepDamagedNumbers(QWidget *form, TData &record);
