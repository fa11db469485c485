/*
 * Shows the commands of one configuration in a three-column QTableWidget. Each row keeps its
 * command id in the check cell's Qt::UserRole and its code in the name cell's Qt::UserRole, and
 * every lookup by id or code reads those roles back. Row backgrounds come from a colour table with
 * static storage shared by all lists: applyColorSettings fills it from appData and applyRowColors
 * puts it on the cells. Changes of the current item, clicks and check-cell changes go out as
 * signals carrying the row's id. Bulk removal compacts the rows in place under a signal blocker,
 * so the caller must compare ids itself to learn of a new current row.
 */
#include "gui/views/TWgtCmdList.h"

#include "core/TAppData.h"
#include "core/consts.h"
#include "core/helpers.h"
#include "data/TDataPrj.h"
#include "gui/views/TWgtLogExec.h"
#include "gui/widgets/TStyleCmdList.h"

#include <QApplication>
#include <algorithm>
#include <array>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPalette>
#include <QSignalBlocker>
#include <QTableWidget>

namespace {

// COL_COUNT is the number of columns; the per-cell loops below run from COL_COUNT - 1 down to 0.
enum Column { COL_CHECK = 0, COL_NAME = 1, COL_TEXT = 2, COL_COUNT = 3 };

// The colour table: which code, and where its settings live.
struct ColorSource
{
    const char *code;
    // Pointers to members of TAppData, read through the global appData by applyColorSettings, so
    // an entry names its settings fields without holding a copy of them.
    bool TAppData::*enabled;
    QColor TAppData::*color;
};

// The entries stand in the same order as colorTable, index for index. When two entries carry the
// same code, cmdColor takes the first enabled one.
const ColorSource colorSources[TWgtCmdList::CMD_COLOR_COUNT] = {
    {CMD_SET_PROG, &TAppData::cmdToolsSetProgColorEnable, &TAppData::cmdToolsSetProgColor},
    {CMD_EXECUTE, &TAppData::cmdToolsExecuteColorEnable, &TAppData::cmdToolsExecuteColor},
    {CMD_DELAY, &TAppData::cmdToolsDelayColorEnable, &TAppData::cmdToolsDelayColor},
    {CMD_COUNTER, &TAppData::cmdToolsCounterColorEnable, &TAppData::cmdToolsCounterColor},
    {CMD_JAMP, &TAppData::cmdToolsJampColorEnable, &TAppData::cmdToolsJampColor},
    {CMD_PAUSE, &TAppData::cmdToolsPauseColorEnable, &TAppData::cmdToolsPauseColor},
    {CMD_STOP, &TAppData::cmdToolsStopColorEnable, &TAppData::cmdToolsStopColor},
    {CMD_CALC_CRC, &TAppData::cmdToolsCalcCRCColorEnable, &TAppData::cmdToolsCalcCRCColor},
    {CMD_PROCESS, &TAppData::cmdToolsProcessColorEnable, &TAppData::cmdToolsProcessColor},
    {CMD_SET_DEVICE, &TAppData::cmdProgSetDeviceColorEnable, &TAppData::cmdProgSetDeviceColor},
    {CMD_AUTO_DETECT, &TAppData::cmdProgAutoDetectColorEnable, &TAppData::cmdProgAutoDetectColor},
    {CMD_RESET, &TAppData::cmdProgResetColorEnable, &TAppData::cmdProgResetColor},
    {CMD_GENERATOR, &TAppData::cmdProgGeneratorColorEnable, &TAppData::cmdProgGeneratorColor},
    {CMD_SET_IO, &TAppData::cmdProgSetIOColorEnable, &TAppData::cmdProgSetIOColor},
    {CMD_LEAVE, &TAppData::cmdDeviceLeaveColorEnable, &TAppData::cmdDeviceLeaveColor},
};

// Every flag clear and every colour invalid until the settings are applied.
std::array<TWgtCmdList::CmdColor, TWgtCmdList::CMD_COLOR_COUNT> makeColorTable()
{
    std::array<TWgtCmdList::CmdColor, TWgtCmdList::CMD_COLOR_COUNT> table;
    for (int i = 0; i < TWgtCmdList::CMD_COLOR_COUNT; ++i)
        table[i] = {colorSources[i].code, false, QColor()};
    return table;
}

// Built once during static initialisation. cmdListColors hands out a pointer to its first entry,
// which stays valid for the program's life.
std::array<TWgtCmdList::CmdColor, TWgtCmdList::CMD_COLOR_COUNT> colorTable = makeColorTable();

} // namespace

// Example: rows 0 to 3 are all shown, rows 1 and 2 are dropped, and current is 1. Row 1 goes, so
// current moves to shownFrom[2] = 2. Row 2 goes in turn, so current moves to shownFrom[3] = 3. Two
// dropped rows lie before row 3, so the result is 1, which is the old row 3 in the compacted
// table.
int currentAfterRemoval(int current, const QVector<bool> &dropped, const QVector<bool> &hidden)
{
    const int rows = dropped.size();
    // An out-of-range current, -1 included, gives -1, and so does an empty table.
    if (current < 0 || current >= rows)
        return -1;
    // The first shown row from each row on.
    QVector<int> shownFrom(rows + 1, -1);
    // The extra last slot stays -1, so a step past the end finds no row. Dropped rows still count
    // as shown here, because a row chosen this way that goes later is moved again when the loop
    // reaches it.
    for (int r = rows - 1; r >= 0; --r)
        shownFrom[r] = hidden.at(r) ? shownFrom.at(r + 1) : r;
    // When a row goes, the rows before it that go are gone already and all
    // after it are there still.
    int lastShownKept = -1;
    for (int r = 0; r < rows; ++r) {
        if (!dropped.at(r)) {
            if (!hidden.at(r))
                lastShownKept = r;
        } else if (r == current) {
            // lastShownKept is always a row before r that stays, so a row reached this way is
            // never moved again.
            current = shownFrom.at(r + 1) >= 0 ? shownFrom.at(r + 1) : lastShownKept;
        }
    }
    if (current < 0)
        return -1;
    // Subtracting the dropped rows before the final row turns an index before removal into the
    // index after it.
    return current - int(std::count(dropped.cbegin(), dropped.cbegin() + current, true));
}

void TWgtCmdList::Delegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                  const QModelIndex &index) const
{
    // Invalid or model-less indexes paint nothing.
    if (!index.isValid() || index.row() < 0 || index.column() < 0 || !index.model())
        return;
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    // The elide mode is set after initStyleOption has filled the copy, so it is on the option the
    // base class paints with.
    opt.textElideMode = Qt::ElideMiddle;
    QStyledItemDelegate::paint(painter, opt, index);
}

TWgtCmdList::TWgtCmdList(QWidget *parent)
    : QWidget(parent), m_style(new TStyleCmdList), m_layout(new QHBoxLayout(this)),
      m_table(new QTableWidget(this)), m_delegate(new Delegate(this))
{
    m_table->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    m_table->setColumnCount(COL_COUNT);
    // Only whole rows are selected, one at a time, and no cell opens an editor. The check box is
    // still toggled by the user through the item's default user-checkable flag and is reported
    // through itemChanged.
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setShowGrid(true);

    QHeaderView *header = m_table->horizontalHeader();
    header->hide();
    header->setStretchLastSection(true);
    // Only the check column is fixed, at 20 pixels. The name column starts at the width kept in
    // appData, and the text column takes the rest through setStretchLastSection.
    header->setSectionResizeMode(COL_CHECK, QHeaderView::Fixed);
    m_table->setColumnWidth(COL_CHECK, 20);
    m_table->setColumnWidth(COL_NAME, appData.windowMainCmdListColumnNameWidth);

    QHeaderView *rows = m_table->verticalHeader();
    rows->hide();
    rows->setMinimumSectionSize(1);
    // Every row is 19 pixels high: the default and the maximum are both 19, and the rows cannot be
    // resized.
    rows->setDefaultSectionSize(19);
    rows->setMaximumSectionSize(19);
    rows->setSectionResizeMode(QHeaderView::Fixed);

    m_table->setFont(monoFont(m_table->font()));
    m_table->setWordWrap(false);
    m_table->setContextMenuPolicy(Qt::CustomContextMenu);
    // A selected row in an inactive window is drawn on a #A0A0A0 grey background.
    m_table->setStyleSheet(QStringLiteral("QTableWidget:item:selected:!active { background: #A0A0A0; }"));
    // QWidget::setStyle does not take ownership; m_style owns the style, which is why the
    // destructor deletes the table first.
    m_table->setStyle(m_style.get());
    // Only the text column uses the eliding delegate.
    m_table->setItemDelegateForColumn(COL_TEXT, m_delegate);

    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(m_table);

    connect(m_table, &QTableWidget::currentItemChanged, this, &TWgtCmdList::slotSelectCmd);
    connect(m_table, &QTableWidget::itemClicked, this, &TWgtCmdList::slotSelectCmdClick);
    // itemChanged fires for any change of an item's data, so slotEnabledCmd filters by column.
    connect(m_table, &QTableWidget::itemChanged, this, &TWgtCmdList::slotEnabledCmd);
    // The table reports context-menu positions in viewport coordinates; mapToGlobal converts them
    // through the viewport.
    connect(m_table, &QWidget::customContextMenuRequested, this,
            &TWgtCmdList::signalContextMenuRequested);
}

// Members are destroyed after this body and before ~QWidget deletes the children. Without this
// delete, m_style would go while the table still used it.
TWgtCmdList::~TWgtCmdList()
{
    // The table uses the style until it is gone; the style goes after it.
    delete m_table;
    m_table = nullptr;
}

// ---- Rows ---------------------------------------------------------------------

void TWgtCmdList::insertCmdRow(int row, int id, const QString &code, bool status,
                               const QString &name, const QString &text)
{
    // The items get their check state and roles before setItem places them, so setting those
    // values emits nothing from the table.
    m_table->insertRow(row);
    auto *check = new QTableWidgetItem;
    check->setCheckState(status ? Qt::Checked : Qt::Unchecked);
    // The command id lives in the check cell and the code in the name cell; rowCmdId and rowCode
    // read them back.
    check->setData(Qt::UserRole, id);
    auto *nameItem = new QTableWidgetItem(name);
    nameItem->setData(Qt::UserRole, code);
    auto *textItem = new QTableWidgetItem(text);
    m_table->setItem(row, COL_CHECK, check);
    m_table->setItem(row, COL_NAME, nameItem);
    m_table->setItem(row, COL_TEXT, textItem);
}

void TWgtCmdList::clear()
{
    // blockSignals returns the earlier state, which is then restored, so a caller that had already
    // blocked the table keeps it blocked.
    const bool blocked = m_table->blockSignals(true);
    m_table->setRowCount(0);
    m_table->blockSignals(blocked);
}

void TWgtCmdList::removeRow(int row)
{
    // Out-of-range rows are ignored. The removal is not blocked, so a change of current item still
    // reaches slotSelectCmd.
    if (row >= 0 && row < m_table->rowCount())
        m_table->removeRow(row);
}

void TWgtCmdList::removeRows(const QVector<bool> &dropped)
{
    const int rows = m_table->rowCount();
    // A flag vector of a different length from the table, or one with no flag set, leaves the
    // table as it is.
    if (dropped.size() != rows || !dropped.contains(true))
        return;
    // The hidden flags and the current row are read before any item moves, because the compaction
    // and setRowCount change what the rows hold.
    QVector<bool> hidden(rows);
    for (int r = 0; r < rows; ++r)
        hidden[r] = m_table->isRowHidden(r);
    const int current = currentAfterRemoval(currentRow(), dropped, hidden);
    // The current column is kept, or column 0 when there was none.
    const int column = qMax(m_table->currentColumn(), 0);
    // Blocked until the function ends, so neither the moves nor setCurrentCell emit
    // currentItemChanged or itemChanged.
    const QSignalBlocker blocker(m_table);
    // The rows that stay move up over those that go, each once; the rows
    // left over at the end go in one removal.
    int to = 0;
    // Example: the flags [no, yes, no] keep row 0, delete row 1's items and move row 2's items up
    // to row 1. setRowCount(2) then removes the emptied last row.
    for (int from = 0; from < rows; ++from) {
        if (dropped.at(from)) {
            for (int col = 0; col < COL_COUNT; ++col)
                delete m_table->takeItem(from, col);
            continue;
        }
        if (from != to)
            for (int col = 0; col < COL_COUNT; ++col)
                m_table->setItem(to, col, m_table->takeItem(from, col));
        // Overwriting hidden in place reads no entry already written, because to never exceeds
        // from.
        hidden[to++] = hidden.at(from);
    }
    m_table->setRowCount(to);
    for (int r = 0; r < to; ++r)
        m_table->setRowHidden(r, hidden.at(r));
    if (current >= 0)
        m_table->setCurrentCell(current, column);
    else
        m_table->setCurrentItem(nullptr);
}

int TWgtCmdList::rowOfCmd(int id) const
{
    // The table lists its configuration's commands in the project's order:
    // the command's row there is its row here, unless an edit is under way.
    const int known = dataPrj.cmdRowInCfg(dataPrj.cfgIdOfCmd(id), id);
    // The row from the project's order is used only when it holds this id. Otherwise every row is
    // searched, the last first, so the last row holding a repeated id is found.
    if (known >= 0 && known < m_table->rowCount() && rowCmdId(known) == id)
        return known;
    for (int row = m_table->rowCount() - 1; row >= 0; --row)
        if (rowCmdId(row) == id)
            return row;
    return -1;
}

void TWgtCmdList::removeCmdRow(int id)
{
    const int row = rowOfCmd(id);
    if (row >= 0)
        m_table->removeRow(row);
}

void TWgtCmdList::setRowLook(int row, const QFont &font, const QColor *text)
{
    // Missing cells are skipped. A null colour leaves each cell's text colour as it is, which lets
    // clearHighlight and highlightRow keep red text.
    for (int col = COL_COUNT - 1; col >= 0; --col) {
        QTableWidgetItem *item = m_table->item(row, col);
        if (!item)
            continue;
        if (text)
            item->setForeground(*text);
        item->setFont(font);
    }
}

void TWgtCmdList::updateCmdRow(int id, const QString &code, const QString &name,
                               const QString &text, bool validDev, bool validParam, const QString &why)
{
    const int row = rowOfCmd(id);
    if (row >= 0)
        updateRow(row, code, name, text, validDev, validParam, why);
}

void TWgtCmdList::updateRow(int row, const QString &code, const QString &name, const QString &text,
                            bool validDev, bool validParam, const QString &why)
{
    setRowName(row, name);
    setRowCode(row, code);
    setRowText(row, text);
    const QTableWidgetItem *textItem = m_table->item(row, COL_TEXT);
    // The text cell's font is the base, so bold italic from highlightRow stays; only strike-out is
    // changed here, switched on when the device is invalid.
    QFont font = textItem ? textItem->font() : QFont();
    font.setStrikeOut(!validDev);
    // The text is red when either the device or the parameters are invalid, and the palette's
    // window-text colour otherwise.
    const QColor color = validDev && validParam
                             ? QApplication::palette().color(QPalette::WindowText)
                             : QColor(Qt::red);
    setRowLook(row, font, &color);
    // Every cell of the row gets the same tool tip.
    for (int col = COL_COUNT - 1; col >= 0; --col)
        if (QTableWidgetItem *item = m_table->item(row, col))
            item->setToolTip(why);
}

void TWgtCmdList::setCmdText(int id, const QString &text)
{
    const int row = rowOfCmd(id);
    if (row >= 0)
        setRowText(row, text);
}

void TWgtCmdList::setRowName(int row, const QString &name)
{
    if (QTableWidgetItem *item = m_table->item(row, COL_NAME))
        item->setText(name);
}

void TWgtCmdList::setRowText(int row, const QString &text)
{
    if (QTableWidgetItem *item = m_table->item(row, COL_TEXT))
        item->setText(text);
}

void TWgtCmdList::setRowCode(int row, const QString &code)
{
    // The code is kept in the name cell beside the display name; cmdColor looks it up there
    // through rowCode.
    if (QTableWidgetItem *item = m_table->item(row, COL_NAME))
        item->setData(Qt::UserRole, code);
}

void TWgtCmdList::setRowChecked(int row, bool checked)
{
    if (QTableWidgetItem *item = m_table->item(row, COL_CHECK))
        item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

void TWgtCmdList::setAllChecked(bool checked)
{
    for (int row = m_table->rowCount() - 1; row >= 0; --row)
        setRowChecked(row, checked);
}

// ---- Queries ------------------------------------------------------------------

int TWgtCmdList::rowCount() const
{
    return m_table->rowCount();
}

int TWgtCmdList::currentRow() const
{
    return m_table->currentRow();
}

int TWgtCmdList::rowCmdId(int row) const
{
    const QTableWidgetItem *item = m_table->item(row, COL_CHECK);
    // Gives -1 when the row has no check cell or is out of range, where QTableWidget::item gives
    // null.
    return item ? item->data(Qt::UserRole).toInt() : -1;
}

int TWgtCmdList::currentCmdId() const
{
    const int row = currentRow();
    return row < 0 ? -1 : rowCmdId(row);
}

QString TWgtCmdList::rowCode(int row) const
{
    const QTableWidgetItem *item = m_table->item(row, COL_NAME);
    return item ? item->data(Qt::UserRole).toString() : QString();
}

QString TWgtCmdList::currentCmdCode() const
{
    // With no current row, rowCode(-1) finds no item and gives an empty string.
    return rowCode(currentRow());
}

bool TWgtCmdList::isRowChecked(int row) const
{
    const QTableWidgetItem *item = m_table->item(row, COL_CHECK);
    return item && item->checkState() == Qt::Checked;
}

bool TWgtCmdList::hasFocus() const
{
    return m_table->hasFocus();
}

// ---- Current row --------------------------------------------------------------

void TWgtCmdList::selectFirstRow()
{
    // Setting the current cell emits currentItemChanged, so the first row's command is reported
    // through signalSelectCmd.
    m_table->setCurrentCell(0, 0);
}

void TWgtCmdList::setCurrentRow(int row)
{
    // A negative row is ignored; the current item is not cleared.
    if (row >= 0)
        m_table->setCurrentCell(row, 0);
}

void TWgtCmdList::moveCurrentRow(int direction)
{
    moveTableRow(m_table, direction);
}

void TWgtCmdList::setFocus()
{
    m_table->setFocus(Qt::OtherFocusReason);
}

// ---- Visibility, colours, highlight -------------------------------------------

void TWgtCmdList::hideUncheckedRows()
{
    // Does nothing outside the hide mode, and it never shows a row.
    if (!m_hideUnchecked)
        return;
    for (int row = m_table->rowCount() - 1; row >= 0; --row)
        if (!isRowChecked(row))
            m_table->hideRow(row);
}

void TWgtCmdList::hideUnchecked(bool hide)
{
    m_hideUnchecked = hide;
    for (int row = m_table->rowCount() - 1; row >= 0; --row) {
        if (!hide)
            m_table->showRow(row);
        else if (!isRowChecked(row))
            m_table->hideRow(row);
    }
    // With no current row, or an unchecked one, row 0 becomes current in either mode, whatever its
    // own state.
    const int row = currentRow();
    if (row < 0 || !isRowChecked(row))
        m_table->setCurrentCell(0, 0);
}

QColor TWgtCmdList::cmdColor(const QString &code)
{
    // Falls back to the palette's base colour when no enabled entry matches.
    QColor color = QApplication::palette().color(QPalette::Base);
    for (const CmdColor &entry : colorTable) {
        // The first enabled entry whose code equals the given one wins.
        if (entry.enabled && code == QLatin1String(entry.code)) {
            color = entry.color;
            break;
        }
    }
    return color;
}

void TWgtCmdList::applyRowColors()
{
    // Each call recolours every row, so it must follow applyColorSettings for new settings to
    // appear.
    for (int row = m_table->rowCount() - 1; row >= 0; --row) {
        const QColor color = cmdColor(rowCode(row));
        for (int col = COL_COUNT - 1; col >= 0; --col)
            if (QTableWidgetItem *item = m_table->item(row, col))
                item->setBackground(color);
    }
}

void TWgtCmdList::applyColorSettings()
{
    for (int i = 0; i < CMD_COLOR_COUNT; ++i) {
        // Only the shared table changes; the rows keep their backgrounds until applyRowColors
        // runs.
        colorTable[i].enabled = appData.*(colorSources[i].enabled);
        colorTable[i].color = appData.*(colorSources[i].color);
    }
}

const TWgtCmdList::CmdColor *TWgtCmdList::cmdListColors()
{
    return colorTable.data();
}

void TWgtCmdList::clearHighlight()
{
    for (int row = m_table->rowCount() - 1; row >= 0; --row) {
        const QTableWidgetItem *item = m_table->item(row, COL_TEXT);
        // Only weight and italic are reset, so strike-out from updateRow and the text colour stay.
        QFont font = item ? item->font() : QFont();
        font.setWeight(QFont::Normal);
        font.setItalic(false);
        setRowLook(row, font, nullptr);
    }
}

void TWgtCmdList::highlightRow(int row)
{
    // An out-of-range row, -1 included, leaves the current highlight as it is.
    if (row < 0 || row >= m_table->rowCount())
        return;
    // Clearing first keeps at most one row highlighted.
    clearHighlight();
    const QTableWidgetItem *item = m_table->item(row, COL_TEXT);
    QFont font = item ? item->font() : QFont();
    font.setWeight(QFont::Bold);
    font.setItalic(true);
    setRowLook(row, font, nullptr);
}

QPoint TWgtCmdList::mapToGlobal(const QPoint &pos) const
{
    // Maps through the viewport, the coordinate space in which the table reports context-menu
    // positions.
    return m_table->viewport()->mapToGlobal(pos);
}

QTableWidget *TWgtCmdList::table() const
{
    return m_table;
}

// ---- Slots ----------------------------------------------------------------------

void TWgtCmdList::slotSelectCmd(QTableWidgetItem *current)
{
    // current is null when the table loses its current item, as when it is emptied. A row without
    // a check cell has no id to report.
    if (!current || !m_table->item(current->row(), COL_CHECK))
        return;
    emit signalSelectCmd(rowCmdId(current->row()));
}

void TWgtCmdList::slotSelectCmdClick(QTableWidgetItem *item)
{
    // Clicking the row that is already current emits no currentItemChanged; signalClikedCmd still
    // reports that click.
    m_table->setCurrentItem(item);
    emit signalClikedCmd();
}

void TWgtCmdList::slotEnabledCmd(QTableWidgetItem *item)
{
    // itemChanged fires for any data change of the check cell, including font, colour and tool
    // tip, so the receiver can get a check state that did not change. An item taken out of the
    // table has no tableWidget.
    if (!item || !item->tableWidget() || item->column() != COL_CHECK)
        return;
    emit signalEnabledCmd(rowCmdId(item->row()), isRowChecked(item->row()));
}
