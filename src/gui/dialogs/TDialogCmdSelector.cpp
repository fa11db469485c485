/*
 * Shows a window of command buttons in three side-by-side panes (m_tools, m_prog, m_device);
 * pressing a button adds its command. Each TCmdGroup pane makes one button per code, captioned
 * with the catalogue's name for it and coloured by the code's kind word. On a click, the pane maps
 * the caption back to a code through the catalogue and emits it again. TDialogCmdSelector places
 * itself through cmdSelectorPlacement from a stored mode and rectangle, and refills the panes from
 * the project on slotSelectCmd. It forwards each chosen code with the checkbox state, inverted
 * while Ctrl alone is held. Window geometry and splitter sizes go back to appData when the window
 * is destroyed.
 */
#include "gui/dialogs/TDialogCmdSelector.h"

#include "core/TAppData.h"
#include "core/TCmdCode.h"
#include "core/TLang.h"
#include "core/consts.h"
#include "core/helpers.h"
#include "data/TDataPrj.h"
#include "gui/dialogs/dialog_parts.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QVBoxLayout>

// ---- Pane -------------------------------------------------------------------

QString cmdKindEnding(const QString &code)
{
    // Codes read "<memory>_<kind>_<operation>" ("flash_file_write",
    // "char_write"): the kind word stands before the operation.
    const int last = code.lastIndexOf(QLatin1Char('_'));
    // Drops the last underscore part, then keeps the last four characters of the rest.
    // "flash_file_write" gives "flash_file", then "file"; "char_write" gives "char". A code with
    // no underscore is cut to its own last four characters.
    return (last < 0 ? code : code.left(last)).right(4);
}

// The scroll area sits inside the titled group box, so a long button list scrolls within its pane.
// The button frame is made without a parent because setWidget takes it over, and
// setWidgetResizable makes it follow the viewport's width.
TCmdGroup::TCmdGroup(const QString &title, const TCmdCode *catalogue, QWidget *parent)
    : QWidget(parent), m_catalogue(catalogue)
{
    m_group = new QGroupBox(title, this);
    m_scroll = new QScrollArea(m_group);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_frame = new QFrame;
    m_frame->setFrameShape(QFrame::NoFrame);
    m_buttonLayout = new QVBoxLayout(m_frame);
    m_buttonLayout->setContentsMargins(5, 5, 5, 5);
    m_buttonLayout->setSpacing(1);
    m_buttonLayout->setAlignment(Qt::AlignTop);
    m_scroll->setWidget(m_frame);

    m_groupLayout = new QVBoxLayout(m_group);
    m_groupLayout->setContentsMargins(0, 0, 0, 0);
    m_groupLayout->setSpacing(0);
    m_groupLayout->setAlignment(Qt::AlignTop);
    m_groupLayout->addWidget(m_scroll);

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(m_group);
}

TCmdGroup::~TCmdGroup() = default;

void TCmdGroup::setCmdList(const QStringList &codes)
{
    // An unchanged list keeps its buttons, so selecting the same command again does not tear down
    // and rebuild the pane.
    if (codes == m_codes)
        return;
    clear();
    for (const QString &code : codes)
        createButton(code);
    // Stored after the buttons are made, since clear empties m_codes.
    m_codes = codes;
}

void TCmdGroup::clear()
{
    // A press can refill its own pane before its click has returned: the
    // buttons go once control is back in the event loop.
    for (QPushButton *button : qAsConst(m_buttons)) {
        m_buttonLayout->removeWidget(button);
        button->hide();
        // Disconnected so that nothing from a button awaiting deletion reaches slotAddCmd.
        button->disconnect(this);
        button->deleteLater();
    }
    m_buttons.clear();
    m_codes.clear();
}

void TCmdGroup::createButton(const QString &code)
{
    auto *button = new QPushButton(m_catalogue->name(code), m_frame);
    m_buttonLayout->addWidget(button);
    m_buttons.append(button);
    // Separator entries become flat, disabled buttons of the separator height, connected to
    // nothing.
    if (code == QLatin1String(CMD_SEPARATOR)) {
        button->setFixedHeight(appData.windowCmdSelectorButtonSeparatorHeight);
        button->setFlat(true);
        button->setEnabled(false);
        return;
    }
    button->setFixedHeight(appData.windowCmdSelectorButtonHeight);
    const QString ending = cmdKindEnding(code);
    const QColor *color = ending == QLatin1String("char")   ? &appData.selectorColorChar
                          : ending == QLatin1String("data") ? &appData.selectorColorData
                          : ending == QLatin1String("file") ? &appData.selectorColorFile
                                                            : nullptr;
    // Opaque black counts as no colour chosen, and the button keeps the default palette; codes of
    // any other kind get none either.
    if (color && *color != QColor(0, 0, 0, 255))
        button->setPalette(QPalette(*color));
    connect(button, &QPushButton::clicked, this, &TCmdGroup::slotAddCmd);
}

void TCmdGroup::slotAddCmd()
{
    // The code comes back from the button's caption through the catalogue, so each button must
    // show a name that the catalogue maps back to its code.
    const auto *button = qobject_cast<const QPushButton *>(sender());
    if (button)
        emit signalAddCmd(m_catalogue->code(button->text()));
}

// ---- Placement --------------------------------------------------------------

QRect cmdSelectorPlacement(int mode, const QRect &stored, const QRect &active,
                           const QRect &desktop, bool *centre)
{
    *centre = false;
    // The width is always the stored one. Mode 1 places the window left of the active window and
    // mode 3 right of it, both with its top and height. Mode 2 uses the stored rectangle, centred
    // by the caller. Modes 4 and 5 use the desktop's left and right edges from y 30 down. Any
    // other mode uses the stored rectangle.
    const int w = stored.width();
    // Without an active window the modes beside it use the stored place.
    if ((mode == 1 || mode == 3) && active.isNull())
        mode = 0;
    switch (mode) {
    case 1:
        // QRect::right() is left + width - 1, so both sides leave an 11-pixel gap. An active
        // window at x 500 puts a 200-wide selector at 289, whose right edge is 488.
        return QRect(active.left() - w - 11, active.top(), w, active.height());
    case 2:
        *centre = true;
        return stored;
    case 3:
        return QRect(active.right() + 12, active.top(), w, active.height());
    case 4:
        // bottom - top - 29 equals height - 30, so the window runs from y 30 to the desktop's last
        // row. On a 1080-high desktop at top 0 it is 1050 high.
        return QRect(0, 30, w, desktop.bottom() - desktop.top() - 29);
    case 5:
        return QRect(desktop.width() - w, 30, w, desktop.bottom() - desktop.top() - 29);
    default:
        return stored;
    }
}

// ---- Window -----------------------------------------------------------------

TDialogCmdSelector::TDialogCmdSelector(int id_cfg, int id_cmd, TDataPrj *project,
                                       const TCmdCode *catalogue, QWidget *parent)
    : QWidget(parent), m_project(project), m_catalogue(catalogue)
{
    setWindowTitle(lang.text(169));
    createUi();
    restoreGeometry();
    fillGroups(id_cfg, id_cmd);
}

TDialogCmdSelector::~TDialogCmdSelector()
{
    saveGeometry();
}

void TDialogCmdSelector::createUi()
{
    m_state = new QCheckBox(lang.text(170), this);
    m_state->setToolTip(lang.text(171));
    m_state->setChecked(appData.cmdAddState);
    m_line = createSeparatorLine(this);
    m_line->setFixedHeight(2);
    m_topLayout = new QVBoxLayout;
    m_topLayout->setContentsMargins(0, 0, 0, 0);
    m_topLayout->setSpacing(5);
    m_topLayout->setAlignment(Qt::AlignTop);
    m_topLayout->addWidget(m_state);
    m_topLayout->addWidget(m_line);

    m_splitter = new QSplitter(Qt::Horizontal, this);
    const auto title = [](int number) { return QStringLiteral(" %1 ").arg(lang.text(number)); };
    m_tools = new TCmdGroup(title(638), m_catalogue, m_splitter);
    m_prog = new TCmdGroup(title(639), m_catalogue, m_splitter);
    m_device = new TCmdGroup(title(355), m_catalogue, m_splitter);
    // No pane can be collapsed to nothing, and only the third pane takes extra width when the
    // window grows.
    for (int i = 0; i < 3; ++i) {
        m_splitter->setCollapsible(i, false);
        m_splitter->setStretchFactor(i, i == 2 ? 1 : 0);
    }

    m_buttonFrame = new QFrame(this);
    m_buttonFrame->setFrameShape(QFrame::NoFrame);
    m_buttonFrame->setFixedHeight(40);
    m_buttonLayout = new QHBoxLayout(m_buttonFrame);
    m_buttonLayout->setContentsMargins(5, 5, 5, 5);
    m_buttonLayout->setSpacing(5);
    m_buttonLayout->addStretch();
    m_close = new QPushButton(lang.text(81), m_buttonFrame);
    m_buttonLayout->addWidget(m_close);

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(5, 5, 5, 5);
    m_layout->setSpacing(5);
    m_layout->addLayout(m_topLayout, 0);
    m_layout->addWidget(m_splitter, 1);
    m_layout->addWidget(m_buttonFrame);
    m_close->setFocus();

    connect(m_close, &QPushButton::clicked, this, &TDialogCmdSelector::slotClose);
    for (TCmdGroup *group : {m_tools, m_prog, m_device})
        connect(group, &TCmdGroup::signalAddCmd, this, &TDialogCmdSelector::slotAddCmd);
}

void TDialogCmdSelector::restoreGeometry()
{
    const QWidget *active = QApplication::activeWindow();
    // The desktop rectangle is the primary screen's available area, whatever screen the active
    // window is on.
    const QScreen *screen = QGuiApplication::primaryScreen();
    bool centre = false;
    const QRect r = cmdSelectorPlacement(
        appData.windowCmdSelector,
        QRect(appData.windowCmdSelectorLeft, appData.windowCmdSelectorTop,
              appData.windowCmdSelectorWidth, appData.windowCmdSelectorHeight),
        active ? active->geometry() : QRect(), screen ? screen->availableGeometry() : QRect(),
        &centre);
    centreOnActiveWindow(this, centre, r.left(), r.top(), r.width(), r.height());
    m_splitter->setSizes(appData.windowCmdSelectorSplitter);
}

void TDialogCmdSelector::saveGeometry()
{
    storeWindowGeometry(this, &appData.windowCmdSelectorLeft, &appData.windowCmdSelectorTop,
                        &appData.windowCmdSelectorWidth, &appData.windowCmdSelectorHeight);
    appData.windowCmdSelectorSplitter = m_splitter->sizes();
}

void TDialogCmdSelector::fillGroups(int id_cfg, int id_cmd)
{
    // Both ids negative means nothing is selected, and all three panes are emptied. Otherwise the
    // tools pane gets the project's single list and the other two get the lists for id_cmd.
    if (id_cfg < 0 && id_cmd < 0) {
        m_tools->clear();
        m_prog->clear();
        m_device->clear();
        return;
    }
    m_tools->setCmdList(m_project->toolsCmdList());
    m_prog->setCmdList(m_project->progCmdListAt(id_cmd));
    m_device->setCmdList(m_project->deviceCmdListAt(id_cmd));
}

void TDialogCmdSelector::slotSelectCmd(int id_cfg, int id_cmd)
{
    fillGroups(id_cfg, id_cmd);
}

void TDialogCmdSelector::slotAddCmd(const QString &cmd_code)
{
    bool state = m_state->isChecked();
    // Ctrl held alone inverts the checkbox for this one command. With Shift or another modifier
    // also held, the comparison fails and the checkbox state is used as it is.
    if (QApplication::keyboardModifiers() == Qt::ControlModifier)
        state = !state;
    emit signalAddCmd(cmd_code, state);
}

void TDialogCmdSelector::slotClose()
{
    close();
}
