#include "gui/forms/form_stored.h"

#include "core/consts.h"
#include "devices/param_schema.h"
#include "gui/forms/TFormDevCfg.h"
#include "gui/forms/TFormDevRWV.h"
#include "gui/forms/TFormTools.h"
#include "gui/forms/form_numbers.h"

#include <QApplication>
#include <QPointer>
#include <QSignalBlocker>

#include <utility>

namespace {

// The run's latest value for a field with the focus: a child of the field.
class HeldRunValue : public QObject
{
    Q_OBJECT
public:
    HeldRunValue(QWidget *form, QWidget *field) : QObject(field), m_form(form), m_field(field)
    {
        connect(qApp, &QApplication::focusChanged, this, &HeldRunValue::focusMoved);
        connect(form, SIGNAL(signalChangedCmdParam(TData)), this, SLOT(formEdited()));
    }

    static HeldRunValue *of(QWidget *form, QWidget *field)
    {
        auto *held = field->findChild<HeldRunValue *>(QString(), Qt::FindDirectChildrenOnly);
        return held ? held : new HeldRunValue(form, field);
    }

    bool fieldIsTheUsers() const
    {
        const QWidget *focus = QApplication::focusWidget();
        if (focus && (focus == m_field || m_field->isAncestorOf(focus)))
            return true;
        return m_show && QApplication::activePopupWidget();
    }

    void hold(const std::function<void()> &show)
    {
        m_show = show;
        m_blocked = m_form->signalsBlocked();
        m_edited = false;
    }

private slots:
    void formEdited() { m_edited = true; }

    void focusMoved()
    {
        if (!m_show || fieldIsTheUsers())
            return;
        const std::function<void()> show = std::exchange(m_show, nullptr);
        if (m_edited || !m_form)
            return;
        const bool blocked = m_form->blockSignals(m_blocked);
        show();
        m_form->blockSignals(blocked);
    }

private:
    QPointer<QWidget> m_form;
    QWidget *m_field;
    std::function<void()> m_show;
    // The form's signals were blocked when the value held came.
    bool m_blocked = false;
    // The form stored an edit since the value held came.
    bool m_edited = false;
};

} // namespace

void showRunValue(QWidget *form, QWidget *field, const std::function<void()> &show)
{
    HeldRunValue *held = field ? HeldRunValue::of(form, field) : nullptr;
    if (held && held->fieldIsTheUsers())
        held->hold(show);
    else
        show();
}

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
        showRunValue(data, data->dataLine(), [data, stored] {
            data->setData(stored);
            // Shown now: an edit of the address leaves it as the run stored it.
            showParams(data, {{QLatin1String(DATA_DATA), stored}});
        });
        return true;
    }
    if (auto *counter = qobject_cast<TFormToolsCounter *>(form); counter && counter->idCmd() == id) {
        const int value = int(schema::integer(record, COUNTER_VALUE));
        showRunValue(counter, counter->valueEdit(), [counter, value] { counter->setValue(value); });
        return true;
    }
    return false;
}

#include "form_stored.moc"
