/*
 * Shows, in the status bar of a field's window or of a window that opened it, that an entry was
 * not taken, and later extends or withdraws that notice. One notice at a time is tracked in
 * file-level state: the line it is about, held by a QPointer that goes null when the line is
 * destroyed, and its text. addToEntryNotice and withdrawEntryNotice act only while the bar still
 * shows that same text, so a message shown since is left alone. fieldName finds the name through
 * the accessible name or through labels searched for in the parents' layouts.
 */
#include "gui/widgets/entry_notice.h"

#include <QAbstractButton>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

#include "core/TLang.h"
#include "gui/widgets/TWgtStatusBar.h"
#include "gui/widgets/widget_messages.h"

namespace {

// The notice on show and the line it is about, so that the line's next
// value takes it back.
QPointer<QLineEdit> noticeLine;
QString noticeText;

TWgtStatusBar *statusBarFor(QWidget *field)
{
    // Climbs from the field's window to the window of that window's parent, and so on, taking the
    // first status bar found among each window's descendants.
    for (QWidget *window = field->window(); window;
         window = window->parentWidget() ? window->parentWidget()->window() : nullptr) {
        if (auto *bar = window->findChild<TWgtStatusBar *>())
            return bar;
    }
    return nullptr;
}

QString labelText(QLayoutItem *item)
{
    QString text;
    if (const auto *label = item ? qobject_cast<const QLabel *>(item->widget()) : nullptr)
        text = label->text();
    else if (const auto *button = item ? qobject_cast<const QAbstractButton *>(item->widget()) : nullptr)
        text = button->text();
    text = text.trimmed();
    // For example, " Offset: " becomes "Offset:" and then "Offset".
    if (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text.trimmed();
}

// Whether the layout (or one in it) holds the widget; label is then the text
// of the label before it, or before the layout in it that holds it where
// that layout has none.
bool findLabel(QLayout *layout, const QWidget *widget, QString &label)
{
    auto *form = qobject_cast<QFormLayout *>(layout);
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (item->widget() != widget) {
            // A nested layout holding the widget: its own label wins, and without one the label
            // before the nested layout itself, at index i, is taken.
            if (!item->layout() || !findLabel(item->layout(), widget, label))
                continue;
            if (!label.isEmpty())
                return true;
        }
        QLayoutItem *before = i > 0 ? layout->itemAt(i - 1) : nullptr;
        if (form) {
            int row = -1;
            QFormLayout::ItemRole role = QFormLayout::LabelRole;
            form->getItemPosition(i, &row, &role);
            // In a form, only a field of a row has a label, the row's label item; an item in the
            // label role gets none.
            before = role == QFormLayout::FieldRole ? form->itemAt(row, QFormLayout::LabelRole) : nullptr;
        }
        label = labelText(before);
        return true;
    }
    return false;
}

} // namespace

QString fieldName(QWidget *field)
{
    for (QWidget *w = field; w && !w->isWindow(); w = w->parentWidget()) {
        if (!w->accessibleName().isEmpty())
            return w->accessibleName();
        QLayout *layout = w->parentWidget()->layout();
        QString label;
        // When a layout holds the widget but gives no label, the loop tries the parent, such as
        // the pair of edits that holds it.
        if (!layout || !findLabel(layout, w, label))
            break;
        if (!label.isEmpty())
            return label;
    }
    return QString();
}

void tellEntryNotTaken(QLineEdit *line, const QString &entry, const QString &why, const QString &kept)
{
    TWgtStatusBar *bar = statusBarFor(line);
    if (!bar)
        return;
    const QString name = fieldName(line);
    noticeText = name.isEmpty() ? lang.text(MSG_ENTRY_NOT_TAKEN_UNNAMED).arg(entry, why, kept)
                                : lang.text(MSG_ENTRY_NOT_TAKEN).arg(name, entry, why, kept);
    noticeLine = line;
    bar->showMessage(noticeText, 1);
}

void addToEntryNotice(const QString &sentence)
{
    TWgtStatusBar *bar = noticeLine ? statusBarFor(noticeLine) : nullptr;
    // Another message shown since the notice is left as it is.
    if (!bar || bar->currentMessage() != noticeText)
        return;
    noticeText += QLatin1Char(' ') + sentence;
    bar->showMessage(noticeText, 1);
}

void withdrawEntryNotice(QLineEdit *line)
{
    if (!noticeLine || noticeLine != line)
        return;
    // The notice is forgotten even when the bar shows another message, so that a later
    // addToEntryNotice adds nothing.
    noticeLine = nullptr;
    TWgtStatusBar *bar = statusBarFor(line);
    if (bar && bar->currentMessage() == noticeText)
        bar->clearMessage();
}
