/*
 * Builds the parameter forms of the programmer supply commands: one with Vcc, Icc and over-current
 * protection, one with Vpp, Ipp and protection, and one with Vpp alone. Each edit comes from
 * supplyEdit, with its range clamped to what the command's field can carry, and is tagged with its
 * parameter key. Whenever a widget changes, supplyRecord turns the edits back into a record. The
 * two forms with a current store their starting record with showParams and pass later records to
 * emitEdited, while the Vpp form emits its record straight through signalChangedCmdParam.
 */
#include "gui/forms/TFormProgSupply.h"

#include "core/TLang.h"
#include "core/consts.h"
#include "devices/field_labels.h"
#include "gui/forms/form_device.h"
#include "gui/forms/form_numbers.h"
#include "gui/widgets/TWgtEditDoubleDef.h"
#include "gui/widgets/wgt_misc.h"
#include "misc/dev_misc.h"

#include <QCheckBox>
#include <QFormLayout>

#include <algorithm>

namespace {

constexpr int MSG_OCP_TIP = 366;

// The 'g' format keeps at most six significant digits and drops trailing zeros, so 25.50 prints as
// 25.5 in a range or default tip.
QString number(double value)
{
    return QString::number(value, 'g');
}

// What the requests carry: a voltage byte of 0.1 V, Icc in 32 bits and Ipp
// in 16 bits of microamperes. The edits never offer more.
constexpr double VOLTAGE_FIELD = 25.5;
// In the edits' units: 4294967295 microamperes, the largest 32-bit value, is 4294967.295 mA, just
// as 65535 microamperes below is 65.535 mA and 255 steps of 0.1 V above are 25.5 V.
constexpr double ICC_FIELD = 4294967.295;
constexpr double IPP_FIELD = 65.535;

using Unit = QString (*)(const QString &);

// A voltage (1 decimal, in volts) or current (3 decimals, in milliamperes)
// edit with its
// range, kept within what its field carries, and default. The range tip goes
// to the inner edit, or to the whole widget when the form has only this one
// edit.
TWgtEditDoubleDef *supplyEdit(double value, int decimals, Unit unit, double min, double max,
                              double byDefault, bool tipOnWidget, double field)
{
    // min is clamped first so that max can be clamped against it. With min -1, max 30 and a field
    // of 25.5 the edit offers 0..25.5; with min 5 and max 3 it offers 5..5.
    min = std::clamp(min, 0.0, field);
    max = std::clamp(max, min, field);
    auto *edit = new TWgtEditDoubleDef(value, decimals);
    edit->setRange(min, max);
    edit->setDefault(byDefault);
    // unit is applied to the whole "min..max" text, not to each bound separately.
    const QString range = unit(QStringLiteral("%1..%2").arg(number(min), number(max)));
    if (tipOnWidget)
        edit->setToolTip(range);
    else
        edit->setEditToolTip(range);
    edit->setDefaultToolTip(defaultTip(unit(number(byDefault))));
    return edit;
}

// The protection box is tagged with SUPPLY_OCP, so the form_numbers helpers can find it by key
// when the stored flag is damaged.
QCheckBox *ocpBox(bool ocp)
{
    auto *box = new QCheckBox;
    box->setToolTip(lang.text(MSG_OCP_TIP));
    box->setChecked(ocp);
    tagParamKey(box, SUPPLY_OCP);
    return box;
}

// The voltage is written as text with one decimal. Only when currentKey is given does the record
// also get the current with three decimals and the protection flag as 1 or 0, so a non-null
// currentKey needs current and ocp as well. Example: 5 V, 100 mA and a ticked box give "5.0",
// "100.000" and 1.
TData supplyRecord(int idCmd, const char *voltageKey, const TWgtEditDoubleDef *voltage,
                   const char *currentKey = nullptr, const TWgtEditDoubleDef *current = nullptr,
                   const QCheckBox *ocp = nullptr)
{
    TData data;
    data.insert(QLatin1String(REC_ID_CMD), idCmd);
    data.insert(QLatin1String(voltageKey), QString::number(voltage->value(), 'f', 1));
    if (currentKey) {
        data.insert(QLatin1String(currentKey), QString::number(current->value(), 'f', 3));
        data.insert(QLatin1String(SUPPLY_OCP), ocp->isChecked() ? 1 : 0);
    }
    return data;
}

// The rows of a voltage, current and protection form, and its connections,
// made last so that building the form emits nothing.
template <class Form>
void layOutWithCurrent(Form *form, QFormLayout *layout, TWgtEditDoubleDef *voltage, int voltageLabel,
                       TWgtEditDoubleDef *current, int currentLabel, QCheckBox *ocp)
{
    layout->addRow(lang.text(voltageLabel), voltage);
    layout->addRow(lang.text(currentLabel), current);
    layout->addRow(lang.text(fieldlabel::OCP), ocp);
    // A change in any of the three widgets leads to the same slotChanged, which rebuilds the whole
    // record.
    QObject::connect(voltage, &TWgtEditDoubleDef::valueChanged, form, &Form::slotChanged);
    QObject::connect(current, &TWgtEditDoubleDef::valueChanged, form, &Form::slotChanged);
    QObject::connect(ocp, &QCheckBox::stateChanged, form, &Form::slotChanged);
}

} // namespace

// ---- Vcc, Icc, OCP ------------------------------------------------------------

TFormProgSetVICC::TFormProgSetVICC(int idCmd, double vcc, double icc, bool ocp, double vccMin,
                                   double vccMax, double vccDefault, double iccMin, double iccMax,
                                   double iccDefault, QWidget *parent)
    : QWidget(parent), m_idCmd(idCmd),
      m_layout(nullptr),
      m_voltage(supplyEdit(vcc, 1, voltsText, vccMin, vccMax, vccDefault, false, VOLTAGE_FIELD)),
      m_current(supplyEdit(icc, 3, milliamperesText, iccMin, iccMax, iccDefault, false, ICC_FIELD)),
      m_ocp(ocpBox(ocp))
{
    m_layout = createFormRows(this);
    tagParamKey(m_voltage, SUPPLY_VCC);
    tagParamKey(m_current, SUPPLY_ICC);
    layOutWithCurrent(this, m_layout, m_voltage, fieldlabel::VCC, m_current, fieldlabel::ICC, m_ocp);
    // Stores the starting record in the form's shownParams property, the baseline that
    // editedParams compares later records with.
    showParams(this, supplyRecord(m_idCmd, SUPPLY_VCC, m_voltage, SUPPLY_ICC, m_current, m_ocp));
}

TFormProgSetVICC::~TFormProgSetVICC()
{
    // The edits and the box are deleted first, then the row layout that createFormRows made for
    // this form.
    delete m_voltage;
    delete m_current;
    delete m_ocp;
    delete m_layout;
}

void TFormProgSetVICC::slotChanged()
{
    // The record is rebuilt from all three widgets on every change, not only from the one that
    // moved.
    emitEdited(this, supplyRecord(m_idCmd, SUPPLY_VCC, m_voltage, SUPPLY_ICC, m_current, m_ocp));
}

// ---- Vpp, Ipp, OCP ------------------------------------------------------------

TFormProgSetVIPP::TFormProgSetVIPP(int idCmd, double vpp, double ipp, bool ocp, double vppMin,
                                   double vppMax, double vppDefault, double ippMin, double ippMax,
                                   double ippDefault, QWidget *parent)
    : QWidget(parent), m_idCmd(idCmd),
      m_layout(nullptr),
      m_voltage(supplyEdit(vpp, 1, voltsText, vppMin, vppMax, vppDefault, false, VOLTAGE_FIELD)),
      m_current(supplyEdit(ipp, 3, milliamperesText, ippMin, ippMax, ippDefault, false, IPP_FIELD)),
      m_ocp(ocpBox(ocp))
{
    m_layout = createFormRows(this);
    tagParamKey(m_voltage, SUPPLY_VPP);
    tagParamKey(m_current, SUPPLY_IPP);
    layOutWithCurrent(this, m_layout, m_voltage, fieldlabel::VPP, m_current, fieldlabel::IPP, m_ocp);
    showParams(this, supplyRecord(m_idCmd, SUPPLY_VPP, m_voltage, SUPPLY_IPP, m_current, m_ocp));
}

TFormProgSetVIPP::~TFormProgSetVIPP()
{
    delete m_voltage;
    delete m_current;
    delete m_ocp;
    delete m_layout;
}

void TFormProgSetVIPP::slotChanged()
{
    // Same record shape as the Vcc form, but under the Vpp and Ipp keys.
    emitEdited(this, supplyRecord(m_idCmd, SUPPLY_VPP, m_voltage, SUPPLY_IPP, m_current, m_ocp));
}

// ---- Vpp alone ------------------------------------------------------------------

TFormProgSetVPP::TFormProgSetVPP(int idCmd, double vpp, double vppMin, double vppMax,
                                 double vppDefault, QWidget *parent)
    : QWidget(parent), m_idCmd(idCmd),
      m_layout(nullptr),
      m_voltage(supplyEdit(vpp, 1, voltsText, vppMin, vppMax, vppDefault, true, VOLTAGE_FIELD))
{
    m_layout = createFormRows(this);
    tagParamKey(m_voltage, SUPPLY_VPP);
    m_layout->addRow(lang.text(fieldlabel::VPP), m_voltage);
    // Connected only after the row is added, so building the form triggers no slot.
    connect(m_voltage, &TWgtEditDoubleDef::valueChanged, this, &TFormProgSetVPP::slotChanged);
}

TFormProgSetVPP::~TFormProgSetVPP()
{
    delete m_voltage;
    delete m_layout;
}

void TFormProgSetVPP::slotChanged()
{
    // Emits only the id and Vpp, directly on every change; this form stores no shownParams
    // baseline.
    emit signalChangedCmdParam(supplyRecord(m_idCmd, SUPPLY_VPP, m_voltage));
}
