#include "core/iniText.h"

#include "core/TLang.h"
#include "core/core_messages.h"

#include <QDataStream>
#include <QMap>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <algorithm>

namespace iniText {

namespace {

bool isIniSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

struct IniLine
{
    int start = 0;
    int length = 0;
    int equals = -1;
    // Runs to the end of the text without ending: a quote left open, or a
    // backslash that takes the last bytes. A line put after it joins it.
    bool open = false;
};

bool nextIniLine(const QByteArray &data, int &pos, IniLine &line)
{
    const int n = data.size();
    bool inQuotes = false;
    line.equals = -1;
    line.open = false;
    int escapeEnd = -1;
    bool ended = false;
    int start = pos;
    while (start < n && isIniSpace(data.at(start)))
        ++start;
    int i = start;
    while (i < n) {
        const char ch = data.at(i++);
        if (ch == '=') {
            if (!inQuotes && line.equals < 0)
                line.equals = i - 1;
        } else if (ch == '\n' || ch == '\r') {
            if (i == start + 1) {
                ++start;
            } else if (!inQuotes) {
                --i;
                ended = true;
                break;
            }
        } else if (ch == '\\') {
            if (i < n) {
                const char e = data.at(i++);
                if (i < n) {
                    const char e2 = data.at(i);
                    if ((e == '\n' && e2 == '\r') || (e == '\r' && e2 == '\n'))
                        ++i;
                }
            }
            escapeEnd = i;
        } else if (ch == '"') {
            inQuotes = !inQuotes;
        } else if (ch == ';') {
            if (i == start + 1) {
                while (i < n && data.at(i) != '\n' && data.at(i) != '\r')
                    ++i;
                while (i < n && isIniSpace(data.at(i)))
                    ++i;
                start = i;
            } else if (!inQuotes) {
                --i;
                ended = true;
                break;
            }
        }
    }
    line.open = !ended && i > start && (inQuotes || escapeEnd == n);
    pos = i;
    line.start = start;
    line.length = i - start;
    return line.length > 0;
}

int hexDigit(char ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    return -1;
}

// A key or section name as the INI reader unescapes it: Latin-1, "%XX" and
// "%UXXXX" for other characters, "\" for "/".
QString iniKeyText(const QByteArray &raw)
{
    QString out;
    int i = 0;
    const int n = raw.size();
    while (i < n) {
        const char ch = raw.at(i);
        if (ch == '\\') {
            out += QLatin1Char('/');
            ++i;
            continue;
        }
        if (ch != '%' || i == n - 1) {
            out += QLatin1Char(ch);
            ++i;
            continue;
        }
        int first = i + 1;
        int digits = 2;
        if (raw.at(i + 1) == 'U') {
            ++first;
            digits = 4;
        }
        bool ok = first + digits <= n;
        const int code = ok ? raw.mid(first, digits).toInt(&ok, 16) : 0;
        if (!ok) {
            out += QLatin1Char('%');
            ++i;
            continue;
        }
        out += QChar(ushort(code));
        i = first + digits;
    }
    return out;
}

// A value's text as the INI reader unescapes it, with unquoted commas kept
// as text where the reader would split a list at them: leading blanks
// dropped, trailing ones too unless quoted or escaped, quotes removed (and
// the blanks after a closing one), the escapes \a \b \f \n \r \t \v \" \?
// \' \\, \x<hex>, \<octal>, a backslash before a line end joining lines, and
// a backslash before any other byte dropping both.
QString iniValueText(const QByteArray &raw)
{
    QString out;
    QByteArray plain;
    const auto flushPlain = [&] {
        out += QString::fromUtf8(plain);
        plain.clear();
    };
    const int n = raw.size();
    int i = 0;
    bool inQuotes = false;
    bool quoted = false;
    int chopLimit = 0;
    const auto skipBlanks = [&] {
        while (i < n && (raw.at(i) == ' ' || raw.at(i) == '\t'))
            ++i;
        flushPlain();
        chopLimit = out.size();
    };
    skipBlanks();
    while (i < n) {
        const char ch = raw.at(i);
        if (ch == '\\') {
            flushPlain();
            if (++i >= n)
                break;
            const char e = raw.at(i++);
            static const char codes[][2] = {{'a', '\a'}, {'b', '\b'}, {'f', '\f'}, {'n', '\n'},
                                            {'r', '\r'}, {'t', '\t'}, {'v', '\v'}, {'"', '"'},
                                            {'?', '?'}, {'\'', '\''}, {'\\', '\\'}};
            bool simple = false;
            for (const auto &code : codes) {
                if (e == code[0]) {
                    out += QLatin1Char(code[1]);
                    simple = true;
                    break;
                }
            }
            if (!simple && (e == 'x' || (e >= '0' && e <= '7'))) {
                const bool hex = e == 'x';
                ushort value = hex ? 0 : ushort(e - '0');
                if (!hex || (i < n && hexDigit(raw.at(i)) >= 0)) {
                    while (i < n) {
                        const int d = hex ? hexDigit(raw.at(i)) : (raw.at(i) >= '0' && raw.at(i) <= '7' ? raw.at(i) - '0' : -1);
                        if (d < 0)
                            break;
                        value = ushort((value << (hex ? 4 : 3)) + d);
                        ++i;
                    }
                    out += QChar(value);
                }
            } else if (!simple && (e == '\n' || e == '\r') && i < n) {
                const char e2 = raw.at(i);
                if ((e2 == '\n' || e2 == '\r') && e2 != e)
                    ++i;
            }
            chopLimit = out.size();
            continue;
        }
        if (ch == '"') {
            ++i;
            quoted = true;
            inQuotes = !inQuotes;
            if (!inQuotes) {
                flushPlain();
                skipBlanks();
            }
            continue;
        }
        if (ch == ',' && !inQuotes) {
            // Where the reader would start the next item: that item's
            // trailing blanks are judged on their own.
            quoted = false;
        }
        plain += ch;
        ++i;
    }
    flushPlain();
    if (!quoted) {
        int end = out.size();
        while (end > chopLimit && (out.at(end - 1) == QLatin1Char(' ') || out.at(end - 1) == QLatin1Char('\t')))
            --end;
        out.truncate(end);
    }
    return out;
}


const char HEX_DIGITS[] = "0123456789ABCDEF";

// A key or section name in the form the reader unescapes (iniKeyText):
// letters, digits, "_", "-" and "." as they are, "/" as "\", "%XX" and
// "%UXXXX" for the rest.
QByteArray encodeKey(const QString &key)
{
    QByteArray out;
    for (const QChar c : key) {
        const ushort ch = c.unicode();
        if (ch == '/') {
            out += '\\';
        } else if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_'
                   || ch == '-' || ch == '.') {
            out += char(ch);
        } else if (ch <= 0xFF) {
            out += '%';
            out += HEX_DIGITS[ch >> 4];
            out += HEX_DIGITS[ch & 0xF];
        } else {
            out += "%U";
            for (int shift = 12; shift >= 0; shift -= 4)
                out += HEX_DIGITS[(ch >> shift) & 0xF];
        }
    }
    return out;
}

QByteArray encodeSection(const QString &name)
{
    // "[General]" is the keys without a section: a section of that name
    // is written "[%General]".
    if (name.compare(QLatin1String("general"), Qt::CaseInsensitive) == 0)
        return '%' + name.toLatin1();
    return encodeKey(name);
}

// One line of the text as the reader takes it, and where it stands.
struct Line
{
    enum Kind { Header, Entry, Other };
    Kind kind = Other;
    int start = 0;   // the reader's line: after leading blanks
    int end = 0;     // where the reader ends it (a line end, a ";", the text's end)
    int equals = -1;
    bool open = false;
    int physStart = 0; // the whole lines it stands in, its line end included
    int physEnd = 0;
    QString section;   // a header's section, or the one an entry stands in
    QString name;      // an entry's key within its section
    QString key;       // an entry's full key
    QString value;     // an entry's value text
    int header = -1;   // the header an entry stands under
};

bool isLineEnd(char c)
{
    return c == '\n' || c == '\r';
}

int bomLength(const QByteArray &data)
{
    return data.startsWith("\xEF\xBB\xBF") ? 3 : 0;
}

// The position after the line end at pos (a CR LF is one).
int afterLineEnd(const QByteArray &data, int pos)
{
    if (pos < data.size() && data.at(pos) == '\r')
        return pos + 1 < data.size() && data.at(pos + 1) == '\n' ? pos + 2 : pos + 1;
    return pos < data.size() && data.at(pos) == '\n' ? pos + 1 : pos;
}

QString sectionName(const QByteArray &data, const IniLine &line)
{
    const int close = data.indexOf(']', line.start);
    const QByteArray name = (close < 0 || close >= line.start + line.length)
                                ? data.mid(line.start + 1, line.length - 1)
                                : data.mid(line.start + 1, close - line.start - 1);
    const QByteArray trimmed = name.trimmed();
    if (qstricmp(trimmed.constData(), "general") == 0)
        return QString();
    if (qstricmp(trimmed.constData(), "%general") == 0)
        return QString::fromLatin1(trimmed.mid(1));
    return iniKeyText(trimmed);
}

QVector<Line> parse(const QByteArray &data)
{
    QVector<Line> lines;
    const int bom = bomLength(data);
    int pos = bom;
    int prevEnd = bom;
    QString section;
    int header = -1;
    IniLine il;
    while (nextIniLine(data, pos, il)) {
        Line line;
        line.start = il.start;
        line.end = il.start + il.length;
        line.equals = il.equals;
        line.open = il.open;
        // The line begins after the last line end before it.
        line.physStart = prevEnd;
        for (int i = il.start; i > prevEnd; --i) {
            if (isLineEnd(data.at(i - 1))) {
                line.physStart = i;
                break;
            }
        }
        int end = line.end;
        while (end < data.size() && !isLineEnd(data.at(end)))
            ++end; // a comment after the line
        line.physEnd = afterLineEnd(data, end);
        prevEnd = line.physEnd;
        if (data.at(il.start) == '[') {
            line.kind = Line::Header;
            section = sectionName(data, il);
            line.section = section;
            header = lines.size();
        } else if (il.equals >= 0) {
            line.kind = Line::Entry;
            int keyEnd = il.equals;
            while (keyEnd > il.start && (data.at(keyEnd - 1) == ' ' || data.at(keyEnd - 1) == '\t'))
                --keyEnd;
            line.section = section;
            line.name = iniKeyText(data.mid(il.start, keyEnd - il.start));
            line.key = section.isEmpty() ? line.name : section + QLatin1Char('/') + line.name;
            line.value = iniValueText(data.mid(il.equals + 1, line.end - il.equals - 1));
            line.header = header;
        }
        lines.append(line);
    }
    return lines;
}

// The number of the line (from 1) that holds the position.
int lineNumber(const QByteArray &data, int pos)
{
    int number = 1;
    for (int i = 0; i < pos && i < data.size(); ++i) {
        if (data.at(i) == '\n' || (data.at(i) == '\r' && (i + 1 >= data.size() || data.at(i + 1) != '\n')))
            ++number;
    }
    return number;
}

// A value as a message shows it: characters that show nothing, or not
// themselves, as "<U+XXXX>", and cut after 60.
QString shownValue(const QString &text)
{
    QString out;
    for (int i = 0; i < text.size() && i < 60; ++i) {
        uint code = text.at(i).unicode();
        int width = 1;
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            code = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            width = 2;
        }
        const bool plain = code == ' ' || (QChar::isPrint(code) && !QChar::isSpace(code));
        out += plain ? text.mid(i, width)
                     : QStringLiteral("<U+%1>").arg(QString::number(code, 16).toUpper().rightJustified(4, QLatin1Char('0')));
        i += width - 1;
    }
    return text.size() > 60 ? out + QStringLiteral("...") : out;
}

bool isUnder(const QString &key, const QString &prefix)
{
    return prefix.isEmpty() || key == prefix || key.startsWith(prefix + QLatin1Char('/'));
}

// A piece of the new text: at pos, len bytes of the old text give way to
// text.
struct Piece
{
    int pos;
    int len;
    QByteArray text;
    int own = -1; // the line whose value it is, for a value set in place
};

// The bytes of a value written "@Variant(...)" (QDataStream version 4.0)
// or "@DateTime(...)" (version 5.6, where a null flag follows the type
// number and dates take 64 bits): a type number, then the value as
// QDataStream lays it out. Every length a value
// announces (a text, a byte array, a list, a map, nested or not) must fit in
// the bytes that follow it, so that QDataStream never makes room for more
// than the value holds (a damaged byte announcing a list of billions of
// entries); a type this walk does not know is refused.
class VariantBytes
{
public:
    VariantBytes(const QByteArray &bytes, bool qt5) : m_bytes(bytes), m_qt5(qt5) {}

    bool value(int depth = 0)
    {
        quint32 type = 0;
        if (depth > maxDepth || !number(&type) || (m_qt5 && !skip(1)))
            return false;
        quint32 n = 0;
        switch (type) {
        case 0: return text();                        // invalid: an empty text follows
        case 1: return skip(1);                       // bool
        case 2: case 3: case 15: return skip(4);      // int, uint, time
        case 4: case 5: case 6: case 21: case 25: return skip(8);   // 64-bit, double, size, point
        case 14: return skip(m_qt5 ? 8 : 4);          // date
        case 7: return skip(2);                       // character
        case 8: case 28:                              // map, hash: text and value each
            if (!count(&n, 8))
                return false;
            for (quint32 i = 0; i < n; ++i)
                if (!text() || !value(depth + 1))
                    return false;
            return true;
        case 9:                                       // list
            if (!count(&n, 4))
                return false;
            for (quint32 i = 0; i < n; ++i)
                if (!value(depth + 1))
                    return false;
            return true;
        case 10: return text();
        case 11:                                      // text list
            if (!count(&n, 4))
                return false;
            for (quint32 i = 0; i < n; ++i)
                if (!text())
                    return false;
            return true;
        case 12: return block(false);                 // byte array
        case 17: return block(m_qt5);                 // url: bytes, then a text
        case 13: return number(&n) && skip((qint64(n) + 7) / 8);   // bit array
        case 16: return dateTime();
        case 19: case 22: case 23: case 26: return skip(16);   // rect, sizeF, line, pointF
        case 20: case 24: return skip(32);            // rectF, lineF
        case 67: return skip(11);                     // colour
        default: return false;
        }
    }

private:
    static constexpr int maxDepth = 32;

    qint64 left() const { return m_bytes.size() - m_at; }
    bool skip(qint64 n)
    {
        if (n > left())
            return false;
        m_at += int(n);
        return true;
    }
    bool number(quint32 *n)
    {
        if (left() < 4)
            return false;
        const auto *p = reinterpret_cast<const uchar *>(m_bytes.constData() + m_at);
        *n = quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | p[3];
        m_at += 4;
        return true;
    }
    // A count of entries each at least least bytes long.
    bool count(quint32 *n, int least) { return number(n) && qint64(*n) * least <= left(); }
    // A length and that many bytes; all ones for a null one.
    bool block(bool utf16)
    {
        quint32 n = 0;
        if (!number(&n))
            return false;
        return n == 0xFFFFFFFFu || ((!utf16 || n % 2 == 0) && skip(n));
    }
    bool text() { return block(true); }
    // Date, time and time spec; later versions add the offset from UTC
    // (a time zone is refused).
    bool dateTime()
    {
        if (!m_qt5)
            return skip(9);
        if (!skip(12) || left() < 1)
            return false;
        const char spec = m_bytes.at(m_at++);
        return spec == 0 || spec == 1 || (spec == 2 && skip(4));
    }

    const QByteArray &m_bytes;
    const bool m_qt5;
    int m_at = 0;
};

} // namespace

void forEachValue(const QByteArray &data, const std::function<void(const QString &, const QString &)> &each)
{
    for (const Line &line : parse(data))
        if (line.kind == Line::Entry)
            each(line.key, line.value);
}

QHash<QString, QString> entries(const QByteArray &data)
{
    QHash<QString, QString> result;
    forEachValue(data, [&](const QString &key, const QString &value) { result.insert(key, value); });
    return result;
}

QVariant variant(const QString &text, bool *decodes)
{
    if (decodes)
        *decodes = true;
    if (!text.startsWith(QLatin1Char('@')))
        return text;
    if (text.endsWith(QLatin1Char(')'))) {
        const auto inner = [&](int from) { return text.mid(from, text.size() - from - 1); };
        const auto numbers = [&](int from, int count) {
            QVector<int> values;
            for (const QString &item : inner(from).split(QLatin1Char(' '), Qt::SkipEmptyParts))
                values.append(item.toInt());
            return values.size() == count ? values : QVector<int>();
        };
        if (text.startsWith(QLatin1String("@ByteArray(")))
            return inner(11).toLatin1();
        if (text.startsWith(QLatin1String("@String(")))
            return inner(8);
        if (text.startsWith(QLatin1String("@Variant(")) || text.startsWith(QLatin1String("@DateTime("))) {
            const bool dateTime = text.at(1) == QLatin1Char('D');
            QByteArray bytes = inner(dateTime ? 10 : 9).toLatin1();
            QDataStream stream(&bytes, QIODevice::ReadOnly);
            stream.setVersion(dateTime ? QDataStream::Qt_5_6 : QDataStream::Qt_4_0);
            QVariant result;
            // What does not decode, or announces more than it holds, is
            // no value: the reader takes the key's default.
            bool ok = VariantBytes(bytes, dateTime).value();
            if (ok) {
                stream >> result;
                ok = stream.status() == QDataStream::Ok;
            }
            if (!ok) {
                if (decodes)
                    *decodes = false;
                return QVariant();
            }
            return result;
        }
        if (text.startsWith(QLatin1String("@Rect("))) {
            const QVector<int> v = numbers(6, 4);
            if (!v.isEmpty())
                return QRect(v.at(0), v.at(1), v.at(2), v.at(3));
        } else if (text.startsWith(QLatin1String("@Size("))) {
            const QVector<int> v = numbers(6, 2);
            if (!v.isEmpty())
                return QSize(v.at(0), v.at(1));
        } else if (text.startsWith(QLatin1String("@Point("))) {
            const QVector<int> v = numbers(7, 2);
            if (!v.isEmpty())
                return QPoint(v.at(0), v.at(1));
        } else if (text == QLatin1String("@Invalid()")) {
            return QVariant();
        }
    }
    return text.startsWith(QLatin1String("@@")) ? text.mid(1) : text;
}

QString storedText(const QVariant &value)
{
    const QString text = value.toString();
    return text.startsWith(QLatin1Char('@')) ? QLatin1Char('@') + text : text;
}

QByteArray encodeValue(const QString &text)
{
    QByteArray out;
    bool quote = text.startsWith(QLatin1Char(' ')) || text.endsWith(QLatin1Char(' '));
    // After "\0" or "\x.." a digit would be taken into the escape.
    bool guardDigit = false;
    const auto escapeCode = [&](ushort ch) {
        out += "\\x" + QByteArray::number(ch, 16);
        guardDigit = true;
    };
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const ushort ch = c.unicode();
        if (guardDigit && ch < 0x80 && hexDigit(char(ch)) >= 0) {
            escapeCode(ch);
            continue;
        }
        guardDigit = false;
        static const char codes[][2] = {{'\a', 'a'}, {'\b', 'b'}, {'\f', 'f'}, {'\n', 'n'}, {'\r', 'r'},
                                        {'\t', 't'}, {'\v', 'v'}, {'"', '"'},  {'\\', '\\'}};
        const auto code = std::find_if(std::begin(codes), std::end(codes),
                                       [ch](const char *pair) { return ushort(pair[0]) == ch; });
        if (code != std::end(codes)) {
            out += '\\';
            out += (*code)[1];
        } else if (ch == 0) {
            out += "\\0";
            guardDigit = true;
        } else if (ch < 0x20) {
            escapeCode(ch);
        } else if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out += text.mid(i, 2).toUtf8();
            ++i;
        } else if (c.isSurrogate()) {
            escapeCode(ch); // no UTF-8 form of its own
        } else if (ch == 0xFEFF) {
            // The reader's UTF-8 decoding drops it where a run of plain
            // bytes begins (the value's start, after a quote or an escape).
            escapeCode(ch);
        } else {
            if (ch == ';' || ch == ',' || ch == '=')
                quote = true;
            out += QString(c).toUtf8();
        }
    }
    return quote ? '"' + out + '"' : out;
}

bool apply(const QByteArray &data, const Edit &edit, QByteArray *out, QString *error)
{
    const QVector<Line> lines = parse(data);
    const int bom = bomLength(data);
    QByteArray eol = "\n";
    for (int i = 0; i < data.size(); ++i) {
        if (isLineEnd(data.at(i))) {
            eol = data.mid(i, afterLineEnd(data, i) - i);
            break;
        }
    }
    QHash<QString, QString> sets;
    for (const auto &set : edit.sets)
        sets.insert(set.first, set.second);
    const auto removed = [&](const QString &key) {
        return !sets.contains(key)
               && std::any_of(edit.removals.cbegin(), edit.removals.cend(),
                              [&](const QString &r) { return isUnder(key, r); });
    };

    QVector<Piece> pieces;
    QVector<bool> deleted(lines.size(), false);
    QHash<QString, int> lastOf;
    for (int i = 0; i < lines.size(); ++i)
        if (lines.at(i).kind == Line::Entry)
            lastOf.insert(lines.at(i).key, i);
    for (int i = 0; i < lines.size(); ++i) {
        const Line &line = lines.at(i);
        if (line.kind != Line::Entry)
            continue;
        if (sets.contains(line.key)) {
            if (lastOf.value(line.key) != i)
                continue; // an earlier one, which the last overrides
            // The value between the blanks around it; a comment after it
            // stays.
            int from = line.equals + 1;
            while (from < line.end && (data.at(from) == ' ' || data.at(from) == '\t'))
                ++from;
            int to = line.end;
            while (to > from && (data.at(to - 1) == ' ' || data.at(to - 1) == '\t'))
                --to;
            pieces.append({from, to - from, encodeValue(sets.value(line.key)), i});
        } else if (removed(line.key)) {
            deleted[i] = true;
        }
    }

    // New keys, by section, in the order of their names.
    QMap<QString, QMap<QString, QString>> added;
    for (auto it = sets.cbegin(); it != sets.cend(); ++it) {
        if (lastOf.contains(it.key()))
            continue;
        const int slash = it.key().indexOf(QLatin1Char('/'));
        added[slash < 0 ? QString() : it.key().left(slash)].insert(slash < 0 ? it.key() : it.key().mid(slash + 1),
                                                                   it.value());
    }
    const auto entryLine = [](const QString &name, const QString &value) {
        return encodeKey(name) + '=' + encodeValue(value);
    };
    const bool endsInLineEnd = data.size() > bom && isLineEnd(data.at(data.size() - 1));
    const auto insertLine = [&](int pos, const QByteArray &text) {
        if (pos == data.size() && data.size() > bom && !endsInLineEnd)
            pieces.append({pos, 0, eol + text});
        else
            pieces.append({pos, 0, text + eol});
    };
    // Where a line put leaves every line of the file reading as it did:
    // at no place inside a line that runs on, nor after one that runs to
    // the end.
    const auto safe = [&](int pos) {
        return std::none_of(lines.cbegin(), lines.cend(), [pos](const Line &l) {
            return (l.start < pos && pos < l.end) || (l.open && pos >= l.end);
        });
    };
    QVector<bool> headerTaken(lines.size(), false);
    QMap<QString, QMap<QString, QString>> newSections;
    for (auto sec = added.cbegin(); sec != added.cend(); ++sec) {
        QVector<int> kept;
        QVector<int> headers;
        for (int i = 0; i < lines.size(); ++i) {
            const Line &line = lines.at(i);
            if (line.kind == Line::Entry && line.section == sec.key() && !deleted.at(i))
                kept.append(i);
            else if (line.kind == Line::Header && line.section == sec.key())
                headers.append(i);
        }
        if (kept.isEmpty() && headers.isEmpty()) {
            newSections.insert(sec.key(), sec.value());
            continue;
        }
        for (auto it = sec.value().cbegin(); it != sec.value().cend(); ++it) {
            // After the last key of the section before it in the order of
            // names, else before its first; where that place is not safe,
            // before another of its keys or after one of its headers.
            QVector<QPair<int, int>> places; // position, the header it follows or -1
            if (!kept.isEmpty()) {
                int pos = lines.at(kept.first()).physStart;
                for (int i : kept)
                    if (lines.at(i).name < it.key())
                        pos = lines.at(i).physEnd;
                places.append({pos, -1});
            }
            for (int i : kept)
                places.append({lines.at(i).physStart, -1});
            for (int h : headers)
                places.append({lines.at(h).physEnd, h});
            const auto place = std::find_if(places.cbegin(), places.cend(),
                                            [&](const QPair<int, int> &p) { return safe(p.first); });
            const QPair<int, int> chosen = place == places.cend() ? places.first() : *place;
            if (chosen.second >= 0)
                headerTaken[chosen.second] = true;
            insertLine(chosen.first, entryLine(it.key(), it.value()));
        }
    }
    for (auto sec = newSections.cbegin(); sec != newSections.cend(); ++sec) {
        QByteArray block = '[' + (sec.key().isEmpty() ? QByteArray("General") : encodeSection(sec.key())) + ']' + eol;
        for (auto it = sec.value().cbegin(); it != sec.value().cend(); ++it)
            block += entryLine(it.key(), it.value()) + eol;
        const bool blank = data.mid(bom).trimmed().isEmpty();
        if (sec.key().isEmpty()) {
            // Where the reader looks for them first, as Qt writes them.
            pieces.append({bom, 0, blank ? block : block + eol});
            continue;
        }
        if (!safe(data.size())) {
            // The end runs on: before a header where that is safe.
            const auto header = std::find_if(lines.cbegin(), lines.cend(), [&](const Line &l) {
                return l.kind == Line::Header && safe(l.physStart);
            });
            if (header != lines.cend()) {
                pieces.append({header->physStart, 0, block + eol});
                continue;
            }
            // Or first, where no key stands before a header to fall into it.
            const auto entry = std::find_if(lines.cbegin(), lines.cend(),
                                            [](const Line &l) { return l.kind != Line::Other; });
            if (entry == lines.cend() || entry->kind == Line::Header) {
                pieces.append({bom, 0, block + eol});
                continue;
            }
        }
        QByteArray before;
        if (data.size() > bom && !endsInLineEnd)
            before += eol;
        if (!blank && !data.endsWith(eol + eol))
            before += eol;
        pieces.append({int(data.size()), 0, before + block});
    }

    // The lines removed; a section whose entries all went, with nothing
    // else in it, goes with its header and the blank lines before it.
    for (int h = 0; h < lines.size(); ++h) {
        if (lines.at(h).kind != Line::Header || headerTaken.at(h))
            continue;
        int next = h + 1;
        while (next < lines.size() && lines.at(next).kind != Line::Header)
            ++next;
        bool emptied = next > h + 1;
        int gapFrom = lines.at(h).physEnd;
        for (int i = h + 1; i < next && emptied; ++i) {
            emptied = deleted.at(i) && data.mid(gapFrom, lines.at(i).physStart - gapFrom).trimmed().isEmpty();
            gapFrom = lines.at(i).physEnd;
        }
        const int blockEnd = next < lines.size() ? lines.at(next).physStart : int(data.size());
        if (!emptied || !data.mid(gapFrom, blockEnd - gapFrom).trimmed().isEmpty())
            continue;
        int from = lines.at(h).physStart;
        while (from > bom && isIniSpace(data.at(from - 1)))
            --from;
        int to = lines.at(next - 1).physEnd;
        if (from > bom) {
            while (from < lines.at(h).physStart && !isLineEnd(data.at(from)))
                ++from;
            from = qMin(afterLineEnd(data, from), lines.at(h).physStart);
        } else {
            to = blockEnd; // nothing before it: the blank lines after it go instead
        }
        for (int i = h + 1; i < next; ++i)
            deleted[i] = false;
        pieces.append({from, to - from, QByteArray()});
    }
    for (int i = 0; i < lines.size(); ++i)
        if (deleted.at(i))
            pieces.append({lines.at(i).physStart, lines.at(i).physEnd - lines.at(i).physStart, QByteArray()});

    std::stable_sort(pieces.begin(), pieces.end(), [](const Piece &a, const Piece &b) {
        return a.pos != b.pos ? a.pos < b.pos : (a.len == 0) > (b.len == 0);
    });
    QByteArray result;
    result.reserve(data.size() + 64);
    int at = 0;
    for (const Piece &p : qAsConst(pieces)) {
        if (p.pos > at) // removals may meet and overlap
            result += data.mid(at, p.pos - at);
        result += p.text;
        at = qMax(at, p.pos + p.len);
    }
    result += data.mid(at);
    // Sections removed from the start leave no blank lines there.
    if (!(data.size() > bom && isLineEnd(data.at(bom)))) {
        int blank = bom;
        while (blank < result.size() && isLineEnd(result.at(blank)))
            ++blank;
        result.remove(bom, blank - bom);
    }

    // Read back: every key as meant, the others as they were.
    QHash<QString, QString> meant = entries(data);
    for (auto it = meant.begin(); it != meant.end();)
        it = removed(it.key()) ? meant.erase(it) : std::next(it);
    for (auto it = sets.cbegin(); it != sets.cend(); ++it)
        meant.insert(it.key(), it.value());
    const QHash<QString, QString> readBack = entries(result);
    if (readBack == meant) {
        *out = result;
        return true;
    }
    // A line that runs on into where a change went (a value set in place
    // stands in its own line).
    for (const Piece &p : qAsConst(pieces)) {
        for (int i = 0; i < lines.size(); ++i) {
            const Line &line = lines.at(i);
            if (i != p.own && ((line.start < p.pos && p.pos < line.end) || (line.open && p.pos >= line.end))) {
                int shownEnd = line.start;
                while (shownEnd < line.end && shownEnd < line.start + 60 && !isLineEnd(data.at(shownEnd)))
                    ++shownEnd;
                const QString shown = QString::fromUtf8(data.mid(line.start, shownEnd - line.start));
                *error = lang.text(MSG_SETTINGS_LINE_RUNS_ON).arg(lineNumber(data, line.start)).arg(shown);
                return false;
            }
        }
    }
    // Else a key that would not read back as meant: the first, by name.
    QStringList keys = meant.keys() + readBack.keys();
    std::sort(keys.begin(), keys.end());
    const auto wrong = std::find_if(keys.cbegin(), keys.cend(), [&](const QString &key) {
        return meant.contains(key) != readBack.contains(key) || meant.value(key) != readBack.value(key);
    });
    *error = lang.text(MSG_SETTINGS_NOT_READ_BACK).arg(QLatin1Char('/') + *wrong, shownValue(meant.value(*wrong)));
    return false;
}

} // namespace iniText
