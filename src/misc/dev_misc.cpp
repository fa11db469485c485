/*
 * Formats the texts the device code shows (hex numbers, address ranges, memory sizes, frequencies,
 * units and mismatch reports) and converts between hex text and bytes. Translated wording comes
 * from the global lang by the message numbers kept in the anonymous namespace, so only the
 * arguments are filled in here. The get…CmdParams functions read a command's parameters through
 * schema and turn a start and a count into an inclusive last address. They compute it in unsigned
 * arithmetic, so a count of 0 gives first - 1. getClkCmdParams looks the command up in dataPrj and
 * asks its programmer for the value to send.
 */
#include "misc/dev_misc.h"

#include "core/TLang.h"
#include "core/consts.h"
#include "core/helpers.h"
#include "data/TDataCmd.h"
#include "data/TDataPrj.h"
#include "devices/IDevice.h"
#include "devices/check_messages.h"
#include "devices/param_schema.h"
#include "link/TProg.h"

#include <QStringList>

#include <limits>

namespace {

// A duration (%1 milliseconds).
constexpr int MSG_MILLISECONDS = 632;
// A number %1 with its unit: volts, milliamperes; hertz, kilo-, mega- and
// gigahertz; bytes, kilo-, mega-, giga- and terabytes.
constexpr int MSG_VOLTS = 647, MSG_MILLIAMPERES = 648;
constexpr int MSG_HERTZ[] = {649, 650, 651, 652};
constexpr int MSG_BYTES[] = {653, 654, 655, 656, 657};
// The bytes a verify found other than written: %1 the address, %2 the
// byte given, %3 the byte read.
constexpr int MSG_VERIFY_MISMATCH = 659;
// An identification that found another chip: %1 the device that signature
// names, %2 the signature read.
constexpr int MSG_SIGNATURE_MISMATCH = 684;
// A register verify that read other bits: %1 given, %2 read; of the status
// registers, the fuse bits, the lock bits.
constexpr int MSG_BITS_MISMATCH[] = {685, 686, 687};

// Tag that getParam writes into the log together with the line number, naming this file as the
// place a missing parameter was asked for.
const QString source = QStringLiteral("misc\\dev_misc");

// Passes this file's tag and the calling line, so a missing key logged in debug mode points at the
// exact lookup.
#define PARAM(data, key) getParam(source, __LINE__, data, QLatin1String(key))

QString hexOf(quint64 value)
{
    // Width 2 is only a minimum: 0x5 gives "05", 0x1234 keeps all four digits as "1234", and
    // toUpper turns a..f into capitals.
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
}

QString withoutWhiteSpace(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if (!c.isSpace())
            out.append(c);
    return out;
}

} // namespace

QString hexText(int value)
{
    // Widened to qint64 before the unsigned cast so the sign extends over all 64 bits rather than
    // 32.
    return hexOf(quint64(qint64(value)));
}

QString hexText64(qint64 value)
{
    return hexOf(quint64(value));
}

QString rangeText(qint64 first, qint64 count, quint8 fill)
{
    // Unsigned arithmetic keeps the wrap defined; for example first 0x100, count 0x10 and fill
    // 0xFF give "0x100..0x10F :0xFF".
    const qint64 last = qint64(quint64(first) + quint64(count) - 1);
    return QStringLiteral("0x%1..0x%2 :0x%3").arg(hexText64(first), hexText64(last), hexText(fill));
}

QString rangeSizeText(qint64 first, const QString &data)
{
    QString digits = withoutWhiteSpace(data);
    // An empty text counts as one byte, so the range always covers at least the first address.
    if (digits.isEmpty())
        digits = QStringLiteral("00");
    // An odd digit count is rounded up: "ABC" counts as two bytes, so first 0x10 gives 0x10..0x11.
    if (digits.size() % 2)
        digits.append(QLatin1Char('0'));
    const qint64 n = digits.size() / 2;
    const qint64 last = qint64(quint64(first) + quint64(n) - 1);
    return QStringLiteral("0x%1..0x%2 :%3")
        .arg(hexText64(first), hexText64(last), data.simplified().toUpper());
}

QString formatFileText(const QString &format, const QString &file)
{
    return QStringLiteral("%1: %2").arg(format.toUpper(), file);
}

QString sizeName(qint64 size)
{
    // Tries 1 to 512 times each of KB, MB, GB and TB: 65536 is 1024 << 6 and reads as 64 with the
    // kilobyte text. 1 MB is matched at u = 2, k = 0, because k stops at 9.
    for (int u = 1; u < 5; ++u) {
        const qint64 unit = qint64(1) << (10 * u);
        for (int k = 0; k < 10; ++k)
            if (size == (unit << k))
                return lang.text(MSG_BYTES[u]).arg(qint64(1) << k);
    }
    // Three sizes that are not powers of two still get kilobyte texts; any other size falls back
    // to plain bytes.
    switch (size) {
    case 196608: return lang.text(MSG_BYTES[1]).arg(192);
    case 393216: return lang.text(MSG_BYTES[1]).arg(384);
    case 786432: return lang.text(MSG_BYTES[1]).arg(768);
    default: return lang.text(MSG_BYTES[0]).arg(size);
    }
}

QString millisecondsText(const QString &ms)
{
    return lang.text(MSG_MILLISECONDS).arg(ms);
}

QString voltsText(const QString &volts)
{
    return lang.text(MSG_VOLTS).arg(volts);
}

QString milliamperesText(const QString &milliamperes)
{
    return lang.text(MSG_MILLIAMPERES).arg(milliamperes);
}

QString hertzText(const QString &hz)
{
    return lang.text(MSG_HERTZ[0]).arg(hz);
}

QString freqText(int hz)
{
    double number = hz;
    int unit = 0;
    // The largest unit whose threshold hz reaches is chosen. Format 'g' with 10 significant digits
    // drops trailing zeros, so 32768 gives 32.768 with the kilohertz text and 4000000 gives 4 with
    // the megahertz text.
    if (hz >= 1000000000) {
        number = hz / 1e9;
        unit = 3;
    } else if (hz >= 1000000) {
        number = hz / 1e6;
        unit = 2;
    } else if (hz >= 1000) {
        number = hz / 1e3;
        unit = 1;
    }
    return lang.text(MSG_HERTZ[unit]).arg(QString::number(number, 'g', 10));
}

QString generatorText(int hz, int duty)
{
    return QStringLiteral("%1, %2 %").arg(freqText(hz)).arg(duty);
}

QString verifyMismatchText(qint64 address, qint64 expected, qint64 read)
{
    return lang.text(MSG_VERIFY_MISMATCH).arg(hexText64(address), hexText64(expected), hexText64(read));
}

QString signatureMismatchText(const QString &device, const QString &signature)
{
    return lang.text(MSG_SIGNATURE_MISMATCH).arg(device, signature);
}

QString bitsMismatchText(Bits bits, const QString &expected, const QString &read)
{
    // The enum's order indexes MSG_BITS_MISMATCH, so a new Bits value needs a message number at
    // the same position.
    return lang.text(MSG_BITS_MISMATCH[int(bits)]).arg(expected, read);
}

QString overlineText(const QString &name)
{
    if (!name.contains(QLatin1Char('#')))
        return name;
    // Characters that end an overlined stretch; the separator itself is written after the closing
    // tag, unmarked.
    static const QString separators = QStringLiteral(" .,/!?<>;:'\"");
    QString out;
    bool open = false;
    for (const QChar c : name) {
        // The '#' never reaches the output: "#RESET/CLK" gives RESET inside the span, then "/CLK"
        // outside it.
        if (c == QLatin1Char('#')) {
            out += QStringLiteral("<span style=\"text-decoration: overline\">");
            open = true;
            continue;
        }
        if (open && separators.contains(c)) {
            out += QStringLiteral("</span>");
            open = false;
        }
        out += c;
    }
    // A stretch running to the end of the name is closed here so the rich text stays balanced.
    if (open)
        out += QStringLiteral("</span>");
    return out;
}

uint toUInt(const QString &text)
{
    bool ok = false;
    const uint v = text.toUInt(&ok, 16);
    // Any failure, including an empty text or one too large for the type, returns 0, the same
    // result as the text "0".
    return ok ? v : 0;
}

qint64 toLongLong(const QString &text)
{
    bool ok = false;
    const qint64 v = text.toLongLong(&ok, 16);
    return ok ? v : 0;
}

QByteArray hexStringToBytes(const QString &text)
{
    return QByteArray::fromHex(withoutWhiteSpace(text).toLatin1());
}

bool hexStringToBytesChecked(const QString &text, QByteArray &bytes)
{
    // Cleared first, so every false return leaves bytes empty.
    bytes.clear();
    const QString digits = withoutWhiteSpace(text);
    if (digits.size() % 2)
        return false;
    for (const QChar c : digits) {
        const ushort u = c.unicode();
        // Tested on the code point so that only ASCII 0-9, A-F and a-f pass.
        const bool hex = (u >= '0' && u <= '9') || (u >= 'A' && u <= 'F') || (u >= 'a' && u <= 'f');
        if (!hex)
            return false;
    }
    bytes = QByteArray::fromHex(digits.toLatin1());
    return true;
}

QString notWholeHexText(const QString &key, const QString &text)
{
    return lang.text(MSG_NOT_WHOLE_HEX).arg(key, text);
}

QString notWholeHexReason(const QString &text)
{
    // Enough of the text to find the fault in a short one; a long image is
    // only hinted at.
    constexpr int shown = 48;
    // A text of 100 characters shows its first 48 followed by "..."; a text of 48 or fewer is
    // shown whole.
    const QString cut = text.size() > shown ? text.left(shown) + QStringLiteral("...") : text;
    return lang.text(checkmsg::NOT_HEX).arg(cut);
}

QString numberListText(const QVector<int> &numbers)
{
    QStringList texts;
    for (int n : numbers)
        texts << QString::number(n);
    return texts.join(QStringLiteral(", "));
}

QString bytesToHexString(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex().toUpper());
}

QString bytesToHexStringLike(const QString &like, const QByteArray &bytes)
{
    QString out = bytesToHexString(bytes);
    // Each blank inserted at i shifts the rest of out, so the indices of like stay aligned: like
    // "AB CD" with bytes AB CD turns "ABCD" into "AB CD". A blank in like beyond out's end is not
    // added.
    for (int i = 0; i < like.size() && i < out.size(); ++i)
        if (like.at(i) == QLatin1Char(' '))
            out.insert(i, QLatin1Char(' '));
    return out;
}

qint64 chunkLength(qint64 pos, qint64 last, qint64 block)
{
    // Guards the modulo below against a zero or negative block and a negative pos.
    if (block < 1 || pos < 0 || pos > last)
        return 0;
    // Distance to the next multiple of block: pos 0x1F0 with block 0x100 gives 0x10. With pos
    // 0x300 and last 0x33F the end of the range comes first, giving 0x40.
    const qint64 toBoundary = block - pos % block;
    // last - pos cannot overflow here: 0 <= pos <= last.
    return last - pos < toBoundary ? last - pos + 1 : toBoundary;
}

void getCharCmdParams(const TData &params, int &idCmd, qint64 &first, qint64 &last, quint8 &fill)
{
    idCmd = schema::cmdId(params);
    first = schema::integer(params, CHAR_ADDR_DEVICE);
    last = qint64(quint64(first) + quint64(schema::integer(params, CHAR_COUNT)) - 1);
    fill = quint8(schema::integer(params, CHAR_FILL_CHAR));
}

bool getDataCmdParams(const TData &params, int &idCmd, qint64 &first, qint64 &last,
                      QByteArray &bytes, QString &text)
{
    idCmd = schema::cmdId(params);
    first = schema::integer(params, DATA_ADDR_DEVICE);
    text = schema::text(params, DATA_DATA);
    const bool whole = hexStringToBytesChecked(text, bytes);
    // Set even when the text is refused; the bytes are then empty, so last is first - 1.
    last = qint64(quint64(first) + quint64(bytes.size()) - 1);
    return whole;
}

void getFileCmdRange(const TData &params, qint64 &first, qint64 &last)
{
    first = schema::integer(params, FILE_ADDR_DEVICE);
    last = qint64(quint64(first) + quint64(schema::integer(params, FILE_COUNT)) - 1);
}

void getFileCmdParams(const TData &params, int &idCmd, qint64 &addrFile, qint64 &first,
                      qint64 &last, QString &file, QString &format)
{
    idCmd = schema::cmdId(params);
    addrFile = schema::integer(params, FILE_ADDR_FILE);
    getFileCmdRange(params, first, last);
    file = makeAbsolutePath(dataPrj.workPath(), schema::text(params, FILE_FILE));
    format = schema::text(params, FILE_FORMAT).toLower();
}

quint32 getClkCmdParams(const TData &params)
{
    const qint64 clk = schema::integer(params, SET_CLK_CLK);
    const TDataCmd *cmd = dataPrj.cmdById(schema::cmdId(params));
    IDevice *device = cmd ? cmd->device() : nullptr;
    TProg *prog = cmd ? cmd->prog() : nullptr;
    if (!device || !prog)
        return 0;
    // A missing key gives an invalid QVariant and so an empty section name.
    const QString section = PARAM(device->params(), DEV_PRG_PAR).toString();
    return quint32(prog->clockLevel(section, int(clk)));
}
