/*
 * Builds the parameter form of a clock-setting command: one row holding either a free number
 * editor or a list box of allowed clock levels, chosen by useList. Both widgets are built, but the
 * unused one is hidden and left unconnected, so m_clk follows only the visible one. Each change
 * emits the command id with the chosen clock.
 */
#include "gui/forms/TFormDevSetCLK.h"

#include "core/TLang.h"
#include "core/consts.h"
#include "devices/field_labels.h"
#include "gui/forms/form_device.h"
#include "gui/forms/form_numbers.h"
#include "gui/widgets/TComboBox.h"
#include "gui/widgets/TWgtEditDecDef.h"
#include "gui/widgets/wgt_misc.h"
#include "misc/dev_misc.h"

#include <QFormLayout>

TFormDevSetCLK::TFormDevSetCLK(int idCmd, int clk, bool useList, int clkMin, int clkMax,
                               int clkDefault, const QVector<int> &clockList, QWidget *parent)
    : QWidget(parent), m_idCmd(idCmd), m_clk(clk), m_useList(useList)
{
    // A clock of 0 stops the interface: never offered, whatever the limits.
    const int lowest = qMax(clkMin, 1);
    // Keeps list order. For example, limits 1..8000000 and the list {0, 4000000, 16000000} leave
    // only 4000000.
    for (const int level : clockList)
        if (level >= lowest && level <= clkMax)
            m_clockList.append(level);

    m_edit = new TWgtEditDecDef(clk, this);
    m_edit->setRange(lowest, clkMax);
    m_edit->setDefault(clkDefault);
    m_edit->setEditToolTip(hertzText(QStringLiteral("%1..%2").arg(lowest).arg(clkMax)));
    m_edit->setDefaultToolTip(defaultTip(freqText(clkDefault)));

    m_box = new TComboBox(this);
    m_box->setToolTip(lang.text(367));
    m_box->setMaxVisibleItems(10);
    for (const int level : qAsConst(m_clockList))
        m_box->addItem(freqText(level));
    // findText gives -1 when clk is not among the offered levels, which leaves the box with no
    // current item.
    m_box->setCurrentIndex(m_box->findText(freqText(clk), Qt::MatchExactly | Qt::MatchCaseSensitive));
    m_box->slotChanged();

    // Only the widget that will be shown carries the SET_CLK_CLK key.
    tagParamKey(m_useList ? static_cast<QWidget *>(m_box) : m_edit, SET_CLK_CLK);
    m_layout = createFormRows(this);
    if (m_useList) {
        m_edit->hide();
        m_layout->addRow(lang.text(fieldlabel::CLOCK), m_box);
        connect(m_box, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                &TFormDevSetCLK::slotChanged);
    } else {
        m_box->hide();
        m_layout->addRow(lang.text(fieldlabel::CLOCK), m_edit);
        connect(m_edit, &TWgtEditDecDef::valueChanged, this, &TFormDevSetCLK::slotChanged);
    }
}

void TFormDevSetCLK::slotChanged()
{
    if (!m_useList) {
        m_clk = m_edit->value();
    } else {
        const int index = m_box->currentIndex();
        // With no current item (index -1), nothing is emitted and m_clk keeps its last value.
        if (index < 0 || index >= m_clockList.size())
            return;
        m_clk = m_clockList.at(index);
    }
    emit signalChangedCmdParam({{QLatin1String(REC_ID_CMD), m_idCmd},
                                {QLatin1String(SET_CLK_CLK), m_clk}});
}
