/*
 * Builds two one-row parameter forms: a reset duration in milliseconds (TFormProgReset) and a
 * supply voltage in volts (TFormProgSetVCC). Each clamps its limits, then sets up its editor's
 * range, default and tool tips. On every value change, each emits the command id with the editor's
 * current value under its own key.
 */
#include "gui/forms/TFormProgReset.h"

#include "core/TLang.h"
#include "core/consts.h"
#include "devices/field_labels.h"
#include "gui/forms/form_device.h"
#include "gui/forms/form_numbers.h"
#include "gui/widgets/TWgtEditDec2Def.h"
#include "gui/widgets/TWgtEditDoubleDef.h"
#include "gui/widgets/wgt_misc.h"
#include "misc/dev_misc.h"

#include <QFormLayout>

#include <algorithm>

namespace {

QFormLayout *oneRow(QWidget *form, const QString &label, QWidget *edit)
{
    // Creates the form's rows layout with a single labelled row.
    QFormLayout *layout = createFormRows(form);
    layout->addRow(label, edit);
    return layout;
}

} // namespace

TFormProgReset::TFormProgReset(int idCmd, int duration, int durationMin, int durationMax,
                               int durationDefault, QWidget *parent)
    : QWidget(parent), m_idCmd(idCmd)
{
    // The lowest magnitude is at least 1, and the highest is at least the lowest. For example,
    // limits 0 and 500 give 1 and 500 when maxDurationMagnitude is at least 500.
    const int lowest = std::clamp(durationMin, 1, maxDurationMagnitude);
    const int highest = std::clamp(durationMax, lowest, maxDurationMagnitude);
    m_edit = new TWgtEditDec2Def(duration);
    // Two mirrored ranges accept negative and positive durations but leave out zero.
    m_edit->addRange(-highest, -lowest);
    m_edit->addRange(lowest, highest);
    m_edit->setDefault(durationDefault);
    m_edit->setMagnitudeStep(true);
    m_edit->setEditToolTip(millisecondsText(
        QStringLiteral("%1..%2, %3..%4").arg(-lowest).arg(-highest).arg(lowest).arg(highest)));
    m_edit->setDefaultToolTip(defaultTip(millisecondsText(QString::number(durationDefault))));
    tagParamKey(m_edit, RESET_DURATION);
    m_layout = oneRow(this, lang.text(fieldlabel::RESET), m_edit);
    connect(m_edit, &TWgtEditDec2Def::valueChanged, this, &TFormProgReset::slotChanged);
}

void TFormProgReset::slotChanged()
{
    emit signalChangedCmdParam({{QLatin1String(REC_ID_CMD), m_idCmd},
                                {QLatin1String(RESET_DURATION), m_edit->value()}});
}

TFormProgSetVCC::TFormProgSetVCC(int idCmd, double vcc, double vccMin, double vccMax,
                                 double vccDefault, QWidget *parent)
    : QWidget(parent), m_idCmd(idCmd)
{
    // The voltage range starts no lower than 0.0, and its top is at least its bottom.
    const double lowest = std::clamp(vccMin, 0.0, maxVoltage);
    const double highest = std::clamp(vccMax, lowest, maxVoltage);
    m_edit = new TWgtEditDoubleDef(vcc, 1);
    m_edit->setRange(lowest, highest);
    m_edit->setDefault(vccDefault);
    m_edit->setEditToolTip(
        voltsText(QStringLiteral("%1..%2").arg(QString::number(lowest, 'g', 6), QString::number(highest, 'g', 6))));
    m_edit->setDefaultToolTip(defaultTip(voltsText(QString::number(vccDefault, 'g', 6))));
    tagParamKey(m_edit, SUPPLY_VCC);
    m_layout = oneRow(this, lang.text(fieldlabel::VCC), m_edit);
    connect(m_edit, &TWgtEditDoubleDef::valueChanged, this, &TFormProgSetVCC::slotChanged);
}

void TFormProgSetVCC::slotChanged()
{
    emit signalChangedCmdParam({{QLatin1String(REC_ID_CMD), m_idCmd},
                                {QLatin1String(SUPPLY_VCC), QString::number(m_edit->value(), 'f', 1)}});
}
