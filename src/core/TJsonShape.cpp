/*
 * Checks that a JSON file has the shape its reader expects and reads its values from the text as
 * it stands. scanJson builds a TJsonRaw tree of offsets into one shared text, and keeps members
 * and elements only along arrayPath. TJsonShape::document checks the top level first. A reader
 * then brackets each array element with enter and leave, and calls member for each key it reads;
 * m_places records where the reading stands, so that fail can name that place in the refusal.
 * extraMembers and withExtraLines carry unknown members through a save, and readListText and
 * listText are one such reader and writer.
 */
#include "core/TJsonShape.h"

#include "core/TLang.h"
#include "core/consts.h"
#include "core/core_messages.h"
#include "core/helpers.h"

#include <QHash>
#include <QJsonDocument>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

// error must point to a string that outlives the shape; every refusal writes its text there.
TJsonShape::TJsonShape(QString *error) : m_error(error)
{
}

// *array is cleared first so it is null after any refusal. readJsonText runs before scanJson so
// the scanner can assume valid JSON; a scan that fails after it means the two disagree about the
// text.
bool TJsonShape::document(const QByteArray &text, const QStringList &arrayPath, const QStringList &known,
                          TJsonRaw *raw, const TJsonRaw **array)
{
    *array = nullptr;
    QJsonDocument doc;
    if (!readJsonText(text, &doc, m_error))
        return false;
    // The JSON reader took the text, so this takes it too.
    if (!scanJson(text, arrayPath, raw)) {
        *m_error = lang.text(MSG_JSON_TOP);
        return false;
    }
    bool isKnown = false;
    if (kindOf(*raw, &isKnown) != Object)
        return fail(lang.text(MSG_JSON_TOP), valueText(raw), kindText(Object));
    // The duplicate check covers the known keys plus "version" and the array key, so a doubled one
    // of these is refused with its line. A missing array is no refusal: member leaves *array null
    // and returns true.
    if (!once(*raw, known + QStringList{QLatin1String(PRJ_VERSION), arrayPath.value(0)})
        || !member(*raw, arrayPath.value(0), Array, array))
        return false;
    // "1", "1.0" and "1e0" all pass, because isKind and whole go through a double; "2", "true" or
    // a text are refused with their text.
    const TJsonRaw *version = raw->member(QLatin1String(PRJ_VERSION));
    if (!version || (isKind(*version, WholeNumber) && whole(version) == 1))
        return true;
    *m_error = lang.text(MSG_JSON_VERSION).arg(QString::fromUtf8(version->text()));
    return false;
}

// The place is pushed before the object check, so a refusal of this element already names it, for
// example "entry 3".
bool TJsonShape::enter(const TJsonRaw &element, int place, int index, const QStringList &known)
{
    m_places.append({place, index});
    bool isKnown = false;
    if (kindOf(element, &isKnown) != Object)
        return fail(QString(), valueText(&element), kindText(Object));
    return once(element, known);
}

// Pops the innermost place; each successful enter needs one leave before the next element is
// entered.
void TJsonShape::leave()
{
    m_places.removeLast();
}

// A missing member is not a refusal: *value is null and the result is true, so the caller reads a
// default.
bool TJsonShape::member(const TJsonRaw &object, const QString &key, Kind kind, const TJsonRaw **value)
{
    *value = object.member(key);
    return !*value || check(key, **value, kind);
}

// refuse always returns false, so a value of the wrong kind makes the whole expression false after
// writing the error.
bool TJsonShape::check(const QString &key, const TJsonRaw &value, Kind kind)
{
    return isKind(value, kind) || refuse(key, valueText(&value), kindText(kind));
}

bool TJsonShape::refuse(const QString &key, const QString &found, const QString &expected)
{
    return fail(lang.text(MSG_JSON_KEY).arg(key), found, expected);
}

// Each key from the second on is compared with every key before it, so the second occurrence is
// the one reported. For keys a, b, a, the check at i = 2 finds a at 0 and names the line of
// keyAt[2]. An empty known checks every key.
bool TJsonShape::once(const TJsonRaw &object, const QStringList &known)
{
    for (int i = 1; i < object.keys.size(); ++i) {
        const QString &key = object.keys.at(i);
        if (!known.isEmpty() && !known.contains(key))
            continue;
        int before = 0;
        while (before < i && object.keys.at(before) != key)
            ++before;
        if (before == i)
            continue;
        *m_error = lang.text(MSG_JSON_TWICE).arg(textLineAt(object.source, object.keyAt.at(i))).arg(key);
        return false;
    }
    return true;
}

// Decides by the first byte alone, which is enough for valid JSON. For true, false and null, known
// is cleared, meaning the value is a word rather than a kind. Every other byte, including '-' and
// digits, counts as a number, and so does an empty value.
TJsonShape::Kind TJsonShape::kindOf(const TJsonRaw &value, bool *known)
{
    *known = true;
    switch (value.size > 0 ? value.source.at(value.from) : 0) {
    case '{': return Object;
    case '[': return Array;
    case '"': return Text;
    case 't': case 'f': case 'n': *known = false; return Flag;
    default: return WholeNumber;   // a number, whole or not
    }
}

// null never matches any kind: known is false for it, and "null" is neither of the words that Flag
// accepts.
bool TJsonShape::isKind(const TJsonRaw &value, Kind kind)
{
    bool known = false;
    const Kind found = kindOf(value, &known);
    switch (kind) {
    case Object:
    case Array:
    case Text: return known && found == kind;
    case WholeNumber: {
        if (!known || found != WholeNumber)
            return false;
        // Whole numbers that a double holds exactly, far beyond any number
        // these files hold.
        const double d = value.text().toDouble();
        // "3", "3.0" and "1e3" pass; "2.5" fails, and so does any magnitude above 1e15.
        return std::floor(d) == d && std::fabs(d) <= 1e15;
    }
    case Flag: {
        const QByteArray text = value.text();
        return text == "true" || text == "false" || isKind(value, WholeNumber);
    }
    }
    return false;
}

QString TJsonShape::kindText(Kind kind)
{
    // The message of each kind but Flag is found at an offset of kind from MSG_JSON_KIND.
    return lang.text(kind == Flag ? MSG_JSON_FLAG : MSG_JSON_KIND + kind);
}

// A null pointer reads as "nothing there". A number is shown by its shortest double form, so
// "100.0" and "1e2" both appear as 100.
QString TJsonShape::valueText(const TJsonRaw *value)
{
    if (!value)
        return lang.text(MSG_JSON_NOTHING);
    bool known = false;
    const Kind kind = kindOf(*value, &known);
    if (!known)   // true, false and null: the words of JSON itself, in every language
        return QString::fromUtf8(value->text());
    if (kind != WholeNumber)
        return kindText(kind);
    // The shortest form keeps the number readable in a refusal however the file spells it.
    return lang.text(MSG_JSON_NUMBER)
        .arg(QString::number(value->text().toDouble(), 'g', QLocale::FloatingPointShortest));
}

// Decodes the quoted text, escapes included; use it only on a value checked as Text. A missing
// member gives an empty string.
QString TJsonShape::text(const TJsonRaw *value)
{
    return value ? jsonTextOf(value->source.constData() + value->from, value->size) : QString();
}

// Goes through a double and truncates; the 1e15 bound that isKind enforces keeps the result within
// qint64.
qint64 TJsonShape::whole(const TJsonRaw *value)
{
    return value ? qint64(value->text().toDouble()) : 0;
}

// "true" sets the flag and "false" clears it; otherwise the whole number decides, so "0" is false
// and "2" is true. A missing member is false.
bool TJsonShape::flag(const TJsonRaw *value)
{
    if (!value)
        return false;
    const QByteArray text = value->text();
    return text == "true" || (text != "false" && whole(value) != 0);
}

// Each place is its message with the index plus one, outermost first: (MSG_JSON_ENTRY, 4) reads as
// entry 5. A key phrase, when given, comes last.
bool TJsonShape::fail(const QString &place, const QString &found, const QString &expected)
{
    // The places are put in words only for a refusal.
    QStringList places;
    // m_places is read but not changed here, so a refusal leaves the places as they were.
    for (const QPair<int, int> &at : qAsConst(m_places))
        places << lang.text(at.first).arg(at.second + 1);
    if (!place.isEmpty())
        places << place;
    *m_error = lang.text(MSG_JSON_SHAPE).arg(places.join(QStringLiteral(", ")), found, expected);
    return false;
}

// ---- The text as it stands -------------------------------------------------

QString jsonTextOf(const char *quoted, int size)
{
    // Taken from valid JSON: quotes at both ends, escapes well formed.
    const char *const bom = "\xEF\xBB\xBF";
    // end is the index of the closing quote, so the content is size - 2 bytes: for the text "ab"
    // with its quotes, size is 4, end is 3, and 2 bytes are decoded. A text with no backslash and
    // no leading byte-order mark takes the single decode below.
    const int end = size - 1;
    const char *const first = quoted + 1;
    // Most texts hold no escape and begin with no byte-order mark.
    if (!memchr(first, '\\', size_t(qMax(0, end - 1))) && (end - 1 < 3 || memcmp(first, bom, 3) != 0))
        return QString::fromUtf8(first, end - 1);
    // Runs of plain bytes are decoded between escapes, and each escape is replaced by the
    // character it stands for.
    QString out;
    int at = 1;
    while (at < end) {
        int run = at;
        while (run < end && quoted[run] != '\\')
            ++run;
        // A byte-order mark, which the UTF-8 decoder drops at the start of
        // what it decodes, is a character of the text here.
        while (run - at >= 3 && memcmp(quoted + at, bom, 3) == 0) {
            out += QChar(0xFEFF);
            at += 3;
        }
        out += QString::fromUtf8(quoted + at, run - at);
        if (run >= end)
            break;
        const char c = quoted[run + 1];
        at = run + 2;
        switch (c) {
        case 'b': out += QLatin1Char('\b'); break;
        case 'f': out += QLatin1Char('\f'); break;
        case 'n': out += QLatin1Char('\n'); break;
        case 'r': out += QLatin1Char('\r'); break;
        case 't': out += QLatin1Char('\t'); break;
        case 'u':
            out += QChar(QByteArray(quoted + at, 4).toUShort(nullptr, 16));
            at += 4;
            break;
        default: out += QLatin1Char(c); break;   // '"', '\\', '/'
        }
    }
    return out;
}

namespace {

// Reads one value of a text that is valid JSON, as far as it can follow it;
// false on anything else (the text is not taken then).
class RawScanner
{
public:
    // The scanner follows a single text once: m_at only moves forward, and m_keys caches the
    // decoded keys.
    RawScanner(const QByteArray &text, const QStringList &path) : m_text(text), m_path(path) {}
    RawScanner(const RawScanner &) = delete;
    RawScanner &operator=(const RawScanner &) = delete;

    // Succeeds only when one value fills the text, with blanks allowed around it.
    bool document(TJsonRaw *raw)
    {
        // A byte-order mark, which the JSON reader passes over too.
        if (m_text.startsWith("\xEF\xBB\xBF"))
            m_at = 3;
        skipBlanks();
        if (!value(raw, 0, 0))
            return false;
        skipBlanks();
        // Anything left after the value, even a second value, refuses the text.
        return m_at == m_text.size();
    }

private:
    // Deeper than the JSON reader goes.
    static constexpr int MAX_DEPTH = 2048;

    void skipBlanks()
    {
        while (m_at < m_text.size() && (m_text.at(m_at) == ' ' || m_text.at(m_at) == '\t'
                                        || m_text.at(m_at) == '\n' || m_text.at(m_at) == '\r'))
            ++m_at;
    }
    bool take(char c)
    {
        skipBlanks();
        if (m_at >= m_text.size() || m_text.at(m_at) != c)
            return false;
        ++m_at;
        return true;
    }
    // A backslash skips the byte after it, so \" does not end the string; escapes are not
    // validated here, since the text is assumed valid.
    bool string()
    {
        if (m_at >= m_text.size() || m_text.at(m_at) != '"')
            return false;
        for (++m_at; m_at < m_text.size(); ++m_at) {
            if (m_text.at(m_at) == '\\') {
                ++m_at;
            } else if (m_text.at(m_at) == '"') {
                ++m_at;
                return true;
            }
        }
        return false;
    }
    // raw null: the value is passed over. An object that its reader reads
    // (the top, an element of an array of the path) is kept with its members
    // when `level` is its level on the path (0 the top); an array of the
    // path is kept with its elements when `level` is theirs; -1 neither.
    bool value(TJsonRaw *raw, int depth, int level)
    {
        skipBlanks();
        if (m_at >= m_text.size() || depth > MAX_DEPTH)
            return false;
        const int from = m_at;
        const char c = m_text.at(m_at);
        bool ok = true;
        // "{}" and "[]" are taken at once by take(close). Otherwise each member is read as a key
        // string, a colon and a value, and each element as a value, until no comma follows.
        if (c == '{' || c == '[') {
            ++m_at;
            const char close = c == '{' ? '}' : ']';
            const bool keep = raw && level >= 0;
            if (!take(close)) {
                do {
                    TJsonRaw element;
                    // An element of a kept array stays at the array's level, so an object element
                    // is kept with its members.
                    int inner = keep && c == '[' ? level : -1;
                    if (c == '{') {
                        skipBlanks();
                        const int keyFrom = m_at;
                        if (!string())
                            return false;
                        const int keyEnd = m_at;
                        if (!take(':'))
                            return false;
                        if (keep) {
                            raw->keys.append(keyOf(keyFrom, keyEnd - keyFrom));
                            raw->keyAt.append(keyFrom);
                            raw->keySize.append(keyEnd - keyFrom);
                            // A key that matches the path at this level gives its value the next
                            // level. With the path {"list"}, the top object is at level 0, the
                            // "list" array goes to level 1, and its object elements keep their
                            // members.
                            if (level < m_path.size() && raw->keys.last() == m_path.at(level))
                                inner = level + 1;
                        }
                    }
                    // Every member of a kept object has its text.
                    const bool kept = keep && (c == '{' || inner >= 0);
                    if (!value(kept ? &element : nullptr, depth + 1, inner))
                        return false;
                    if (kept)
                        raw->values.append(std::move(element));
                } while (take(','));
                ok = take(close);
            }
        } else if (c == '"') {
            ok = string();
        } else {
            // A number or word is taken as the run of bytes up to a delimiter, and it must not be
            // empty.
            while (m_at < m_text.size() && !QByteArray(" \t\r\n,]}:").contains(m_text.at(m_at)))
                ++m_at;
            ok = m_at > from;
        }
        // Every kept value shares m_text and stores only its offset and length.
        if (raw) {
            raw->source = m_text;
            raw->from = from;
            raw->size = m_at - from;
        }
        return ok;
    }

    // The text of a key, one for all keys spelt alike: the members of an
    // array's objects mostly repeat the same few keys.
    QString keyOf(int from, int size)
    {
        // The lookup key borrows the text's bytes; the key stored in the hash is a copy.
        const QByteArray spelt = QByteArray::fromRawData(m_text.constData() + from, size);
        auto known = m_keys.constFind(spelt);
        if (known == m_keys.constEnd())
            known = m_keys.insert(QByteArray(spelt.constData(), size), jsonTextOf(spelt.constData(), size));
        return *known;
    }

    const QByteArray m_text;
    const QStringList m_path;
    QHash<QByteArray, QString> m_keys;
    int m_at = 0;
};

} // namespace

// For a key given twice, the last one wins. The bound on values guards an index that has a key but
// no value.
const TJsonRaw *TJsonRaw::member(const QString &key) const
{
    const int at = keys.lastIndexOf(key);
    return at < 0 || at >= values.size() ? nullptr : &values.at(at);
}

// Starts from an empty raw, so no value from an earlier read remains.
bool scanJson(const QByteArray &text, const QStringList &arrayPath, TJsonRaw *raw)
{
    *raw = TJsonRaw();
    return RawScanner(text, arrayPath).document(raw);
}

// Members are split at the first array key: those before it and those after it. With no array key,
// all of them land in before. For keys a, list, b with no known keys, the result is before
// ["\"a\": …"] and after ["\"b\": …"].
TJsonExtra extraMembers(const TJsonRaw &object, const QStringList &known, const QString &arrayKey)
{
    TJsonExtra extra;
    // No array: an empty key is a member like any other.
    const auto isArray = [&arrayKey](const QString &key) { return !arrayKey.isEmpty() && key == arrayKey; };
    const bool hasArray = std::any_of(object.keys.cbegin(), object.keys.cend(), isArray);
    bool after = false;
    // The loop stops at the shorter of keys and values.
    for (int i = 0; i < object.keys.size() && i < object.values.size(); ++i) {
        if (hasArray && isArray(object.keys.at(i)))
            after = true;
        if (known.contains(object.keys.at(i)) || isArray(object.keys.at(i)))
            continue;
        // Sized: a NUL byte in the text is a character of it.
        const QByteArray text = object.keyText(i) + ": " + object.values.at(i).text();
        const QString member = QString::fromUtf8(text.constData(), text.size());
        (after ? extra.after : extra.before).append(member);
    }
    return extra;
}

// Every before-member ends with a comma, since the array follows it. The array's last line takes a
// comma only when after-members exist, and the final after-member has none.
QStringList withExtraLines(const TJsonExtra &extra, const QString &indent, const QStringList &arrayLines)
{
    QStringList lines;
    for (const QString &member : extra.before)
        lines << indent + member + QLatin1Char(',');
    lines << arrayLines;
    if (!extra.after.isEmpty() && !lines.isEmpty())
        lines.last() += QLatin1Char(',');
    for (int i = 0; i < extra.after.size(); ++i)
        lines << indent + extra.after.at(i) + (i + 1 < extra.after.size() ? QStringLiteral(",") : QString());
    return lines;
}

// ---- List files ---------------------------------------------------------------

bool readListText(const QByteArray &text, QVector<TListEntry> *entries, QString *error, bool tree,
                  TJsonExtra *extra)
{
    // Cleared first, so any refusal leaves no entries.
    entries->clear();
    // An empty text gets its own message instead of the JSON reader's.
    if (text.isEmpty()) {
        *error = lang.text(MSG_JSON_EMPTY);
        return false;
    }
    TJsonShape shape(error);
    TJsonRaw raw;
    const TJsonRaw *list = nullptr;
    // The path is only "list", so the members of each entry are kept but nothing inside them.
    if (!shape.document(text, {PRJLIST_LIST}, {}, &raw, &list))
        return false;
    // These keys are checked for duplicates and excluded from the entry's extras; the tree adds
    // its two keys.
    QStringList known{PRJLIST_NAME, PRJLIST_FILE};
    if (tree)
        known << PRJLIST_PARENT << PRJLIST_EXPAND;
    // A missing list reads as zero entries.
    const int count = list ? list->values.size() : 0;
    entries->reserve(count);
    for (int i = 0; i < count; ++i) {
        const TJsonRaw &entry = list->values.at(i);
        const TJsonRaw *name = nullptr, *file = nullptr, *parent = nullptr, *expand = nullptr;
        if (!shape.enter(entry, MSG_JSON_ENTRY, i, known)
            || !shape.member(entry, PRJLIST_NAME, TJsonShape::Text, &name)
            || !shape.member(entry, PRJLIST_FILE, TJsonShape::Text, &file)
            || (tree
                && (!shape.member(entry, PRJLIST_PARENT, TJsonShape::WholeNumber, &parent)
                    || !shape.member(entry, PRJLIST_EXPAND, TJsonShape::Flag, &expand)))) {
            entries->clear();
            return false;
        }
        TListEntry read{TJsonShape::text(name), TJsonShape::text(file), {}, TJsonShape::whole(parent),
                        TJsonShape::flag(expand)};
        // Entries come in pre-order: a parent is one read before.
        if (read.parent < 0 || read.parent > i) {
            // Parents count entries from 1, so entry i (from 0) may name 0 through i. For the
            // third entry, i is 2, and a parent of 3, which is itself, is refused. The place is
            // still pushed, so the message names the entry.
            shape.refuse(PRJLIST_PARENT, TJsonShape::valueText(parent), lang.text(MSG_LIST_PARENT).arg(i + 1));
            entries->clear();
            return false;
        }
        // An entry has no array key, so all of its unknown members are in before.
        read.extra = extraMembers(entry, known, QString()).before;
        entries->append(read);
        shape.leave();
    }
    // "version" counts as known, so it is not kept as an extra; listText always writes its own.
    if (extra)
        *extra = extraMembers(raw, {PRJ_VERSION}, PRJLIST_LIST);
    return true;
}

// The layout is fixed: version first, then the list with one entry per line, and the top-level
// extras around it. In a tree, expand is written as 1 or 0, which flag reads back.
QByteArray listText(const QVector<TListEntry> &entries, const TJsonExtra &extra, bool tree, const char *lineEnd)
{
    QStringList entryLines{QStringLiteral("    [")};
    for (int i = 0; i < entries.size(); ++i) {
        const TListEntry &entry = entries.at(i);
        QString line = QStringLiteral("        {");
        if (tree)
            line += QStringLiteral("\"parent\": %1, \"expand\": %2, ").arg(entry.parent).arg(entry.expand ? 1 : 0);
        // Both texts in one substitution: a "%2" in a name stays literal.
        line += QStringLiteral("\"name\": \"%1\", \"file\": \"%2\"")
                    .arg(jsonStringText(entry.name), jsonStringText(entry.file));
        for (const QString &member : entry.extra)
            line += QStringLiteral(", ") + member;
        // Every entry but the last ends with a comma.
        entryLines << line + (i + 1 < entries.size() ? QStringLiteral("},") : QStringLiteral("}"));
    }
    entryLines << QStringLiteral("    ]");
    QStringList lines{QStringLiteral("{"), QStringLiteral("    \"version\": 1,")};
    lines << withExtraLines(extra, QStringLiteral("    "), QStringList{QStringLiteral("    \"list\":")} + entryLines);
    lines << QStringLiteral("}");
    QByteArray text;
    // Each line is encoded as UTF-8 and followed by lineEnd, the last line included.
    for (const QString &line : qAsConst(lines))
        text += line.toUtf8() + lineEnd;
    return text;
}
