/*
 * Describes one programmer from its settings file. The constructor reads the link settings, the
 * transfer piece size, the offered pin types, the generator and reset values and the active pin
 * count once, so these keep the values the file had then. Ranges, defaults, supported commands,
 * clock and generator lists and pin descriptions are read on each call through entries(). That
 * function reads the whole file every time but parses it again only when its bytes changed.
 */
#include "link/TProg.h"

#include "core/TLang.h"
#include "core/TSettings.h"
#include "core/helpers.h"
#include "link/TProtocol.h"

#include <QMutexLocker>

#include <algorithm>

namespace {

// One pin type the file may offer: the key whose true value offers it, the letter that stands for
// it, and the message that names it.
struct PinType
{
    const char *key;
    char letter;
    int name;   // message: the letter, then what it does
};

// The names of the pin types, in the language of the interface, each
// beginning with its letter: "-" (leave the pin as it is), then the
// types in the order below.
constexpr int MSG_PIN_TYPE_NAMES = 691;

// In the order in which they are offered; the code of a letter is its
// position here plus one.
const PinType pinTypeTable[] = {
    {"/PinType/I", 'I', MSG_PIN_TYPE_NAMES + 1}, {"/PinType/l", 'l', MSG_PIN_TYPE_NAMES + 2},
    {"/PinType/h", 'h', MSG_PIN_TYPE_NAMES + 3}, {"/PinType/L", 'L', MSG_PIN_TYPE_NAMES + 4},
    {"/PinType/H", 'H', MSG_PIN_TYPE_NAMES + 5}, {"/PinType/o", 'o', MSG_PIN_TYPE_NAMES + 6},
    {"/PinType/O", 'O', MSG_PIN_TYPE_NAMES + 7}, {"/PinType/Z", 'Z', MSG_PIN_TYPE_NAMES + 8},
};
// Always first in a letter string. pinTypeCode gives it code 0, so its name is message
// MSG_PIN_TYPE_NAMES itself, while 'l', second in the table, has code 2 and message
// MSG_PIN_TYPE_NAMES + 2.
const char noChangeLetter = '-';

// Each key of this group holds "flag|name"; a flag of "1" (activePin) marks the pin as active, and
// a value that does not split into exactly two parts is skipped.
const char pinsGroup[] = "Pins";
const char generatorGroup[] = "Generator";
const char clockLevelPrefix[] = "CLKLV_";
const char freqLevelPrefix[] = "FQLV_";
const char dutyLevelPrefix[] = "DTLV_";
const QChar pinSeparator = QLatin1Char('|');
const char activePin[] = "1";

QString sectionKey(const QString &section, const char *key)
{
    return QStringLiteral("/%1/%2").arg(section, QLatin1String(key));
}

// Keys of a group whose names start with the prefix, the rest read as a
// decimal number; keys whose rest is not a number are skipped.
QVector<int> levelsOf(TSettings &settings, const QString &group, const QString &prefix)
{
    QVector<int> levels;
    const QStringList keys = settings.groupKeys(group);
    for (const QString &key : keys) {
        if (!key.startsWith(prefix))
            continue;
        bool ok = false;
        // The rest after the prefix is the level: with prefix "CLKLV_", a key "CLKLV_8" gives 8
        // and "CLKLV_x" is skipped.
        const int level = key.mid(prefix.size()).toInt(&ok, 10);
        if (ok)
            levels.append(level);
    }
    return levels;
}

void appendSorted(QVector<int> &levels, const QVector<int> &more)
{
    // The found levels join whatever the vector already held, and the whole is sorted; duplicates
    // stay.
    levels += more;
    std::sort(levels.begin(), levels.end());
}

void readRange(const TSettings &settings, const char *group, double &min, double &max)
{
    min = settings.readDouble(sectionKey(QLatin1String(group), "MIN"), 0.0);
    max = settings.readDouble(sectionKey(QLatin1String(group), "MAX"), 0.0);
}

double readDefault(const TSettings &settings, const char *group)
{
    return settings.readDouble(sectionKey(QLatin1String(group), "DEF"), 0.0);
}

} // namespace

TProg::TProg(const QString &fileName)
    : file(fileName)
{
    // Read once here: later edits of the file do not reach these members, unlike the values read
    // through entries().
    TSettings settings(file);
    interfaceNumber = quint16(settings.readInt(QStringLiteral("/Main/Interface"), 0));
    baudRate = settings.readInt(QStringLiteral("/Port/BaudRate"), 115200);
    dataBits = quint8(settings.readInt(QStringLiteral("/Port/DataBits"), 8));
    parity = settings.readString(QStringLiteral("/Port/Parity"), QString());
    stopBits = quint8(settings.readInt(QStringLiteral("/Port/StopBits"), 1));
    flowControl = settings.readString(QStringLiteral("/Port/FlowControl"), QString());
    timeout = quint16(settings.readInt(QStringLiteral("/Port/TimeOut"), TProtocol::DEFAULT_TIMEOUT_MS));
    // Transfers are cut into pieces of this size: a size of 0 (or one that
    // is not a number, or negative) would never end, so it keeps the default.
    const int maxData = settings.readInt(QStringLiteral("/Protocol/MAX_DATA"), TProtocol::DEFAULT_MAX_DATA);
    // Only a positive value is kept, and one above TProtocol::MAX_PAYLOAD is cut down to it.
    if (maxData <= 0)
        maxDataSize = TProtocol::DEFAULT_MAX_DATA;
    else
        maxDataSize = quint16(qMin(maxData, TProtocol::MAX_PAYLOAD));

    typeLetters = QString(QLatin1Char(noChangeLetter));
    for (const PinType &type : pinTypeTable)
        if (settings.readBool(QLatin1String(type.key), false))
            typeLetters.append(QLatin1Char(type.letter));

    generatorFreqDefault = settings.readInt(QStringLiteral("/Generator/FQ_DEF"), 100000);
    generatorDutyDefault = settings.readInt(QStringLiteral("/Generator/DT_DEF"), 50);
    resetMin = settings.readInt(QStringLiteral("/Reset/MIN"), 10);
    resetMax = settings.readInt(QStringLiteral("/Reset/MAX"), 1000);
    resetDefaultValue = settings.readInt(QStringLiteral("/Reset/DEF"), -400);

    // Counts the pins whose value splits into exactly two parts with the flag "1"; the count is
    // fixed for the object's life.
    const QStringList keys = settings.groupKeyPaths(QLatin1String(pinsGroup));
    for (const QString &key : keys) {
        const QStringList parts = settings.readString(key, QString()).split(pinSeparator);
        if (parts.size() == 2 && parts.at(0) == QLatin1String(activePin))
            ++activePinCount;
    }
}

TProg::~TProg() = default;

QString TProg::fileName() const
{
    return file;
}

quint16 TProg::interface() const
{
    QMutexLocker lock(&mutex);
    return interfaceNumber;
}

TPortSettings TProg::portSettings() const
{
    QMutexLocker lock(&mutex);
    TPortSettings s;
    s.portName = portName;
    s.baudRate = baudRate;
    s.dataBits = dataBits;
    s.parity = parity;
    s.stopBits = stopBits;
    s.flowControl = flowControl;
    s.timeout = timeout;
    return s;
}

quint16 TProg::maxData() const
{
    return maxDataSize;
}

QStringList TProg::pinTypes() const
{
    // Named when asked, so that they follow the interface's language.
    QStringList names;
    // Each letter is named by the message at MSG_PIN_TYPE_NAMES plus its code, so "-" takes the
    // base message, and so does a letter not in the table.
    for (const QChar letter : typeLetters)
        names.append(lang.text(MSG_PIN_TYPE_NAMES + pinTypeCode(letter)));
    return names;
}

QString TProg::pinTypeLetters() const
{
    return typeLetters;
}

QString TProg::allPinTypeLetters()
{
    // Every letter the table knows, whatever the file offers, in the same order as pinTypeLetters.
    QString letters = QString(QLatin1Char(noChangeLetter));
    for (const PinType &type : pinTypeTable)
        letters.append(QLatin1Char(type.letter));
    return letters;
}

int TProg::pinTypeCode(QChar letter)
{
    // Codes count from 1 in table order; 0 means the letter is not in the table, which holds for
    // "-".
    int code = 1;
    for (const PinType &type : pinTypeTable) {
        if (letter == QLatin1Char(type.letter))
            return code;
        ++code;
    }
    return 0;
}

int TProg::pinCountValue() const
{
    return activePinCount;
}

void TProg::generatorDefaults(int &freq, int &duty) const
{
    freq = generatorFreqDefault;
    duty = generatorDutyDefault;
}

void TProg::resetRange(int &min, int &max) const
{
    min = resetMin;
    max = resetMax;
}

int TProg::resetDefault() const
{
    return resetDefaultValue;
}

void TProg::vccRange(double &min, double &max) const
{
    // Each range and default call reads the file through entries(), so an edit shows at the next
    // call; a missing key gives 0.
    readRange(TSettings(file, entries()), "Vcc", min, max);
}

double TProg::vccDefault() const
{
    return readDefault(TSettings(file, entries()), "Vcc");
}

void TProg::vppRange(double &min, double &max) const
{
    readRange(TSettings(file, entries()), "Vpp", min, max);
}

double TProg::vppDefault() const
{
    return readDefault(TSettings(file, entries()), "Vpp");
}

void TProg::iccRange(double &min, double &max) const
{
    readRange(TSettings(file, entries()), "Icc", min, max);
}

double TProg::iccDefault() const
{
    return readDefault(TSettings(file, entries()), "Icc");
}

void TProg::ippRange(double &min, double &max) const
{
    readRange(TSettings(file, entries()), "Ipp", min, max);
}

double TProg::ippDefault() const
{
    return readDefault(TSettings(file, entries()), "Ipp");
}

bool TProg::supportsCommand(const QString &code) const
{
    // A command counts as supported only when "/Commands/<code>" is true; a missing key means no.
    return TSettings(file, entries()).readBool(QStringLiteral("/Commands/%1").arg(code), false);
}

int TProg::clockDefault(const QString &section) const
{
    return TSettings(file, entries()).readInt(sectionKey(section, "CLK_DEF"), 0);
}

void TProg::clockList(const QString &section, bool &useList, int &min, int &max,
                      QVector<int> &levels) const
{
    // The levels are the section's "CLKLV_" keys, added to what the caller's vector held and
    // sorted with it.
    TSettings settings(file, entries());
    min = settings.readInt(sectionKey(section, "CLK_MIN"), 0);
    max = settings.readInt(sectionKey(section, "CLK_MAX"), 0);
    useList = settings.readBool(sectionKey(section, "CLK_LIST"), false);
    appendSorted(levels, levelsOf(settings, section, QLatin1String(clockLevelPrefix)));
}

int TProg::clockLevel(const QString &section, int freq) const
{
    const TSettings settings(file, entries());
    // Without a list the frequency is used as is; with one, section "S" and frequency 8 read key
    // "/S/CLKLV_8", falling back to 8 when it is missing.
    if (!settings.readBool(sectionKey(section, "CLK_LIST"), false))
        return freq;
    // One pass over the pattern: a "%" in the section name stays as it is.
    return settings.readInt(
        QStringLiteral("/%1/%2").arg(section, QLatin1String(clockLevelPrefix) + QString::number(freq)), freq);
}

void TProg::generatorLists(bool &freqList, int &freqMin, int &freqMax, QVector<int> &freqLevels,
                           bool &dutyShown, bool &dutyList, int &dutyMin, int &dutyMax,
                           QVector<int> &dutyLevels) const
{
    // The "FQLV_" and "DTLV_" levels are appended to the caller's vectors and sorted with them.
    TSettings settings(file, entries());
    const QString group = QLatin1String(generatorGroup);
    freqMin = settings.readInt(sectionKey(group, "FQ_MIN"), 0);
    freqMax = settings.readInt(sectionKey(group, "FQ_MAX"), 0);
    freqList = settings.readBool(sectionKey(group, "FQ_LIST"), false);
    dutyShown = settings.readBool(sectionKey(group, "DT_SHOW"), false);
    dutyMin = settings.readInt(sectionKey(group, "DT_MIN"), 0);
    dutyMax = settings.readInt(sectionKey(group, "DT_MAX"), 0);
    dutyList = settings.readBool(sectionKey(group, "DT_LIST"), false);
    appendSorted(freqLevels, levelsOf(settings, group, QLatin1String(freqLevelPrefix)));
    appendSorted(dutyLevels, levelsOf(settings, group, QLatin1String(dutyLevelPrefix)));
}

QStringList TProg::pinsDescription(const QString &section, bool activeOnly) const
{
    // Markers in a name or connection: "+" makes the line bold, "*" blue, and "#" in the
    // connection overlines it; all three are removed from the shown text.
    const QLatin1String plus("+"), star("*"), hash("#");
    TSettings settings(file, entries());
    QStringList lines;
    const QStringList keys = settings.groupKeyPaths(QLatin1String(pinsGroup));
    for (const QString &key : keys) {
        const QStringList parts = settings.readString(key, QString()).split(pinSeparator);
        if (parts.size() != 2)
            continue;
        if (activeOnly && parts.at(0) != QLatin1String(activePin))
            continue;
        QString name = parts.at(1);
        // The connection key is built from the name as stored, markers included, before they are
        // removed below.
        QString connection = settings.readString(QStringLiteral("/%1/PIN_%2").arg(section, name), QString());

        const bool bold = name.contains(plus) || connection.contains(plus);
        const bool blue = name.contains(star) || connection.contains(star);
        const bool overline = connection.contains(hash);
        for (QString *text : {&name, &connection}) {
            text->remove(star);
            text->remove(plus);
            text->remove(hash);
        }
        const QString boldOpen = bold ? QStringLiteral("<b>") : QString();
        const QString boldClose = bold ? QStringLiteral("</b>") : QString();
        const QString blueOpen = blue ? QStringLiteral("<font color=blue>") : QString();
        const QString blueClose = blue ? QStringLiteral("</font>") : QString();
        const QString overOpen = overline ? QStringLiteral("<span style=\"text-decoration: overline\">")
                                          : QString();
        const QString overClose = overline ? QStringLiteral("</span>") : QString();

        // No connection in this section: the name alone, bold if marked, never blue or overlined.
        if (connection.isEmpty()) {
            lines.append(QStringLiteral("%2%1%3").arg(name, boldOpen, boldClose));
        } else if (activeOnly) {
            // Active pins show the connection first: name "VCC" with connection "5" gives "5 -
            // VCC", with the overline on the connection only.
            lines.append(QStringLiteral("%7%5%3%2%4 - %1%6%8")
                             .arg(name, connection, overOpen, overClose, boldOpen, boldClose,
                                  blueOpen, blueClose));
        } else {
            // The full list shows the name first, as "VCC - 5".
            lines.append(QStringLiteral("%7%5%1 - %3%2%4%6%8")
                             .arg(name, connection, overOpen, overClose, boldOpen, boldClose,
                                  blueOpen, blueClose));
        }
    }
    return lines;
}

TSettings::Entries TProg::entries() const
{
    // The file is read every time, so that an edit shows at once; it is
    // parsed again only when its bytes changed.
    QByteArray bytes;
    // A file that cannot be read counts as empty bytes.
    if (!readWholeFile(file, &bytes))
        bytes.clear();
    // The file is read before the lock is taken, so the lock covers only the cache.
    QMutexLocker locker(&mutex);
    // The parsed flag makes the first call parse even when the bytes equal the empty cache.
    if (!parsed || bytes != parsedBytes) {
        parsedEntries = TSettings::entriesOf(bytes);
        parsedBytes = bytes;
        parsed = true;
    }
    // Returned by value, so the caller's copy stays as it is after a later parse.
    return parsedEntries;
}
