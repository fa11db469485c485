/*
 * Shows one configuration as a page: a splitter holds the command list and a right panel whose
 * titled scroll area shows the description editor, the parameter-form area or the execution log.
 * With Build::Later, ensureBuilt makes the widgets on showing or when most accessors are called.
 * Until then, setters store into m_kept and row updates are dropped; the build replays m_kept and
 * fills the rows from dataPrj. Selecting a row asks the command's device handler for a form, whose
 * parameter changes are written back to dataPrj. followCmd shows each command at most once per
 * timer frame, and execution events go to the log.
 */
#include "gui/views/TWgtConfig.h"

#include "core/TAppData.h"
#include "core/TCmdCode.h"
#include "core/TLang.h"
#include "core/consts.h"
#include "core/handover.h"
#include "core/helpers.h"
#include "data/TDataCmd.h"
#include "data/TDataPrj.h"
#include "devices/IDevice.h"
#include "devices/param_schema.h"
#include "gui/forms/form_numbers.h"
#include "gui/forms/form_stored.h"
#include "gui/views/TWgtCmdList.h"
#include "gui/views/TWgtLogExec.h"
#include "gui/views/view_messages.h"
#include "link/run_check.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaMethod>
#include <QPalette>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimerEvent>
#include <QVBoxLayout>

#include <utility>

namespace {

// Every parameter form has this signal; forms are plain QWidgets to the
// page, so the signal is found by its signature.
bool connectForm(QWidget *form, TWgtConfig *page)
{
    // The signal and the slot are looked up by their normalised signatures, and false comes back
    // when either is missing.
    const int signal = form->metaObject()->indexOfSignal("signalChangedCmdParam(TData)");
    const int slot = page->metaObject()->indexOfSlot("slotChangedCmdParam(TData)");
    if (signal < 0 || slot < 0)
        return false;
    // The direct connection runs slotChangedCmdParam inside the form's emit.
    return QObject::connect(form, form->metaObject()->method(signal), page,
                            page->metaObject()->method(slot), Qt::DirectConnection);
}

} // namespace

// rowIds lists the table's ids and cmdIds the project's, which holds the same ids with some left
// out. Example: rows [5, 7, 9, 11] and commands [5, 9] give drops [1, 2]. Id 7 goes from index 1;
// then id 11, which stands at index 2 once 7 has gone.
QList<int> rowsToDrop(const QList<int> &rowIds, const QList<int> &cmdIds)
{
    // One walk: `pos` is where the row stands once those before it that go
    // are gone.
    QList<int> drops;
    int pos = 0;
    for (int id : rowIds) {
        // After a mismatch, pos stays put for the next row, because the row at that index is
        // removed.
        if (pos < cmdIds.size() && id == cmdIds.at(pos))
            ++pos;
        else
            drops << pos;
    }
    return drops;
}

TWgtConfig::TWgtConfig(QWidget *parent, Build build) : QWidget(parent)
{
    // A deferred page also holds back its forms until it is shown.
    if (build == Build::Now)
        this->build();
    else
        m_formsWhenShown = true;
}

void TWgtConfig::build()
{
    m_cmdList = new TWgtCmdList(this);

    m_descPanel = new QTabWidget(this);
    // With its single tab, the tab bar stays hidden.
    m_descPanel->setTabBarAutoHide(true);
    m_descEdit = new QTextEdit(m_descPanel);
    m_descPanel->addTab(m_descEdit, QString());
    // The panels start hidden; showPanel shows the one it puts in the scroll area.
    m_descPanel->hide();

    m_formArea = new QWidget(this);
    m_formLayout = new QHBoxLayout(m_formArea);
    m_formLayout->setContentsMargins(10, 10, 10, 10);
    m_formArea->hide();

    m_log = new TWgtLogExec(this);
    // The log's colours are taken from appData once, at build time.
    m_log->setColorTime(appData.execLogColorTime);
    m_log->setColorCmd(appData.execLogColorCmd);
    m_log->setColorParam(appData.execLogColorParam);
    m_log->setColorText(appData.execLogColorText);
    m_log->setColorWork(appData.execLogColorWork);
    m_log->setColorResult(appData.execLogColorResult);
    m_log->setColorSuccess(appData.execLogColorSuccess);
    m_log->setColorFailed(appData.execLogColorFailed);
    m_log->setColorBackground(appData.execLogColorBackground);
    m_log->hide();

    m_rightPanel = new QWidget(this);
    m_rightLayout = new QVBoxLayout(m_rightPanel);
    m_rightLayout->setContentsMargins(0, 0, 0, 0);
    m_rightLayout->setSpacing(0);
    m_title = new QLabel(m_rightPanel);
    m_title->setFrameStyle(QFrame::NoFrame);
    m_title->setFixedHeight(19);
    // autoFillBackground makes the palette's Window colour paint behind the title, giving grey
    // with white text.
    m_title->setAutoFillBackground(true);
    QPalette palette = m_title->palette();
    palette.setColor(QPalette::All, QPalette::Window, QColor(100, 100, 100));
    palette.setColor(QPalette::All, QPalette::WindowText, QColor(255, 255, 255));
    m_title->setPalette(palette);
    m_scroll = new QScrollArea(m_rightPanel);
    m_scroll->setFrameStyle(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_rightLayout->addWidget(m_title);
    m_rightLayout->addWidget(m_scroll);

    m_splitter = new QSplitter(this);
    m_splitter->addWidget(m_cmdList);
    m_splitter->addWidget(m_rightPanel);
    // Neither side can be collapsed, and extra space goes to the command list.
    m_splitter->setCollapsible(0, false);
    m_splitter->setCollapsible(1, false);
    m_splitter->setStretchFactor(0, 1);
    m_splitter->setStretchFactor(1, 0);

    m_mainLayout = new QVBoxLayout(this);
    m_mainLayout->setContentsMargins(0, 0, 0, 0);
    m_mainLayout->setSpacing(0);
    m_mainLayout->addWidget(m_splitter);

    connect(m_splitter, &QSplitter::splitterMoved, this, &TWgtConfig::slotSplitterMoved);
    connect(m_descEdit, &QTextEdit::textChanged, this, &TWgtConfig::slotPrjDescChanged);
}

void TWgtConfig::ensureBuilt() const
{
    // m_cmdList doubles as the built flag; it is the first widget build sets.
    if (m_cmdList)
        return;
    auto *self = const_cast<TWgtConfig *>(this);
    // Nobody hears of the rows put in: the page shows what it would have
    // shown had it been built at once.
    const QSignalBlocker blocker(self);
    // The blocker covers only the page's own signals. slotSelectCmd still opens the first row's
    // form, but its signalSetViewParamCmd and signalSelectCmd are not emitted.
    self->build();
    // Copied because the setters below now see the page as built and write to the widgets. An
    // orientation of -1 means none was set. hideUnchecked comes before setCmdList so that
    // hideUncheckedRows hides the unchecked rows as they are filled.
    const Kept kept = m_kept;
    if (kept.orientation >= 0)
        self->setOrientation(kept.orientation == Qt::Horizontal);
    if (kept.sizesSet)
        self->setSplitterSizes(kept.sizes);
    self->setDescription(kept.description);
    if (kept.hideUnchecked)
        self->hideUnchecked(true);
    self->setCmdList(dataPrj.cmdsOfCfg(m_cfgId));
    self->showPanel(kept.panel);
    // Qt does not show children made after their parent was shown, so the splitter needs an
    // explicit show.
    if (isVisible())
        m_splitter->show();
}

bool TWgtConfig::isBuilt() const
{
    return m_cmdList;
}

void TWgtConfig::setVisible(bool visible)
{
    // Built before QWidget::setVisible, so the first show already has its rows.
    if (visible)
        ensureBuilt();
    QWidget::setVisible(visible);
}

TWgtConfig::~TWgtConfig()
{
    // A form waiting for its deferred deletion goes with the page.
    delete m_form.data();
}

// ---- Set-up ---------------------------------------------------------------------

void TWgtConfig::setCfgId(int id)
{
    m_cfgId = id;
}

int TWgtConfig::cfgId() const
{
    return m_cfgId;
}

void TWgtConfig::setDescription(const QString &escaped)
{
    if (!m_cmdList) {
        m_kept.description = escaped;
        return;
    }
    // The texts are compared in escaped form; an unchanged text is not set again, leaving the
    // editor untouched.
    if (description() == escaped)
        return;
    // Blocked so that textChanged does not write the text back to the project through
    // slotPrjDescChanged.
    const QSignalBlocker blocker(m_descEdit);
    m_descEdit->setText(unescapeText(escaped));
}

QString TWgtConfig::description() const
{
    if (!m_cmdList)
        return m_kept.description;
    return escapeText(m_descEdit->toPlainText());
}

void TWgtConfig::setFormsWhenShown(bool later)
{
    m_formsWhenShown = later;
}

void TWgtConfig::setOrientation(bool horizontal)
{
    if (!m_cmdList) {
        m_kept.orientation = horizontal ? Qt::Horizontal : Qt::Vertical;
        return;
    }
    m_splitter->setOrientation(horizontal ? Qt::Horizontal : Qt::Vertical);
}

void TWgtConfig::setSplitterSizes(const TSplitterPos &sizes)
{
    if (!m_cmdList) {
        m_kept.sizes = sizes;
        m_kept.sizesSet = true;
        return;
    }
    m_splitter->setSizes(sizes);
}

TSplitterPos TWgtConfig::splitterSizes() const
{
    ensureBuilt();
    return m_splitter->sizes();
}

void TWgtConfig::setCmdList(const QList<TDataCmd *> &cmds)
{
    // A page not built takes its configuration's rows when it is.
    if (!m_cmdList)
        return;
    // Removes every connection from the list, including those made elsewhere through cmdList();
    // only the four below are restored. Filling the rows therefore reaches none of the page's
    // slots.
    QObject::disconnect(m_cmdList, nullptr, nullptr, nullptr);
    m_cmdList->clear();
    int row = 0;
    for (TDataCmd *cmd : cmds) {
        // Null entries take no row.
        if (!cmd)
            continue;
        m_cmdList->insertCmdRow(row, cmd->id(), cmd->cmd(), cmd->status(), QString(), QString());
        fillRow(row++, cmd, cmd->toHash());
    }
    m_cmdList->applyRowColors();
    m_cmdList->hideUncheckedRows();
    connect(m_cmdList, &TWgtCmdList::signalSelectCmd, this, &TWgtConfig::slotSelectCmd);
    connect(m_cmdList, &TWgtCmdList::signalClikedCmd, this, &TWgtConfig::slotSelectCmdClick);
    connect(m_cmdList, &TWgtCmdList::signalEnabledCmd, this, &TWgtConfig::slotEnabledCmd);
    connect(m_cmdList, &TWgtCmdList::signalContextMenuRequested, this,
            &TWgtConfig::signalContextMenuRequested);
    // Comes after reconnecting, so making row 0 current reaches slotSelectCmd, which opens its
    // form and reports the selection.
    m_cmdList->selectFirstRow();
}

// ---- Panels ---------------------------------------------------------------------

void TWgtConfig::showPanel(QWidget *panel, int title)
{
    // The title is set even when the panel is already shown.
    setPanelTitle(lang.text(title));
    if (m_scroll->widget() == panel)
        return;
    // setWidget would delete the previous widget, so it is taken out first and reparented to the
    // page, where it lives on for a later showPanel.
    if (QWidget *old = m_scroll->takeWidget()) {
        old->hide();
        old->setParent(this);
        old->hide();
    }
    m_scroll->setWidget(panel);
    // A widget added to a visible scroll area has to be shown explicitly.
    panel->show();
}

void TWgtConfig::showPanel(Panel panel)
{
    // Panel::None shows nothing and leaves the current panel in place.
    if (!m_cmdList) {
        m_kept.panel = panel;
        return;
    }
    switch (panel) {
    case Panel::None: break;
    case Panel::Description: showPanel(m_descPanel, ViewMsg::PANEL_DESCRIPTION); break;
    case Panel::Parameters: showPanel(m_formArea, ViewMsg::PANEL_PARAMETERS); break;
    case Panel::Log: showPanel(m_log, ViewMsg::PANEL_LOG); break;
    }
}

void TWgtConfig::showPageDesc()
{
    showPanel(Panel::Description);
}

void TWgtConfig::showPageParam()
{
    showPanel(Panel::Parameters);
}

void TWgtConfig::showPageExec()
{
    showPanel(Panel::Log);
}

void TWgtConfig::setPanelTitle(const QString &text)
{
    ensureBuilt();
    // A leading space pads the text from the label's edge.
    m_title->setText(QStringLiteral(" %1").arg(text));
}

// ---- The open form ----------------------------------------------------------------

void TWgtConfig::dropForm()
{
    // Cleared even when there is no form, so a form waiting for the page to show is not opened.
    m_formPending = false;
    if (!m_form)
        return;
    QWidget *form = m_form.data();
    // m_form is cleared before the form is touched, so code reached from here sees no open form.
    m_form = nullptr;
    m_formLayout->removeWidget(form);
    // The form may be the sender of the signal that got us here.
    form->disconnect(this);
    form->hide();
    // Hidden at once, then deleted when control returns to the event loop.
    form->deleteLater();
}

void TWgtConfig::applyJumpRule(const QString &code, int id_cmd)
{
    // When jump highlighting is off in the settings, nothing happens, not even clearing.
    if (!appData.cmdEnableHLJamp)
        return;
    if (code == QLatin1String(CMD_JAMP))
        highlightJumpTarget(id_cmd);
    else
        m_cmdList->clearHighlight();
}

void TWgtConfig::openFormOf(TDataCmd *cmd, const TData &record)
{
    IDevice *handler = cmd->handler();
    // Commands without a handler have no form.
    if (!handler)
        return;
    // While forms wait for showing, the form is only marked pending; showEvent opens it for
    // whichever row is current then.
    if (m_formsWhenShown && !isVisible()) {
        m_formPending = true;
        return;
    }
    QWidget *form = handler->createCmdForm(record);
    if (!form)
        return;
    showDamagedNumbers(form, record);
    applyJumpRule(cmd->cmd(), cmd->id());
    m_formLayout->addWidget(form, 0);
    form->show();
    m_form = form;
    // Connected last, so nothing the form emits while being made and shown reaches
    // slotChangedCmdParam.
    connectForm(form, this);
}

QString TWgtConfig::paramText(TDataCmd *cmd, const TData &record)
{
    IDevice *handler = cmd->handler();
    if (!handler)
        return QString();
    // The open form is passed only when it belongs to this command, the current one.
    QWidget *form = (m_form && m_cmdList->currentCmdId() == cmd->id()) ? m_form.data() : nullptr;
    if (!form)
        return handler->cmdParamText(record, nullptr);
    // Blocked so the form emits nothing while the handler reads it.
    const QSignalBlocker blocker(form);
    return handler->cmdParamText(record, form);
}

// ---- Rows -------------------------------------------------------------------------

void TWgtConfig::insertCmdRow(int id_cmd, int row)
{
    if (!m_cmdList)
        return;
    // The open form goes before the rows change and is not reopened here.
    dropForm();
    TDataCmd *cmd = dataPrj.cmdById(id_cmd);
    if (!cmd)
        return;
    m_cmdList->insertCmdRow(row, id_cmd, cmd->cmd(), cmd->status(), QString(), QString());
    fillRow(row, cmd, cmd->toHash());
    // All rows are recoloured, not only the new one.
    m_cmdList->applyRowColors();
}

void TWgtConfig::removeCmdRow(int id_cmd)
{
    if (!m_cmdList)
        return;
    dropForm();
    m_cmdList->removeCmdRow(id_cmd);
}

void TWgtConfig::updateCmdText(const TData &record)
{
    const int id = record.value(QLatin1String(REC_ID_CMD)).toInt();
    // Nothing happens before the page is built; the rows come from dataPrj when it is.
    TDataCmd *cmd = m_cmdList ? dataPrj.cmdById(id) : nullptr;
    if (!cmd || !cmd->handler())
        return;
    m_cmdList->setCmdText(id, paramText(cmd, record));
}

void TWgtConfig::showStoredResult(const TData &record)
{
    // Only the open form of the current command shows a stored result; ::showStoredResult is the
    // free function of that name.
    if (m_form && m_cmdList && m_cmdList->currentCmdId() == record.value(QLatin1String(REC_ID_CMD)).toInt())
        ::showStoredResult(m_form.data(), record);
}

void TWgtConfig::fillRow(int row, TDataCmd *cmd, const TData &record)
{
    const QString code = cmd->cmd();
    const QString name = cmdCode.name(code);
    // The tool tip is the refusal text that runcheck::flagRefusal gives for this command and
    // record.
    m_cmdList->updateRow(row, code, name, paramText(cmd, record),
                         record.value(QLatin1String(REC_VALID_DEV)).toBool(),
                         record.value(QLatin1String(REC_VALID_PARAM)).toBool(),
                         runcheck::flagRefusal(cmd, record, name));
}

void TWgtConfig::updateCmdRow(const TData &record)
{
    const int id = record.value(QLatin1String(REC_ID_CMD)).toInt();
    TDataCmd *cmd = m_cmdList ? dataPrj.cmdById(id) : nullptr;
    if (!cmd)
        return;
    const int row = m_cmdList->rowOfCmd(id);
    if (row >= 0)
        fillRow(row, cmd, record);
}

void TWgtConfig::followCmd(const TData &record, bool stored)
{
    if (!m_cmdList)
        return;
    const int id = record.value(QLatin1String(REC_ID_CMD)).toInt();
    // A command already shown in this frame is only noted. The record is not kept: the timer shows
    // the command's data as dataPrj holds it at the tick. A stored flag from any of the held
    // changes is kept.
    if (m_rowsShown.contains(id)) {
        m_rowsHeld.insert(id);
        if (stored)
            m_resultsHeld.insert(id);
        return;
    }
    showCmd(record, stored);
    // The frame starts with the first command, which has just been shown at once.
    if (!m_rowFrame.isActive())
        m_rowFrame.start(frameMs(this), this);
}

void TWgtConfig::showCmd(const TData &record, bool stored)
{
    // The stored result goes into the form first, then the parameter text, then the whole row; the
    // id is then marked shown for this frame.
    if (stored)
        showStoredResult(record);
    updateCmdText(record);
    updateCmdRow(record);
    m_rowsShown.insert(record.value(QLatin1String(REC_ID_CMD)).toInt());
}

void TWgtConfig::timerEvent(QTimerEvent *event)
{
    // Other timers go to the base class.
    if (event->timerId() != m_rowFrame.timerId()) {
        QWidget::timerEvent(event);
        return;
    }
    m_rowFrame.stop();
    m_rowsShown.clear();
    // The held sets are emptied before the loop, so the next frame starts with empty sets.
    const QSet<int> held = std::exchange(m_rowsHeld, QSet<int>());
    const QSet<int> results = std::exchange(m_resultsHeld, QSet<int>());
    for (int id : held) {
        if (const TDataCmd *cmd = dataPrj.cmdById(id))
            showCmd(cmd->toHash(), results.contains(id));
    }
    // A command that goes on changing is shown again a frame later.
    if (!m_rowsShown.isEmpty())
        m_rowFrame.start(frameMs(this), this);
}

void TWgtConfig::refreshCmdRows()
{
    if (!m_cmdList)
        return;
    const QList<TDataCmd *> cmds = dataPrj.cmdsOfCfg(m_cfgId);
    for (int i = 0; i < cmds.size(); ++i) {
        TDataCmd *cmd = cmds.at(i);
        // A null entry is skipped but still takes its index, so the rows after it are found
        // through rowOfCmd.
        if (!cmd)
            continue;
        // The rows follow the commands; a row out of step is looked up.
        const int row = m_cmdList->rowCmdId(i) == cmd->id() ? i : m_cmdList->rowOfCmd(cmd->id());
        if (row >= 0)
            fillRow(row, cmd, cmd->toHash());
    }
}

void TWgtConfig::reloadCmd(const TData &record)
{
    const int id = record.value(QLatin1String(REC_ID_CMD)).toInt();
    TDataCmd *cmd = m_cmdList ? dataPrj.cmdById(id) : nullptr;
    if (!cmd)
        return;
    // Validity is taken from the given record, not from the stored data.
    const bool validDev = record.value(QLatin1String(REC_VALID_DEV)).toBool();
    const bool validParam = record.value(QLatin1String(REC_VALID_PARAM)).toBool();
    // The old form goes even when the same command stays current. The new one is opened from this
    // record before paramText, so the text is read from the new form.
    dropForm();
    if (cmd->handler() && m_cmdList->currentCmdId() == id)
        openFormOf(cmd, record);
    const QString code = cmd->cmd();
    const QString name = cmdCode.name(code);
    m_cmdList->updateCmdRow(id, code, name, paramText(cmd, record), validDev, validParam,
                            runcheck::flagRefusal(cmd, record, name));
}

void TWgtConfig::reloadCurrentCmd()
{
    // Uses the stored data of the current command, and does nothing when none is current.
    TDataCmd *cmd = m_cmdList ? dataPrj.cmdById(m_cmdList->currentCmdId()) : nullptr;
    if (cmd)
        reloadCmd(cmd->toHash());
}

void TWgtConfig::highlightJumpTarget(int id_cmd)
{
    ensureBuilt();
    // Cleared first, so a negative id, an unknown command or a target outside the configuration
    // leaves no highlight.
    m_cmdList->clearHighlight();
    if (id_cmd < 0)
        return;
    TDataCmd *jump = dataPrj.cmdById(id_cmd);
    if (!jump)
        return;
    const int target = schema::target(jump->toHash(), JAMP_TO_CMD);
    const TDataCmd *to = dataPrj.cmdById(target);
    if (!to || to->idCfg() != jump->idCfg())
        return;
    // The row comes from the project's order; highlightRow ignores a row outside the table.
    m_cmdList->highlightRow(dataPrj.cmdRowInCfg(jump->idCfg(), target));
}

void TWgtConfig::dropRemovedRows()
{
    if (!m_cmdList)
        return;
    QList<int> cmdIds;
    for (const TDataCmd *cmd : dataPrj.cmdsOfCfg(m_cfgId))
        if (cmd)
            cmdIds << cmd->id();
    QList<int> rowIds;
    for (int row = 0; row < m_cmdList->rowCount(); ++row)
        rowIds << m_cmdList->rowCmdId(row);
    // drops holds indices counted as the rows go one by one.
    const QList<int> drops = rowsToDrop(rowIds, cmdIds);
    if (drops.isEmpty())
        return;
    // Each drop as the row stands before any goes.
    QVector<bool> dropped(rowIds.size(), false);
    // Adding k turns a drop index back into the row before removal: drops [1, 2] mark rows 1 and
    // 3.
    for (int k = 0; k < drops.size(); ++k)
        dropped[drops.at(k) + k] = true;
    // removeRows emits nothing, so the page compares the current id before and after.
    // slotSelectCmd(-1) only drops the form.
    const int before = m_cmdList->currentCmdId();
    m_cmdList->removeRows(dropped);
    // A row that stays current keeps its form; another current row shows
    // its own, said once.
    const int after = m_cmdList->currentCmdId();
    if (after != before)
        slotSelectCmd(after);
}

// ---- Forwarders -------------------------------------------------------------------

// A page not built hides the rows it will have as it keeps its settings, and
// takes its row colours when built; anything else builds it first.
void TWgtConfig::setAllChecked(bool checked) { ensureBuilt(); m_cmdList->setAllChecked(checked); }
void TWgtConfig::moveCurrentRow(int direction) { ensureBuilt(); m_cmdList->moveCurrentRow(direction); }
// Does not build the page; the colours are set when the build fills the rows.
void TWgtConfig::applyRowColors() { if (m_cmdList) m_cmdList->applyRowColors(); }
void TWgtConfig::clearHighlight() { ensureBuilt(); m_cmdList->clearHighlight(); }
void TWgtConfig::setFocusCmdList() { ensureBuilt(); m_cmdList->setFocus(); }
// A page that is not built has no focus.
bool TWgtConfig::hasFocusCmdList() const { return m_cmdList && m_cmdList->hasFocus(); }
QPoint TWgtConfig::mapToGlobal(const QPoint &pos) const { ensureBuilt(); return m_cmdList->mapToGlobal(pos); }
int TWgtConfig::currentCmdId() const { ensureBuilt(); return m_cmdList->currentCmdId(); }
QString TWgtConfig::currentCmdCode() const { ensureBuilt(); return m_cmdList->currentCmdCode(); }
int TWgtConfig::currentRow() const { ensureBuilt(); return m_cmdList->currentRow(); }
void TWgtConfig::setCurrentRow(int row) { ensureBuilt(); m_cmdList->setCurrentRow(row); }
// The colour table is shared by every list, so one call serves all pages.
void TWgtConfig::applyColorSettings() { TWgtCmdList::applyColorSettings(); }

void TWgtConfig::hideUnchecked(bool hide)
{
    if (!m_cmdList)
        m_kept.hideUnchecked = hide;
    else
        m_cmdList->hideUnchecked(hide);
}

void TWgtConfig::setRunning(bool running) { ensureBuilt(); m_log->setRunning(running); }
void TWgtConfig::clearLog() { ensureBuilt(); m_log->clear(); }

TWgtCmdList *TWgtConfig::cmdList() const { ensureBuilt(); return m_cmdList; }
TWgtLogExec *TWgtConfig::log() const { ensureBuilt(); return m_log; }
// Does not build the page; returns null when no form is open.
QWidget *TWgtConfig::openForm() const { return m_form.data(); }
QTextEdit *TWgtConfig::descriptionEditor() const { ensureBuilt(); return m_descEdit; }
QWidget *TWgtConfig::shownPanel() const { ensureBuilt(); return m_scroll->widget(); }
QString TWgtConfig::panelTitle() const { ensureBuilt(); return m_title->text(); }
QSplitter *TWgtConfig::splitter() const { ensureBuilt(); return m_splitter; }

// ---- Execution --------------------------------------------------------------------

void TWgtConfig::writeEvent(TCodeExec code, const QString &text1, const QString &text2)
{
    ensureBuilt();
    // Codes not listed write nothing.
    switch (code) {
    case EXEC_CMD: m_log->addCmd(text1, text2); break;
    case EXEC_CMD_READ: m_log->amendCmd(text1, text2); break;
    case EXEC_TEXT: m_log->addText(text1); break;
    case EXEC_TEXT_NEXT: m_log->addTextCont(text1); break;
    case EXEC_WORK: m_log->addWork(text1); break;
    case EXEC_RESULT: m_log->addResult(text1); break;
    case EXEC_SUCCESS: m_log->addSuccess(text1); break;
    case EXEC_FAILED: m_log->addFailBanner(text1); break;
    default: break;
    }
}

void TWgtConfig::slotExecEventText(TCodeExec code, const QString &text1, const QString &text2)
{
    // Pending events may remove this page; the texts are copies of our own,
    // taken from the worker that stands still meanwhile.
    const handover::Borrow borrow(&text1, &text2);
    // If the page is deleted while events run, the QPointer becomes null and nothing of the page
    // is touched.
    const QPointer<TWgtConfig> self(this);
    const QString first = text1;
    const QString second = text2;
    QCoreApplication::processEvents();
    if (!self)
        return;
    writeEvent(code, first, second);
    // Pending events run again after writing, before control returns to the sender.
    QCoreApplication::processEvents();
}

void TWgtConfig::slotExecEventText(TCodeExec code, const QString &text1)
{
    slotExecEventText(code, text1, QString());
}

void TWgtConfig::slotExecEventProc(int percent)
{
    const QPointer<TWgtConfig> self(this);
    QCoreApplication::processEvents();
    if (!self)
        return;
    ensureBuilt();
    m_log->setProgress(percent);
    QCoreApplication::processEvents();
}

void TWgtConfig::slotRunEventText(TCodeExec code, const QString &text1, const QString &text2)
{
    writeEvent(code, handover::take(text1), handover::take(text2));
}

void TWgtConfig::slotRunEventProc(int percent)
{
    // Unlike slotExecEventProc, this runs no events.
    ensureBuilt();
    m_log->setProgress(percent);
}

// ---- Slots --------------------------------------------------------------------------

void TWgtConfig::showEvent(QShowEvent *event)
{
    ensureBuilt();
    QWidget::showEvent(event);
    // isVisible is true here, so openFormOf does not defer the form again.
    if (!m_formPending)
        return;
    m_formPending = false;
    // The form is opened for the row that is current now, from its stored data.
    if (TDataCmd *cmd = dataPrj.cmdById(m_cmdList->currentCmdId()))
        openFormOf(cmd, cmd->toHash());
}

void TWgtConfig::slotSplitterMoved()
{
    // Emits every section size, not only the moved handle.
    emit signalSplitterMoved(m_splitter->sizes());
}

void TWgtConfig::slotSelectCmd(int id_cmd)
{
    // The form is dropped on every call, -1 included; a negative or unknown id opens nothing and
    // emits nothing.
    dropForm();
    TDataCmd *cmd = id_cmd < 0 ? nullptr : dataPrj.cmdById(id_cmd);
    if (!cmd)
        return;
    openFormOf(cmd, cmd->toHash());
    emit signalSetViewParamCmd();
    emit signalSelectCmd(m_cfgId, id_cmd);
}

void TWgtConfig::slotSelectCmdClick()
{
    emit signalSetViewParamCmd();
}

void TWgtConfig::slotEnabledCmd(int id_cmd, bool status)
{
    TDataCmd *cmd = dataPrj.cmdById(id_cmd);
    // Ignored when the stored status already matches, which filters out the itemChanged reports
    // caused by font, colour and tool-tip changes on the check cell.
    if (!cmd || cmd->status() == status)
        return;
    dataPrj.setCmdStatus(id_cmd, status);
    // Every row of the configuration is filled again, not only this one.
    refreshCmdRows();
}

// Empty unless set. When it returns true for a configuration id, the commands after a set-device
// command are not removed.
std::function<bool(int)> TWgtConfig::structuralEditGuard;

void TWgtConfig::slotChangedCmdParam(const TData &param)
{
    const int id = param.value(QLatin1String(REC_ID_CMD)).toInt();
    TDataCmd *cmd = dataPrj.cmdById(id);
    IDevice *handler = cmd ? cmd->handler() : nullptr;
    if (!handler)
        return;
    const QString code = cmd->cmd();
    // A damaged number the user has not entered anew stays as stored.
    TData entered = param;
    keepDamagedNumbers(m_form, entered);
    const TData stored = handler->cmdParamFromForm(entered);
    // Stored first, so the jump highlight and the device removal below read the new parameters.
    dataPrj.setCmdParam(id, stored);
    if (appData.cmdEnableHLJamp && code == QLatin1String(CMD_JAMP))
        highlightJumpTarget(id);
    // Removal needs the setting on, a set-device command whose stored parameters hold the device
    // key, and no veto from structuralEditGuard. dropRemovedRows then takes the removed rows out
    // of the table.
    if (appData.cmdDelCmdDev && code == QLatin1String(CMD_SET_DEVICE)
        && stored.contains(QLatin1String(SET_DEVICE_DEVICE))
        && !(structuralEditGuard && structuralEditGuard(dataPrj.cfgIdOfCmd(id)))) {
        dataPrj.removeDeviceCmdsAfter(id);
        dropRemovedRows();
    }
}

void TWgtConfig::slotPrjDescChanged()
{
    // Each text change writes the escaped text to the project at once.
    dataPrj.setCfgDescription(m_cfgId, escapeText(m_descEdit->toPlainText()));
}
