/*
 * Asks the nearest field with a pending entry, from the focused widget up to the window itself, to
 * finish that entry before the window acts.
 */
#include "gui/widgets/pending_entry.h"

#include <QWidget>

#include "core/TLang.h"
#include "gui/widgets/entry_notice.h"
#include "gui/widgets/widget_messages.h"

bool takePendingEntry(QWidget *window, RefusedEntry onRefusal)
{
    for (QWidget *w = window->focusWidget(); w && w != window; w = w->parentWidget()) {
        auto *field = dynamic_cast<IPendingEntry *>(w);
        if (!field)
            continue;
        if (field->takeEntry(onRefusal) || onRefusal == RefusedEntry::GivesWay)
            return true;
        addToEntryNotice(lang.text(MSG_NOTHING_DONE));
        return false;
    }
    // No such field on the focus chain, or no focus at all, means nothing was pending.
    return true;
}
