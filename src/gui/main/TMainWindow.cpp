/*
 * Builds the main window and runs its commands. Each named action gets a caption from a lang text
 * number and, for most, a hot key from the hot key file; the menus, context menus and tool buttons
 * all share these actions by name. Every trigger first settles any pending field entry and only
 * then calls its slot. updateActions gathers facts about the list, the open project, the
 * clipboards and the current command, and mainActionStates turns them into enabled flags. Opening,
 * saving, closing, and the list and entry edits go through closeProject and refuseProjectChange,
 * so a project is never replaced or removed without the chance to keep or save it.
 */
#include "gui/main/TMainWindow.h"

#include "core/TAppData.h"
#include "core/TCmdCode.h"
#include "core/TLang.h"
#include "core/TSettings.h"
#include "core/consts.h"
#include "core/core_messages.h"
#include "core/helpers.h"
#include "data/TCtrlProject.h"
#include "data/TDataCmd.h"
#include "data/TDataPrj.h"
#include "gui/dialogs/TDialogCmdSelector.h"
#include "gui/dialogs/TDialogPrjEdit.h"
#include "gui/dialogs/TDialogSelectPrjList.h"
#include "gui/dialogs/dialog_messages.h"
#include "gui/views/TWgtConfig.h"
#include "gui/views/TWgtPrjList.h"
#include "gui/widgets/TButtonAction.h"
#include "gui/widgets/TToolBarMetrics.h"
#include "gui/widgets/TWgtStatusBar.h"
#include "gui/widgets/pending_entry.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

namespace {

// Action names compared in takeEntryBefore, and given the run button's width and fixed keys in
// addButton and loadHotKeys.
const QString kExec = QStringLiteral("Exec");
const QString kQuit = QStringLiteral("Quit");

// Walks up the parents from item: true when item is top or any descendant of it. For example, an
// open project two levels under the current entry gives true, so removing the current entry must
// close that project first.
bool isSelfOrBelow(const QTreeWidgetItem *item, const QTreeWidgetItem *top)
{
    for (const QTreeWidgetItem *p = item; p; p = p->parent()) {
        if (p == top)
            return true;
    }
    return false;
}

// The file dialogs are Qt's own, on every platform.
constexpr QFileDialog::Options kDialogOptions = QFileDialog::DontUseNativeDialog;

} // namespace

// Gives an enabled flag per action name; a name absent here is enabled by updateActions, which
// defaults to true. P is an open project, N a current configuration with at least one command.
QHash<QString, bool> mainActionStates(const TMainActionFacts &f)
{
    QHash<QString, bool> s;
    const auto set = [&s](std::initializer_list<const char *> names, bool on) {
        for (const char *n : names)
            s.insert(QString::fromLatin1(n), on);
    };
    const bool P = f.prjOpen;
    // Moving needs the row: with 5 commands CmdMoveUp is off on row 0 and CmdMoveDown off on row
    // 4, which is not below 5 - 1.
    const bool N = f.cmdCount > 0;
    set({"PrjListReload", "PrjListSaveAs", "PrjListOpenFolder", "PrjListDragDrop", "PrjNew", "PrjAdd"},
        f.listLoaded);
    set({"PrjNewSub", "PrjAddSub", "PrjEdit", "PrjSave", "PrjDeleteCur", "PrjOpenFolder"}, f.hasItem);
    set({"PrjDeleteSubAll"}, f.itemHasChildren);
    set({"PrjPasteNew", "PrjPasteNewSub"}, f.listLoaded && f.prjClipboard);
    set({"PrjCopy", "CfgNew", "CfgCopy", "CfgEdit", "ViewParamPrj", "ViewParamCmd", "ViewParamExec"}, P);
    set({"CfgPasteNew"}, P && f.cfgClipboard);
    set({"CfgDelete"}, P && !f.singleCfg);
    set({"CmdSelector", "CmdNewSetProg", "CmdNewSetDevice", "CmdNewSetProgDevice"}, P);
    set({"CmdCopyOne", "CmdDeleteCur"}, P && f.hasCurrentCmd);
    set({"CmdCopySelected", "CmdDeleteSelected", "CmdDeleteError", "CmdDeleteDev", "CmdDeleteAll",
         "CmdCheckAll", "CmdUncheckAll"},
        P && N);
    set({"CmdPaste"}, P && f.cmdClipboard);
    set({"CmdMoveUp"}, P && N && f.currentRow != 0);
    set({"CmdMoveDown"}, P && f.currentRow < f.cmdCount - 1);
    set({"ExecIDProg", "ExecReset", "Exec", "ExecClearCfgState", "ExecClearAllState"}, P);
    return s;
}

// ---- Construction ------------------------------------------------------------

TMainWindow::TMainWindow(QWidget *parent)
    : QMainWindow(parent)
{
    setWindowTitle(QString::fromUtf8(APP_SHORT_NAME));
    restoreGeometry();
    // Actions first: hot keys, menus, tool bar and context menus all look them up by name, and
    // action() gives null for a name not yet added.
    createActions();
    loadHotKeys();
    // Before the tool bar, which lays its buttons into m_bar, made here, and before the list load,
    // which needs m_prjList.
    createCentralWidget();
    createMenus();
    createToolBar();
    createContextMenus();

    // The list loads before the last project reopens, since reopenLastProject selects an entry of
    // it by index.
    m_prjList->load(appData.prjListName, appData.prjListFile, appData.prjListExpand);
    m_prjList->setDragDrop(appData.prjListDragDrop);

    connect(m_prjList, &TWgtPrjList::signalProjectSelect, this, &TMainWindow::slotSelectPrj);
    connect(m_prjList, &TWgtPrjList::signalContextMenuRequested, this, &TMainWindow::slotOpenContextMenuPrjList);
    connect(m_prj, &TWgtPrj::signalContextMenuRequested, this, &TMainWindow::slotOpenContextMenuPrj);
    connect(&dataPrj, &TDataPrj::signalChangePrj, this, &TMainWindow::slotChangePrj);

    // A static hook the configuration pages call before a structural edit of configuration idCfg;
    // it calls back into this window.
    TWgtConfig::structuralEditGuard = [this](int idCfg) { return refuseStructuralEdit(idCfg); };

    // After the connections above, so a selection that opens the last project reaches
    // slotSelectPrj like a user's.
    reopenLastProject();
    applySettings();
    // Last, so the enabled states, captions and run buttons match the list and project as
    // reopened.
    updateActions();
}

void TMainWindow::restoreGeometry()
{
    centreOnScreen(this, appData.windowMainCenter, appData.windowMainLeft, appData.windowMainTop,
                   appData.windowMainWidth, appData.windowMainHeight);
}

// The action is owned by the window and kept in m_actions under name; its trigger runs the slot
// only when takeEntryBefore returns true.
QAction *TMainWindow::addAction(const QString &name, const QString &caption, void (TMainWindow::*slot)())
{
    auto *a = new QAction(caption, this);
    // The tool buttons take no focus and the hot keys work from inside a
    // field: its entry is taken first.
    connect(a, &QAction::triggered, this, [this, name, slot] {
        if (takeEntryBefore(name))
            (this->*slot)();
    });
    m_actions.insert(name, a);
    return a;
}

// Quit, while the window is not already closing by itself, and a run that would start keep a
// refused entry in its field (RefusedEntry::Stays); every other action lets it give way. The slot
// runs only on true.
bool TMainWindow::takeEntryBefore(const QString &action)
{
    // A window that closes by itself once its stopped runs are gone was
    // told to quit before.
    const bool holds = (action == kQuit && !m_closeWhenIdle) || (action == kExec && execWouldRun());
    return takePendingEntry(this, holds ? RefusedEntry::Stays : RefusedEntry::GivesWay);
}

QAction *TMainWindow::action(const QString &name) const
{
    return m_actions.value(name);
}

void TMainWindow::createActions()
{
    // message is the lang text number of the caption, with -1 and -2 marking the two captions
    // fixed below; hotKey says whether loadHotKeys reads a key for the action from the hot key
    // file.
    struct Entry { const char *name; int message; void (TMainWindow::*slot)(); bool hotKey; };
    const Entry entries[] = {
        {"PrjListNew", 4, &TMainWindow::slotPrjListNew, true},
        {"PrjListLoad", 5, &TMainWindow::slotPrjListLoad, true},
        {"PrjListSelect", 6, &TMainWindow::slotPrjListSelect, true},
        {"PrjListReload", 7, &TMainWindow::slotPrjListReload, true},
        {"PrjListSaveAs", 8, &TMainWindow::slotPrjListSaveAs, true},
        {"PrjListOpenFolder", 9, &TMainWindow::slotPrjListOpenFolder, true},
        {"PrjListDragDrop", 10, &TMainWindow::slotPrjListDragDrop, true},
        {"PrjNew", 12, &TMainWindow::slotPrjNew, true},
        {"PrjNewSub", 13, &TMainWindow::slotPrjNewSub, true},
        {"PrjAdd", 14, &TMainWindow::slotPrjAdd, true},
        {"PrjAddSub", 15, &TMainWindow::slotPrjAddSub, true},
        {"PrjCopy", 16, &TMainWindow::slotPrjCopy, true},
        {"PrjPasteNew", 17, &TMainWindow::slotPrjPasteNew, true},
        {"PrjPasteNewSub", 18, &TMainWindow::slotPrjPasteNewSub, true},
        {"PrjEdit", 19, &TMainWindow::slotPrjEdit, true},
        {"PrjSave", 20, &TMainWindow::slotPrjSave, true},
        {"PrjDeleteCur", 21, &TMainWindow::slotPrjDelete, true},
        {"PrjDeleteSubAll", 22, &TMainWindow::slotPrjDeleteSubAll, true},
        {"PrjOpenFolder", 23, &TMainWindow::slotPrjOpenFolder, true},
        {"CfgNew", 25, &TMainWindow::slotCfgNew, true},
        {"CfgCopy", 26, &TMainWindow::slotCfgCopy, true},
        {"CfgPasteNew", 27, &TMainWindow::slotCfgPaste, true},
        {"CfgEdit", 28, &TMainWindow::slotCfgEdit, true},
        {"CfgDelete", 29, &TMainWindow::slotCfgDelete, true},
        {"CmdSelector", 31, &TMainWindow::slotCmdSelector, true},
        {"CmdNewSetProgDevice", 32, &TMainWindow::slotCmdNewSetProgDevice, true},
        {"CmdNewSetProg", 33, &TMainWindow::slotCmdNewSetProg, true},
        {"CmdNewSetDevice", 33, &TMainWindow::slotCmdNewSetDevice, true},
        {"CmdCopyOne", 34, &TMainWindow::slotCmdCopy, true},
        {"CmdCopySelected", 35, &TMainWindow::slotCmdCopySelected, true},
        {"CmdPaste", 36, &TMainWindow::slotCmdPaste, true},
        {"CmdDeleteCur", 37, &TMainWindow::slotCmdDeleteCur, true},
        {"CmdDeleteSelected", 38, &TMainWindow::slotCmdDeleteSelected, true},
        {"CmdDeleteError", 40, &TMainWindow::slotCmdDeleteError, true},
        {"CmdDeleteDev", 39, &TMainWindow::slotCmdDeleteDev, true},
        {"CmdDeleteAll", 42, &TMainWindow::slotCmdDeleteAll, true},
        {"CmdCheckAll", 44, &TMainWindow::slotCmdCheckAll, true},
        {"CmdUncheckAll", 45, &TMainWindow::slotCmdUcheckAll, true},
        {"CmdMoveUp", 46, &TMainWindow::slotCmdMoveUp, true},
        {"CmdMoveDown", 47, &TMainWindow::slotCmdMoveDown, true},
        {"CmdUncheckHide", 48, &TMainWindow::slotCmdUncheckHide, true},
        {"ExecIDProg", 50, &TMainWindow::slotExecIDProg, true},
        {"ExecReset", 51, &TMainWindow::slotExecReset, true},
        {"Exec", 52, &TMainWindow::slotExecCfg, false},
        {"ExecClearCfgState", 53, &TMainWindow::slotExecClearState, true},
        {"ExecClearAllState", 54, &TMainWindow::slotExecClearAllState, true},
        {"ViewParamPrj", 57, &TMainWindow::slotSetViewParamPrj, true},
        {"ViewParamCmd", 58, &TMainWindow::slotSetViewParamCmd, true},
        {"ViewParamExec", 59, &TMainWindow::slotSetViewParamExec, true},
        {"Setup", 63, &TMainWindow::slotSettings, true},
        {"Language", -1, &TMainWindow::slotSetLanguage, true},
        {"SaveSettings", 64, &TMainWindow::slotSaveSettings, true},
        {"Help", 65, &TMainWindow::slotHelp, false},
        {"About", 66, &TMainWindow::slotAbout, false},
        {"AboutQt", -2, &TMainWindow::slotAboutQt, false},
        {"Quit", 55, &TMainWindow::slotQuit, true},
    };
    for (const Entry &e : entries) {
        const QString name = QString::fromLatin1(e.name);
        // -1 and -2 pick fixed English captions; any other value is read from the language texts.
        QString caption = e.message == -1   ? QStringLiteral("Language")
                          : e.message == -2 ? QStringLiteral("About Qt...")
                                            : lang.text(e.message);
        // These captions take command names as arguments: CmdNewSetProg and CmdNewSetDevice share
        // text 33 and fill it with set_prog and set_device respectively, CmdNewSetProgDevice fills
        // two places with both.
        if (name == QLatin1String("CmdNewSetProgDevice"))
            caption = caption.arg(cmdCode.name(QStringLiteral("set_prog")), cmdCode.name(QStringLiteral("set_device")));
        else if (name == QLatin1String("CmdNewSetProg"))
            caption = caption.arg(cmdCode.name(QStringLiteral("set_prog")));
        else if (name == QLatin1String("CmdNewSetDevice"))
            caption = caption.arg(cmdCode.name(QStringLiteral("set_device")));
        addAction(name, caption, e.slot);
        // Exec, Help, About and AboutQt stay out of the file's keys; Exec gets fixed keys in
        // loadHotKeys instead.
        if (e.hotKey)
            m_hotKeyNames << name;
    }
    // The check state mirrors appData.prjListDragDrop, which slotPrjListDragDrop reads back from
    // the action.
    action(QStringLiteral("PrjListDragDrop"))->setCheckable(true);
    action(QStringLiteral("PrjListDragDrop"))->setChecked(appData.prjListDragDrop);
    action(QStringLiteral("CmdUncheckHide"))->setCheckable(true);
    // Checked while the command selector is open; its button shows it.
    action(QStringLiteral("CmdSelector"))->setCheckable(true);
    // Only one view page action is checked at a time; the project page starts checked, as
    // slotSelectPrj also sets.
    m_viewGroup = new QActionGroup(this);
    m_viewGroup->setExclusive(true);
    for (const char *n : {"ViewParamPrj", "ViewParamCmd", "ViewParamExec"}) {
        QAction *a = action(QString::fromLatin1(n));
        a->setCheckable(true);
        m_viewGroup->addAction(a);
    }
    action(QStringLiteral("ViewParamPrj"))->setChecked(true);
}

void TMainWindow::loadHotKeys()
{
    // Each key is read under "/HotKeyMain/" plus the action's name.
    const TSettings keys(hotKeyFilePath());
    for (const QString &name : qAsConst(m_hotKeyNames)) {
        const QString text = keys.readString(QStringLiteral("/HotKeyMain/") + name, QString());
        // A missing entry reads as an empty string, which gives an empty key sequence and so no
        // shortcut for that action.
        action(name)->setShortcut(QKeySequence(text, QKeySequence::NativeText));
    }
    // Set after the loop, so the file never changes the run keys: Shift+Return and Ctrl+Return.
    action(kExec)->setShortcuts({QKeySequence(Qt::SHIFT | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Return)});
}

void TMainWindow::createCentralWidget()
{
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The tool bar frame; createToolBar fills it and fixes its height.
    m_bar = new QFrame(central);
    m_bar->setFrameStyle(QFrame::Box | QFrame::Sunken);
    m_splitter = new QSplitter(Qt::Horizontal, central);
    m_prjList = new TWgtPrjList(m_splitter);
    m_prjList->setFrameStyle(QFrame::Box | QFrame::Sunken);
    m_prjList->setContextMenuPolicy(Qt::CustomContextMenu);
    m_prj = new TWgtPrj(m_splitter);
    m_prj->setContextMenuPolicy(Qt::CustomContextMenu);
    m_splitter->addWidget(m_prjList);
    m_splitter->addWidget(m_prj);
    // Only the project view grows when the window widens; the list keeps its width.
    m_splitter->setStretchFactor(1, 1);
    // A stored position replaces the default sizes; none stored keeps the splitter's own.
    if (!appData.windowMainPrjSplitter.isEmpty())
        m_splitter->setSizes(appData.windowMainPrjSplitter);
    m_status = new TWgtStatusBar(central);
    layout->addWidget(m_bar);
    layout->addWidget(m_splitter, 1);
    layout->addWidget(m_status);
    setCentralWidget(central);
}

// "-" stands for a separator; any other name is looked up with action(), so every name must
// already be added.
void TMainWindow::fillMenu(QMenu *menu, const QStringList &names)
{
    for (const QString &n : names) {
        if (n == QLatin1String("-"))
            menu->addSeparator();
        else
            menu->addAction(action(n));
    }
}

namespace {
// Shared by the main menu and the context menus, so both show the same actions in the same order.
const QStringList kPrjListMenu = {"PrjListNew", "PrjListLoad", "PrjListSelect", "PrjListReload", "PrjListSaveAs", "-",
                                  "PrjListOpenFolder", "-", "PrjListDragDrop"};
const QStringList kPrjMenu = {"PrjNew", "PrjNewSub", "PrjAdd", "PrjAddSub", "-", "PrjCopy", "PrjPasteNew",
                              "PrjPasteNewSub", "-", "PrjEdit", "PrjSave", "-", "PrjDeleteCur", "PrjDeleteSubAll",
                              "-", "PrjOpenFolder"};
const QStringList kCfgMenu = {"CfgNew", "-", "CfgCopy", "CfgPasteNew", "-", "CfgEdit", "CfgDelete"};
const QStringList kCmdMenu = {"CmdSelector", "-", "CmdNewSetProg", "CmdNewSetDevice", "CmdNewSetProgDevice", "-",
                              "CmdCopyOne", "CmdCopySelected", "CmdPaste", "-", "CmdDeleteCur", "CmdDeleteSelected",
                              "CmdDeleteDev", "CmdDeleteError", "CmdDeleteAll", "-", "CmdCheckAll", "CmdUncheckAll",
                              "-", "CmdMoveUp", "CmdMoveDown"};
} // namespace

void TMainWindow::createMenus()
{
    // Menu headings are language texts by number; the list, project, configuration, command and
    // run menus nest under the first.
    QMenu *main = menuBar()->addMenu(lang.text(2));
    fillMenu(main->addMenu(lang.text(3)), kPrjListMenu);
    main->addSeparator();
    fillMenu(main->addMenu(lang.text(11)), kPrjMenu);
    fillMenu(main->addMenu(lang.text(24)), kCfgMenu);
    fillMenu(main->addMenu(lang.text(30)), kCmdMenu);
    fillMenu(main->addMenu(lang.text(49)), {"ExecReset", kExec, "-", "ExecClearCfgState", "ExecClearAllState"});
    main->addSeparator();
    main->addAction(action(QStringLiteral("Quit")));
    fillMenu(menuBar()->addMenu(lang.text(56)), {"ViewParamPrj", "ViewParamCmd", "ViewParamExec", "-", "CmdUncheckHide"});
    fillMenu(menuBar()->addMenu(lang.text(62)), {"Setup", "Language", "-", "SaveSettings"});
    // The "?" menu holds only About; Help and AboutQt are added as actions but placed in no menu
    // here.
    menuBar()->addMenu(QStringLiteral("?"))->addAction(action(QStringLiteral("About")));
}

// The context menus reuse the main menus' actions, so enabling and captions set once show in both;
// the list menu adds the drag toggle to the entry actions.
void TMainWindow::createContextMenus()
{
    m_menuPrjList = new QMenu(this);
    fillMenu(m_menuPrjList, kPrjMenu + QStringList{"-", "PrjListDragDrop"});
    m_menuCfg = new QMenu(this);
    fillMenu(m_menuCfg, kCfgMenu);
    m_menuCmd = new QMenu(this);
    fillMenu(m_menuCmd, kCmdMenu);
}

// The button is keyed by its icon name, not its action name, in m_buttons and m_buttonIcons;
// setButtonIcon and the page group look it up by that key. The run button gets the wider run
// sizes.
void TMainWindow::addButton(QHBoxLayout *layout, const QString &icon, const QString &actionName)
{
    const TToolBarMetrics m = toolBarMetrics(appData.iconsSet);
    const bool run = actionName == kExec;
    auto *button = new TButtonAction(QString(), layout->parentWidget());
    button->setAction(action(actionName));
    button->setIcon(iconFor(appData.iconsSet, icon));
    button->setFixedSize(run ? m.runButtonWidth : m.buttonWidth, m.buttonHeight);
    button->setIconSize(QSize(run ? m.runIconWidth : m.iconWidth, m.iconHeight));
    layout->addWidget(button);
    m_buttons.insert(icon, button);
    m_buttonIcons.insert(icon, icon);
}

// The icon is reloaded only when it differs from the one recorded, so slotChangePrj may call this
// on every stored change at no cost; an unknown name does nothing.
void TMainWindow::setButtonIcon(const QString &name, const QString &icon)
{
    TButtonAction *button = m_buttons.value(name);
    if (!button || m_buttonIcons.value(name) == icon)
        return;
    button->setIcon(iconFor(appData.iconsSet, icon));
    m_buttonIcons.insert(name, icon);
}

void TMainWindow::createToolBar()
{
    const TToolBarMetrics m = toolBarMetrics(appData.iconsSet);
    // Height, button sizes and icon sizes all come from the metrics of the current icon set.
    m_bar->setFixedHeight(m.barHeight);
    auto *barLayout = new QHBoxLayout(m_bar);
    barLayout->setContentsMargins(5, 0, 5, 0);
    barLayout->setSpacing(0);

    auto *leftHost = new QWidget(m_bar);
    auto *left = new QHBoxLayout(leftHost);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(0);
    left->setAlignment(Qt::AlignLeft);
    addButton(left, QStringLiteral("prj_list"), QStringLiteral("PrjListSelect"));
    addButton(left, QStringLiteral("open"), QStringLiteral("PrjListLoad"));
    addButton(left, QStringLiteral("save"), QStringLiteral("PrjSave"));
    left->addSpacing(16);
    addButton(left, QStringLiteral("settings"), QStringLiteral("Setup"));
    left->addSpacing(32);

    // The right group (command, view and run buttons) is shown only while a project is open;
    // updateActions sets its visibility.
    m_barRight = new QWidget(m_bar);
    auto *right = new QHBoxLayout(m_barRight);
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    addButton(right, QStringLiteral("cmd_select"), QStringLiteral("CmdSelector"));
    right->addSpacing(16);
    addButton(right, QStringLiteral("hide"), QStringLiteral("CmdUncheckHide"));
    right->addSpacing(16);
    addButton(right, QStringLiteral("page_desc"), QStringLiteral("ViewParamPrj"));
    addButton(right, QStringLiteral("page_param"), QStringLiteral("ViewParamCmd"));
    addButton(right, QStringLiteral("page_exec"), QStringLiteral("ViewParamExec"));
    right->addSpacing(16);
    addButton(right, QStringLiteral("id_prog"), QStringLiteral("ExecIDProg"));
    addButton(right, QStringLiteral("reset"), QStringLiteral("ExecReset"));
    addButton(right, QStringLiteral("exec_start"), kExec);

    // The three page buttons are exclusive among themselves, as their actions are in m_viewGroup;
    // the view slots check action and button together.
    m_pageButtons = new QButtonGroup(this);
    m_pageButtons->setExclusive(true);
    for (const char *n : {"page_desc", "page_param", "page_exec"})
        m_pageButtons->addButton(m_buttons.value(QString::fromLatin1(n)));

    barLayout->addWidget(leftHost);
    barLayout->addStretch();
    barLayout->addWidget(m_barRight);
}

void TMainWindow::reopenLastProject()
{
    // Without the setting nothing is selected and no project opens at start.
    if (!appData.openLastPrj)
        return;
    m_prjList->setCurrentIndex(appData.lastPrj);
    // Whether a project opened from the selected entry is read from dataPrj; only then are the
    // last configuration and command selected and the page focused.
    if (dataPrj.isOpen() && appData.lastCfg >= 0) {
        m_prj->selectCfgCmd(appData.lastCfg, appData.lastCmd);
        if (m_prj->currentPage())
            m_prj->currentPage()->setFocus();
    }
}

void TMainWindow::applySettings()
{
    // Style, list display, colours and tab bar come from appData each time, so this serves at
    // start and after a settings change.
    applyStyle(appData.style);
    m_prjList->showName(appData.prjListShowName);
    m_prjList->showFilter(appData.prjListShowFilter);
    TWgtPrj::applyColorSettings();
    m_prj->applyRowColors();
    m_prj->setTabBarAutoHide(appData.prjHideTabCfg);
}

// ---- Enabling rule ----------------------------------------------------------------

void TMainWindow::updateActions()
{
    TMainActionFacts f;
    // The facts are gathered fresh on each call; nothing here is cached between calls.
    f.listLoaded = m_prjList->isLoaded();
    QTreeWidgetItem *item = m_prjList->currentItem();
    f.hasItem = item != nullptr;
    f.itemHasChildren = item && item->childCount() > 0;
    f.prjOpen = dataPrj.isOpen();
    f.prjClipboard = !m_clipContent.isEmpty();
    f.cfgClipboard = !m_cfgClipboard.name.isEmpty();
    f.cmdClipboard = !m_cmdClipboard.cmds.isEmpty();
    f.singleCfg = m_prj->hasSingleCfg();
    f.hasCurrentCmd = m_prj->currentCmdId() >= 0;
    f.currentRow = m_prj->currentRow();
    // With no current configuration the count is 0, which turns off the actions that need
    // commands.
    f.cmdCount = m_prj->currentCfgId() >= 0 ? dataPrj.cmdsOfCfg(m_prj->currentCfgId()).size() : 0;

    const QHash<QString, bool> states = mainActionStates(f);
    // Every action not named in the states stays enabled, such as PrjListNew, Setup, Language and
    // Quit.
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it)
        it.value()->setEnabled(states.value(it.key(), true));
    // The right-hand buttons show only with a project open.
    m_barRight->setVisible(f.prjOpen);
    if (f.prjOpen) {
        // Delete captions change with the number of configurations: the second text number of each
        // pair is used when the project has more than one.
        action(QStringLiteral("CmdDeleteError"))->setText(lang.text(f.singleCfg ? 40 : 41));
        action(QStringLiteral("CmdDeleteAll"))->setText(lang.text(f.singleCfg ? 42 : 43));
    }
    updateExecButtons();
}

// ---- Opening, saving and closing projects --------------------------------------------

void TMainWindow::connectPrjView(bool on)
{
    // Drops the connections kept from the last call before making new ones, so two calls with on
    // never connect twice, and off leaves none.
    for (const QMetaObject::Connection &c : qAsConst(m_prjViewConnections))
        disconnect(c);
    m_prjViewConnections.clear();
    if (!on)
        return;
    // Data changes reach the view queued, so it updates after the change that signalled returns.
    m_prjViewConnections
        << connect(m_prj, &TWgtPrj::signalSelectCmd, this, &TMainWindow::slotSelectCmd)
        << connect(m_prj, &TWgtPrj::signalSetViewParamCmd, this, &TMainWindow::slotSetViewParamCmd)
        << connect(m_prj, &TWgtPrj::signalSplitterCfgMoved, this, &TMainWindow::slotSplitterCfgMoved)
        << connect(&dataPrj, &TDataPrj::signalChangeData, m_prj, &TWgtPrj::slotUpdateGUI, Qt::QueuedConnection);
}

void TMainWindow::returnToOpenEntry()
{
    // Puts the list back on the open project's entry without a selection signal, after a change of
    // project was refused.
    m_prjList->setCurrentItemSilently(m_openItem);
    updateActions();
}

void TMainWindow::slotSelectPrj(const QString &file)
{
    // The view is cut off while the old project closes and the new one loads, so its selection and
    // data signals do not reach this window halfway.
    connectPrjView(false);
    // A refused close keeps the old project: the view is reconnected and the list returns to its
    // entry.
    if (!closeProject()) {
        connectPrjView(true);
        returnToOpenEntry();
        return;
    }
    // The entry of the project now open; closeProjectBeforeRemoving and slotPrjEdit compare
    // against it.
    m_openItem = m_prjList->currentItem();
    if (!file.isEmpty()) {
        TCtrlProject ctrl;
        const int result = ctrl.load(file, &dataPrj);
        // 0 is a load; otherwise 1 picks one failure text and any other result the other, each
        // followed by the file and the load's error.
        if (result == 0) {
            // Checked, named after the list entry and marked unmodified before the valid
            // parameters are updated.
            dataPrj.validateAll();
            dataPrj.setPrjName(m_prjList->currentName());
            dataPrj.resetModified();
            dataPrj.updateAllValidParam();
            m_status->showMessage(file, 0);
        } else {
            // The reason too: the file's error, or where its JSON fails.
            const QString text =
                QStringLiteral("%1: %2: %3").arg(lang.text(result == 1 ? 86 : 87), file, ctrl.lastError());
            m_status->showMessage(text, 1);
            if (appData.debug == 1) {
                writeLog(QStringLiteral("debug"), QStringLiteral("TMainWindow::slotSelectPrj: %1")
                                                      .arg(text + QStringLiteral(" [") + ctrl.lastError()
                                                           + QStringLiteral("]")));
            }
            // A failed load leaves no project open, only the status bar message.
            dataPrj.clear();
        }
    } else {
        m_status->clearMessage();
    }
    // Reconnected before the rebuild, so the view's signals from rebuilding reach this window.
    connectPrjView(true);
    m_prj->rebuild();
    // Orientation, splitter sizes and tab bar hiding come from appData on every open.
    m_prj->setOrientation(appData.cfgOrientation != 0);
    if (!appData.windowMainCfgSplitter.isEmpty())
        m_prj->setSplitterSizes(appData.windowMainCfgSplitter);
    m_prj->setTabBarAutoHide(appData.prjHideTabCfg);
    // An open command selector follows the new project; told directly, not
    // through the view's selection signal, whose slot here would put the
    // project file over what the opening said in the status bar.
    if (m_selector) {
        setSelectorChecked(true);
        m_selector->slotSelectCmd(m_prj->currentCfgId(), m_prj->currentCmdId());
    }
    // setChecked does not trigger the action, so its slot is called directly to apply the stored
    // hide state.
    action(QStringLiteral("CmdUncheckHide"))->setChecked(appData.hideUncheckCmd);
    slotCmdUncheckHide();
    // A newly opened project starts on the project page.
    slotSetViewParamPrj();
    updateActions();
}

bool TMainWindow::saveProject()
{
    // The project's file is resolved against the folder of the list file.
    const QString path = makeAbsolutePath(dirOfFile(m_prjList->listFile()), dataPrj.prjFile());
    QString error;
    if (saveProjectAsking(path, this, &error)) {
        // Success names the project; failure gives the project, a fixed text and the reason from
        // saveProjectAsking.
        m_status->showMessage(lang.text(84).arg(dataPrj.prjName()), 2);
        return true;
    }
    m_status->showMessage(QStringLiteral("%1 \"%2\": %3").arg(lang.text(85), dataPrj.prjName(), error), 1);
    return false;
}

bool TMainWindow::saveProjectAsking(const QString &path, QWidget *parent, QString *error)
{
    TCtrlProject ctrl;
    // A file another copy changed since this one read or saved it is
    // written over only when the user says so, and only as it was when
    // asked: changed again meanwhile, it is asked about again.
    TCtrlProject::SaveResult result = ctrl.save(path, &dataPrj, false);
    // Each No answer keeps the file on disk and reports that as the error; only a Saved result
    // counts as success.
    while (result == TCtrlProject::Changed) {
        if (!askYesNo(lang.text(MSG_PRJ_CHANGED_ASK).arg(dataPrj.prjName(), path), parent, false)) {
            *error = lang.text(MSG_FILE_KEPT);
            return false;
        }
        // saveOver may again find the file changed, and the loop asks once more.
        result = ctrl.saveOver(path, &dataPrj);
    }
    *error = ctrl.lastError();
    return result == TCtrlProject::Saved;
}

// True when no project is left open; false when refuseProjectChange refuses, the user cancels, or
// a failed save is not to be dropped.
bool TMainWindow::closeProject()
{
    if (refuseProjectChange())
        return false;
    if (dataPrj.isOpen() && dataPrj.isModified()) {
        // Escape or closing the question keeps the project open: never a
        // way to drop the changes unasked.
        const TAnswer answer =
            appData.autoSavePrj ? TAnswer::Yes : askYesNoCancel(lang.text(83).arg(dataPrj.prjName()), this);
        if (answer == TAnswer::Cancel)
            return false;
        const bool save = answer == TAnswer::Yes;
        // A No answer goes on to close without saving; only Yes with a failed save asks again.
        if (save && !saveProject()) {
            // The status bar names the reason; nothing is dropped unasked.
            const QString question = lang.text(MSG_PRJ_DISCARD).arg(dataPrj.prjName(), m_status->currentMessage());
            if (!askYesNo(question, this, false))
                return false;
        }
    }
    // Reset on every path that goes on, including a No that drops the changes.
    dataPrj.resetModified();
    // The pages report that no command is current as they go; the status
    // bar is cleared once the project is gone.
    m_prj->clear();
    dataPrj.clear();
    m_status->clearMessage();
    // No entry is open from now on, so closeProjectBeforeRemoving finds nothing to close.
    m_openItem = nullptr;
    updateActions();
    return true;
}

void TMainWindow::slotPrjSave()
{
    if (!dataPrj.isOpen())
        return;
    // With confirmProjectSave the user is asked first; No saves nothing.
    if (appData.confirmProjectSave && !askYesNo(lang.text(111).arg(dataPrj.prjName()), this))
        return;
    // The modified flag is reset only after a successful save; a failure leaves it and the status
    // bar message.
    if (saveProject())
        dataPrj.resetModified();
}

void TMainWindow::slotChangePrj(bool modified)
{
    // Every stored change says so (a counter of a looping run at each
    // step); the button changes only with the state.
    setButtonIcon(QStringLiteral("save"), modified ? QStringLiteral("save_change") : QStringLiteral("save"));
}

// ---- Project lists ----------------------------------------------------------------

QString TMainWindow::listDir() const
{
    return dirOfFile(m_prjList->listFile());
}

// Asks for a list file name to write, with ".lst" where the complete suffix
// is not exactly "lst". When that changed the name and the final name
// exists, the user is asked before it is replaced. Empty when cancelled.
QString TMainWindow::chooseListFile(int title)
{
    const QString chosen = QFileDialog::getSaveFileName(this, lang.text(title), appDirPath(),
                                                        QStringLiteral("*.lst"), nullptr, kDialogOptions);
    if (chosen.isEmpty())
        return QString();
    // For example "a.lst" is taken as chosen, while "a.txt" becomes "a.txt.lst" and is checked for
    // an existing file.
    if (suffixOf(QFileInfo(chosen).fileName()) == QLatin1String("lst"))
        return chosen;
    const QString path = chosen + QStringLiteral(".lst");
    if (QFileInfo::exists(path) && !askYesNo(lang.text(MSG_REPLACE_LIST_FILE).arg(path), this, false))
        return QString();
    return path;
}

// On failure an error with the list's reason is shown and appData keeps the old list; remember
// makes the new list the one the constructor loads next time.
bool TMainWindow::loadList(const QString &name, const QString &file, bool remember)
{
    if (!m_prjList->load(name, file, appData.prjListExpand)) {
        showError(withReason(lang.text(97).arg(m_prjList->listFile()), m_prjList->errorText()), this);
        return false;
    }
    if (remember) {
        appData.prjListName = name;
        appData.prjListFile = file;
    }
    return true;
}

bool TMainWindow::saveListBeforeReplacing()
{
    // True when the current list may be replaced: unmodified, saved now, or its changes dropped
    // with the user's consent.
    if (!m_prjList->isModified() || m_prjList->saveList())
        return true;
    return askYesNo(lang.text(MSG_LIST_DISCARD).arg(withReason(m_prjList->listFile(), m_prjList->saveError())),
                    this, false);
}

void TMainWindow::saveListReporting()
{
    // No error when the save succeeded or the user declined it.
    if (!m_prjList->saveList() && !m_prjList->saveDeclined())
        showError(withReason(lang.text(MSG_LIST_SAVE_FAILED).arg(m_prjList->listFile()), m_prjList->saveError()),
                  this);
}

void TMainWindow::slotPrjListNew()
{
    // Refused like any change of project, before the file dialog opens.
    if (refuseProjectChange())
        return;
    const QString path = chooseListFile(89);
    if (!path.isEmpty() && saveListBeforeReplacing()) {
        QString error;
        // The project closes only after the new file exists, so a failed creation keeps the open
        // project and list.
        if (!createProjectListFile(path, &error)) {
            showError(withReason(QStringLiteral("%1:\n%2").arg(lang.text(90), path), error), this);
        } else if (closeProject()) {
            // The new list's name is its path.
            loadList(path, path, true);
        }
    }
    updateActions();
}

void TMainWindow::slotPrjListLoad()
{
    if (refuseProjectChange())
        return;
    // The dialog starts in the current list's folder, or with none in the folder of the configured
    // list under the projects path.
    const QString start = dirOfFile(m_prjList->listFile().isEmpty()
                                        ? makeAbsolutePath(makeAbsolutePath(appDirPath(), appData.pathProjects),
                                                           appData.prjListFile)
                                        : m_prjList->listFile());
    const QString file = QFileDialog::getOpenFileName(this, lang.text(91), start, QStringLiteral("*.lst"), nullptr,
                                                      kDialogOptions);
    // Each step stops the chain: a cancelled dialog, a list not to be replaced or a project that
    // stays open loads nothing.
    if (!file.isEmpty() && saveListBeforeReplacing() && closeProject())
        loadList(file, file, true);
    updateActions();
}

void TMainWindow::slotPrjListSelect()
{
    if (refuseProjectChange())
        return;
    // The catalogue of lists is loaded before the dialog shows; a failure shows the reason and
    // opens nothing.
    const QString catalogue = absoluteFilePath(appData.selectPrjListFile);
    TDialogSelectPrjList dialog(this);
    if (!dialog.loadCatalogue(catalogue)) {
        showError(withReason(lang.text(96).arg(catalogue), dialog.loadError()), this);
        return;
    }
    dialog.setCurrentList(m_prjList->listName(), m_prjList->listFile());
    if (dialog.exec() == QDialog::Accepted && saveListBeforeReplacing() && closeProject()) {
        loadList(dialog.currentName(), dialog.currentFile(), true);
        m_status->clearMessage();
    }
    // The catalogue is written back whenever the dialog changed it, whether or not a list was
    // chosen.
    if (dialog.isModified() && !dialog.saveCatalogue(catalogue) && !dialog.saveDeclined())
        showError(lang.text(MSG_CATALOGUE_WRITE).arg(catalogue, dialog.errorString()), this);
    updateActions();
}

void TMainWindow::slotPrjListReload()
{
    if (refuseProjectChange())
        return;
    // With no list file loaded there is nothing to reload.
    if (m_prjList->listFile().isEmpty())
        return;
    // The question is skipped when confirmProjectsListReload is off; the project must close before
    // the reload.
    if ((!appData.confirmProjectsListReload || askYesNo(lang.text(94), this)) && closeProject())
        loadList(m_prjList->listName(), m_prjList->listFile(), false);
    updateActions();
}

void TMainWindow::slotPrjListSaveAs()
{
    const QString path = chooseListFile(95);
    if (path.isEmpty())
        return;
    // The tree first, so that the copy holds the moves made since the last write.
    saveListReporting();
    // The copy is the bytes of the list file as just saved.
    const QString current = m_prjList->listFile();
    QFile source(current);
    QByteArray bytes;
    QString error;
    if (source.open(QIODevice::ReadOnly))
        bytes = source.readAll();
    if (source.error() != QFileDevice::NoError)
        error = source.errorString();
    // Nothing read counts as a failure even when the read set no error text.
    if (bytes.isEmpty() || !writeFile(path, bytes, &error))
        showError(withReason(lang.text(98).arg(current, path), error), this);
}

void TMainWindow::slotPrjListOpenFolder()
{
    showInExplorer(m_prjList->listFile());
}

void TMainWindow::slotPrjListDragDrop()
{
    // The setting follows the action's check state, which the trigger has already toggled.
    appData.prjListDragDrop = action(QStringLiteral("PrjListDragDrop"))->isChecked();
    m_prjList->setDragDrop(appData.prjListDragDrop);
}

// ---- Entries ------------------------------------------------------------------------

void TMainWindow::editEntry(int title, int mode, bool asChild)
{
    // mode 0 serves the New slots, 1 the Add slots and 2 the Paste slots, which start from the
    // copied name and pass the copied content; asChild puts the entry under the current one.
    if (refuseProjectChange())
        return;
    TDialogPrjEdit dialog(lang.text(title), this);
    dialog.setValues(mode == 2 ? m_clipName : QString(), QString(), listDir());
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (!m_prjList->addItem(mode, dialog.name(), listDir(), dialog.fileName(), asChild,
                            mode == 2 ? m_clipContent : QByteArray())) {
        // The message says whether the entry's file already existed or could not be made, with the
        // path and reason from the list.
        const int msg = m_prjList->addFailure() == TWgtPrjList::AddFileExists ? MSG_PRJ_FILE_EXISTS
                                                                               : MSG_PRJ_FILE_CREATE;
        showError(withReason(lang.text(msg).arg(m_prjList->addPath()), m_prjList->addError()), this);
        updateActions();
        return;
    }
    // The list is written after each added entry, so the tree on disk holds it.
    saveListReporting();
    if (mode == 2)
        m_status->showMessage(lang.text(110).arg(m_clipName), 2);
    updateActions();
}

void TMainWindow::slotPrjNew() { editEntry(99, 0, false); }
void TMainWindow::slotPrjNewSub() { editEntry(100, 0, true); }
void TMainWindow::slotPrjAdd() { editEntry(101, 1, false); }
void TMainWindow::slotPrjAddSub() { editEntry(102, 1, true); }
void TMainWindow::slotPrjPasteNew() { editEntry(108, 2, false); }
void TMainWindow::slotPrjPasteNewSub() { editEntry(109, 2, true); }

void TMainWindow::slotPrjEdit()
{
    if (!m_prjList->currentItem())
        return;
    const QString oldFile = m_prjList->currentFile();
    TDialogPrjEdit dialog(lang.text(103), this);
    dialog.setValues(m_prjList->currentName(), oldFile, listDir());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // A changed file of the open project's entry counts as a change of project; a new name alone
    // is allowed.
    if (dialog.fileName() != oldFile && m_prjList->currentItem() == m_openItem && refuseProjectChange())
        return;
    m_prjList->setCurrentTexts(dialog.name(), dialog.fileName());
    // Renaming the open project's entry renames the open project too.
    if (dataPrj.isOpen() && m_prjList->currentItem() == m_openItem)
        dataPrj.setPrjName(dialog.name());
    saveListReporting();
    // Only a changed file needs the entry's icon updated.
    if (dialog.fileName() != oldFile)
        m_prjList->updateCurrentIcon();
    updateActions();
}

void TMainWindow::slotPrjCopy()
{
    const QString path = makeAbsolutePath(listDir(), m_prjList->currentFile());
    QFile file(path);
    // No file name or a file that will not open leaves the clipboard as it was.
    if (m_prjList->currentFile().isEmpty() || !file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        m_status->showMessage(file.errorString(), 1);
        return;
    }
    const QByteArray content = file.readAll();
    // A read error also leaves the clipboard as it was.
    if (file.error() != QFileDevice::NoError) {
        m_status->showMessage(file.errorString(), 1);
        return;
    }
    m_clipName = m_prjList->currentName();
    m_clipFile = m_prjList->currentFile();
    // The paste actions give this content, not the path, to the list's addItem.
    m_clipContent = content;
    m_status->showMessage(lang.text(107).arg(m_clipName), 2);
    refreshPasteCaptions();
    updateActions();
}

void TMainWindow::refreshPasteCaptions()
{
    // Before anything is copied the captions keep their plain text.
    if (m_clipName.isEmpty())
        return;
    for (const char *n : {"PrjPasteNew", "PrjPasteNewSub"}) {
        QAction *a = action(QString::fromLatin1(n));
        // Any earlier "[name]" is cut off before the new one is added: "Paste [A]" with B copied
        // becomes "Paste [B]".
        const QString base = a->text().section(QLatin1Char('['), 0, 0).trimmed();
        a->setText(QStringLiteral("%1 [%2]").arg(base, m_clipName));
    }
}

// Closes the open project first when its entry is about to go; false when it
// stays open (the removal is then called off).
bool TMainWindow::closeProjectBeforeRemoving(bool childrenOnly)
{
    QTreeWidgetItem *current = m_prjList->currentItem();
    // Nothing to close when no project is open from the list or the open one is neither the
    // current entry nor below it.
    if (!m_openItem || !current || !isSelfOrBelow(m_openItem, current))
        return true;
    // Removing only the children keeps the current entry, so a project open from it stays open.
    if (childrenOnly && m_openItem == current)
        return true;
    // A refused close calls off the removal and puts the list back on the open entry.
    if (!closeProject()) {
        returnToOpenEntry();
        return false;
    }
    return true;
}

void TMainWindow::slotPrjDelete()
{
    if (refuseProjectChange())
        return;
    if (!m_prjList->currentItem())
        return;
    const QString name = m_prjList->currentName();
    // The question is skipped when confirmProjectDeleteCur is off.
    if (appData.confirmProjectDeleteCur && !askYesNo(lang.text(112).arg(name), this))
        return;
    if (!closeProjectBeforeRemoving(false))
        return;
    // Removed only after the open project, if below, has closed.
    m_prjList->removeCurrent();
    saveListReporting();
    m_status->showMessage(lang.text(113).arg(name), 2);
    updateActions();
}

void TMainWindow::slotPrjDeleteSubAll()
{
    if (refuseProjectChange())
        return;
    if (!m_prjList->currentItem())
        return;
    const QString name = m_prjList->currentName();
    if (appData.confirmProjectDeleteSubAll && !askYesNo(lang.text(114).arg(name), this))
        return;
    if (!closeProjectBeforeRemoving(true))
        return;
    // Children go; the current entry and its open project stay.
    m_prjList->removeChildren();
    saveListReporting();
    m_status->showMessage(lang.text(115).arg(name), 2);
    updateActions();
}

void TMainWindow::slotPrjOpenFolder()
{
    // The open project's file when there is one, else the list file.
    showInExplorer(dataPrj.isOpen() ? dataPrj.prjFile() : m_prjList->listFile());
}

// ---- View and context menus --------------------------------------------------------

void TMainWindow::slotSetViewParamPrj()
{
    // Without a project the page, action and button stay as they are.
    if (!dataPrj.isOpen())
        return;
    m_prj->slotSetViewParamPrj();
    // The action and the page button are checked together, since either can switch the page.
    action(QStringLiteral("ViewParamPrj"))->setChecked(true);
    m_buttons.value(QStringLiteral("page_desc"))->setChecked(true);
}

void TMainWindow::slotSetViewParamCmd()
{
    if (!dataPrj.isOpen())
        return;
    m_prj->slotSetViewParamCmd();
    action(QStringLiteral("ViewParamCmd"))->setChecked(true);
    m_buttons.value(QStringLiteral("page_param"))->setChecked(true);
}

void TMainWindow::slotSetViewParamExec()
{
    if (!dataPrj.isOpen())
        return;
    m_prj->slotSetViewParamExec();
    action(QStringLiteral("ViewParamExec"))->setChecked(true);
    m_buttons.value(QStringLiteral("page_exec"))->setChecked(true);
}

void TMainWindow::slotOpenContextMenuPrjList(const QPoint &pos)
{
    // States refreshed first, so the menu shows the enabling of this moment.
    updateActions();
    m_menuPrjList->popup(m_prjList->mapToGlobal(pos));
}

void TMainWindow::slotOpenContextMenuPrj(const QPoint &pos)
{
    updateActions();
    auto *page = m_prj->currentPage();
    // The point is mapped from the current page when there is one, else from the view.
    const QPoint global = page ? page->mapToGlobal(pos) : m_prj->mapToGlobal(pos);
    // Ctrl alone opens the configuration menu; no modifier or any other combination opens the
    // command menu.
    if (QApplication::keyboardModifiers() == Qt::ControlModifier)
        m_menuCfg->popup(global);
    else
        m_menuCmd->popup(global);
}

void TMainWindow::slotSplitterCfgMoved(const TSplitterPos &sizes)
{
    // Kept in appData so each newly opened project gets these sizes in slotSelectPrj.
    appData.windowMainCfgSplitter = sizes;
    m_prj->setSplitterSizes(sizes);
}

void TMainWindow::slotQuit()
{
    close();
}
