/*
 * Tests TSettings, a settings store over INI files, against Qt's own INI reader and writer. It
 * covers typed writes and their stored forms, defaults for missing or unreadable values, values
 * holding commas read as plain text, damaged "@Variant" values, byte-exact round trips, saves that
 * touch only their own lines, group removal and pending changes, and writes that fail whole under
 * a file-size limit. Cases make numbered files through writeIni in one temporary folder. edit()
 * applies the same changes through TSettings or QSettings, so the bytes each leaves can be
 * compared.
 */
#include "core/TSettings.h"
#include "support/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>

namespace {

// Gives a file's whole contents, or "<missing>" when it cannot be opened, so a comparison with
// expected bytes fails rather than matching an empty read.
QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The edits of the cases below: `lines` hot-key entries, and the old
// group of programmer names removed, through either settings class.
template <class Settings>
void edit(Settings &s, int lines)
{
    // Each value holds a comma and a non-ASCII letter, so the byte comparison with the INI
    // writer's output covers both.
    for (int i = 0; i < lines; ++i)
        s.setValue(QStringLiteral("/HotKeyMain/Action%1").arg(i), QStringLiteral("Ctrl+Shift+%1, Ä").arg(i));
    // The failing-write cases start from a file that holds this group, so the removal changes that
    // file too.
    s.remove(QStringLiteral("/ProgNameList"));
}

} // namespace

// Each case writes its own file into one temporary folder that lives as long as the test object,
// so no case sees another's file.
class TestSettings : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    // Names files t1.ini, t2.ini and so on from the counter, so no two calls share a path. A
    // failed write is not checked: the path is still returned, and the case then fails on what it
    // reads.
    QString writeIni(const QByteArray &text)
    {
        const QString path = dir.filePath(QStringLiteral("t%1.ini").arg(++files));
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(text);
        return path;
    }
    int files = 0;

private slots:
    // Writes through one object and reads through a fresh one over the same file, so the values
    // must really pass through the file.
    void typedRoundTrip()
    {
        const QString path = dir.filePath(QStringLiteral("round.ini"));
        {
            // The block ends before the file is read, so the writing object is gone before its
            // bytes are checked.
            TSettings s(path);
            s.writeBool(QStringLiteral("/Main/Flag"), true);
            s.writeInt(QStringLiteral("/Main/Int"), -42);
            s.writeString(QStringLiteral("/Main/Text"), QStringLiteral("Привет, мир"));
            // An empty item and an item holding a comma both have to survive the list's stored
            // form.
            s.writeStringList(QStringLiteral("/Main/List"), {QStringLiteral("a"), QString(), QStringLiteral("c,d")});
            s.writeIntList(QStringLiteral("/Main/Sizes"), {185, 460});
            s.writeColor(QStringLiteral("/Main/Red"), QColor(255, 0, 0, 10));
            QVERIFY(s.flush());
        }
        // A failed open yields empty bytes here, which then fail the checks below.
        const QByteArray raw = [&] { QFile f(path); f.open(QIODevice::ReadOnly); return f.readAll(); }();
        QVERIFY(raw.contains("Flag=1"));
        // The color is stored as one integer with red in the high byte: 255 × 65536 = 16711680.
        // Alpha is not part of it, which is why red reads back below with alpha 255 instead of the
        // 10 written.
        QVERIFY(raw.contains("Red=16711680"));
        QVERIFY(raw.contains("Sizes=185|460"));

        const TSettings s(path);
        QCOMPARE(s.readBool(QStringLiteral("/Main/Flag"), false), true);
        QCOMPARE(s.readInt(QStringLiteral("/Main/Int"), 0), -42);
        QCOMPARE(s.readString(QStringLiteral("/Main/Text"), QString()), QStringLiteral("Привет, мир"));
        QCOMPARE(s.readStringList(QStringLiteral("/Main/List")),
                 QStringList({QStringLiteral("a"), QString(), QStringLiteral("c,d")}));
        QCOMPARE(s.readIntList(QStringLiteral("/Main/Sizes"), {}), QList<int>({185, 460}));
        const QColor red = s.readColor(QStringLiteral("/Main/Red"), Qt::green);
        QCOMPARE(red, QColor(255, 0, 0));
        QCOMPARE(red.alpha(), 255);
    }

    // A default is used only for a missing key. A present but unreadable value gives zero or
    // false: "abc" reads as 0 even with a default of 5, and an empty value reads as false even
    // with a default of true.
    void defaultsAndStoredForms()
    {
        const TSettings s(writeIni("[A]\nT=true\nF=0\nE=\nX=abc\nD=2.5\nBlack=0\n"
                                   "One=7\nTwo=7|8\nBad=7|x|-1\nBars=a||b\n"));
        QCOMPARE(s.readBool(QStringLiteral("/A/T"), false), true);
        QCOMPARE(s.readBool(QStringLiteral("/A/F"), true), false);
        QCOMPARE(s.readBool(QStringLiteral("/A/E"), true), false);
        QCOMPARE(s.readBool(QStringLiteral("/A/Missing"), true), true);
        QCOMPARE(s.readInt(QStringLiteral("/A/X"), 5), 0);
        QCOMPARE(s.readInt(QStringLiteral("/A/Missing"), 5), 5);
        QCOMPARE(s.readDouble(QStringLiteral("/A/D"), 0), 2.5);
        QCOMPARE(s.readDouble(QStringLiteral("/A/X"), 1.0), 0.0);
        // A stored 0 is black, not a missing color, so the white default is not used.
        QCOMPARE(s.readColor(QStringLiteral("/A/Black"), Qt::white), QColor(0, 0, 0));
        QCOMPARE(s.readColor(QStringLiteral("/A/Missing"), QColor(1, 2, 3)), QColor(1, 2, 3));
        // A missing list reads as one empty string, not as an empty list.
        QCOMPARE(s.readStringList(QStringLiteral("/A/Missing")), QStringList({QString()}));
        QCOMPARE(s.readStringList(QStringLiteral("/A/Bars")),
                 QStringList({QStringLiteral("a"), QString(), QStringLiteral("b")}));
        const QList<int> def{1, 2};
        // "7" on its own falls back to the default, while "7|8" reads as two numbers.
        QCOMPARE(s.readIntList(QStringLiteral("/A/One"), def), def);
        QCOMPARE(s.readIntList(QStringLiteral("/A/Missing"), def), def);
        QCOMPARE(s.readIntList(QStringLiteral("/A/Two"), def), QList<int>({7, 8}));
        // Items that are not numbers read as 0, and so does the "-1" item, giving 7, 0, 0.
        QCOMPARE(s.readIntList(QStringLiteral("/A/Bad"), def), QList<int>({7, 0, 0}));
    }

    // A comma outside quotes stays part of the text. The "5,6" value is therefore no number, and
    // reading it as an int gives 0 rather than its default of 9.
    void unquotedCommasReadAsText()
    {
        const TSettings s(writeIni("[Main]\nName=Box, rev 2\nList=1|a, b ,c|3\nN=5,6\n"
                                   "Quoted=\"x, y\"\nTab=\\ta,b\n[General]\nPins=1,2\n"));
        QCOMPARE(s.readString(QStringLiteral("/Main/Name"), QString()), QStringLiteral("Box, rev 2"));
        QCOMPARE(s.readStringList(QStringLiteral("/Main/List")),
                 QStringList({QStringLiteral("1"), QStringLiteral("a, b ,c"), QStringLiteral("3")}));
        QCOMPARE(s.readInt(QStringLiteral("/Main/N"), 9), 0);
        QCOMPARE(s.readString(QStringLiteral("/Main/Quoted"), QString()), QStringLiteral("x, y"));
        QCOMPARE(s.readString(QStringLiteral("/Main/Tab"), QString()), QStringLiteral("\ta,b"));
        // Keys of the [General] section are addressed with no group in their path.
        QCOMPARE(s.readString(QStringLiteral("/Pins"), QString()), QStringLiteral("1,2"));
    }

    // A value written "@Variant(...)" (or "@DateTime(...)") that does not
    // decode, or whose bytes announce more than they hold (a list of 1.7
    // billion entries in four bytes, at any depth), reads as the key's
    // default, in the settings file and the hot-key file alike; a sound one
    // reads as what it holds.
    void damagedVariantsReadAsTheDefault_data()
    {
        // Each row gives the raw stored value and what reading it with the default "Fusion" must
        // return. Only the last row holds a value that reads as itself.
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("read");
        QTest::newRow("a list of billions") << "@Variant(\\0\\0\\0\\tf\\0\\0\\0\\n)" << "Fusion";
        QTest::newRow("nested in a list")
            << "@Variant(\\0\\0\\0\\t\\0\\0\\0\\x1\\0\\0\\0\\t\\x7f\\xff\\xff\\xff)" << "Fusion";
        QTest::newRow("a text list") << "@Variant(\\0\\0\\0\\v\\x7f\\xff\\xff\\xff)" << "Fusion";
        QTest::newRow("a map") << "@Variant(\\0\\0\\0\\b\\0\\0\\0\\x1)" << "Fusion";
        QTest::newRow("a date-time's list") << "@DateTime(\\0\\0\\0\\t\\0\\x7f\\xff\\xff\\xff)" << "Fusion";
        QTest::newRow("cut short") << "@Variant(\\0\\0\\0\\x2\\0)" << "Fusion";
        QTest::newRow("a text") << "@Variant(\\0\\0\\0\\n\\0\\0\\0\\x2\\0x)" << "x";
    }
    void damagedVariantsReadAsTheDefault()
    {
        QFETCH(QString, value);
        QFETCH(QString, read);
        // The same value is tried under both group names; only the section header differs between
        // the two files.
        for (const QString &group : {QStringLiteral("Main"), QStringLiteral("HotKeyMain")}) {
            const TSettings s(writeIni(QStringLiteral("[%1]\nStyle=%2").arg(group, value).toUtf8()));
            QCOMPARE(s.readString("/" + group + "/Style", QStringLiteral("Fusion")), read);
        }
    }

    // A value holding a comma is read as the INI reader splits the file's
    // lines, whatever ends them: a line feed, CR LF, a lone carriage
    // return, or a mix.
    void commaValuesFollowTheReadersLines_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        // '%' marks each place a line end goes, and is replaced by each kind of end in turn.
        const QByteArray keys = "[HotKeyMain]%New=Ctrl+A, Ctrl+B%Edit=F2%";
        const struct { const char *name; const char *end; } ends[] = {
            {"LF", "\n"}, {"CRLF", "\r\n"}, {"CR", "\r"}, {"LF CR", "\n\r"}};
        for (const auto &e : ends) {
            QByteArray text = keys;
            text.replace('%', e.end);
            QTest::newRow(QByteArray(e.name).append(": the comma value").constData())
                << text << "/HotKeyMain/New" << "Ctrl+A, Ctrl+B";
            QTest::newRow(QByteArray(e.name).append(": the line after it").constData())
                << text << "/HotKeyMain/Edit" << "F2";
            // Chopping the end's own length removes both bytes of a two-byte end such as "LF CR",
            // so the file's last line has no end at all.
            text.chop(int(qstrlen(e.end)));
            QTest::newRow(QByteArray(e.name).append(": no end on the last line").constData())
                << text << "/HotKeyMain/Edit" << "F2";
        }
        QTest::newRow("CR only, comma value last")
            << QByteArray("[HotKeyMain]\rEdit=F2\rNew=Ctrl+A, Ctrl+B") << "/HotKeyMain/New" << "Ctrl+A, Ctrl+B";
        QTest::newRow("mixed ends, sections between")
            << QByteArray("[A]\r\nX=1\r[HotKeyMain]\nNew=Ctrl+A,  Ctrl+B \r\n[B]\rNew=z") << "/HotKeyMain/New"
            << "Ctrl+A,  Ctrl+B";
        QTest::newRow("comment after the value")
            << QByteArray("[G]\rK=a, b ;note\rL=c") << "/G/K" << "a, b";
        QTest::newRow("comment lines between")
            << QByteArray("[G]\r;K=old, x\r  ; more\rK=a, b\r") << "/G/K" << "a, b";
        // A backslash at the end of a line continues the value on the next line, so "a, " and "b"
        // join.
        QTest::newRow("backslash joins two lines")
            << QByteArray("[G]\rK=a, \\\r\nb\rL=c") << "/G/K" << "a, b";
        // The quoted part keeps its carriage return as part of the value, and the quotes
        // themselves are dropped.
        QTest::newRow("quotes over a line end")
            << QByteArray("[G]\rK=\"a,\rb\", c\rL=d") << "/G/K" << "a,\rb, c";
        QTest::newRow("byte-order mark, blanks before the key")
            << QByteArray("\xEF\xBB\xBF[G]\r\n   K  =  x, y\r\n") << "/G/K" << "x, y";
        QTest::newRow("the last of two wins")
            << QByteArray("[G]\rK=1, 2\r[H]\rK=5\r[G]\rK=3, 4\r") << "/G/K" << "3, 4";
        // The key "Pins" comes from [General], not from [X], and the key before any section is not
        // the one read.
        QTest::newRow("general section")
            << QByteArray("K=0\r[General]\rPins=1,2\r[X]\rPins=9") << "/Pins" << "1,2";
        // "%20" in the section name reads as a blank, and the backslash in the key reads as a '/'
        // level.
        QTest::newRow("escaped key and section")
            << QByteArray("[a%20b]\rc\\d=1, 2\r") << "/a b/c/d" << "1, 2";
        // The hex and octal escapes give "AB", the unknown "\q" gives nothing, and "\t" gives a
        // tab.
        QTest::newRow("escapes in the value")
            << QByteArray("[G]\rK=\\x41\\102, \\q\\t\r") << "/G/K" << "AB, \t";
        // A doubled "@" inside quotes reads as a single "@" of plain text, not as a typed value.
        QTest::newRow("a text beginning with @") << QByteArray("[G]\nK=\"@@at, b\"") << "/G/K" << "@at, b";
        QTest::newRow("bytes") << QByteArray("[G]\nK=@ByteArray(xy)") << "/G/K" << "xy";
        // An "@Invalid()" value reads as empty text, not as the default.
        QTest::newRow("no value") << QByteArray("[G]\nK=@Invalid()") << "/G/K" << "";
        // U+FEFF as earlier versions wrote it: dropped where a run of plain bytes begins.
        QTest::newRow("raw U+FEFF first, inside, after a quote")
            << QByteArray("[G]\nK=\xEF\xBB\xBF" "a\xEF\xBB\xBF\" \"\xEF\xBB\xBF" "b\"") << "/G/K"
            << QString("a") + QChar(0xFEFF) + " b";
    }
    // The default is a text no row expects, so a key that is not found shows up as a mismatch.
    void commaValuesFollowTheReadersLines()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, key);
        QFETCH(QString, value);
        const TSettings s(writeIni(text));
        QCOMPARE(s.readString(key, QStringLiteral("<default>")), value);
    }

    // Against the INI reader itself over many files of mixed line ends,
    // blanks, commas, comments and quotes: the same keys, and every value
    // it splits at commas comes back with the items it gives.
    void commaValuesMatchTheReader()
    {
        // Fragments joined at random into a file body, so line ends, blanks, commas, comments,
        // quotes and continuations fall in every order.
        const char *pieces[] = {"a", "b", " ", ",", ", ", "\r", "\n", "\r\n", "=", ";c", "[S]", "\\\n", "K",
                                "L", "1", "\"", "\xEF\xBB\xBF"};
        const int count = int(sizeof pieces / sizeof *pieces);
        // A linear congruential generator with a fixed seed makes the same 400 files on every run.
        // Each number uses bits 16 to 30 of the state.
        uint seed = 12345;
        const auto next = [&seed] {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 16) & 0x7FFF;
        };
        for (int file = 0; file < 400; ++file) {
            QByteArray text = "[G]\n";
            const int length = 4 + int(next() % 40);
            for (int i = 0; i < length; ++i)
                text += pieces[next() % count];
            const QString path = writeIni(text);
            QSettings plain(path, QSettings::IniFormat);
            plain.setIniCodec("UTF-8");
            const TSettings ours(path);
            // Both readers must find the same keys in the same order.
            QCOMPARE(ours.allKeys(), plain.allKeys());
            for (const QString &key : plain.allKeys()) {
                const QVariant v = plain.value(key);
                const QString mine = ours.readString(QLatin1Char('/') + key, QString());
                // Values the INI reader does not split at commas must read back as the same whole
                // text.
                if (v.userType() != QMetaType::QStringList) {
                    QCOMPARE(mine, v.toString());
                    continue;
                }
                if (text.contains('"'))
                    continue; // quoted commas are text to us, item ends to the reader
                // Blanks around items are trimmed on both sides, so only where the splits fall is
                // compared.
                QStringList items = mine.split(QLatin1Char(','));
                for (QString &item : items)
                    item = item.trimmed();
                QStringList theirs = v.toStringList();
                for (QString &item : theirs)
                    item = item.trimmed();
                // The failing file is printed percent-encoded, so its control bytes stay visible
                // in the message.
                QVERIFY2(items == theirs, qPrintable(QString::fromLatin1(text.toPercentEncoding())));
            }
        }
    }

    // A value reads back as written, whatever it holds, and stays so,
    // byte for byte, through a later save of another key.
    void valuesReadBackAsWritten_data()
    {
        QTest::addColumn<QString>("value");
        const QChar nul(0);
        QTest::newRow("NUL") << QString("a") + nul + "b";
        // These rows put a digit or hex digit right after a NUL or control character, so whatever
        // form stores that character has to end where it ends.
        QTest::newRow("NUL before a digit") << QString(nul) + "17";
        QTest::newRow("control before a hex digit") << QString("\x01") + "f";
        // This text must read back as text, not as a typed value.
        QTest::newRow("written as Qt writes NUL") << "@String(eng.lng)";
        QTest::newRow("at signs") << "@@x";
        QTest::newRow("blanks around") << " a, b ";
        QTest::newRow("semicolon, equals") << "x;y=z";
        QTest::newRow("quotes, backslashes") << "\"q\" \\0 \\";
        QTest::newRow("line ends, tab") << "\t1\r\n2\n";
        QTest::newRow("lone surrogate") << QString(QChar(0xD800)) + "a";
        QTest::newRow("non-ASCII") << QString::fromUtf8("Привет \xF0\x9F\x98\x80 \x7F");
        QTest::newRow("section and comment marks") << "[S] #c ;d";
        QTest::newRow("empty") << "";
        const QChar bom(0xFEFF);
        QTest::newRow("U+FEFF first") << bom + QString("eng.lng");
        QTest::newRow("U+FEFF inside and last") << QString("a") + bom + "1" + bom;
        QTest::newRow("U+FEFF alone") << QString(bom);
        QTest::newRow("U+FEFF after a quote, an escape, an at sign")
            << QString(" ") + bom + "," + "\t" + bom + "\"" + bom + " @" + bom;
        QTest::newRow("invisible and odd characters at both ends")
            << QString::fromUtf8("\xC2\xA0\xE2\x80\x8B\xE2\x80\xA8\xC2\x85\xEF\xBF\xBEx\xEF\xBF\xBF\xE3\x80\x80\xE2\x81\xA0\xF4\x8F\xBF\xBF");
    }
    void valuesReadBackAsWritten()
    {
        QFETCH(QString, value);
        // The file already holds a section with another key, so the write goes into an existing
        // section.
        const QString path = writeIni("[G]\nA=1\n");
        QVERIFY(TSettings::writeWhole(path, [&](TSettings &s) { s.writeString("/G/K", value); }));
        QCOMPARE(TSettings(path).readString("/G/K", "<none>"), value);
        const QByteArray written = bytesOf(path);
        QVERIFY(TSettings::writeWhole(path, [&](TSettings &s) { s.writeString("/G/Z", "z"); }));
        // The second save may only append "Z=z\n", which sorts after A and K. K's line must stay
        // byte for byte, so its stored form has to be stable across rewrites.
        QCOMPARE(bytesOf(path), written + "Z=z\n");
        QCOMPARE(TSettings(path).readString("/G/K", "<none>"), value);
    }

    // A save changes only the lines of its keys: set in place, new ones in
    // name order (a new section at the end), removed ones with their line,
    // an emptied section with its header and the blank lines before it.
    void savesChangeOnlyTheirLines_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("removed");
        QTest::addColumn<QStringList>("set"); // "key=value"
        QTest::addColumn<QByteArray>("saved");
        // Each removed section goes with its header and the blank line before it, so only [D] is
        // left.
        QTest::newRow("sections removed one after another")
            << QByteArray("[A]\nR=1\n\n[B]\nR=2\n\n[C]\nR=3\n\n[D]\nK=4\n") << QStringList{"/A", "/B", "/C"}
            << QStringList() << QByteArray("[D]\nK=4\n");
        // [B] stays because a comment line is still under it.
        QTest::newRow("a section kept for its comment")
            << QByteArray("[A]\nK=1\n\n[B]\n; mine\nR=2\n") << QStringList{"/B/R"} << QStringList()
            << QByteArray("[A]\nK=1\n\n[B]\n; mine\n");
        // CRLF ends are kept. B's blanks and trailing comment stay around the new value, C goes
        // between B and D by name order, and the new section [N] comes last after a blank line.
        QTest::newRow("set in place, keys added in order, a new section")
            << QByteArray("[G]\r\nB = old ; note\r\nD=4\r\n") << QStringList()
            << QStringList{"/G/B=new", "/G/C=c", "/N/X=x"}
            << QByteArray("[G]\r\nB = new ; note\r\nC=c\r\nD=4\r\n\r\n[N]\r\nX=x\r\n");
        // Only the second B is changed. The file has no final line end, so E is added after a line
        // end and none follows it.
        QTest::newRow("the last of a key given twice")
            << QByteArray("[G]\nB=1\nB=2\nD=4") << QStringList() << QStringList{"/G/B=new", "/G/E=e"}
            << QByteArray("[G]\nB=1\nB=new\nD=4\nE=e");
    }
    void savesChangeOnlyTheirLines()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, removed);
        QFETCH(QStringList, set);
        QFETCH(QByteArray, saved);
        const QString path = writeIni(file);
        QVERIFY(TSettings::writeWhole(path, [&](TSettings &s) {
            for (const QString &key : removed)
                s.remove(key);
            for (const QString &pair : set)
                s.writeString(pair.section('=', 0, 0), pair.section('=', 1));
        }));
        QCOMPARE(bytesOf(path), saved);
    }

    void groups()
    {
        const QString path = writeIni("[ProgNameList]\nName0=1|A|p|t\nName1=0|B|q|t\n[Other]\nK=1\n");
        TSettings s(path);
        QCOMPARE(s.groupKeyPaths(QStringLiteral("ProgNameList")),
                 QStringList({QStringLiteral("/ProgNameList/Name0"), QStringLiteral("/ProgNameList/Name1")}));
        // The group's keys are gone at once, before any flush.
        s.removeGroup(QStringLiteral("ProgNameList"));
        QVERIFY(s.groupKeys(QStringLiteral("ProgNameList")).isEmpty());
        QVERIFY(s.flush());
        const TSettings again(path);
        QVERIFY(!again.contains(QStringLiteral("/ProgNameList/Name0")));
        QCOMPARE(again.readInt(QStringLiteral("/Other/K"), 0), 1);
    }

    void unwritableFileIsReported()
    {
        // The folder cannot be made: a plain file stands in its place.
        const QString blocker = writeIni("x");
        // The path lies under a plain file, so its folder cannot be made. The flush must fail, and
        // its error must name the file.
        TSettings s(blocker + QStringLiteral("/x.ini"));
        s.writeInt(QStringLiteral("/A/B"), 1);
        QVERIFY(!s.flush());
        QVERIFY(s.errorString().contains(QStringLiteral("x.ini")));
    }

    // Every write of a settings file (flush, the destructor, writeWhole)
    // is whole or nothing: cut part-way, in the INI writer's own buffered
    // write (under 16 KiB, which it reports as written) or beyond it, the
    // old file stays byte for byte and no temporary file is left. Written
    // whole, the text is the one the INI writer gives.
    void writesFailWhole_data()
    {
        // way 0 saves by flush, 1 by the object's destructor, 2 by writeWhole.
        QTest::addColumn<int>("way");
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("limit");
        QTest::newRow("flush, cut in the buffer") << 0 << 150 << 3000;
        QTest::newRow("flush, cut beyond the buffer") << 0 << 900 << 20000;
        QTest::newRow("destructor") << 1 << 150 << 3000;
        QTest::newRow("writeWhole") << 2 << 150 << 3000;
        // The old file is 232 bytes: 40 of headers and Exec, plus 8 program lines of 24 bytes
        // each. A limit of 100 bytes is already too small for a copy of it.
        QTest::newRow("old file over the limit") << 0 << 10 << 100;
    }
    void writesFailWhole()
    {
        QFETCH(int, way);
        QFETCH(int, lines);
        QFETCH(int, limit);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("velkor.hky"));
        QByteArray old = "[HotKeyMain]\nExec=Ctrl+E\n[ProgNameList]\n";
        for (int i = 0; i < 8; ++i)
            old += QStringLiteral("Name%1=1|Box %1|ttyUSB%1|T\n").arg(i).toUtf8();
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(old);
        }
        // Returns false only for a failure that carries an error text; a failure with no text
        // counts as true, just like success. Way 1 always returns false, because a destructor has
        // no result, so that case rests on the file's bytes alone.
        const auto write = [&]() -> bool {
            QString error;
            switch (way) {
            case 0: {
                TSettings s(path);
                edit(s, lines);
                const bool ok = s.flush();
                return ok || s.errorString().isEmpty();
            }
            case 1: {
                TSettings s(path);
                edit(s, lines);
                return false;
            }
            default:
                return TSettings::writeWhole(path, [&](TSettings &s) { edit(s, lines); }, &error)
                       || error.isEmpty();
            }
        };
        // The limit is passed as rlim_t, the type of a system resource limit.
        QVERIFY(failsUnderLimit(write, rlim_t(limit)));
        QCOMPARE(bytesOf(path), old);
        // Hidden files are listed too, so a temporary file with a leading dot would also show.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"velkor.hky"});

        // Unlimited, the same edits reach the file as the INI writer puts
        // them into a copy of the old one.
        const QString copy = folder.filePath(QStringLiteral("copy.hky"));
        QVERIFY(QFile::copy(path, copy));
        {
            // QSettings applies the same edits to the copy and writes it when the block ends.
            QSettings plain(copy, QSettings::IniFormat);
            plain.setIniCodec("UTF-8");
            edit(plain, lines);
        }
        const bool wrote = write();
        // Only the destructor way, which returns false by construction, is excused from reporting
        // success.
        QVERIFY(wrote || way == 1);
        QCOMPARE(bytesOf(path), bytesOf(copy));
        // The file must have changed at all, or its equality with the copy would prove nothing.
        QVERIFY(bytesOf(path) != old);
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList({"copy.hky", "velkor.hky"}));
    }

    // A write that fails names the system's reason, whichever step the
    // limit cuts (the copy of the old file, the INI writer's own write
    // into the buffer or past it, the replacement of the file), and leaves
    // neither its copy nor a lock file behind.
    void failedWritesNameTheReason_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("limit");
        QTest::newRow("copy of the old file") << 10 << 100;
        QTest::newRow("INI writer, in its buffer") << 150 << 3000;
        QTest::newRow("INI writer, past its buffer") << 900 << 20000;
        QTest::newRow("a little above the old file") << 3 << 260;
    }
    void failedWritesNameTheReason()
    {
        QFETCH(int, lines);
        QFETCH(int, limit);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("velkor.ini"));
        QByteArray old = "[ProgNameList]\n";
        for (int i = 0; i < 8; ++i)
            old += QStringLiteral("Name%1=1|Box %1|ttyUSB%1|T\n").arg(i).toUtf8();
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(old);
        }
        // The run reports whether it finished or ended by a signal, whether the write failed, and
        // the error text it returned.
        const LimitedWrite run = writeUnderLimit(
            [&](QString *reason) {
                TSettings s(path);
                edit(s, lines);
                // A 200-character value makes the new text longer than the old 207 bytes, so even
                // the 260-byte limit cuts the write.
                s.writeString(QStringLiteral("/Main/Long"), QString(200, QLatin1Char('v')));
                const bool ok = s.flush();
                *reason = s.errorString();
                return ok;
            },
            rlim_t(limit));
        QVERIFY2(run.finished, qPrintable(QString("ended by signal %1").arg(run.signal)));
        QVERIFY(run.failed);
        // The reason must hold the system's own text for EFBIG, the "file too large" error.
        QVERIFY2(run.reason.contains(QString::fromLocal8Bit(std::strerror(EFBIG))), qPrintable(run.reason));
        QVERIFY(run.reason.contains(QStringLiteral("velkor.ini")));
        QCOMPARE(bytesOf(path), old);
        // All entries, hidden ones included, are listed, so a leftover lock file or folder would
        // show as well as a copy.
        QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"velkor.ini"});
    }

    // Changes not yet written read back at once, and only what is still
    // pending reaches the file at the next write.
    void pendingChangesRead()
    {
        const QString path = writeIni("[G]\nA=1\nB=2\n[H]\nC=3\n");
        TSettings s(path);
        // The group is removed and then written into again: A stays hidden, while B and the nested
        // Z/Deep, written afterwards, are seen.
        s.removeGroup(QStringLiteral("G"));
        s.writeInt(QStringLiteral("/G/B"), 5);
        s.writeString(QStringLiteral("/G/Z/Deep"), QStringLiteral("x, y"));
        QCOMPARE(s.groupKeys(QStringLiteral("G")), QStringList({"B", "Z/Deep"}));
        QCOMPARE(s.readInt(QStringLiteral("/G/A"), -1), -1);
        QCOMPARE(s.readInt(QStringLiteral("/G/B"), -1), 5);
        // Doubled and trailing slashes in a key path still find the key.
        QVERIFY(s.contains(QStringLiteral("//H/C/")));
        // Nothing reaches the file before the flush.
        QCOMPARE(bytesOf(path), QByteArray("[G]\nA=1\nB=2\n[H]\nC=3\n"));
        QVERIFY(s.flush());
        // Changed behind this object's back: its next write keeps that.
        {
            // Another writer changes H/C after the first flush. The next flush writes only the
            // pending /G/B, so C keeps the value 9.
            QSettings other(path, QSettings::IniFormat);
            other.setValue(QStringLiteral("H/C"), 9);
        }
        s.writeInt(QStringLiteral("/G/B"), 6);
        QVERIFY(s.flush());
        TSettings again(path);
        QCOMPARE(again.groupKeys(QStringLiteral("G")), QStringList({"B", "Z/Deep"}));
        QCOMPARE(again.readInt(QStringLiteral("/G/B"), -1), 6);
        QCOMPARE(again.readString(QStringLiteral("/G/Z/Deep"), QString()), QStringLiteral("x, y"));
        QCOMPARE(again.readInt(QStringLiteral("/H/C"), -1), 9);
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "test_settings.moc"
