#pragma once
// The text of the program's INI files, read and written by one grammar:
// what TSettings reads from a file and what it writes into one.
//
// Reading follows Qt's INI reader byte for byte, so that files written by
// earlier versions (through Qt) read as they did: a line ends at a line
// feed or a carriage return outside quotes; a backslash takes the next byte
// (a line end included, which joins two lines); a ";" at the start of a
// line makes a comment line and elsewhere, outside quotes, ends the line;
// the first "=" outside quotes splits key and value; "[name]" starts a
// section ("[General]" the keys without one); a leading UTF-8 byte-order
// mark is passed over; a line of another form is passed over too. A value
// holding an unquoted comma reads as the text it holds.
//
// Writing changes only the lines of the keys it sets or removes and
// leaves every other byte of the file as it stands (comments, lines the
// reader passes over, a byte-order mark, the line ends): a key set takes
// the place of its value in its line, a new key goes into its section in
// the order of the keys' names (a new section at the end of the file), a
// key removed takes its line with it, and a section left with nothing but
// its header goes with the header. A value is written in the one form that
// reads back as exactly that value. What is written is read back before it
// is handed on: where a line of the file would swallow a change (a quote
// left open, a backslash at its end), the edit is refused naming that line,
// and were a value not to read back as set, naming the value.

#include <QByteArray>
#include <QHash>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>

namespace iniText {

// Every entry of the text: its full key ("<section>/<key>", the section
// left out for the keys without one) and its value's text, in the file's
// order (where a key comes twice, the last counts).
void forEachValue(const QByteArray &data, const std::function<void(const QString &, const QString &)> &each);
// The entries of the text by full key, the last of each.
QHash<QString, QString> entries(const QByteArray &data);

// A value's text as a value: "@@" stands for a text that begins with "@",
// "@String(...)" for the text inside, and the forms Qt writes for values
// of other types ("@ByteArray(...)", "@Variant(...)", "@Rect(...)", ...)
// give those. A "@Variant(...)" or "@DateTime(...)" whose bytes do not
// decode, or announce more than they hold (a list, map, text or byte array
// longer than the bytes after it, at any depth), or hold a type the program
// does not read, gives no value and false in decodes: the reader takes the
// key's default.
QVariant variant(const QString &text, bool *decodes = nullptr);
// The text a value is stored as, which variant() reads back as the value's
// own text ("@" doubled before a text that begins with one).
QString storedText(const QVariant &value);

// The bytes of a value's text in a line, which the reader reads back as
// exactly that text (quoted where blanks, commas or semicolons would be
// lost or split; escaped: control characters, lone surrogates and U+FEFF,
// which the reader's decoding drops where a run of plain bytes begins).
QByteArray encodeValue(const QString &text);

// The changes of one write: full keys (without leading slashes) removed,
// each with every key below it, and full keys set to a stored text. A key
// both removed and set is set.
struct Edit
{
    QStringList removals;
    QVector<QPair<QString, QString>> sets;
    bool isEmpty() const { return removals.isEmpty() && sets.isEmpty(); }
};
// Applies the edit to the file's bytes (see above). False, with out
// untouched and why in error, where a line of the file would swallow a
// change (naming the line) or a value would not read back (naming it).
bool apply(const QByteArray &data, const Edit &edit, QByteArray *out, QString *error);

} // namespace iniText
