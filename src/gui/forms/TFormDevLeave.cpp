/*
 * Edits the letters of the states in which each pin is left, one letter per pin, optionally with a
 * reset pulse whose duration carries the reset polarity as its sign. m_state is the shared string:
 * a pin box writes one letter of it, an all-pins button rewrites it whole, and each change emits
 * the form's values through shown(). The reset checkbox and duration edit are always built but
 * shown and reported only with withReset. Letter j, state name j, box item j and button j stand
 * for the same state.
 */
#include "gui/forms/TFormDevLeave.h"

#include "core/TAppData.h"
#include "core/TLang.h"
#include "core/consts.h"
#include "devices/field_labels.h"
#include "gui/forms/form_numbers.h"
#include "gui/widgets/TComboBox.h"
#include "gui/widgets/TWgtEditDecDef.h"
#include "gui/widgets/TWgtLine.h"
#include "gui/widgets/wgt_misc.h"
#include "misc/dev_misc.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The pin state a button of all pins sets.
const char STATE_LETTER[] = "stateLetter";

} // namespace

TFormDevLeave::TFormDevLeave(int idCmd, const QString &state, const QStringList &pinNames,
                             const QString &letters, const QStringList &stateNames,
                             bool withReset, bool reset, int duration, bool resetPolarity,
                             int durationMin, int durationMax, int durationDefault,
                             QWidget *parent)
    : QWidget(parent), m_idCmd(idCmd), m_state(state), m_withReset(withReset),
      m_sign(resetPolarity ? 1 : -1)
{
    // One letter per pin, whatever the caller passed.
    m_state = m_state.left(pinNames.size()).leftJustified(pinNames.size(), QLatin1Char('-'));

    // A pulse of 0 ms is no pulse, and more than 32767 ms would wrap to the
    // opposite polarity on the way to the programmer.
    const int lowest = std::clamp(durationMin, 1, maxDurationMagnitude);
    // Clamping against lowest keeps the range non-empty: min 0 and max 50000 give 1..32767, and a
    // max below the min leaves only lowest.
    const int highest = std::clamp(durationMax, lowest, maxDurationMagnitude);

    m_reset = new QCheckBox(lang.text(fieldlabel::RESET), this);
    m_reset->setChecked(reset);
    tagParamKey(m_reset, LEAVE_RESET);
    m_duration = new TWgtEditDecDef(duration, this);
    // With negative polarity the range is mirrored, 1..32767 becoming -32767..-1, so only
    // durations of the polarity's sign are in range.
    if (m_sign > 0)
        m_duration->setRange(lowest, highest);
    else
        m_duration->setRange(-highest, -lowest);
    m_duration->setDefault(durationDefault);
    m_duration->setMagnitudeStep(true);
    m_duration->setEditToolTip(millisecondsText(QStringLiteral("%1..%2").arg(m_sign * lowest).arg(m_sign * highest)));
    m_duration->setDefaultToolTip(defaultTip(millisecondsText(QString::number(m_sign * qAbs(durationDefault)))));
    m_duration->setEnabled(reset);
    tagParamKey(m_duration, LEAVE_DURATION);

    auto *resetRow = new QHBoxLayout;
    resetRow->setContentsMargins(0, 0, 0, 0);
    resetRow->setSpacing(3);
    resetRow->addWidget(m_reset);
    resetRow->addWidget(m_duration);
    auto *separator = new TWgtLine(10, this);

    const QFont mono(appData.fontMonoName, appData.fontMonoSize);
    auto *pinTable = new QFormLayout;
    pinTable->setContentsMargins(0, 0, 0, 0);
    pinTable->setSpacing(3);
    pinTable->setLabelAlignment(Qt::AlignRight);
    for (int i = 0; i < pinNames.size(); ++i) {
        auto *box = new TComboBox;
        box->setFont(mono);
        box->addItems(stateNames);
        // A letter not found in letters gives index -1, an empty box. It is set before the connect
        // below, so building emits nothing.
        box->setCurrentIndex(letters.indexOf(m_state.at(i)));
        pinTable->addRow(pinNames.at(i), box);
        connect(box, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                &TFormDevLeave::slotChangedState);
        m_pinBoxes.append(box);
    }
    auto *tableWidget = new QWidget;
    tableWidget->setLayout(pinTable);
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(tableWidget);

    auto *buttons = new QVBoxLayout;
    buttons->setAlignment(Qt::AlignTop);
    buttons->setContentsMargins(30, 0, 0, 0);
    buttons->setSpacing(3);
    for (int j = 0; j < letters.size(); ++j) {
        // slotSetStateAll finds j again from the button's place in m_allButtons and selects item j
        // in every box.
        auto *button = new QPushButton(lang.text(631).arg(letters.at(j)));
        button->setProperty(STATE_LETTER, letters.at(j));
        button->setFont(mono);
        button->setToolTip(stateNames.value(j));
        connect(button, &QPushButton::clicked, this, &TFormDevLeave::slotSetStateAll);
        buttons->addWidget(button);
        m_allButtons.append(button);
    }

    auto *lower = new QHBoxLayout;
    lower->setContentsMargins(0, 0, 0, 0);
    lower->setSpacing(0);
    lower->addWidget(scroll);
    lower->addLayout(buttons);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Without a reset, the row layout is deleted because it was never installed. Its widgets
    // belong to the form and are only hidden, and shown() leaves their values out.
    if (m_withReset) {
        layout->addLayout(resetRow);
        layout->addWidget(separator);
    } else {
        delete resetRow;
        m_reset->hide();
        m_duration->hide();
        separator->hide();
    }
    layout->addLayout(lower);

    // Connected last so the setChecked and duration set above emit no edit.
    connect(m_reset, &QCheckBox::stateChanged, this, &TFormDevLeave::slotChangedReset);
    connect(m_duration, &TWgtEditDecDef::valueChanged, this, &TFormDevLeave::slotChangedReset);
    showParams(this, shown());
}

TData TFormDevLeave::shown() const
{
    TData data{{QLatin1String(REC_ID_CMD), m_idCmd}, {QLatin1String(LEAVE_STATE), m_state}};
    if (m_withReset) {
        data.insert(QLatin1String(LEAVE_RESET), m_reset->isChecked());
        data.insert(QLatin1String(LEAVE_DURATION), m_duration->value());
    }
    return data;
}

void TFormDevLeave::slotChangedState()
{
    auto *box = qobject_cast<TComboBox *>(sender());
    const int p = m_pinBoxes.indexOf(box);
    if (p < 0)
        return;
    // Drops any colour set on the box.
    box->setPalette(QApplication::palette());
    const QString text = box->currentText();
    // The first character of the chosen item's text becomes the pin's letter; an empty text leaves
    // the letter as it was.
    if (!text.isEmpty())
        m_state[p] = text.at(0);
    emitEdited(this, shown());
}

void TFormDevLeave::slotSetStateAll()
{
    const int j = m_allButtons.indexOf(qobject_cast<QPushButton *>(sender()));
    if (j < 0)
        return;
    const QChar letter = m_allButtons.at(j)->property(STATE_LETTER).toChar();
    m_state = QString(m_pinBoxes.size(), letter);
    for (TComboBox *box : qAsConst(m_pinBoxes)) {
        // Signals are held so that no box runs slotChangedState; one edit is emitted after all the
        // boxes change.
        const bool blocked = box->blockSignals(true);
        box->setCurrentIndex(j);
        box->setPalette(QApplication::palette());
        box->blockSignals(blocked);
    }
    emitEdited(this, shown());
}

void TFormDevLeave::slotChangedReset()
{
    m_duration->setEnabled(m_reset->isChecked());
    // Forces the sign onto the polarity: with negative polarity a typed 20 becomes -20.
    m_duration->setValue(m_sign * qAbs(m_duration->value()));
    emitEdited(this, shown());
}
