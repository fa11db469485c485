/*
 * Keeps per-form state in Qt dynamic properties, so that edits are reported as differences and
 * damaged stored values stay out of records. The properties hold the key each widget edits, a flag
 * on combo boxes emptied for damage, and the values last shown. showParams merges records into the
 * shown values. editedParams compares a new record with them, drops keys whose widgets still show
 * damage, and returns only what changed plus REC_ID_CMD. showDamagedNumbers marks the widgets of
 * faulty keys and removes those keys from the shown values, so widgets must be tagged with
 * tagParamKey before it runs.
 */
#include "gui/forms/form_numbers.h"

#include "core/consts.h"
#include "core/helpers.h"
#include "devices/param_schema.h"
#include "gui/widgets/TComboBox.h"
#include "gui/widgets/TWgtEditNum.h"
#include "gui/widgets/wgt_misc.h"

#include <QCheckBox>
#include <QComboBox>
#include <QList>
#include <QSignalBlocker>
#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace {

// Dynamic properties: the key a widget edits, and a list box emptied for a
// damaged value.
const char PARAM_KEY[] = "paramKey";
const char SHOWS_DAMAGED[] = "showsDamaged";
// What the form shows of its command's parameters (a TData).
const char SHOWN_PARAMS[] = "shownParams";

QList<QWidget *> taggedWidgets(QWidget *form, const QString &key)
{
    QList<QWidget *> found;
    // The form itself and every descendant are checked, since findChildren searches recursively;
    // several widgets may share one key.
    if (form->property(PARAM_KEY).toString() == key)
        found << form;
    for (QWidget *w : form->findChildren<QWidget *>())
        if (w->property(PARAM_KEY).toString() == key)
            found << w;
    return found;
}

// The numeric edits a tagged widget is made of (itself, or those of a pair).
QList<TWgtEditNum *> editsOf(QWidget *widget)
{
    QList<TWgtEditNum *> edits = widget->findChildren<TWgtEditNum *>();
    if (auto *edit = qobject_cast<TWgtEditNum *>(widget))
        edits.prepend(edit);
    return edits;
}

bool stillDamaged(QWidget *widget)
{
    const QList<TWgtEditNum *> edits = editsOf(widget);
    // A widget made of several edits counts as damaged only while all of them are; with two edits,
    // a new value in either one is enough to release the key.
    if (!edits.isEmpty())
        return std::all_of(edits.begin(), edits.end(), [](const TWgtEditNum *e) { return e->isDamaged(); });
    if (auto *box = qobject_cast<QComboBox *>(widget))
        return box->property(SHOWS_DAMAGED).toBool() && box->currentIndex() < 0;
    if (auto *check = qobject_cast<QCheckBox *>(widget))
        return check->checkState() == Qt::PartiallyChecked;
    return false;
}

// A damaged flag: neither ticked nor unticked until the user sets it.
void showDamagedFlag(QCheckBox *check)
{
    {
        // Signals are blocked, so putting the box into its third state emits no change.
        const QSignalBlocker blocker(check);
        check->setTristate(true);
        check->setCheckState(Qt::PartiallyChecked);
    }
    // Once the user picks ticked or unticked, the third state is switched off so it cannot be
    // picked again.
    QObject::connect(check, &QCheckBox::stateChanged, check, [check] {
        if (check->checkState() != Qt::PartiallyChecked)
            check->setTristate(false);
    });
}

void showDamaged(QWidget *widget, const QString &stored)
{
    const QList<TWgtEditNum *> edits = editsOf(widget);
    for (TWgtEditNum *edit : edits)
        edit->showDamaged(stored);
    // A widget with numeric edits is handled by those edits alone; other widgets are treated by
    // their type.
    if (!edits.isEmpty())
        return;
    if (auto *check = qobject_cast<QCheckBox *>(widget)) {
        showDamagedFlag(check);
        return;
    }
    if (auto *box = qobject_cast<QComboBox *>(widget)) {
        {
            const QSignalBlocker blocker(box);
            box->setCurrentIndex(-1);
        }
        box->setProperty(SHOWS_DAMAGED, true);
        // A TComboBox is refreshed through its slotChanged; any other widget, a plain QComboBox
        // included, gets the warning background.
        if (auto *own = qobject_cast<TComboBox *>(box)) {
            own->slotChanged();
            return;
        }
    }
    setBackgroundColor(widget, warningColor());
}

} // namespace

void showParams(QWidget *form, const TData &shown)
{
    // A form without the property yields an empty TData, so the first call starts from nothing.
    TData params = form->property(SHOWN_PARAMS).value<TData>();
    for (auto it = shown.cbegin(); it != shown.cend(); ++it)
        params.insert(it.key(), it.value());
    form->setProperty(SHOWN_PARAMS, QVariant::fromValue(params));
}

bool editedParams(QWidget *form, const TData &shown, TData *edit)
{
    const TData before = form->property(SHOWN_PARAMS).value<TData>();
    TData changed;
    for (auto it = shown.cbegin(); it != shown.cend(); ++it) {
        // A key missing from the baseline counts as changed whatever its value, and REC_ID_CMD is
        // never compared.
        const bool same = before.contains(it.key()) && before.value(it.key()) == it.value();
        if (!same && it.key() != QLatin1String(REC_ID_CMD))
            changed.insert(it.key(), it.value());
    }
    // Damaged keys are dropped before the baseline is updated, so they stay absent from it and a
    // later real entry still counts as a change.
    keepDamagedNumbers(form, changed);
    if (changed.isEmpty())
        return false;
    // Example: with a baseline of vcc "5.0" and icc "100.000", a record of id, vcc "5.0" and icc
    // "120.000" gives an edit of icc "120.000" plus id, and icc's baseline becomes "120.000". When
    // nothing is left, edit is untouched and false is returned.
    showParams(form, changed);
    changed.insert(QLatin1String(REC_ID_CMD), shown.value(QLatin1String(REC_ID_CMD)));
    *edit = changed;
    return true;
}

void tagParamKey(QWidget *widget, const char *key)
{
    widget->setProperty(PARAM_KEY, QString::fromLatin1(key));
}

void showDamagedNumbers(QWidget *form, const TData &record)
{
    // A null form is ignored.
    if (!form)
        return;
    // A damaged value was never shown: entering any value there changes it.
    TData shown = form->property(SHOWN_PARAMS).value<TData>();
    for (const QString &key : schema::faultyKeys(record)) {
        shown.remove(key);
        const QString stored = record.value(key).toString();
        for (QWidget *widget : taggedWidgets(form, key))
            showDamaged(widget, stored);
    }
    form->setProperty(SHOWN_PARAMS, QVariant::fromValue(shown));
}

void keepDamagedNumbers(QWidget *form, TData &record)
{
    if (!form)
        return;
    // keys() is taken before the loop, so removing entries from record inside it does not disturb
    // the iteration.
    for (const QString &key : record.keys()) {
        if (key == QLatin1String(REC_ID_CMD))
            continue;
        const QList<QWidget *> widgets = taggedWidgets(form, key);
        // A key is left out when any widget tagged with it still shows damage.
        if (std::any_of(widgets.begin(), widgets.end(), stillDamaged))
            record.remove(key);
    }
}
