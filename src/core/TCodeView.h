#pragma once
// Tells the views what changed in the project's change signal
// signalChangeData(TCodeView, TData).

#include <QMetaType>

enum TCodeView : int {
    // The parameters of one command changed; the record is that command's
    // published form and carries its "id_cmd".
    VIEW_CMD_PARAM = 12,
    // A run stored a value in one command (what a read read, a counter's
    // count); the record as above. The command's open form shows it.
    VIEW_CMD_RESULT = 13
};

Q_DECLARE_METATYPE(TCodeView)
