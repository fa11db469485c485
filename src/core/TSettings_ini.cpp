// The INI text of a settings file read into its entries, byte for byte as
// QSettings reads it.

#include "core/TSettings.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace {

// The INI reader's grammar, byte for byte as QSettings reads a file, so that
// a value taken from the file's text is the value QSettings sees: a line
// ends at a line feed or a carriage return outside quotes; a backslash
// takes the next byte (a line end included, which joins two lines); a ";"
// at the start of a line makes a comment line and elsewhere, outside
// quotes, ends the line; the first "=" outside quotes splits key and value.

bool isIniSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

struct IniLine
{
    int start = 0;
    int length = 0;
    int equals = -1;
};

bool nextIniLine(const QByteArray &data, int &pos, IniLine &line)
{
    const int n = data.size();
    bool inQuotes = false;
    line.equals = -1;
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
                break;
            }
        }
    }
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

// Every entry of the INI text: its full key as the INI reader keeps it
// ("<section>/<key>", slashes as they stand) and its value's text, in the
// file's order (where a key comes twice, the INI reader takes the last).
void forEachIniValue(const QByteArray &data, const std::function<void(const QString &, const QString &)> &each)
{
    int pos = data.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    QString section;
    IniLine line;
    while (nextIniLine(data, pos, line)) {
        if (data.at(line.start) == '[') {
            const int close = data.indexOf(']', line.start);
            const QByteArray name = (close < 0 || close >= line.start + line.length)
                                        ? data.mid(line.start + 1, line.length - 1)
                                        : data.mid(line.start + 1, close - line.start - 1);
            const QByteArray trimmed = name.trimmed();
            if (qstricmp(trimmed.constData(), "general") == 0)
                section.clear();
            else if (qstricmp(trimmed.constData(), "%general") == 0)
                section = QString::fromLatin1(trimmed.mid(1));
            else
                section = iniKeyText(trimmed);
            continue;
        }
        if (line.equals < 0)
            continue;
        int keyEnd = line.equals;
        while (keyEnd > line.start && (data.at(keyEnd - 1) == ' ' || data.at(keyEnd - 1) == '\t'))
            --keyEnd;
        const QString name = iniKeyText(data.mid(line.start, keyEnd - line.start));
        const int valueStart = line.equals + 1;
        each(section.isEmpty() ? name : section + QLatin1Char('/') + name,
             iniValueText(data.mid(valueStart, line.start + line.length - valueStart)));
    }
}

} // namespace

TSettings::Entries TSettings::entriesOf(const QByteArray &data)
{
    Entries entries;
    forEachIniValue(data, [&entries](const QString &key, const QString &value) { entries.insert(key, value); });
    return entries;
}
