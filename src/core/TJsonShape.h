#pragma once
// Reading a JSON document of a known shape: the project file, a project list
// and the catalogue of project lists. A document that is valid JSON but of
// another shape (another kind of file, a hand edit gone wrong) is refused,
// never read as what it is not: read leniently it would open as an empty or
// altered project or list, and the next save would replace the user's file.
// A member left out is no other shape: it reads as empty ("{}" as no
// configurations or entries, a configuration without "commands" as none),
// which the next save writes back losing nothing.
//
// The first value of another kind than the shape's ends the reading, with
// where it stands and what stands there instead of what was expected:
//   configuration 2, command 5, key "count": the number 100 where a text is expected
// Places are counted from 1, as a user counts them.
//
// What a reader does not know it keeps: the members of an object other than
// the ones it reads (TJsonExtra), each as the file holds it, go back into
// the file where they stood at the next save. A "version" other than the one
// the program writes (1; none at all reads as 1) is refused, naming it: the
// file is of a kind the program cannot read without losing something. So is
// a member the reader reads given twice in one object (a JSON reader keeps
// one of the two), naming its line.
//
// Values are read from the text as it stands (TJsonRaw), so that a text
// comes back whole: NUL characters, a byte-order mark at its start.

#include <QByteArray>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

struct TJsonRaw;

class TJsonShape
{
public:
    // Flag: a whole number (set when not 0), true or false.
    enum Kind { Object, Array, Text, WholeNumber, Flag };

    // The text of a refusal goes to *error.
    explicit TJsonShape(QString *error);

    // A file's text: valid JSON (readJsonText) whose top level is an object
    // that gives none of `known` or arrayPath's first key twice, its member
    // arrayPath[0], when there, an array (*array, null when missing), and
    // its "version" missing or 1 (a refusal of another names it as the text
    // holds it). raw gets the text as it stands (scanJson along arrayPath).
    bool document(const QByteArray &text, const QStringList &arrayPath, const QStringList &known, TJsonRaw *raw,
                  const TJsonRaw **array);
    // Element `index` (from 0) of an array, which must be an object giving
    // none of `known` twice (all its members when known is empty); the
    // place message `place` ("configuration %1") names it with index + 1.
    // The reads until leave() are within it.
    bool enter(const TJsonRaw &element, int place, int index, const QStringList &known);
    void leave();
    // A member of an object of the current place: one that is there must be
    // of the kind; *value is null for one that is not there.
    bool member(const TJsonRaw &object, const QString &key, Kind kind, const TJsonRaw **value);
    // The value of member `key` of an object of the current place, which
    // must be of the kind.
    bool check(const QString &key, const TJsonRaw &value, Kind kind);
    // A member of the right kind whose value the reader cannot take: what it
    // holds and what was expected there, as texts.
    bool refuse(const QString &key, const QString &found, const QString &expected);

    // How a refusal tells a value: "an object", "the number 100", "null"...
    // (nothing there for null).
    static QString valueText(const TJsonRaw *value);
    // The value of a member checked as a text; empty when left out.
    static QString text(const TJsonRaw *value);
    // The value of a member checked as a whole number; 0 when left out.
    static qint64 whole(const TJsonRaw *value);
    // The value of a member checked as a flag; not set when left out.
    static bool flag(const TJsonRaw *value);

private:
    static Kind kindOf(const TJsonRaw &value, bool *known);
    static bool isKind(const TJsonRaw &value, Kind kind);
    static QString kindText(Kind kind);
    bool once(const TJsonRaw &object, const QStringList &known);
    bool fail(const QString &place, const QString &found, const QString &expected);

    QString *m_error;
    QVector<QPair<int, int>> m_places;   // place messages and indexes, outermost first
};

// A valid JSON text (readJsonText took it) as it stands: each value's own
// text, an object's members in their order (keys as texts, with the text
// and place of each as it stands) and an array's elements, as deep as the
// files' readers look: the top level's members, the elements of its array
// of arrayPath[0] and their members, the elements of their arrays of
// arrayPath[1] and their members (a project's commands). A deeper value
// has its text only.
struct TJsonRaw
{
    // The value's text: where it stands in the whole text (which every
    // value shares rather than copies).
    QByteArray text() const { return source.mid(from, size); }
    QByteArray source;
    int from = 0;
    int size = 0;
    QStringList keys;
    QVector<int> keyAt;     // where each key's text stands in the whole text
    QVector<int> keySize;   // and how long it is
    QVector<TJsonRaw> values;
    // The text of key i as it stands (quotes and escapes).
    QByteArray keyText(int i) const { return source.mid(keyAt.at(i), keySize.at(i)); }
    // The member of that key; null when there is none.
    const TJsonRaw *member(const QString &key) const;
};
// Its members are Qt's own, which move in memory as they stand: an array
// of many grows without copying each.
Q_DECLARE_TYPEINFO(TJsonRaw, Q_MOVABLE_TYPE);
// False when the text is not one that readJsonText takes.
bool scanJson(const QByteArray &text, const QStringList &arrayPath, TJsonRaw *raw);
// The text a JSON string's text (size bytes at quoted, quotes and escapes
// included) stands for, whole.
QString jsonTextOf(const char *quoted, int size);

// The members of an object that its reader does not know, each as the file
// holds it ("key": value), in their order: those that stood before the
// object's array member (the configurations, the commands, the list) and
// those after it (all before it when it has none).
struct TJsonExtra
{
    QStringList before;
    QStringList after;
    bool isEmpty() const { return before.isEmpty() && after.isEmpty(); }
    bool operator==(const TJsonExtra &o) const { return before == o.before && after == o.after; }
    bool operator!=(const TJsonExtra &o) const { return !(*this == o); }
};
TJsonExtra extraMembers(const TJsonRaw &object, const QStringList &known, const QString &arrayKey);
// The lines of a file's object written back with its members' lines: the
// members before the array, the array's lines (the first of which opens it,
// the last of which closes it) and the members after, each member on a line
// of its own with the indentation, commas between.
QStringList withExtraLines(const TJsonExtra &extra, const QString &indent, const QStringList &arrayLines);

// The entries of a list file (a project list, the catalogue of project
// lists): the top level an object whose "list", when there, is an array of
// objects ("entry 1", "entry 2", ...), each with the texts "name" and
// "file", either of which may be missing, and in a tree (a project list)
// with "parent" and "expand" too.
struct TListEntry
{
    QString name;
    QString file;
    // The members of the entry that its reader does not know ("key": value).
    QStringList extra;
    // Where the entry stands in a tree (a project list): the number of its
    // parent (0 at the top, entries numbered from 1 in the list's order)
    // and whether it is shown expanded. A catalogue's entries are all at
    // the top.
    qint64 parent = 0;
    bool expand = false;
    // Which entry of the list as last read or written this one is, through
    // renames and moves (-1: one added since); kept by whoever holds the
    // entries, for a merge with another copy's (list_merge.h).
    int origin = -1;
};
// The list file's text, refused when it is empty, no valid JSON, of another
// shape or another version (TJsonShape::document), with the reason in
// *error. In a tree, an entry's "parent", when there, is a whole number, 0
// or the number of an entry before it (entries come in pre-order), and its
// "expand" a flag. *extra, when given, gets the members of the top level
// that the reader does not know.
bool readListText(const QByteArray &text, QVector<TListEntry> *entries, QString *error, bool tree = false,
                  TJsonExtra *extra = nullptr);
// The list file's text of the entries, with the members of the top level
// (extra) and of each entry that the reader did not know; every line ended
// by lineEnd.
QByteArray listText(const QVector<TListEntry> &entries, const TJsonExtra &extra, bool tree, const char *lineEnd);
