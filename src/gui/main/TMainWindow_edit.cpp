// The main window's configuration and command editing actions.
//
// Structural edits (inserts, pastes, deletions, moves, a configuration's
// removal) of a configuration that a live worker may walk are refused
// before anything changes; parameter edits, check boxes, copies and names
// stay open while runs go on.

#include "gui/main/TMainWindow.h"

#include "core/TAppData.h"
#include "core/TCmdCode.h"
#include "core/TLang.h"
#include "core/consts.h"
#include "core/helpers.h"
#include "data/TDataCmd.h"
#include "data/TDataPrj.h"
#include "devices/IDevice.h"
#include "devices/TDevProg.h"
#include "devices/TDevTools.h"
#include "devices/param_schema.h"
#include "gui/dialogs/TDialogCmdSelector.h"
#include "gui/dialogs/TDialogSmall.h"
#include "gui/widgets/TButtonAction.h"
#include "gui/widgets/TWgtStatusBar.h"

#include <QAction>

#include <memory>

namespace {

// Looks up the display name of the command code stored under REC_CMD in a command record; the
// paste captions and status messages use it.
QString cmdName(const TData &record)
{
    return cmdCode.name(record.value(QLatin1String(REC_CMD)).toString());
}

// "Caption [suffix]" with whatever followed "[" before replaced.
void setCaptionSuffix(QAction *action, const QString &suffix)
{
    // The base is the text before the first "[", trimmed, so older suffixes never pile up: "Paste
    // [Set device]" with suffix "Wait" gives "Paste [Wait]", and with an empty suffix gives
    // "Paste". A caption without "[" is taken whole as the base.
    const QString base = action->text().section(QLatin1Char('['), 0, 0).trimmed();
    action->setText(suffix.isEmpty() ? base : QStringLiteral("%1 [%2]").arg(base, suffix));
}

} // namespace

// Where a new or pasted command goes: right after the current command; with
// none, after the configuration's last command, so that its commands stay
// together (at the end of the list when it has none).
int TMainWindow::insertIndexFor(int idCfg, int idCmd) const
{
    // A current command that still exists in the project wins: if it sits at project index 4, the
    // new command goes to index 5.
    if (idCmd >= 0 && dataPrj.cmdIndexById(idCmd) >= 0)
        return dataPrj.cmdIndexById(idCmd) + 1;
    const QList<TDataCmd *> cmds = dataPrj.cmdsOfCfg(idCfg);
    // With no current command, the index after the configuration's last command is used, e.g. its
    // last command at index 7 gives 8; -1 is passed on when the configuration is empty.
    return cmds.isEmpty() ? -1 : dataPrj.cmdIndexById(cmds.last()->id()) + 1;
}

// Listeners learn that no command is current any more.
void TMainWindow::followRemoval()
{
    const int idCfg = m_prj->currentCfgId();
    const int idCmd = m_prj->currentCmdId();
    // A current command left on the page gets no signal from here; only a page with no current
    // configuration or command is announced.
    if (idCfg < 0 || idCmd < 0)
        emit m_prj->signalSelectCmd(idCfg, idCmd);
}

// ---- Configurations ---------------------------------------------------------------------

void TMainWindow::slotCfgNew()
{
    // Like most slots here, acts only while the command list has focus; otherwise the action does
    // nothing.
    if (!m_prj->hasFocusCmdList())
        return;
    TDialogCfgEdit dialog(lang.text(116), this);
    dialog.setName(QString());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The new page goes right after the current tab (current tab 2 gives tab 3), and the id
    // returned by addCfg ties the page to the data. A brand-new configuration has no worker yet,
    // so no running guard is asked.
    const int tab = m_prj->currentIndex() + 1;
    const int id = dataPrj.addCfg(dialog.name(), QString(), tab);
    m_prj->addCfgPage(tab, id, dialog.name(), QString());
    m_prj->selectCfgCmd(tab, -1);
    m_prj->reloadCurrentCmds();
    m_status->showMessage(lang.text(117).arg(dialog.name()), 2);
    updateActions();
}

void TMainWindow::slotCfgCopy()
{
    if (!m_prj->hasFocusCmdList())
        return;
    const int idCfg = m_prj->currentCfgId();
    if (idCfg < 0)
        return;
    // The clipboard holds a snapshot taken now, so later edits of the configuration do not change
    // what is pasted; its name becomes the paste caption's suffix.
    m_cfgClipboard = dataPrj.copyCfg(idCfg);
    setCaptionSuffix(action(QStringLiteral("CfgPasteNew")), m_cfgClipboard.name);
    m_status->showMessage(lang.text(120).arg(m_cfgClipboard.name), 2);
    updateActions();
}

void TMainWindow::slotCfgPaste()
{
    // An empty clipboard name means nothing was copied, so there is nothing to paste.
    if (!m_prj->hasFocusCmdList() || m_cfgClipboard.name.isEmpty())
        return;
    TDialogCfgEdit dialog(lang.text(121), this);
    dialog.setName(m_cfgClipboard.name);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const int tab = m_prj->currentIndex() + 1;
    const int id = dataPrj.pasteCfg(m_cfgClipboard, dialog.name(), tab);
    // validateAll runs over the whole project, so every page's rows are refreshed, not only the
    // new one; the pasted page then selects its first row.
    dataPrj.validateAll();
    m_prj->addCfgPage(tab, id, dialog.name(), m_cfgClipboard.description);
    m_prj->refreshAllRows();
    m_prj->selectCfgCmd(tab, 0);
    m_prj->reloadCurrentCmds();
    m_status->showMessage(lang.text(122), 2);
    updateActions();
}

void TMainWindow::slotCfgEdit()
{
    if (!m_prj->hasFocusCmdList())
        return;
    const int idCfg = m_prj->currentCfgId();
    if (idCfg < 0)
        return;
    TDialogCfgEdit dialog(lang.text(118), this);
    dialog.setName(dataPrj.cfgName(idCfg));
    if (dialog.exec() != QDialog::Accepted)
        return;
    // A rename changes no structure, so it is allowed while runs go on; all rows are refreshed
    // afterwards, not only this page's.
    dataPrj.setCfgName(idCfg, dialog.name());
    m_prj->setCfgTabText(idCfg, dialog.name());
    m_prj->reloadCurrentCmds();
    m_prj->refreshAllRows();
}

void TMainWindow::slotCfgDelete()
{
    // The last remaining configuration cannot be deleted, so a project always keeps at least one.
    if (!m_prj->hasFocusCmdList() || m_prj->hasSingleCfg())
        return;
    const int idCfg = m_prj->currentCfgId();
    // The running guard comes before the confirmation, so the user is never asked about a deletion
    // that would be refused.
    if (idCfg < 0 || refuseStructuralEdit(idCfg))
        return;
    // The name is read before removeCfg, which makes it unreachable; the status message after the
    // removal needs it.
    const QString name = dataPrj.cfgName(idCfg);
    if (appData.confirmConfigDeleteCur && !askYesNo(lang.text(123).arg(name), this))
        return;
    dataPrj.removeCfg(idCfg);
    dataPrj.validateAll();
    m_prj->removeCfgTab(idCfg);
    m_prj->refreshAllRows();
    m_status->showMessage(lang.text(124).arg(name), 2);
    m_prj->reloadCurrentCmds();
    updateActions();
}

// ---- Inserting commands -------------------------------------------------------------------

void TMainWindow::slotNewCmd(const QString &code, bool status)
{
    const int tab = m_prj->currentIndex();
    const int idCfg = m_prj->currentCfgId();
    // idCmd is -1 when no command is current; it then only steers where the command goes and which
    // device supplies it.
    const int idCmd = m_prj->currentCmdId();
    if (idCfg < 0)
        return;

    // The device that fills in default parameters: tools and programmer commands get a temporary
    // device owned here and deleted on return; any other code uses the device of the current
    // command.
    std::unique_ptr<IDevice> own;
    IDevice *provider = nullptr;
    if (TDevTools::hasCommand(code)) {
        own.reset(TDevTools::create(QLatin1String(GROUP_TOOLS), TData()));
        provider = own.get();
    } else if (TDevProg::hasCommand(code)) {
        own.reset(TDevProg::create(QLatin1String(GROUP_PROG), TData()));
        provider = own.get();
    } else if (const TDataCmd *cmd = dataPrj.cmdById(idCmd)) {
        provider = cmd->device();
    }
    // Without a provider nothing is inserted, and the running guard is asked only after that, so
    // the user hears no refusal for an insert that could not happen anyway.
    if (!provider || refuseStructuralEdit(idCfg))
        return;

    TData record{{QLatin1String(REC_ID_CFG), idCfg},
                 {QLatin1String(REC_ID_CMD), idCmd},
                 {QLatin1String(REC_STATUS), status},
                 {QLatin1String(REC_CMD), code}};
    // The record starts with the configuration, position reference, check state and code;
    // initCmdParam adds the device's default parameters.
    provider->initCmdParam(record);
    // addCmd returns the new command's id; the row is its position within the configuration, which
    // is what the page counts in.
    const int id = dataPrj.addCmd(record, insertIndexFor(idCfg, idCmd));
    dataPrj.validateAll();
    const int row = dataPrj.cmdRowInCfg(idCfg, id);
    const TDataCmd *added = dataPrj.cmdById(id);
    // When the stored command can be found, its full hash, after validation, fills the row;
    // otherwise the record built here is shown.
    m_prj->insertCmdRow(id, added ? added->toHash() : record, row);
    m_prj->refreshCfgRows(idCfg);
    m_prj->selectCfgCmd(tab, row);
    updateActions();
}

void TMainWindow::slotCmdNewSetProgDevice()
{
    if (!m_prj->hasFocusCmdList())
        return;
    // The focus check and the question happen once for the pair; each of the two inserts still
    // runs its own running guard in slotNewCmd.
    if (appData.confirmCmdInsertProgDevice
        && !askYesNo(lang.text(125).arg(cmdCode.name(QLatin1String(CMD_SET_PROG)),
                                        cmdCode.name(QLatin1String(CMD_SET_DEVICE))),
                     this))
        return;
    slotNewCmd(QLatin1String(CMD_SET_PROG), appData.cmdAddState);
    // Each call inserts after whatever command is current when it runs.
    slotNewCmd(QLatin1String(CMD_SET_DEVICE), appData.cmdAddState);
}

void TMainWindow::slotCmdNewSetProg()
{
    if (!m_prj->hasFocusCmdList())
        return;
    // Both single inserts share text 126, filled with the command's own name.
    if (appData.confirmCmdInsertProg && !askYesNo(lang.text(126).arg(cmdCode.name(QLatin1String(CMD_SET_PROG))), this))
        return;
    slotNewCmd(QLatin1String(CMD_SET_PROG), appData.cmdAddState);
}

void TMainWindow::slotCmdNewSetDevice()
{
    if (!m_prj->hasFocusCmdList())
        return;
    if (appData.confirmCmdInsertDevice
        && !askYesNo(lang.text(126).arg(cmdCode.name(QLatin1String(CMD_SET_DEVICE))), this))
        return;
    slotNewCmd(QLatin1String(CMD_SET_DEVICE), appData.cmdAddState);
}

void TMainWindow::slotCmdSelector()
{
    // The action toggles: with the selector open, deleting it closes it, and its destroyed signal
    // runs slotCmdSelectorClose.
    if (m_selector) {
        delete m_selector;
        return;
    }
    auto *selector = new TDialogCmdSelector(m_prj->currentCfgId(), m_prj->currentCmdId(), &dataPrj, &cmdCode);
    // A selector closed by the user is destroyed too, so both ways out end in slotCmdSelectorClose
    // and uncheck the action.
    selector->setAttribute(Qt::WA_DeleteOnClose);
    connect(selector, &QObject::destroyed, this, &TMainWindow::slotCmdSelectorClose);
    connect(selector, &TDialogCmdSelector::signalAddCmd, this, &TMainWindow::slotNewCmd);
    // Keeps the selector following the command that is current on the page.
    connect(m_prj, &TWgtPrj::signalSelectCmd, selector, &TDialogCmdSelector::slotSelectCmd);
    m_selector = selector;
    selector->showNormal();
    setSelectorChecked(true);
}

void TMainWindow::slotCmdSelectorClose()
{
    m_selector = nullptr;
    setSelectorChecked(false);
}

// The action is checkable, so that its button (which mirrors it) shows the
// selector as open; triggering it toggles the check before the slot runs.
void TMainWindow::setSelectorChecked(bool open)
{
    action(QStringLiteral("CmdSelector"))->setChecked(open);
    // The tool button is found by its first icon name and may be missing; the action is updated
    // either way.
    if (TButtonAction *button = m_buttons.value(QStringLiteral("cmd_select")))
        button->setChecked(open);
}

// ---- Copying and pasting commands -------------------------------------------------------

void TMainWindow::refreshCmdPasteCaption()
{
    const QList<TData> &cmds = m_cmdClipboard.cmds;
    QString suffix;
    // One command shows its own name, several show MSG_PASTE_SEVERAL, and none leaves the bare
    // caption.
    if (cmds.size() == 1)
        suffix = cmdName(cmds.first());
    else if (cmds.size() > 1)
        suffix = lang.text(MSG_PASTE_SEVERAL);
    setCaptionSuffix(action(QStringLiteral("CmdPaste")), suffix);
}

void TMainWindow::slotCmdCopy()
{
    if (!m_prj->hasFocusCmdList())
        return;
    const TDataCmd *cmd = dataPrj.cmdById(m_prj->currentCmdId());
    if (!cmd)
        return;
    // The clipboard is replaced, so a single-command copy drops any earlier multi-command copy.
    m_cmdClipboard = dataPrj.copyCmds({cmd->id()});
    refreshCmdPasteCaption();
    m_status->showMessage(lang.text(127).arg(cmdName(m_cmdClipboard.cmds.first())), 2);
    updateActions();
}

void TMainWindow::slotCmdCopySelected()
{
    if (!m_prj->hasFocusCmdList())
        return;
    QList<int> ids;
    // "Selected" means checked: only commands whose status is set are copied. With none checked
    // the clipboard ends up empty, the caption goes bare, and pasting stops.
    for (const TDataCmd *cmd : dataPrj.cmdsOfCfg(m_prj->currentCfgId())) {
        if (cmd->status())
            ids << cmd->id();
    }
    m_cmdClipboard = dataPrj.copyCmds(ids);
    refreshCmdPasteCaption();
    m_status->showMessage(lang.text(128), 2);
    updateActions();
}

void TMainWindow::slotCmdPaste()
{
    const QList<TData> &cmds = m_cmdClipboard.cmds;
    if (!m_prj->hasFocusCmdList() || cmds.isEmpty())
        return;
    const int idCfg = m_prj->currentCfgId();
    if (idCfg < 0 || refuseStructuralEdit(idCfg))
        return;
    // The count picks the single or plural question and status message.
    const int n = cmds.size();
    const QString name = cmdName(cmds.first());
    if (appData.confirmCmdPaste && !askYesNo(n == 1 ? lang.text(129).arg(name) : lang.text(130), this))
        return;
    const int tab = m_prj->currentIndex();
    // Every pasted command goes after the current command, or after the configuration's last; the
    // new ids come back in order.
    const QList<int> ids = dataPrj.pasteCmds(m_cmdClipboard, idCfg, insertIndexFor(idCfg, m_prj->currentCmdId()));
    dataPrj.validateAll();
    m_prj->reloadCfg(idCfg);
    // The first pasted command is selected; ids.value(0, -1) yields -1 when nothing came back.
    m_prj->selectCfgCmd(tab, dataPrj.cmdRowInCfg(idCfg, ids.value(0, -1)));
    m_status->showMessage(n == 1 ? lang.text(131).arg(name) : lang.text(132), 2);
    updateActions();
}

// ---- Deleting commands ---------------------------------------------------------------------

void TMainWindow::slotCmdDeleteCur()
{
    if (!m_prj->hasFocusCmdList())
        return;
    const int idCmd = m_prj->currentCmdId();
    const TDataCmd *cmd = dataPrj.cmdById(idCmd);
    // The configuration is taken from the command itself, and the running guard is asked for it
    // before the question.
    if (!cmd || refuseStructuralEdit(cmd->idCfg()))
        return;
    const QString name = cmdCode.name(cmd->cmd());
    if (appData.confirmCmdDeleteCur && !askYesNo(lang.text(133).arg(name), this))
        return;
    dataPrj.removeCmd(idCmd);
    dataPrj.validateAll();
    m_prj->removeCurrentCmdRow(idCmd);
    m_prj->refreshAllRows();
    followRemoval();
    m_status->showMessage(lang.text(134).arg(name), 2);
    updateActions();
}

void TMainWindow::slotCmdDeleteSelected()
{
    if (!m_prj->hasFocusCmdList())
        return;
    const int idCfg = m_prj->currentCfgId();
    // Checks for checked commands first, so an empty selection gives an info message instead of a
    // refusal or a question.
    if (!dataPrj.hasEnabledCmd(idCfg)) {
        showInfo(lang.text(135), this);
        return;
    }
    if (refuseStructuralEdit(idCfg))
        return;
    if (appData.confirmCmdDeleteSelected && !askYesNo(lang.text(136), this))
        return;
    QList<int> ids;
    for (const TDataCmd *cmd : dataPrj.cmdsOfCfg(idCfg))
        if (cmd->status())
            ids << cmd->id();
    // One edit, however many go: the page drops their rows at once and its
    // current row ends where a removal one by one would leave it.
    dataPrj.removeCmds(ids);
    dataPrj.validateAll();
    m_prj->dropRemovedRows(idCfg);
    m_prj->refreshAllRows();
    followRemoval();
    m_status->showMessage(lang.text(137), 2);
    updateActions();
}

void TMainWindow::slotCmdDeleteError()
{
    if (!m_prj->hasFocusCmdList())
        return;
    const int idCfg = m_prj->currentCfgId();
    const QString name = dataPrj.cfgName(idCfg);
    // In a project with a single configuration, messages leave out the configuration's name.
    const bool one = m_prj->hasSingleCfg();
    if (!dataPrj.hasInvalidDevCmd(idCfg)) {
        showInfo(one ? lang.text(138) : lang.text(139).arg(name), this);
        return;
    }
    if (refuseStructuralEdit(idCfg))
        return;
    if (appData.confirmCmdDeleteError && !askYesNo(one ? lang.text(140) : lang.text(141).arg(name), this))
        return;
    QList<int> ids;
    for (const TDataCmd *cmd : dataPrj.cmdsOfCfg(idCfg))
        if (!cmd->validDev())
            ids << cmd->id();
    dataPrj.removeCmds(ids);
    dataPrj.validateAll();
    m_prj->reloadCfg(idCfg);
    followRemoval();
    m_status->showMessage(one ? lang.text(142) : lang.text(143).arg(name), 2);
    updateActions();
}

void TMainWindow::slotCmdDeleteDev()
{
    if (!m_prj->hasFocusCmdList())
        return;
    const int idCmd = m_prj->currentCmdId();
    // Finds the project index of the set-device command before the current one; with no current
    // command or no such command, the user is told which command is needed.
    const int devIndex = idCmd >= 0 ? dataPrj.deviceCmdIndexBefore(idCmd) : -1;
    if (devIndex < 0) {
        showInfo(lang.text(144).arg(cmdCode.name(QLatin1String(CMD_SET_DEVICE))), this);
        return;
    }
    const TDataCmd *setDevice = dataPrj.cmdById(dataPrj.cmdIdAt(devIndex));
    if (!setDevice)
        return;
    // The device name in the messages comes from the set-device command's own parameters.
    const QString dev = schema::text(setDevice->toHash(), SET_DEVICE_DEVICE);
    // A set-device command with no device commands after it leaves nothing to delete.
    if (!dataPrj.hasDeviceCmdAfter(devIndex)) {
        showInfo(lang.text(145).arg(dev), this);
        return;
    }
    const int idCfg = setDevice->idCfg();
    if (refuseStructuralEdit(idCfg))
        return;
    if (appData.confirmCmdDeleteDev && !askYesNo(lang.text(146).arg(dev), this))
        return;
    // The id is kept so that, after the reload, the selection goes back to the set-device
    // command's row.
    const int setDeviceId = setDevice->id();
    dataPrj.removeDeviceCmdsAfter(idCmd);
    dataPrj.validateAll();
    m_prj->reloadCfg(idCfg);
    m_prj->selectCfgCmd(m_prj->currentIndex(), dataPrj.cmdRowInCfg(idCfg, setDeviceId));
    m_status->showMessage(lang.text(147).arg(dev), 2);
    updateActions();
}

void TMainWindow::slotCmdDeleteAll()
{
    if (!m_prj->hasFocusCmdList())
        return;
    const int idCfg = m_prj->currentCfgId();
    if (idCfg < 0 || refuseStructuralEdit(idCfg))
        return;
    const QString name = dataPrj.cfgName(idCfg);
    const bool one = m_prj->hasSingleCfg();
    if (appData.confirmCmdDeleteAll && !askYesNo(one ? lang.text(148) : lang.text(149).arg(name), this))
        return;
    // Removes every command of the configuration, checked or not; the page is then rebuilt from
    // the data.
    dataPrj.removeCmdsOfCfg(idCfg);
    dataPrj.validateAll();
    m_prj->reloadCfg(idCfg);
    followRemoval();
    m_status->showMessage(one ? lang.text(150) : lang.text(151).arg(name), 2);
    updateActions();
}

// ---- Other command operations ---------------------------------------------------------------

void TMainWindow::moveCurrentCmd(int direction)
{
    if (!m_prj->hasFocusCmdList())
        return;
    const int idCfg = m_prj->currentCfgId();
    const int idCmd = m_prj->currentCmdId();
    if (idCmd < 0 || refuseStructuralEdit(idCfg))
        return;
    const int before = dataPrj.cmdIndexById(idCmd);
    // At an edge the move may change nothing, e.g. moving the first command up keeps index 0, and
    // the view row then stays put so view and data agree.
    dataPrj.moveCmd(idCmd, direction);
    if (dataPrj.cmdIndexById(idCmd) != before)
        m_prj->moveCurrentCmdRow(direction);
    m_prj->reloadCurrentCmds();
    m_prj->refreshCfgRows(idCfg);
    // Announces the moved command as current so listeners such as the open selector follow it.
    emit m_prj->signalSelectCmd(idCfg, idCmd);
    updateActions();
}

void TMainWindow::slotCmdMoveUp()
{
    // -1 moves the current command one place up; slotCmdMoveDown passes +1.
    moveCurrentCmd(-1);
}

void TMainWindow::slotCmdMoveDown()
{
    moveCurrentCmd(1);
}

void TMainWindow::slotCmdCheckAll()
{
    const int idCfg = m_prj->currentCfgId();
    // Data first, then the page's check boxes; unlike the structural edits, no focus or running
    // guard applies.
    dataPrj.setCfgStatus(idCfg, true);
    m_prj->setAllChecked(idCfg, true);
}

void TMainWindow::slotCmdUcheckAll()
{
    const int idCfg = m_prj->currentCfgId();
    dataPrj.setCfgStatus(idCfg, false);
    m_prj->setAllChecked(idCfg, false);
}

void TMainWindow::slotCmdUncheckHide()
{
    // The checkable action's state is the setting; it is stored in the application data, then
    // applied to the page.
    appData.hideUncheckCmd = action(QStringLiteral("CmdUncheckHide"))->isChecked();
    m_prj->hideUnchecked(appData.hideUncheckCmd);
}

void TMainWindow::slotSelectCmd()
{
    // With a project open the status bar shows its file, without a timeout; otherwise the message
    // is cleared.
    if (dataPrj.isOpen())
        m_status->showMessage(dataPrj.prjFile(), 0);
    else
        m_status->clearMessage();
    updateActions();
}
