#include "gui/forms/form_stored.h"

#include "core/consts.h"
#include "devices/param_schema.h"
#include "gui/forms/TFormDevCfg.h"
#include "gui/forms/TFormDevRWV.h"
#include "gui/forms/TFormTools.h"
#include "gui/forms/form_numbers.h"

#include <QSignalBlocker>

bool showStoredResult(QWidget *form, const TData &record)
{
    if (!form)
        return false;
    const int id = schema::cmdId(record);
    const QSignalBlocker blocker(form);
    if (pushDevCfgData(form, record))
        return true;
    if (auto *data = qobject_cast<TFormDevRWVData *>(form); data && data->idCmd() == id) {
        const QString stored = schema::text(record, DATA_DATA);
        data->setData(stored);
        // Shown now: an edit of the address leaves it as the run stored it.
        showParams(data, {{QLatin1String(DATA_DATA), stored}});
        return true;
    }
    if (auto *counter = qobject_cast<TFormToolsCounter *>(form); counter && counter->idCmd() == id) {
        counter->setValue(int(schema::integer(record, COUNTER_VALUE)));
        return true;
    }
    return false;
}
