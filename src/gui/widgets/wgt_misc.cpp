/*
 * Small helpers for the edit widgets: palette colouring, a row of edits with a default button,
 * tests of focus and key events, and paste routing. routePastes creates a PasteRoute parented to
 * the line. The filter therefore lives as long as the line, and it catches the paste key, the
 * context menu and a middle-button release before the line sees them.
 */
#include "gui/widgets/wgt_misc.h"

#include "core/TLang.h"
#include "gui/widgets/widget_messages.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPalette>
#include <QPushButton>
#include <QWidget>

namespace {

// The filter on a line that takes its pastes (routePastes).
class PasteRoute : public QObject
{
public:
    PasteRoute(QLineEdit *line, std::function<void(const QString &)> paste)
        : QObject(line), m_line(line), m_paste(std::move(paste))
    {
        line->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_line)
            return false;
        switch (event->type()) {
        case QEvent::KeyPress:
            // Only the paste shortcut is taken; every other key goes on to the line.
            if (!static_cast<QKeyEvent *>(event)->matches(QKeySequence::Paste))
                return false;
            m_paste(QGuiApplication::clipboard()->text());
            return true;
        case QEvent::ContextMenu:
            showContextMenu(static_cast<QContextMenuEvent *>(event)->globalPos());
            return true;
        case QEvent::MouseButtonRelease: {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            // Any other button, or a system without a selection clipboard, leaves the release to
            // the line.
            if (mouse->button() != Qt::MiddleButton || !QGuiApplication::clipboard()->supportsSelection())
                return false;
            m_line->deselect();
            m_paste(QGuiApplication::clipboard()->text(QClipboard::Selection));
            return true;
        }
        default:
            return false;
        }
    }

private:
    void showContextMenu(const QPoint &globalPos)
    {
        QMenu *menu = m_line->createStandardContextMenu();
        // The menu is deleted when it closes, so each pop-up is freed.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        // The menu's Paste is the line's own; it is sent the route's way.
        const QString pasteText = QLineEdit::tr("&Paste");
        for (QAction *action : menu->actions()) {
            // Matched by prefix because the translated text can carry the shortcut after it.
            if (!action->text().startsWith(pasteText))
                continue;
            // Dropping the line's own connection keeps the action from also pasting the usual way.
            disconnect(action, nullptr, m_line, nullptr);
            connect(action, &QAction::triggered, this, [this] { m_paste(QGuiApplication::clipboard()->text()); });
        }
        menu->popup(globalPos);
    }

    QLineEdit *m_line;
    std::function<void(const QString &)> m_paste;
};

} // namespace

void setBackgroundColor(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setBrush(QPalette::All, QPalette::Base, QBrush(color, Qt::SolidPattern));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

void routePastes(QLineEdit *line, std::function<void(const QString &text)> paste)
{
    // The filter is owned by the line and deleted with it; nothing else keeps it.
    new PasteRoute(line, std::move(paste));
}

QPushButton *createSmallButton(const QString &text)
{
    auto *button = new QPushButton(text);
    button->setFixedSize(21, 21);
    // Since the button never takes focus, pressing it leaves the focus in the edit it was in.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QPushButton *layOutWithDefaultButton(QWidget *owner, std::initializer_list<QWidget *> edits)
{
    auto *layout = new QHBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);
    for (QWidget *edit : edits) {
        edit->setMinimumWidth(70);
        layout->addWidget(edit);
    }
    QPushButton *button = createSmallButton(QStringLiteral("*"));
    layout->addWidget(button);
    return button;
}

bool leavesLine(const QEvent *event)
{
    // The pop-up reason is left out, so opening the line's context menu does not count as leaving
    // it.
    return event->type() == QEvent::FocusOut
           && static_cast<const QFocusEvent *>(event)->reason() != Qt::PopupFocusReason;
}

bool isReturnKey(const QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent *>(event)->key();
    // The keypad's Enter counts as Return.
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

bool leavesUntakenEntry(const QLineEdit *line, const QEvent *event)
{
    return leavesLine(event) && !line->hasAcceptableInput();
}

QString defaultTip(const QString &value)
{
    return lang.text(MSG_DEFAULT_TIP).arg(value);
}
