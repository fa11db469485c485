// The parameter forms of the 25xx family.

#include "devices/TDev25.h"

#include "core/TLang.h"
#include "core/consts.h"
#include "core/helpers.h"
#include "devices/param_schema.h"
#include "gui/forms/TFormDevCfg.h"
#include "gui/forms/TFormDevEmpty.h"
#include "gui/forms/TFormDevEraseBlocks.h"
#include "gui/forms/TFormDevSetCLK.h"
#include "misc/TNormCmdParam.h"
#include "misc/dev_misc.h"

#include <QVariant>

namespace {

// This name goes, with the line number, to every getParam call made through PARAM.
const QString source = QStringLiteral("devices\\TDev25");

#define PARAM(data, key) getParam(source, __LINE__, data, QLatin1String(key))

// The rows of the register forms: security register %1 at 0x%2..0x%3, the
// unique ID.
constexpr int MSG_SECURITY_REGISTER = 688, MSG_UNIQUE_ID = 689;

} // namespace

QStringList TDev25::secRegMarkup(int count)
{
    // The markup is framed by "frm+" and "frm-" rows.
    QStringList lines{QStringLiteral("frm+")};
    // Each register gets a check box whose value is its selection bit 1 << i, labelled by its
    // number from 1 and its 256-byte span: with 2 registers, bit 1 at 0..255 and bit 2 at
    // 256..511.
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral("ckl|%1|-|e|-|%2")
                     .arg(hexText(1 << i),
                          lang.text(MSG_SECURITY_REGISTER).arg(i + 1).arg(hexText(i * 256), hexText(i * 256 + 255)));
    lines << QStringLiteral("frm-");
    return lines;
}

QString TDev25::secRegDefault(int count)
{
    // The low count bits are set and cut to one byte: 3 registers give 7, 8 give 255, and 0 gives
    // 0.
    return hexText(((1 << count) - 1) & 0xFF);
}

QStringList TDev25::uniqueIdMarkup()
{
    // A single read-only row shows the 16 hex digits of the ID.
    return {QStringLiteral("frm+"), QStringLiteral("edr|FFFFFFFFFFFFFFFF|ro|-1|%1").arg(lang.text(MSG_UNIQUE_ID)),
            QStringLiteral("frm-")};
}

QWidget *TDev25::createStatusRegForm(const TData &data) const
{
    const QStringList markup = PARAM(params(), DEV_STATUS_REG_CFG).toStringList();
    // A device without "status_reg_cfg" markup gets no status form.
    if (markup.isEmpty())
        return nullptr;
    return new TFormDevCfg(schema::cmdId(data), schema::text(data, REG_DATA),
                           PARAM(params(), DEV_STATUS_REG_DEF).toString(), markup, true);
}

QWidget *TDev25::createUniqueIdForm(const TData &data) const
{
    // The default image is 16 zeros, the same length as the ID row.
    return new TFormDevCfg(schema::cmdId(data), schema::text(data, REG_DATA), QString(16, QLatin1Char('0')),
                           uniqueIdMarkup(), false);
}

QWidget *TDev25::createSecRegSelectForm(const TData &data) const
{
    const int count = securityRegCount(params());
    // The stored selection is cut to its low byte before it is shown.
    return new TFormDevCfg(schema::cmdId(data), hexText(int(schema::integer(data, REG_DATA) & 0xFF)),
                           secRegDefault(count), secRegMarkup(count), false);
}

QWidget *TDev25::createEraseBlocksForm(const TData &data) const
{
    QList<int> sizes;
    // Block sizes are narrowed to int for the form, which also gets the reachable size as its
    // bound.
    for (qint64 size : eraseBlockSizes(params()))
        sizes << int(size);
    return new TFormDevEraseBlocks(schema::cmdId(data), sizes, int(schema::integer(data, BLOCKS_SIZE)),
                                   int(schema::integer(data, BLOCKS_BEGIN)), int(schema::integer(data, BLOCKS_COUNT)),
                                   reachableSize(params()));
}

QWidget *TDev25::createEmptyForm() const
{
    return new TFormDevEmpty;
}

QWidget *TDev25::createClkForm(const QString &section, const TData &data) const
{
    return createClkCmdForm(section, data);
}
