/*
 * Builds the parameter forms of the tool commands and turns each user change into a record for
 * signalChangedCmdParam that always carries the command's REC_ID_CMD. Counter, programmer choice
 * and CRC store their starting values with showParams and send later records through emitEdited;
 * delay, execute, jump and process emit their records directly. Widgets that edit a stored key are
 * tagged with tagParamKey so that damaged values can be marked on them. Project and programmer
 * data come from the shared dataPrj and appData objects. Each form connects its signals only after
 * filling its widgets, so filling them triggers none of the forms' slots.
 */
#include "gui/forms/TFormTools.h"

#include "core/TAppData.h"
#include "core/TCmdCode.h"
#include "core/TLang.h"
#include "core/consts.h"
#include "core/helpers.h"
#include "data/TDataCfg.h"
#include "data/TDataCmd.h"
#include "data/TDataPrj.h"
#include "devices/field_labels.h"
#include "devices/param_schema.h"
#include "formats/TFormat.h"
#include "gui/forms/TFormDevRWV.h"
#include "gui/forms/form_numbers.h"
#include "gui/forms/port_list.h"
#include "gui/widgets/TComboBox.h"
#include "gui/widgets/TWgtEditDecDef.h"
#include "gui/widgets/TWgtEditFileName.h"
#include "gui/widgets/TWgtEditHexDec.h"
#include "gui/widgets/TWgtEditHexDec64.h"
#include "gui/widgets/TWgtLabelComboBox.h"
#include "gui/widgets/TWgtLine.h"
#include "gui/widgets/wgt_misc.h"
#include "misc/dev_misc.h"
#include "link/TSerialPort.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <functional>
#include <limits>

namespace {

// A port box that has the ports asked anew as its list opens.
class TPortComboBox : public TComboBox
{
public:
    std::function<void()> beforePopup;

    void showPopup() override
    {
        // When set, the hook runs just before the list opens, so the items shown are up to date at
        // that moment.
        if (beforePopup)
            beforePopup();
        TComboBox::showPopup();
    }
};

// The project's configurations as the items of a list, in one go. The list
// is as wide as its form lets it be, not as its longest name: measuring
// every name of a large project would hold the window each time a jump or
// an execute is chosen.
void fillCfgNames(QComboBox *box)
{
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(16);
    box->addItems(dataPrj.cfgNames());
}

// A form layout placed directly on the form, without margins, using the given spacing and with
// labels aligned right; the forms below pass 2 or 5.
QFormLayout *formLayout(QWidget *form, int spacing)
{
    auto *layout = new QFormLayout(form);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    layout->setLabelAlignment(Qt::AlignRight);
    return layout;
}

// unit: the values' text with their unit (none: the value alone).
TWgtEditDecDef *numberEdit(int value, int min, int max, int byDefault,
                           QString (*unit)(const QString &) = nullptr)
{
    const auto withUnit = [unit](const QString &text) { return unit ? unit(text) : text; };
    auto *edit = new TWgtEditDecDef(value);
    edit->setRange(min, max);
    edit->setDefault(byDefault);
    // Example: min 0, max 2147483647 with millisecondsText gives the delay edit's range tip; the
    // default tip is built the same way from byDefault.
    edit->setEditToolTip(withUnit(QStringLiteral("%1..%2").arg(min).arg(max)));
    edit->setDefaultToolTip(defaultTip(withUnit(QString::number(byDefault))));
    return edit;
}

constexpr int int32Max = std::numeric_limits<int>::max();
constexpr int int32Min = std::numeric_limits<int>::min();

} // namespace

// ---- counter ------------------------------------------------------------------

TFormToolsCounter::TFormToolsCounter(int idCmd, int value, int limit, int delta, QWidget *parent)
    : QWidget(parent), m_idCmd(idCmd), m_limit(limit), m_delta(delta)
{
    // The count and the limit cannot go below 0, while the step spans the whole int range so it
    // can also count down; the defaults are 0, 10 and 1.
    m_value = numberEdit(value, 0, int32Max, 0);
    m_limitEdit = numberEdit(limit, 0, int32Max, 10);
    m_deltaEdit = numberEdit(delta, int32Min, int32Max, 1);
    tagParamKey(m_value, COUNTER_VALUE);
    tagParamKey(m_limitEdit, COUNTER_LIMIT);
    tagParamKey(m_deltaEdit, COUNTER_DELTA);
    QFormLayout *layout = formLayout(this, 2);
    layout->addRow(lang.text(fieldlabel::VALUE), m_value);
    layout->addRow(lang.text(fieldlabel::LIMIT), m_limitEdit);
    layout->addRow(lang.text(fieldlabel::COUNTER_STEP), m_deltaEdit);
    connect(m_value, &TWgtEditDecDef::valueChanged, this, &TFormToolsCounter::slotChanged);
    // Limit and step have slots of their own because their values are cached in m_limit and
    // m_delta, which shown() reads instead of the edits.
    connect(m_limitEdit, &TWgtEditDecDef::valueChanged, this, &TFormToolsCounter::slotLimitChanged);
    connect(m_deltaEdit, &TWgtEditDecDef::valueChanged, this, &TFormToolsCounter::slotDeltaChanged);
    // Stores the starting values as the baseline that later records are compared with.
    showParams(this, shown());
}

void TFormToolsCounter::setValue(int value)
{
    m_value->setValue(value);
}

QWidget *TFormToolsCounter::valueEdit() const
{
    return m_value;
}

void TFormToolsCounter::slotLimitChanged()
{
    // Refreshes the cache before the record is built, so slotChanged sends the new limit.
    m_limit = m_limitEdit->value();
    slotChanged();
}

void TFormToolsCounter::slotDeltaChanged()
{
    m_delta = m_deltaEdit->value();
    slotChanged();
}

TData TFormToolsCounter::shown() const
{
    // The count is read live from its edit, while limit and step come from the cached values that
    // only their slots refresh.
    return {{QLatin1String(REC_ID_CMD), m_idCmd},
            {QLatin1String(COUNTER_VALUE), m_value->value()},
            {QLatin1String(COUNTER_LIMIT), m_limit},
            {QLatin1String(COUNTER_DELTA), m_delta}};
}

// The count shown follows the run at most once a frame: an edit of the
// limit or the step stores that alone, never a count the run has passed.
void TFormToolsCounter::slotChanged()
{
    emitEdited(this, shown());
}

// ---- delay --------------------------------------------------------------------

TFormToolsDelay::TFormToolsDelay(int idCmd, int value, int defaultValue, QWidget *parent)
    : QWidget(parent), m_idCmd(idCmd)
{
    // The range is 0..int32Max milliseconds, and the default offered comes from the caller.
    m_value = numberEdit(value, 0, int32Max, defaultValue, &millisecondsText);
    tagParamKey(m_value, DELAY_VALUE);
    // The layout is not kept, since formLayout parents it to this form.
    formLayout(this, 2)->addRow(lang.text(fieldlabel::DELAY), m_value);
    connect(m_value, &TWgtEditDecDef::valueChanged, this, &TFormToolsDelay::slotChanged);
}

void TFormToolsDelay::slotChanged()
{
    // Emits the whole record on every change; this form stores no baseline.
    emit signalChangedCmdParam({{QLatin1String(REC_ID_CMD), m_idCmd},
                                {QLatin1String(DELAY_VALUE), m_value->value()}});
}

// ---- execute ------------------------------------------------------------------

TFormToolsExecute::TFormToolsExecute(const TData &command, QWidget *parent) : QWidget(parent)
{
    m_idCmd = schema::cmdId(command);
    // The stored target is the configuration id held under EXECUTE_CFG in the command record.
    const int target = schema::target(command, EXECUTE_CFG);
    m_cfg = new TComboBox;
    m_cfg->setToolTip(lang.text(320));
    m_cfg->setMaxVisibleItems(10);
    fillCfgNames(m_cfg);
    // dataPrj.cfgIndexById maps the stored id to a row of the list that fillCfgNames just filled.
    m_cfg->setCurrentIndex(dataPrj.cfgIndexById(target));
    tagParamKey(m_cfg, EXECUTE_CFG);
    formLayout(this, 2)->addRow(lang.text(fieldlabel::CONFIGURATION), m_cfg);
    // Connected after the current row is set, so the initial selection emits nothing.
    connect(m_cfg, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TFormToolsExecute::slotChanged);
}

void TFormToolsExecute::slotChanged()
{
    // No current item stores nothing: the stored target stays.
    if (m_cfg->currentIndex() < 0)
        return;
    // dataPrj.cfgIdAt maps the row back to a configuration id for the record.
    emit signalChangedCmdParam({{QLatin1String(REC_ID_CMD), m_idCmd},
                                {QLatin1String(EXECUTE_CFG), dataPrj.cfgIdAt(m_cfg->currentIndex())}});
}

// ---- jamp ---------------------------------------------------------------------

TFormToolsJamp::TFormToolsJamp(int idCmd, int toCmd, QWidget *parent)
    : QWidget(parent), m_idCmd(idCmd), m_cfgShown(dataPrj.cfgIdOfCmd(toCmd)), m_target(toCmd)
{
    m_cfgBox = new TComboBox;
    m_cfgBox->setMaxVisibleItems(10);
    m_cmdBox = new TComboBox;
    m_cmdBox->setMaxVisibleItems(10);
    // Both boxes carry the one key JAMP_TO_CMD, so a damaged target is marked on both of them.
    tagParamKey(m_cfgBox, JAMP_TO_CMD);
    tagParamKey(m_cmdBox, JAMP_TO_CMD);
    QFormLayout *layout = formLayout(this, 2);
    layout->addRow(lang.text(fieldlabel::JUMP_CONFIGURATION), m_cfgBox);
    layout->addRow(lang.text(fieldlabel::JUMP_COMMAND), m_cmdBox);
    // fillConfigs runs first. fillCommands then lists the commands of m_cfgShown, which the
    // constructor took from the configuration that holds toCmd.
    fillConfigs();
    fillCommands();
    connect(m_cfgBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TFormToolsJamp::slotChangedCfg);
    connect(m_cmdBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TFormToolsJamp::slotChangedCmd);
}

void TFormToolsJamp::fillConfigs()
{
    // Row i of the box is taken to be configuration m_cfgIds[i]. The ids come from cfgList and the
    // names from cfgNames in the same refill, so the two must come in the same order.
    m_cfgIds.clear();
    m_cfgBox->clear();
    for (const TDataCfg *cfg : dataPrj.cfgList())
        m_cfgIds << cfg->id();
    fillCfgNames(m_cfgBox);
    // indexOf gives -1 when m_cfgShown is not in the project, which leaves no row current.
    m_cfgBox->setCurrentIndex(m_cfgIds.indexOf(m_cfgShown));
}

void TFormToolsJamp::fillCommands()
{
    m_cmdIds.clear();
    m_cmdBox->clear();
    // current stays -1 when m_target is not among this configuration's commands. Example: ids 7, 9
    // and 12 with target 9 give row 1.
    int current = -1;
    for (const TDataCmd *cmd : dataPrj.cmdsOfCfg(m_cfgShown)) {
        if (cmd->id() == m_target)
            current = m_cmdIds.size();
        m_cmdIds << cmd->id();
        // Each row shows the command's code name, and m_cmdIds keeps the matching ids by position.
        m_cmdBox->addItem(cmdCode.name(cmd->cmd()));
    }
    m_cmdBox->setCurrentIndex(current);
}

void TFormToolsJamp::slotChangedCfg()
{
    const int index = m_cfgBox->currentIndex();
    if (index < 0 || index >= m_cfgIds.size())
        return;
    // The command box is muted while it is refilled and set to row 0; otherwise slotChangedCmd
    // would run and emit a second record. blockSignals returns the earlier state, which is
    // restored at the end.
    const bool blocked = m_cmdBox->blockSignals(true);
    m_cfgShown = m_cfgIds.at(index);
    fillCommands();
    // Choosing a configuration jumps at once to its first command. A configuration with no
    // commands leaves the box empty, m_target unchanged and nothing emitted.
    if (!m_cmdIds.isEmpty()) {
        m_target = m_cmdIds.first();
        m_cmdBox->setCurrentIndex(0);
        emit signalChangedCmdParam({{QLatin1String(REC_ID_CMD), m_idCmd},
                                    {QLatin1String(JAMP_TO_CMD), m_target}});
    }
    m_cmdBox->blockSignals(blocked);
}

void TFormToolsJamp::slotChangedCmd()
{
    const int cfg = m_cfgBox->currentIndex();
    const int cmd = m_cmdBox->currentIndex();
    // Both boxes must have a current row that lies within its id list, which is not the case while
    // a box is empty.
    if (cfg < 0 || cfg >= m_cfgIds.size() || cmd < 0 || cmd >= m_cmdIds.size())
        return;
    // m_cfgShown is updated as well, so it keeps naming the configuration of the target.
    m_cfgShown = m_cfgIds.at(cfg);
    m_target = m_cmdIds.at(cmd);
    emit signalChangedCmdParam({{QLatin1String(REC_ID_CMD), m_idCmd},
                                {QLatin1String(JAMP_TO_CMD), m_target}});
}

// ---- process ------------------------------------------------------------------

TFormToolsProcess::TFormToolsProcess(int idCmd, const QString &basePath, const QString &fileName,
                                     QWidget *parent)
    : QWidget(parent), m_idCmd(idCmd)
{
    m_file = new TWgtEditFileName(lang.text(fieldlabel::PROGRAM), fileName);
    m_file->setEditToolTip(lang.text(329));
    m_file->setButtonToolTip(lang.text(330));
    m_file->setFileDialog(lang.text(331), QStringLiteral("%1 (*.*)").arg(lang.text(332)), QString());
    m_file->setBasePath(basePath);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_file);
    // The stretch keeps the file edit at the top of the form.
    layout->addStretch(1);
    connect(m_file, &TWgtEditFileName::signalChanged, this, &TFormToolsProcess::slotChanged);
}

void TFormToolsProcess::slotChanged(const QString &file)
{
    // The file name carried by signalChanged is stored under PROCESS_FILE as given.
    emit signalChangedCmdParam({{QLatin1String(REC_ID_CMD), m_idCmd},
                                {QLatin1String(PROCESS_FILE), file}});
}

// ---- set_prog -----------------------------------------------------------------

TFormToolsSetProg::TFormToolsSetProg(const TData &command, QWidget *parent) : QWidget(parent)
{
    m_idCmd = schema::cmdId(command);
    const QString prog = schema::text(command, SET_PROG_PROG);
    m_altEnabled = schema::flag(command, SET_PROG_ALT_ENABLED);
    m_altPort = schema::text(command, SET_PROG_ALT_PORT);

    m_prog = new TComboBox;
    m_prog->setToolTip(lang.text(315));
    m_prog->setMaxVisibleItems(10);
    int current = -1;
    // Only programmers whose mark is set are listed, so current counts listed rows, not i.
    // Example: names A (unmarked), B and C with C stored give row 1.
    const TProgName names = appData.progLists().names;
    for (int i = 0; i < names.count(); ++i) {
        const QString name = names.at(i);
        const TProgNameItem item = names.find(name);
        if (!item.mark)
            continue;
        if (name == prog)
            current = m_prog->count();
        // Each row reads "name: port, type", and shown() recovers the name as the text before the
        // first colon.
        m_prog->addItem(QStringLiteral("%1: %2, %3").arg(name, item.port, item.type));
    }
    m_prog->setCurrentIndex(current);

    auto *port = new TPortComboBox;
    // When the list opens, the ports are asked for anew and the port now shown is kept by its
    // name. The lambda reads m_port only when it is called, which is after the assignment below.
    port->beforePopup = [this] { fillPorts(portlist::refresh(), TSerialPort::portNameOf(m_port->currentText())); };
    m_port = port;
    m_port->setToolTip(lang.text(317));
    m_port->setMaxVisibleItems(10);
    // The first fill uses the ports already known and shows the stored alternative port.
    fillPorts(portlist::ports(), m_altPort);
    // fillPorts appends a stored port that is missing, so the box is empty only when there are no
    // ports and no stored port name; then the option cannot be turned on.
    const bool available = m_port->count() > 0;

    m_alt = new QCheckBox;
    m_alt->setToolTip(lang.text(316));
    // A stored choice is shown ticked only when there is a port to use.
    m_alt->setChecked(m_altEnabled && available);
    m_alt->setEnabled(available);
    tagParamKey(m_alt, SET_PROG_ALT_ENABLED);
    // The port box is usable only while the option is ticked, and slotChanged keeps this so on
    // every change.
    m_port->setEnabled(m_alt->isChecked());

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    row->addWidget(m_alt);
    row->addWidget(m_port);
    row->addStretch(1);
    QFormLayout *layout = formLayout(this, 5);
    layout->addRow(lang.text(fieldlabel::PROGRAMMER), m_prog);
    layout->addRow(lang.text(fieldlabel::OTHER_PORT), row);

    connect(m_prog, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TFormToolsSetProg::slotChanged);
    // Only the user's own changes to the checkbox or the port set m_portTouched; a change of
    // programmer alone keeps the stored port choice.
    connect(m_alt, &QCheckBox::stateChanged, this, [this] {
        m_portTouched = true;
        slotChanged();
    });
    connect(m_port, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this] {
        m_portTouched = true;
        slotChanged();
    });
    // Stores the starting values as the baseline that later records are compared with.
    showParams(this, shown());
}

void TFormToolsSetProg::fillPorts(QStringList ports, const QString &shown)
{
    // The shown port is matched by its whole name; the stored one that is
    // not present now is shown as an entry of its own rather than replaced.
    int portIndex = -1;
    // The loop stops at the first port whose name equals shown.
    for (int i = 0; i < ports.size() && portIndex < 0; ++i)
        if (TSerialPort::portNameOf(ports.at(i)) == shown)
            portIndex = i;
    // Example: a stored port named X that is missing from ports is appended last and made current.
    // A missing port that is not the stored one falls back to row 0, or to -1 for an empty list.
    if (portIndex < 0 && !shown.isEmpty() && shown == m_altPort) {
        ports << m_altPort;
        portIndex = ports.size() - 1;
    }
    // The blocker keeps the refill from reaching the handlers connected in the constructor, so a
    // refill neither marks the port touched nor emits a record. It lasts until the function
    // returns, which is why the box's slotChanged is called directly below.
    const QSignalBlocker blocker(m_port);
    m_port->clear();
    m_port->addItems(ports);
    m_port->setCurrentIndex(portIndex >= 0 ? portIndex : (ports.isEmpty() ? -1 : 0));
    m_port->slotChanged();
}

void TFormToolsSetProg::slotChanged()
{
    const bool blocked = m_port->blockSignals(true);
    m_port->setEnabled(m_alt->isChecked());
    m_port->blockSignals(blocked);
    // Until the port is touched, the record carries the stored m_altEnabled and m_altPort even if
    // the box shows another port, such as row 0 after a fallback.
    if (m_portTouched) {
        m_altEnabled = m_alt->isChecked();
        m_altPort = TSerialPort::portNameOf(m_port->currentText());
    }
    emitEdited(this, shown());
}

TData TFormToolsSetProg::shown() const
{
    TData data{{QLatin1String(REC_ID_CMD), m_idCmd},
               {QLatin1String(SET_PROG_ALT_ENABLED), m_altEnabled},
               {QLatin1String(SET_PROG_ALT_PORT), m_altPort}};
    // While no programmer is current (the stored one is disabled or gone)
    // the stored name stays: every later command depends on it.
    if (m_prog->currentIndex() >= 0) {
        const QString text = m_prog->currentText();
        // Example: "name: port, type" gives "name"; a row with no colon is taken whole.
        const int colon = text.indexOf(QLatin1Char(':'));
        data.insert(QLatin1String(SET_PROG_PROG), colon < 0 ? text : text.left(colon));
    }
    return data;
}

// ---- calc_crc -----------------------------------------------------------------

TFormToolsCalcCRC::TFormToolsCalcCRC(int idCmd, const QStringList &crcNames, const QString &crcName,
                                     const QString &format, const QString &file, qint64 addr,
                                     qint64 count, quint8 fill, QWidget *parent)
    : QWidget(parent), m_idCmd(idCmd)
{
    m_crc = new TWgtLabelComboBox(lang.text(fieldlabel::ALGORITHM), crcNames, 1);
    m_crc->setFixedHeight(23);
    m_crc->selectText(crcName);
    auto *line = new TWgtLine(10);
    m_file = new TWgtEditFileName(lang.text(fieldlabel::CRC_DATA_FILE), file);
    m_file->setEditToolTip(lang.text(335));
    m_file->setButtonToolTip(lang.text(337));
    m_file->setFileDialog(lang.text(336),
                          dataFileFilter(), QString());
    m_file->setRequired(true);
    m_format = new TComboBox;
    m_format->setToolTip(lang.text(338));
    m_format->addItems(TFormat::formatList());
    // The stored format is upper-cased to find its entry in formatList, and shown() writes it back
    // lower-cased; an unknown format leaves no row current.
    m_format->setCurrentIndex(TFormat::formatList().indexOf(format.toUpper()));
    auto *fileRow = new QHBoxLayout;
    fileRow->setContentsMargins(0, 0, 0, 0);
    fileRow->setSpacing(2);
    fileRow->addWidget(m_file);
    fileRow->addWidget(m_format);
    m_addr = new TWgtEditHexDec64(addr);
    // Address and count take the bound of the format that is current at this point, and the fill
    // value is one byte, 0..255.
    m_addr->setRange(0, maxFileAddr());
    m_count = new TWgtEditHexDec64(count);
    m_count->setRange(0, maxFileAddr());
    m_fill = new TWgtEditHexDec(fill);
    m_fill->setRange(0, 255);
    tagParamKey(m_addr, CRC_ADDR);
    tagParamKey(m_count, CRC_COUNT);
    tagParamKey(m_fill, CRC_FILL);
    auto *rows = new QFormLayout;
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(2);
    rows->setLabelAlignment(Qt::AlignRight);
    rows->addRow(lang.text(fieldlabel::CRC_ADDRESS), m_addr);
    rows->addRow(lang.text(fieldlabel::CRC_BYTES), m_count);
    rows->addRow(lang.text(fieldlabel::CRC_FILL_BYTE), m_fill);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_crc);
    layout->addWidget(line);
    layout->addLayout(fileRow);
    layout->addLayout(rows);

    connect(m_crc, &TWgtLabelComboBox::signalChange, this, &TFormToolsCalcCRC::slotChanged);
    followFileName(m_file, m_format);
    connect(m_file, &TWgtEditFileName::signalChanged, this, &TFormToolsCalcCRC::slotChanged);
    connect(m_format, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TFormToolsCalcCRC::slotChanged);
    connect(m_addr, &TWgtEditHexDec64::valueChanged, this, &TFormToolsCalcCRC::slotChanged);
    connect(m_count, &TWgtEditHexDec64::valueChanged, this, &TFormToolsCalcCRC::slotChanged);
    connect(m_fill, &TWgtEditHexDec::valueChanged, this, &TFormToolsCalcCRC::slotChanged);
    // Stores the starting values as the baseline that later records are compared with.
    showParams(this, shown());
}

void TFormToolsCalcCRC::setDefault(qint64 addrDefault, qint64 countDefault, quint8 fillDefault)
{
    m_addr->setDefault(addrDefault);
    m_count->setDefault(countDefault);
    m_fill->setDefault(fillDefault);
}

void TFormToolsCalcCRC::setBasePath(const QString &path)
{
    m_file->setBasePath(path);
}

qint64 TFormToolsCalcCRC::maxFileAddr() const
{
    // The text is lower-cased before the search, so "BIN" also counts. Such formats allow any
    // qint64; all others stop at 0xFFFFFFFF, the largest 32-bit unsigned value.
    return m_format->currentText().toLower().contains(QLatin1String("bin"))
               ? std::numeric_limits<qint64>::max()
               : qint64(0xFFFFFFFF);
}

void TFormToolsCalcCRC::slotChanged()
{
    emitEdited(this, shown());
}

TData TFormToolsCalcCRC::shown() const
{
    // File, address, count and fill are always in the record; the algorithm and the format are
    // added only when their box has a current item.
    TData data{{QLatin1String(REC_ID_CMD), m_idCmd},
               {QLatin1String(CRC_FILE), m_file->fileName()},
               {QLatin1String(CRC_ADDR), m_addr->value()},
               {QLatin1String(CRC_COUNT), m_count->value()},
               {QLatin1String(CRC_FILL), m_fill->value()}};
    // A box without a current item (an algorithm not enabled, a format not
    // offered) leaves its key as stored.
    if (m_crc->currentIndex() >= 0)
        data.insert(QLatin1String(CRC_CRC_NAME), m_crc->currentText());
    if (m_format->currentIndex() >= 0)
        data.insert(QLatin1String(CRC_FORMAT), m_format->currentText().toLower());
    return data;
}
