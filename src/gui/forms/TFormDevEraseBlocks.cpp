/*
 * Edits the parameters of erasing a run of equal-sized blocks: a block size picked from a fixed
 * list, a first block and a block count. Each change of the three edits runs slotChanged, which
 * calls updateLimits. updateLimits works out how many blocks of the chosen size fit the memory,
 * narrows the first-block and count ranges to fit, and trims the count when needed. slotChanged
 * then emits the shown values. While no listed size is current, no limits change and nothing is
 * emitted.
 */
#include "gui/forms/TFormDevEraseBlocks.h"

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

#include <limits>

TFormDevEraseBlocks::TFormDevEraseBlocks(int idCmd, const QList<int> &sizes, int size, int begin,
                                         int count, qint64 memorySize, QWidget *parent)
    : QWidget(parent), m_idCmd(idCmd), m_memorySize(memorySize), m_sizes(sizes)
{
    m_size = new TComboBox;
    m_size->setMaxVisibleItems(10);
    for (const int s : qAsConst(m_sizes))
        m_size->addItem(sizeName(s));
    // A size missing from the list leaves the index at -1, an empty choice, which updateLimits and
    // shown() treat as no size.
    m_size->setCurrentIndex(m_size->findText(sizeName(size), Qt::MatchExactly | Qt::MatchCaseSensitive));
    m_size->slotChanged();
    tagParamKey(m_size, BLOCKS_SIZE);
    connect(m_size, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &TFormDevEraseBlocks::slotChanged);

    m_begin = new TWgtEditDecDef(begin);
    m_begin->setDefault(0);
    tagParamKey(m_begin, BLOCKS_BEGIN);
    m_begin->setDefaultToolTip(defaultTip(QString::number(0)));
    connect(m_begin, &TWgtEditDecDef::valueChanged, this, &TFormDevEraseBlocks::slotChanged);

    m_count = new TWgtEditDecDef(count);
    tagParamKey(m_count, BLOCKS_COUNT);
    connect(m_count, &TWgtEditDecDef::valueChanged, this, &TFormDevEraseBlocks::slotChanged);

    // The outputs are scratch here: the call only sets the edits' ranges and defaults before the
    // rows are built, and emits nothing.
    int s = 0, b = 0, c = 0;
    updateLimits(s, b, c);

    m_layout = createFormRows(this);
    m_layout->addRow(lang.text(fieldlabel::BLOCK_SIZE), m_size);
    m_layout->addRow(lang.text(fieldlabel::FIRST_BLOCK), m_begin);
    m_layout->addRow(lang.text(fieldlabel::BLOCK_COUNT), m_count);
    showParams(this, shown());
}

bool TFormDevEraseBlocks::updateLimits(int &size, int &begin, int &count)
{
    const int index = m_size->currentIndex();
    size = index >= 0 && index < m_sizes.size() ? m_sizes.at(index) : 0;
    if (size <= 0)
        return false;
    // Whole blocks in the memory, capped to the int range: 65536 bytes of 4096-byte blocks give
    // 16.
    const int blocks = int(qBound<qint64>(0, m_memorySize / size, std::numeric_limits<int>::max()));
    begin = m_begin->value();
    count = m_count->value();
    // Blocks left from the first one; at least one block is always reported.
    const int rest = int(qMax<qint64>(1, qint64(blocks) - begin));
    m_begin->setRange(0, blocks - 1);
    m_begin->setEditToolTip(QStringLiteral("%1..%2").arg(0).arg(blocks - 1));
    m_count->setRange(1, rest);
    // Worked case: 16 blocks, first block 10, count 8 gives 10 + 8 > 16, so rest is 6 and the
    // count becomes min(6, 8) = 6. The sum is taken in 64 bits so it cannot overflow.
    if (qint64(begin) + count > blocks || count < 1) {
        // The count shown stands no more since the start or the block size
        // changed: it is cut to the blocks left, and the field says so.
        const int before = count;
        count = qMin(rest, qMax(count, 1));
        // Signals are held so that setValue does not run slotChanged again from inside this call.
        const bool blocked = m_count->blockSignals(true);
        m_count->setValue(count);
        m_count->blockSignals(blocked);
        m_count->markChangedFrom(before);
    }
    // The default count is every block from the first one on, 6 in the case above.
    m_count->setDefault(rest);
    m_count->setEditToolTip(QStringLiteral("%1..%2").arg(1).arg(rest));
    m_count->setDefaultToolTip(defaultTip(QString::number(rest)));
    // Read back from the edit so the caller gets the count the form shows.
    count = m_count->value();
    return true;
}

// What the form shows; no size while no block size is current.
TData TFormDevEraseBlocks::shown() const
{
    const int index = m_size->currentIndex();
    TData data{{QLatin1String(REC_ID_CMD), m_idCmd},
               {QLatin1String(BLOCKS_BEGIN), m_begin->value()},
               {QLatin1String(BLOCKS_COUNT), m_count->value()}};
    if (index >= 0 && index < m_sizes.size())
        data.insert(QLatin1String(BLOCKS_SIZE), m_sizes.at(index));
    return data;
}

void TFormDevEraseBlocks::slotChanged()
{
    int size = 0, begin = 0, count = 0;
    if (updateLimits(size, begin, count))
        emitEdited(this, shown());
}
