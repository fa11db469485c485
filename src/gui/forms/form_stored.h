#pragma once
// What a run stores in a command (what a read read, a counter's count)
// shown in that command's open form: the one way every read command's form
// follows its run, whatever the family or the code. The configuration page
// calls it for each value a run stores (TDataPrj::setCmdResult).

#include "core/TData.h"

class QWidget;

// Shows the stored value of the record in the form when the form was built
// for the record's command and shows such a value (a register image, hex
// data, a counter); emits nothing. True when it is shown.
bool showStoredResult(QWidget *form, const TData &record);
