/*
 * Builds the parameter form of a register image from mark-up lines and keeps that image, m_data,
 * in step with the hex edit and with items bound to byte masks. interpret() parses one line at a
 * time. Each open container is pushed on m_containers and each tab widget on m_tabs, and new
 * widgets land in the container on top. An item's change goes through slotChanged, which merges
 * the masked bits into the image, updates the hex edit and every item with signals blocked, and
 * then emits id_cmd and data. Every built object is recorded in m_owned and deleted in reverse
 * order of creation.
 */
#include "gui/forms/TFormDevCfg.h"

#include "core/consts.h"
#include "core/helpers.h"
#include "gui/forms/TFormDevCfgItems.h"
#include "gui/forms/form_stored.h"
#include "gui/widgets/TWgtEditStrHex.h"
#include "gui/widgets/wgt_misc.h"
#include "misc/dev_misc.h"

#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

#include <limits>

namespace {

const QString source = QStringLiteral("gui\\forms\\TFormDevCfg");

// Width and height fields: unsigned decimal, anything else 0.
int sizeField(const QString &text)
{
    bool ok = false;
    const uint n = text.toUInt(&ok);
    return ok && n <= uint(std::numeric_limits<int>::max()) ? int(n) : 0;
}

int colorMode(const QString &text)
{
    // "w" gives 1, "W" 2, "a" 3 and "A" 4, since indexOf is zero-based; any other text gives
    // indexOf's -1 plus 1, which is 0.
    static const QStringList modes{QStringLiteral("w"), QStringLiteral("W"), QStringLiteral("a"),
                                   QStringLiteral("A")};
    return modes.indexOf(text) + 1;
}

// Installs the layout on owner, so owner's layout() returns it; used for every vertical container
// the mark-up opens.
QVBoxLayout *topAlignedColumn(QWidget *owner, int margins, int spacing)
{
    auto *layout = new QVBoxLayout(owner);
    layout->setContentsMargins(margins, margins, margins, margins);
    layout->setSpacing(spacing);
    layout->setAlignment(Qt::AlignTop);
    return layout;
}

} // namespace

TFormDevCfg::TFormDevCfg(int idCmd, const QString &dataHex, const QString &defaultHex,
                         const QStringList &markup, bool showEdit, QWidget *parent)
    : QWidget(parent), m_idCmd(idCmd), m_showEdit(showEdit)
{
    // Nothing is re-aligned: a default that is not whole bytes is logged and
    // the image keeps its own length; an image that is not whole bytes
    // shows the default, so that no guessed byte is edited further.
    const bool dataWhole = hexStringToBytesChecked(dataHex, m_data);
    // A default that is not whole bytes is replaced by the image as parsed.
    if (!hexStringToBytesChecked(defaultHex, m_default)) {
        writeLog(QStringLiteral("error"), QStringLiteral("DevCfg: %1").arg(defaultHex));
        m_default = m_data;
    }
    // An image that is not whole bytes is replaced by the default, so the form starts from known
    // bytes.
    if (!dataWhole)
        m_data = m_default;
    // The image always has the default's length. A short image takes the
    // default's bytes beyond its end, never zeros: a zero fuse or lock byte
    // programs every one of its bits (reset disabled, the part locked).
    if (m_data.size() > m_default.size())
        m_data.truncate(m_default.size());
    else
        m_data.append(m_default.mid(m_data.size()));

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(2);

    // The hex edit and the default button exist only with showEdit; elsewhere m_edit stays null,
    // and hexEdit() and slotSetDefault depend on that.
    if (m_showEdit) {
        m_edit = new TWgtEditStrHex(bytesToHexString(m_data));
        m_edit->setFixedHeight(21);
        m_button = createSmallButton(QStringLiteral("*"));
        // The tool-tip is built from the default text as given, not from the parsed and
        // length-aligned bytes.
        m_button->setToolTip(defaultTip(defaultHex));
        m_editRow = new QHBoxLayout;
        m_editRow->setContentsMargins(0, 0, 0, 0);
        m_editRow->setSpacing(2);
        m_editRow->addWidget(m_edit);
        m_editRow->addWidget(m_button);
        m_layout->addLayout(m_editRow);
        connect(m_edit, &TWgtEditStrHex::valueChanged, this, &TFormDevCfg::slotEditChanged);
        connect(m_button, &QPushButton::clicked, this, &TFormDevCfg::slotSetDefault);
    }

    // Parsing stops at the first line that fails. Items only get the first image here when every
    // line parsed; otherwise the widgets built so far are kept, and their items first receive the
    // image on the next slotChanged, slotEditChanged or setData.
    bool built = !markup.isEmpty();
    for (const QString &line : markup) {
        if (!interpret(line)) {
            writeLog(QStringLiteral("error"), QStringLiteral("DevCfg: %1").arg(line));
            built = false;
            break;
        }
    }
    // An empty mark-up is logged with nothing after the prefix and builds no items.
    if (markup.isEmpty())
        writeLog(QStringLiteral("error"), QStringLiteral("DevCfg: "));
    // The items show the first image without reporting it back: a box over
    // several bits, only some of them set, would otherwise write all of
    // them into the image the user has not touched.
    if (built)
        refreshItems();
}

TFormDevCfg::~TFormDevCfg()
{
    // Going backwards deletes inner widgets before the containers that hold them. An object
    // already deleted together with its parent leaves a null QPointer, and deleting null does
    // nothing.
    for (int i = m_owned.size() - 1; i >= 0; --i)
        delete m_owned.at(i).data();
    // These pointers are null without the hex row, where delete does nothing.
    delete m_edit;
    delete m_button;
    delete m_editRow;
    delete m_layout;
}

void TFormDevCfg::addToTop(QWidget *widget)
{
    // Precondition: a container is open. The callers check this through the open flag before
    // calling.
    m_containers.last()->layout()->addWidget(widget);
}

// Returns the scroll area for the caller to place, but pushes the inner frame as the open
// container, so later lines are added inside the scrolled frame. frm+ uses margins 0 and tab pages
// use 5.
QWidget *TFormDevCfg::createScrollPage(int margins)
{
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto *frame = new QFrame;
    frame->setFrameShape(QFrame::NoFrame);
    QVBoxLayout *layout = topAlignedColumn(frame, margins, 0);
    scroll->setWidget(frame);
    own(scroll);
    own(frame);
    own(layout);
    m_containers.append(frame);
    return scroll;
}

bool TFormDevCfg::interpret(const QString &line)
{
    // Example: " grp+ | Title " gives the parts "grp+" and "Title". An empty line still yields one
    // empty part, so first() is safe; the empty token then matches nothing and fails.
    QStringList parts = line.split(QLatin1Char('|'));
    for (QString &part : parts)
        part = part.trimmed();
    const QString token = parts.first();
    const int n = parts.size();
    const bool open = !m_containers.isEmpty();

    if (token == QLatin1String("frm+")) {
        QWidget *top = open ? m_containers.last() : nullptr;
        QWidget *scroll = createScrollPage(0);
        if (top)
            top->layout()->addWidget(scroll);
        else
            m_layout->addWidget(scroll);
        return true;
    }
    // Each of these closing tokens pops whatever container is on top, without checking which kind
    // of container it is.
    if (token == QLatin1String("frm-") || token == QLatin1String("tab-")
        || token == QLatin1String("hor-") || token == QLatin1String("pnl-")
        || token == QLatin1String("grp-")) {
        if (!open)
            return false;
        m_containers.removeLast();
        return true;
    }
    // A tab widget is always added to the main layout, even inside an open container. Its stack is
    // separate, so tabs- pops only m_tabs.
    if (token == QLatin1String("tabs+")) {
        auto *tabs = new QTabWidget;
        tabs->setTabBarAutoHide(true);
        tabs->setMovable(false);
        m_layout->addWidget(tabs);
        own(tabs);
        m_tabs.append(tabs);
        return true;
    }
    if (token == QLatin1String("tabs-")) {
        if (m_tabs.isEmpty())
            return false;
        m_tabs.removeLast();
        return true;
    }
    if (token == QLatin1String("tab+")) {
        if (n != 2 || m_tabs.isEmpty())
            return false;
        // createScrollPage also pushes the page's frame, which the matching tab- pops.
        m_tabs.last()->addTab(createScrollPage(5), parts.at(1));
        return true;
    }
    if (token == QLatin1String("hor+") || token == QLatin1String("pnl+")) {
        if (!open)
            return false;
        auto *frame = new QFrame;
        QBoxLayout *layout = nullptr;
        if (token == QLatin1String("hor+")) {
            layout = new QHBoxLayout(frame);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->setSpacing(2);
        } else {
            frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
            layout = topAlignedColumn(frame, 3, 0);
        }
        addToTop(frame);
        own(frame);
        own(layout);
        m_containers.append(frame);
        return true;
    }
    if (token == QLatin1String("grp+")) {
        if (n != 2 || !open)
            return false;
        auto *group = new QGroupBox(QStringLiteral(" %1 ").arg(parts.at(1)));
        QVBoxLayout *layout = topAlignedColumn(group, 0, 0);
        layout->setContentsMargins(5, 2, 5, 2);
        addToTop(group);
        own(group);
        own(layout);
        m_containers.append(group);
        return true;
    }
    if (token == QLatin1String("lb")) {
        if (n != 2 || !open)
            return false;
        auto *label = new QLabel(overlineText(parts.at(1)));
        label->setFixedHeight(21);
        addToTop(label);
        own(label);
        return true;
    }
    // Parts are: 1 mask (hex), 2 "ro" for read-only, 3 width, 4 label; any further parts are
    // ignored. This item is not connected to slotChanged, so it only shows the image.
    if (token == QLatin1String("edl") || token == QLatin1String("edr")) {
        QByteArray mask;
        if (n < 5 || !open || !hexStringToBytesChecked(parts.at(1), mask))
            return false;
        auto *item = new TFormDevCfgEditLabel(token == QLatin1String("edr"), mask,
                                              parts.at(2) == QLatin1String("ro"),
                                              sizeField(parts.at(3)), overlineText(parts.at(4)));
        addToTop(item);
        own(item);
        m_items.append(item);
        return true;
    }
    // Parts are: 1 mask, 2 "i", 3 "e" to take clicks, 4 colour, 5 label, 6 optional tool-tip.
    // Example: "ckl|01|i|e|w|Label" gives mask 0x01, flag set, box enabled and colour mode 1.
    if (token == QLatin1String("ckl") || token == QLatin1String("ckr")) {
        QByteArray mask;
        if (n < 6 || !open || !hexStringToBytesChecked(parts.at(1), mask))
            return false;
        auto *item = new TFormDevCfgCheckBox(
            token == QLatin1String("ckr"), mask,
            parts.at(2) == QLatin1String("i"), colorMode(parts.at(4)), overlineText(parts.at(5)),
            n > 6 ? overlineText(parts.at(6)) : QString());
        item->setBoxEnabled(parts.at(3) == QLatin1String("e"));
        addToTop(item);
        own(item);
        m_items.append(item);
        connect(item, &TFormDevCfgCheckBox::signalChanged, this, &TFormDevCfg::slotChanged);
        return true;
    }
    static const QStringList comboOpen{QStringLiteral("cbh+"), QStringLiteral("cbtl+"),
                                       QStringLiteral("cbtc+"), QStringLiteral("cbtr+"),
                                       QStringLiteral("cbl+"), QStringLiteral("cbr+")};
    static const QStringList comboClose{QStringLiteral("cbh-"), QStringLiteral("cbtl-"),
                                        QStringLiteral("cbtc-"), QStringLiteral("cbtr-"),
                                        QStringLiteral("cbl-"), QStringLiteral("cbr-")};
    // The index 0 to 5 follows the order of comboOpen and is passed to the item as its placement.
    // The combo is pushed as a container so that the cbit lines after it can reach it.
    const int placement = comboOpen.indexOf(token);
    if (placement >= 0) {
        QByteArray mask;
        if (n != 3 || !open || !hexStringToBytesChecked(parts.at(1), mask))
            return false;
        auto *item = new TFormDevCfgComboBoxLabel(placement, mask, false,
                                                  overlineText(parts.at(2)));
        addToTop(item);
        own(item);
        m_items.append(item);
        connect(item, &TFormDevCfgComboBoxLabel::signalChanged, this, &TFormDevCfg::slotChanged);
        m_containers.append(item);
        return true;
    }
    if (comboClose.contains(token)) {
        if (!open)
            return false;
        m_containers.removeLast();
        return true;
    }
    if (token == QLatin1String("cbit")) {
        if (n != 3 || !open)
            return false;
        // A cbit line must come directly inside its combo; another container still open on top
        // makes the cast fail.
        auto *combo = qobject_cast<TFormDevCfgComboBoxLabel *>(m_containers.last());
        QByteArray value;
        if (!combo || !hexStringToBytesChecked(parts.at(1), value))
            return false;
        combo->addItem(value, parts.at(2));
        return true;
    }
    if (token == QLatin1String("btn")) {
        QByteArray value;
        if (n != 5 || !open || !hexStringToBytesChecked(parts.at(1), value))
            return false;
        // The mask is 0xFF over the value's length, so a click replaces whole bytes. Example:
        // value "A5" makes byte 0 equal 0xA5. The button is not in m_items and is never refreshed.
        auto *item = new TFormDevCfgButton(QByteArray(value.size(), char(0xFF)), value,
                                           sizeField(parts.at(2)), overlineText(parts.at(3)),
                                           overlineText(parts.at(4)));
        addToTop(item);
        own(item);
        connect(item, &TFormDevCfgButton::signalChanged, this, &TFormDevCfg::slotChanged);
        return true;
    }
    return false;
}

void TFormDevCfg::setData(const QString &hexText)
{
    if (m_showEdit) {
        m_edit->setValue(hexText);
        return;
    }
    QByteArray bytes;
    // Text that is not whole bytes, or equal to the image, changes nothing and emits nothing.
    if (!hexStringToBytesChecked(hexText, bytes) || bytes == m_data)
        return;
    m_data = bytes;
    refreshItems();
    emitData();
}

QWidget *TFormDevCfg::hexEdit() const
{
    return m_edit;
}

void TFormDevCfg::slotEditChanged(const QString &text)
{
    QByteArray bytes;
    // A valid text replaces the image as it stands, taking its length without aligning it to the
    // default.
    if (!hexStringToBytesChecked(text, bytes)) {
        // Not whole bytes (a pushed text): the edit shows the image again.
        const bool blocked = m_edit->blockSignals(true);
        m_edit->setValue(bytesToHexString(m_data));
        m_edit->blockSignals(blocked);
        return;
    }
    m_data = bytes;
    refreshItems();
    emitData();
}

void TFormDevCfg::slotChanged(const QByteArray &mask, const QByteArray &value)
{
    // An image shorter than the mask is padded with zero bytes before the merge.
    if (m_data.size() < mask.size())
        m_data.append(QByteArray(mask.size() - m_data.size(), char(0)));
    for (int i = 0; i < mask.size(); ++i) {
        const char v = i < value.size() ? value.at(i) : char(0);
        // Bits outside the mask are kept and value is ORed in, and value bytes beyond its end
        // count as 0. Example: data 0xF0, mask 0x0C, value 0x04 gives (0xF0 & 0xF3) | 0x04 = 0xF4.
        m_data[i] = char((m_data.at(i) & ~mask.at(i)) | v);
    }
    if (m_showEdit) {
        // Signals are blocked so that slotEditChanged does not parse the edit's new text and emit
        // a second time.
        const bool blocked = m_edit->blockSignals(true);
        m_edit->setValue(bytesToHexString(m_data));
        m_edit->blockSignals(blocked);
    }
    refreshItems();
    emitData();
}

// Without the hex row there is no button, so this returns at once. This slot does not call
// emitData itself.
void TFormDevCfg::slotSetDefault()
{
    if (!m_showEdit)
        return;
    m_data = m_default;
    m_edit->setValue(bytesToHexString(m_data));
    refreshItems();
}

void TFormDevCfg::refreshItems()
{
    for (IFormDevCfgBase *item : qAsConst(m_items)) {
        // Blocking keeps an item's setData from signalling back into slotChanged while the whole
        // image is being shown.
        const bool blocked = item->blockSignals(true);
        item->setData(m_data);
        item->blockSignals(blocked);
    }
}

void TFormDevCfg::emitData()
{
    emit signalChangedCmdParam({{QLatin1String(REC_ID_CMD), m_idCmd},
                                {QLatin1String(REG_DATA), bytesToHexString(m_data)}});
}

bool pushDevCfgData(QWidget *form, const TData &params)
{
    auto *shown = qobject_cast<TFormDevCfg *>(form);
    // Returns false when the form on show is not a mark-up form, or is one built for another
    // command id.
    if (!shown || shown->idCmd() != getParam(source, __LINE__, params, REC_ID_CMD).toInt())
        return false;
    const QString data = getParam(source, __LINE__, params, REG_DATA).toString();
    // The form's setData runs through showRunValue, which receives both the form and its hex edit.
    // Without the hex row that edit is null.
    showRunValue(shown, shown->hexEdit(), [shown, data] { shown->setData(data); });
    return true;
}
