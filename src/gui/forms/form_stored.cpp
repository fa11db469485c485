#include "gui/forms/form_stored.h"

#include "core/consts.h"
#include "devices/param_schema.h"
#include "gui/forms/TFormDevCfg.h"
#include "gui/forms/TFormDevRWV.h"
#include "gui/forms/TFormTools.h"
#include "gui/forms/form_numbers.h"

#include <QApplication>
#include <QLineEdit>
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
        m_line = qobject_cast<QLineEdit *>(field);
        if (!m_line)
            m_line = field->findChild<QLineEdit *>();
        if (m_line) {
            // What the user typed since the field took the focus.
            if (m_line->isModified())
                m_typed = m_line->text();
            connect(m_line, &QLineEdit::textEdited, this, [this](const QString &text) { m_typed = text; });
        }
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

    void focusMoved(QWidget *, QWidget *now)
    {
        if (now && (now == m_field || m_field->isAncestorOf(now)))
            m_typed = QString();
        if (!m_show || fieldIsTheUsers())
            return;
        const std::function<void()> show = std::exchange(m_show, nullptr);
        if (m_edited || !m_form)
            return;
        // An entry the field kept as typed that the form stored nothing of
        // is the value the field showed, typed again: the user's still,
        // once the run's value is in, entered as typed.
        const QString typed = m_line && !m_typed.isNull() && m_line->text() == m_typed ? m_typed : QString();
        const bool blocked = m_form->blockSignals(m_blocked);
        show();
        m_form->blockSignals(blocked);
        if (!typed.isNull() && m_line->text() != typed) {
            m_line->setText(typed);
            emit m_line->editingFinished();
        }
    }

private:
    QPointer<QWidget> m_form;
    QWidget *m_field;
    QLineEdit *m_line = nullptr;   // where the user types in the field
    QString m_typed;               // null: nothing typed since the focus came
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
