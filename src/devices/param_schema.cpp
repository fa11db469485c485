/*
 * Builds, once, a table from each command code to the keys its record may hold and the kind of
 * value each holds, and checks stored records against it. faultsOf looks up the entries for the
 * record's "cmd" and runs check on each key that is present. check reads the value with
 * readInteger, readReal, readFlag or readHex, matches it against a set of names, or resolves its
 * references through referencesIn and targetOf against the project. findFault, faultyKeys and
 * faultCheck turn the first failure, or all of them, into keys or a refusal, and reasonOf supplies
 * the wording for kinds that are not numbers. The record readers go through getParam and fall back
 * to 0, false or empty.
 */
#include "devices/param_schema.h"

#include "core/TAppData.h"
#include "core/TLang.h"
#include "core/consts.h"
#include "core/helpers.h"
#include "crc/crc_catalogue.h"
#include "data/TDataPrj.h"
#include "devices/check_messages.h"
#include "devices/exec_messages.h"
#include "devices/prog_values.h"
#include "formats/TFormat.h"
#include "link/TProg.h"
#include "misc/dev_misc.h"

#include <QHash>

#include <cmath>
#include <limits>

namespace schema {

namespace {

// The source name that every record reader below hands to getParam, together with its own line.
const QString source = QStringLiteral("devices\\param_schema");

// Field bounds for whole numbers. An address or count spans the whole 64-bit range, so it fails
// only when the text does not read as a 64-bit integer. UINT32_HIGH and BYTE_HIGH are the upper
// bounds of the clock and byte fields, whose lower bound is 0.
constexpr qint64 INT64_LOW = std::numeric_limits<qint64>::min();
constexpr qint64 INT64_HIGH = std::numeric_limits<qint64>::max();
constexpr qint64 INT32_LOW = std::numeric_limits<qint32>::min();
constexpr qint64 INT32_HIGH = std::numeric_limits<qint32>::max();
constexpr qint64 UINT32_HIGH = std::numeric_limits<quint32>::max();
constexpr qint64 BYTE_HIGH = 0xFF;

// Entry makers. Each one fixes the kind and, for a whole number, the closed field [min, max] that
// check tests against. of leaves min and max at 0, and check reads them only for Kind::Integer.
Entry whole(const char *key, qint64 min, qint64 max) { return {key, Kind::Integer, min, max}; }
Entry address(const char *key) { return whole(key, INT64_LOW, INT64_HIGH); }
Entry byteValue(const char *key) { return whole(key, 0, BYTE_HIGH); }
Entry int32Value(const char *key) { return whole(key, INT32_LOW, INT32_HIGH); }
Entry clock() { return whole(SET_CLK_CLK, 0, UINT32_HIGH); }
Entry duration(const char *key) { return whole(key, progvalue::DURATION_MIN, progvalue::DURATION_MAX); }
Entry of(const char *key, Kind kind) { return {key, kind}; }

using Table = QHash<QString, QVector<Entry>>;

// Stores one entry list under each code given. Every list gets the status flag prepended, so
// entriesOf always returns it first. A code added twice keeps the later list, because
// QHash::insert replaces.
void add(Table &table, std::initializer_list<const char *> codes, QVector<Entry> entries)
{
    entries.prepend(of(REC_STATUS, Kind::Flag));
    for (const char *code : codes)
        table.insert(QLatin1String(code), entries);
}

// Every command code of the catalogue with every key that its check, text,
// form or executor reads.
const Table &table()
{
    // Built on the first call as a function-local static, whose initialisation C++ makes
    // thread-safe; later calls return the same table.
    static const Table entries = [] {
        Table t;
        // Memory commands of every family and area.
        add(t, {CMD_CHAR_WRITE, CMD_CHAR_VERIFY, CMD_FLASH_CHAR_WRITE, CMD_FLASH_CHAR_VERIFY,
                CMD_EEPROM_CHAR_WRITE, CMD_EEPROM_CHAR_VERIFY},
            {address(CHAR_ADDR_DEVICE), address(CHAR_COUNT), byteValue(CHAR_FILL_CHAR)});
        add(t, {CMD_DATA_READ, CMD_DATA_WRITE, CMD_DATA_VERIFY, CMD_FLASH_DATA_READ, CMD_FLASH_DATA_WRITE,
                CMD_FLASH_DATA_VERIFY, CMD_EEPROM_DATA_READ, CMD_EEPROM_DATA_WRITE, CMD_EEPROM_DATA_VERIFY},
            {address(DATA_ADDR_DEVICE), of(DATA_DATA, Kind::Hex)});
        add(t, {CMD_FILE_READ, CMD_FILE_WRITE, CMD_FILE_VERIFY, CMD_FLASH_FILE_READ, CMD_FLASH_FILE_WRITE,
                CMD_FLASH_FILE_VERIFY, CMD_EEPROM_FILE_READ, CMD_EEPROM_FILE_WRITE, CMD_EEPROM_FILE_VERIFY,
                CMD_SEC_REG_READ, CMD_SEC_REG_WRITE, CMD_SEC_REG_VERIFY, CMD_SFDP_REG_READ},
            {of(FILE_FILE, Kind::File), of(FILE_FORMAT, Kind::Format), address(FILE_ADDR_FILE),
             address(FILE_ADDR_DEVICE), address(FILE_COUNT)});
        add(t, {CMD_ERASE_BLOCKS, CMD_TEST_EMPTY_BLOCKS},
            {address(BLOCKS_BEGIN), address(BLOCKS_SIZE), address(BLOCKS_COUNT)});
        // Codes without their own keys still get a list holding only status, so entriesOf finds
        // them and their status flag is checked.
        add(t, {CMD_IDENT, CMD_ERASE, CMD_TEST_EMPTY, CMD_TEST_EMPTY_FLASH, CMD_TEST_EMPTY_EEPROM, CMD_BMI_READ,
                CMD_BMI_WRITE, CMD_BMI_VERIFY},
            {});
        // Register images to be written or compared, and what a read stored
        // (its next run replaces it); the security registers selected, one
        // bit each.
        add(t, {CMD_STATUS_REG_WRITE, CMD_STATUS_REG_VERIFY, CMD_FUSE_WRITE, CMD_FUSE_VERIFY, CMD_LOCK_WRITE,
                CMD_LOCK_VERIFY},
            {of(REG_DATA, Kind::Hex)});
        // Kind::Text lets any stored value of a read pass check, whatever an earlier run left
        // there.
        add(t, {CMD_STATUS_REG_READ, CMD_FUSE_READ, CMD_LOCK_READ, CMD_OSCCAL_READ, CMD_UNIQUE_ID_READ},
            {of(REG_DATA, Kind::Text)});
        add(t, {CMD_SEC_REG_ERASE, CMD_SEC_REG_TEST_EMPTY}, {byteValue(REG_DATA)});
        add(t, {CMD_SET_CLK}, {clock()});
        add(t, {CMD_SET_ADDR}, {byteValue(SET_ADDR_ADDR)});
        // The pin states, and the reset pulse of a family that has one.
        add(t, {CMD_LEAVE}, {of(LEAVE_STATE, Kind::Pins), of(LEAVE_RESET, Kind::Flag), duration(LEAVE_DURATION)});
        // The device, with its device-level values as far as the family has them.
        add(t, {CMD_SET_DEVICE},
            {of(SET_DEVICE_DEVICE, Kind::Name), of(SET_DEVICE_FILE, Kind::File), clock(), byteValue(SET_ADDR_ADDR)});
        add(t, {CMD_AUTO_DETECT},
            {of(AUTO_NAME, Kind::Name), of(AUTO_ROUTE, Kind::Routes), of(AUTO_STOP, Kind::Flag),
             of(AUTO_EXECUTE, Kind::Flag), clock(), byteValue(SET_ADDR_ADDR)});
        // Programmer commands.
        add(t, {CMD_RESET}, {duration(RESET_DURATION)});
        // A duty above progvalue::DUTY_MAX / 10, or a frequency above progvalue::FREQ_MAX, is
        // outside its field and is refused with that field.
        add(t, {CMD_GENERATOR}, {whole(GEN_FREQ, 0, progvalue::FREQ_MAX), whole(GEN_DUTY, 0, progvalue::DUTY_MAX / 10)});
        add(t, {CMD_SET_IO}, {of(SET_IO_STATE, Kind::Pins)});
        add(t, {CMD_SET_VCC}, {of(SUPPLY_VCC, Kind::Real)});
        add(t, {CMD_SET_VPP}, {of(SUPPLY_VPP, Kind::Real)});
        // SUPPLY_OCP is listed under both SET_VICC and SET_VIPP, as a flag each time.
        add(t, {CMD_SET_VICC}, {of(SUPPLY_VCC, Kind::Real), of(SUPPLY_ICC, Kind::Real), of(SUPPLY_OCP, Kind::Flag)});
        add(t, {CMD_SET_VIPP}, {of(SUPPLY_VPP, Kind::Real), of(SUPPLY_IPP, Kind::Real), of(SUPPLY_OCP, Kind::Flag)});
        // Tool commands.
        add(t, {CMD_SET_PROG},
            {of(SET_PROG_PROG, Kind::Programmer), of(SET_PROG_ALT_ENABLED, Kind::Flag),
             of(SET_PROG_ALT_PORT, Kind::Text)});
        add(t, {CMD_DELAY}, {int32Value(DELAY_VALUE)});
        add(t, {CMD_COUNTER}, {int32Value(COUNTER_VALUE), int32Value(COUNTER_LIMIT), int32Value(COUNTER_DELTA)});
        add(t, {CMD_JAMP}, {of(JAMP_TO_CMD, Kind::Command)});
        add(t, {CMD_EXECUTE}, {of(EXECUTE_CFG, Kind::Configuration)});
        add(t, {CMD_PAUSE, CMD_STOP}, {});
        add(t, {CMD_CALC_CRC},
            {of(CRC_CRC_NAME, Kind::Algorithm), of(CRC_FILE, Kind::File), of(CRC_FORMAT, Kind::Format),
             address(CRC_ADDR), address(CRC_COUNT), byteValue(CRC_FILL)});
        add(t, {CMD_PROCESS}, {of(PROCESS_FILE, Kind::CommandLine)});
        return t;
    }();
    return entries;
}

// A text of decimal digits that is too long for 64 bits still is a number:
// one beyond its field, not a damaged one.
bool isDigitText(const QString &text)
{
    // Examples: "  -12345678901234567890 " trims to a sign and 20 digits, so this returns true
    // even though readInteger refuses it. "+" alone and "" return false because there is nothing
    // past the sign. "1e5" and "12x" also return false.
    const QString t = text.trimmed();
    const int first = t.startsWith(QLatin1Char('+')) || t.startsWith(QLatin1Char('-')) ? 1 : 0;
    if (t.size() <= first)
        return false;
    for (int i = first; i < t.size(); ++i)
        if (t.at(i) < QLatin1Char('0') || t.at(i) > QLatin1Char('9'))
            return false;
    return true;
}

bool isFormat(const QString &text)
{
    // The text is upper-cased before the lookup, so lower-case and mixed-case spellings of an
    // upper-case entry in formatList pass.
    return TFormat::formatList().contains(text.toUpper());
}

// Where the first character of the text that is no pin state stands; -1
// when all are.
int firstNoPinState(const QString &text)
{
    // An empty text has no offending character and returns -1, so an empty pin-state value passes
    // check.
    const QString letters = TProg::allPinTypeLetters();
    for (int i = 0; i < text.size(); ++i)
        if (!letters.contains(text.at(i)))
            return i;
    return -1;
}

// The value of the entry reads as its kind; false with the fault filled.
bool check(const QVariant &value, const Entry &e, Fault &fault)
{
    // The fault is filled before the kind is looked at, so a failing check leaves the stored text
    // and kind for reasonOf and faultCheck. After a pass the caller discards it.
    fault.text = value.toString();
    fault.kind = e.kind;
    qint64 n = 0;
    double real = 0;
    bool on = false;
    QByteArray bytes;
    switch (e.kind) {
    case Kind::Integer: {
        // Example for a byte entry [0, 255]: "256" reads but exceeds max, so outside is set.
        // "99999999999999999999" fails readInteger, but isDigitText holds, so it is outside too.
        // "12x" leaves outside false and is later refused as not a number.
        const bool read = readInteger(value, n);
        if (read && n >= e.min && n <= e.max)
            return true;
        fault.outside = read || isDigitText(fault.text);
        fault.min = e.min;
        fault.max = e.max;
        return false;
    }
    // Real, Flag and Hex only need to read; the value read is discarded.
    case Kind::Real: return readReal(value, real);
    case Kind::Flag: return readFlag(value, on);
    case Kind::Format: return isFormat(fault.text);
    case Kind::Algorithm: return isCRCName(fault.text);
    case Kind::Programmer: return appData.progLists().names.contains(fault.text);
    case Kind::Name:
    case Kind::File:
    // These need only a non-empty text. The text is not trimmed here, so a value of blanks alone
    // passes.
    case Kind::CommandLine: return !fault.text.isEmpty();
    case Kind::Hex: return readHex(fault.text, bytes);
    case Kind::Pins: return firstNoPinState(fault.text) < 0;
    case Kind::Configuration:
    case Kind::Command:
    case Kind::Routes:
        // Only the first reference naming no record fails the value. dead records whether its id
        // at least read as an integer, so the wording can say the record is missing rather than
        // that the text is no number. A route item without "=" has at -1, gets targetOf -1, and
        // fails with dead false.
        for (const Reference &r : referencesIn(e.kind, fault.text)) {
            if (targetOf(r) >= 0)
                continue;
            fault.item = r.item;
            fault.dead = readInteger(r.text, n);
            return false;
        }
        return true;
    case Kind::Text: return true;
    }
    // Reached only for a Kind value that none of the cases above names.
    return true;
}

QVector<Fault> faultsOf(const TData &record, bool firstOnly)
{
    QVector<Fault> faults;
    QVector<Entry> entries;
    // A record whose code the table lacks yields no faults, so check never refuses it.
    if (!entriesOf(record.value(QLatin1String(REC_CMD)).toString(), entries))
        return faults;
    for (const Entry &e : qAsConst(entries)) {
        const auto it = record.constFind(QLatin1String(e.key));
        // An absent key is skipped rather than counted as a fault; the record readers then give 0
        // or empty.
        if (it == record.constEnd())
            continue;
        Fault fault;
        fault.key = QLatin1String(e.key);
        if (!check(it.value(), e, fault)) {
            faults.append(fault);
            // findFault asks only for the first fault and stops here. faultyKeys collects every
            // failing key in table order, status first.
            if (firstOnly)
                break;
        }
    }
    return faults;
}

// The reason of a fault of a kind that is no number, after the key.
QString reasonOf(const Fault &f)
{
    // Returns an empty text for the number-like kinds and for a configuration or command id that
    // did not read as an integer. faultCheck then falls back to NOT_A_NUMBER.
    switch (f.kind) {
    case Kind::Format: return lang.text(checkmsg::NOT_FORMAT).arg(f.text);
    case Kind::Algorithm: return lang.text(checkmsg::NOT_ALGORITHM).arg(f.text);
    case Kind::Programmer: return lang.text(checkmsg::PROG_UNKNOWN).arg(f.text);
    case Kind::Name: return lang.text(checkmsg::NO_DEVICE);
    case Kind::File: return lang.text(checkmsg::NO_FILE);
    case Kind::CommandLine: return lang.text(checkmsg::NO_CMDLINE);
    case Kind::Hex: return notWholeHexReason(f.text);
    case Kind::Pins:
        return lang.text(checkmsg::PIN_LETTER)
            .arg(f.text.at(qMax(0, firstNoPinState(f.text))))
            .arg(TProg::allPinTypeLetters());
    // An id that is no number is said so as of a number (NOT_A_NUMBER).
    case Kind::Configuration: return f.dead ? lang.text(checkmsg::NO_CFG).arg(f.text.trimmed()) : QString();
    case Kind::Command: return f.dead ? lang.text(checkmsg::NO_CMD).arg(f.text.trimmed()) : QString();
    // A route fault always names its item, whether or not its id read.
    case Kind::Routes: return lang.text(checkmsg::ROUTE_NONE).arg(f.item);
    case Kind::Integer:
    case Kind::Real:
    case Kind::Flag:
    case Kind::Text: break;
    }
    return QString();
}

} // namespace

bool entriesOf(const QString &code, QVector<Entry> &entries)
{
    // Copies the entry list out for the caller; the table itself is never exposed.
    const auto it = table().constFind(code);
    if (it == table().constEnd())
        return false;
    entries = it.value();
    return true;
}

QStringList codes()
{
    // The keys come in hash order, not in the order of the add calls.
    return table().keys();
}

bool hasKey(const QString &code, const QString &key)
{
    Kind kind = Kind::Text;
    // kind is scratch; only whether kindOf finds the key matters here.
    return kindOf(code, key, kind);
}

bool kindOf(const QString &code, const QString &key, Kind &kind)
{
    QVector<Entry> entries;
    if (!entriesOf(code, entries))
        return false;
    for (const Entry &e : qAsConst(entries))
        if (key == QLatin1String(e.key)) {
            kind = e.kind;
            return true;
        }
    return false;
}

// ---- References ------------------------------------------------------------

// The kinds of value that name configurations or commands.
static bool holdsReferences(Kind kind)
{
    return kind == Kind::Configuration || kind == Kind::Command || kind == Kind::Routes;
}

QVector<Reference> referencesIn(Kind kind, const QString &value)
{
    QVector<Reference> refs;
    // A configuration or command value is a single reference. Its whole, untrimmed text is the id
    // at position 0, and item holds that same untrimmed value.
    if (kind == Kind::Configuration || kind == Kind::Command) {
        refs.append({kind, value, 0, value, QString()});
        return refs;
    }
    if (!holdsReferences(kind))
        return refs;
    int start = 0;
    // Example: "A=3|#x|B=7" gives A at position 2 with text "3", skips "#x", and gives B at
    // position 9. The start moves 4 past "A=3|" and 3 past "#x|" to reach 7, then adds eq 1 and 1
    // more.
    for (const QString &raw : value.split(QLatin1Char('|'))) {
        const QString item = raw.trimmed();
        if (!item.isEmpty() && !item.startsWith(QLatin1Char('#'))) {
            // eq is searched in raw, not item, so at and text count from the untrimmed item and
            // text keeps any blanks around the id; readInteger trims them later. key is cut from
            // the trimmed item.
            const int eq = raw.indexOf(QLatin1Char('='));
            Reference r{Kind::Configuration, QString(), -1, item, QString()};
            if (eq >= 0) {
                r.at = start + eq + 1;
                r.text = raw.mid(eq + 1);
                r.key = item.left(item.indexOf(QLatin1Char('=')));
            }
            refs.append(r);
        }
        // start advances past every raw item and its separator, including skipped ones, so at
        // stays a position within the whole value.
        start += raw.size() + 1;
    }
    return refs;
}

QVector<Reference> referencesOf(const TData &record)
{
    QVector<Reference> refs;
    QVector<Entry> entries;
    if (entriesOf(record.value(QLatin1String(REC_CMD)).toString(), entries))
        for (const Entry &e : qAsConst(entries))
            if (holdsReferences(e.kind) && record.contains(QLatin1String(e.key)))
                refs += referencesIn(e.kind, text(record, e.key));
    return refs;
}

bool idOf(const Reference &reference, int &id)
{
    qint64 n = 0;
    // A route item without "=" never yields an id, and a number outside int range is refused
    // rather than truncated.
    if (reference.at < 0 || !readInteger(reference.text, n) || n < INT32_LOW || n > INT32_HIGH)
        return false;
    id = int(n);
    return true;
}

int targetOf(const Reference &reference)
{
    int id = -1;
    if (!idOf(reference, id))
        return -1;
    // The lookup follows the kind the reference names, so a command id never matches a
    // configuration that happens to have the same number.
    const bool there = reference.names == Kind::Command ? dataPrj.cmdById(id) != nullptr
                                                        : dataPrj.cfgById(id) != nullptr;
    return there ? id : -1;
}

bool referenceOf(const TData &record, const char *key, Reference &reference, const QString &identifier)
{
    Kind kind = Kind::Text;
    if (!record.contains(QLatin1String(key)) || !kindOf(cmdCode(record), QLatin1String(key), kind))
        return false;
    bool found = false;
    // For Routes, later matches overwrite earlier ones, so the last item with that identifier
    // wins. For a single reference, its one reference is taken whatever identifier is.
    for (const Reference &r : referencesIn(kind, text(record, key)))
        if (kind != Kind::Routes || (r.at >= 0 && r.key == identifier)) {
            reference = r;
            found = true;
        }
    return found;
}

int target(const TData &record, const char *key)
{
    Reference reference;
    return referenceOf(record, key, reference) ? targetOf(reference) : -1;
}

QString withReferences(const QString &code, const QString &key, const QString &value,
                       const std::function<QString(const Reference &)> &map)
{
    Kind kind = Kind::Text;
    if (!kindOf(code, key, kind))
        return value;
    QString result = value;
    const QVector<Reference> refs = referencesIn(kind, value);
    // From the last, so that the places of those before stay where they are.
    for (auto r = refs.crbegin(); r != refs.crend(); ++r)
        if (r->at >= 0)
            result.replace(r->at, r->text.size(), map(*r));
    return result;
}

bool readInteger(const QVariant &value, qint64 &out)
{
    bool ok = false;
    switch (value.userType()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double v = value.toDouble();
        // 2^63 itself is not representable; anything at or past it is out.
        if (!std::isfinite(v) || v != std::trunc(v) || std::fabs(v) >= 9223372036854775808.0)
            return false;
        out = qint64(v);
        return true;
    }
    case QMetaType::Bool:
        // A bool is refused as a number; readFlag handles bools before it calls this.
        return false;
    case QMetaType::QString:
        // QString::toLongLong with base 10 accepts only an optional sign and decimal digits, and
        // fails on an empty text.
        out = value.toString().trimmed().toLongLong(&ok);
        return ok;
    case QMetaType::ULongLong: {
        // Past 2^63 - 1 it would read as its low bits, a negative number.
        const quint64 v = value.toULongLong(&ok);
        if (!ok || v > quint64(INT64_HIGH))
            return false;
        out = qint64(v);
        return true;
    }
    default:
        // For any other type, an invalid QVariant is refused even if the conversion reports ok.
        out = value.toLongLong(&ok);
        return ok && value.isValid();
    }
}

bool readReal(const QVariant &value, double &out)
{
    bool ok = false;
    // Text is trimmed first. Infinity and NaN are refused for every type.
    const double v = value.userType() == QMetaType::QString ? value.toString().trimmed().toDouble(&ok)
                                                             : value.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    out = v;
    return true;
}

bool readFlag(const QVariant &value, bool &out)
{
    if (value.userType() == QMetaType::Bool) {
        out = value.toBool();
        return true;
    }
    qint64 n = 0;
    // Integers are tried before words. Examples: "2" is on, "0" is off, "TRUE" is on, and "yes"
    // and "1.5" are refused.
    if (readInteger(value, n)) {
        out = n != 0;
        return true;
    }
    const QString text = value.toString().trimmed();
    const bool on = text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    if (!on && text.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0)
        return false;
    out = on;
    return true;
}

bool readHex(const QString &text, QByteArray &bytes)
{
    // The reader of hex bytes takes any white space between the digits;
    // a stored value holds blanks alone.
    bytes.clear();
    for (const QChar c : text)
        if (c.isSpace() && c != QLatin1Char(' '))
            return false;
    return hexStringToBytesChecked(text, bytes);
}

// ---- Readers of a command record ------------------------------------------

QVariant value(const TData &record, const char *key)
{
    // Every record read passes this file's name and this line to getParam.
    return getParam(source, __LINE__, record, QLatin1String(key));
}

qint64 integer(const TData &record, const char *key)
{
    qint64 n = 0;
    // A damaged or absent value falls back to 0, the same as a stored 0; faultsOf, not this
    // reader, decides validity.
    return readInteger(value(record, key), n) ? n : 0;
}

double real(const TData &record, const char *key)
{
    double v = 0;
    return readReal(value(record, key), v) ? v : 0;
}

bool flag(const TData &record, const char *key)
{
    bool on = false;
    // A flag is on only if it reads and is on, so a damaged value counts as off.
    return readFlag(value(record, key), on) && on;
}

QString text(const TData &record, const char *key)
{
    return value(record, key).toString();
}

int cmdId(const TData &record)
{
    // QVariant::toInt yields 0 for a missing or non-numeric id.
    return getParam(source, __LINE__, record, QLatin1String(REC_ID_CMD)).toInt();
}

QString cmdCode(const TData &record)
{
    return getParam(source, __LINE__, record, QLatin1String(REC_CMD)).toString();
}

// ---- Damaged values --------------------------------------------------------

bool findFault(const TData &record, Fault &fault)
{
    const QVector<Fault> faults = faultsOf(record, true);
    if (faults.isEmpty())
        return false;
    fault = faults.first();
    return true;
}

QStringList faultyKeys(const TData &record)
{
    QStringList keys;
    for (const Fault &fault : faultsOf(record, false))
        keys << fault.key;
    return keys;
}

TCheck faultCheck(const TData &record)
{
    // The order of tests matters. First an out-of-field number is refused with its field, then a
    // jump to a negative id is refused as a whole, then kinds with their own reason, and anything
    // left goes to NOT_A_NUMBER.
    Fault f;
    if (!findFault(record, f))
        return TCheck::valid();
    // Example: 300 for a byte field is refused as NUMBER_OUTSIDE with "300", "0" and "255".
    if (f.kind == Kind::Integer && f.outside)
        return TCheck::refusedBy(f.key, execmsg::NUMBER_OUTSIDE,
                                 {f.text.trimmed(), QString::number(f.min), QString::number(f.max)});
    // A jump whose target is not set is wrong as a whole.
    if (f.kind == Kind::Command && f.dead && f.text.trimmed().toLongLong() < 0)
        return TCheck::refusedWhole(f.key, lang.text(checkmsg::JUMP_NO_TARGET));
    // An empty reason covers unread numbers, reals and flags, and configuration or command ids
    // that are no integer.
    const QString reason = reasonOf(f);
    if (!reason.isEmpty())
        return TCheck::refused(f.key, reason);
    // The stored text is passed here untrimmed, unlike in the out-of-field case.
    return TCheck::refusedBy(f.key, execmsg::NOT_A_NUMBER, {f.text});
}

QString faultText(const QString &name, const TData &record)
{
    // Words the refusal using the command's name and the code that its record holds.
    return faultCheck(record).text(name, cmdCode(record));
}

} // namespace schema
