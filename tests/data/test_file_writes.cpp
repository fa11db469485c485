// Whole-file writers fail whole: a file-size limit (which root cannot
// bypass) stops each write part-way, and the old file stays byte for byte.
// Project texts that readers would change come back unchanged.

#include "core/consts.h"
#include "core/helpers.h"
#include "data/TCtrlProject.h"
#include "data/TDataPrj.h"
#include "core/TAppData.h"
#include "formats/TFormat.h"
#include "support/FileSizeLimit.h"
#include "support/NumberedLanguage.h"
#include "support/SaveWriters.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <functional>

namespace {

// Returns the file's bytes, or the marker "<missing>" when it cannot be opened, so a file that is
// gone fails a comparison with the old contents instead of matching an empty array.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A project whose texts hold what JSON readers change or refuse.
void fillAwkward(TDataPrj *prj, int commands)
{
    // The configuration's name and description both start with U+FEFF and end with a line or
    // paragraph separator, so the texts hold characters that readers may strip or take as a line
    // end.
    const QString bom = QString(QChar(0xFEFF));
    const int cfg = prj->addCfg(bom + "cfg" + QChar(0x2028), bom + "d" + QChar(0x2029));
    // Every command points at the one configuration through the id that addCfg returned, and each
    // command's value carries its index, so no two commands are equal.
    for (int i = 0; i < commands; ++i) {
        TData params;
        params.insert(QLatin1String(REC_ID_CFG), cfg);
        params.insert(QLatin1String(REC_CMD), QStringLiteral("delay"));
        params.insert(QLatin1String(REC_STATUS), 1);
        // The key starts with U+FEFF as well, and the value holds a quote and a backslash that the
        // JSON writer must escape.
        params.insert(bom + "key", bom + QString("value %1 \"q\" \\ ").arg(i) + QChar(0x2028));
        params.insert(QStringLiteral("lone"), QString("x") + QChar(0xDFFF) + "y" + QChar(0xD800));
        // A character outside the Basic Multilingual Plane, held as a surrogate pair, plus
        // accented letters that must come back unchanged.
        params.insert(QStringLiteral("pair"), QString::fromUtf8("😀 ünï"));
        prj->addCmd(params);
    }
}

// Succeeds only if the open works and every byte is written; a short write counts as a failure.
bool writeBytesTo(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

// Slots that share tmp use fixed names (old0 to old5, awkward.prj, lone.prj) so they do not
// collide. writersNameTheReason and longestNamesSave make their own folders so that their entry
// lists show only their own files.
class TestFileWrites : public QObject
{
    Q_OBJECT

    QTemporaryDir tmp;

private slots:
    void initTestCase()
    {
        // Reasons in the interface's language carry the system's words.
        QVERIFY(NumberedLanguage::loadWithArguments());
    }

    void writersFailWhole_data()
    {
        // The writer number picks a case of the switch in writersFailWhole; 4 and 5 both go to the
        // default chip-file branch.
        QTest::addColumn<int>("writer");
        QTest::newRow("writeFile") << 0;
        QTest::newRow("createProjectFile") << 1;
        QTest::newRow("createProjectListFile") << 2;
        QTest::newRow("project save") << 3;
        QTest::newRow("hex file") << 4;
        QTest::newRow("bin file") << 5;
    }
    // The old file is written first. A write under a size limit must fail and leave the old bytes
    // with no sibling file. The same write without a limit must then succeed and change the file.
    void writersFailWhole()
    {
        QFETCH(int, writer);
        // Each row has its own name, so the entry-list check at the end sees only this row's
        // files.
        const QString path = tmp.path() + QString("/old%1").arg(writer);
        const QByteArray old = "old contents\n";
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(old);
        }
        TDataPrj prj;
        prj.setPrjFile("x");
        prj.clear();
        fillAwkward(&prj, 60);
        // The lambda captures by reference, so the same write runs twice: once under the limit and
        // once freely at the end.
        const auto write = [&]() -> bool {
            switch (writer) {
            // 12000 bytes is well over the 4096-byte limit this row gets.
            case 0: return writeFile(path, QByteArray(12000, 'x'));
            case 1: return createProjectFile(path);
            case 2: return createProjectListFile(path);
            case 3: {
                TCtrlProject ctrl;
                return ctrl.save(path, &prj);
            }
            default: {
                // A chip read to a file, its text under the 16 KiB write
                // buffer.
                const int size = writer == 4 ? 2048 : 6016;
                TFormat format(writer == 4 ? "hex" : "bin", path, 0, 0, size - 1, 64);
                if (!format.open(1))
                    return false;
                // Each block is filled with its own block number, so a block written at the wrong
                // offset shows in the contents; for example a=128 writes 64 bytes of value 2.
                for (int a = 0; a < size; a += 64)
                    if (!format.write(a, QByteArray(64, char(a / 64))))
                        return false;
                // The text stays inside the write buffer, so the bytes may only reach the file at
                // close, and the result of close decides success.
                return format.close();
            }
            }
        };
        // The templates are small: a limit below their size.
        QVERIFY(failsUnderLimit(write, writer == 1 || writer == 2 ? 40 : writer == 5 ? 3000 : 4096));
        // The failed write must leave exactly the old 13 bytes.
        QCOMPARE(readAll(path), old);
        // The pattern old<N>* would catch any temporary named after the target; only the target
        // itself may be listed.
        QCOMPARE(QDir(tmp.path()).entryList({QString("old%1*").arg(writer)}, QDir::Files | QDir::Hidden),
                 QStringList{QString("old%1").arg(writer)});
        // Without a limit the same writer succeeds, which shows that the failure above came from
        // the limit.
        QVERIFY(write());
        QVERIFY(readAll(path) != old);
    }

    // Cut short by the file-size limit, with SIGXFSZ as a program starts
    // with it, each writer fails and names the system's reason (the
    // reason a full disk gives travels the same road), leaves the old file
    // as it was and no temporary file beside it.
    void writersNameTheReason_data()
    {
        // limit is the file-size limit in bytes handed to writeUnderLimit.
        QTest::addColumn<int>("writer");
        QTest::addColumn<int>("limit");
        QTest::newRow("writeWholeFile, cut in the buffer") << 0 << 3000;
        QTest::newRow("writeWholeFile, cut beyond the buffer") << 0 << 20000;
        QTest::newRow("writeFile") << 1 << 100;
        QTest::newRow("createProjectFile") << 2 << 40;
        QTest::newRow("createProjectListFile") << 3 << 40;
        QTest::newRow("project save") << 4 << 4096;
        QTest::newRow("hex file, at close") << 5 << 1000;
        QTest::newRow("bin file, past the buffer") << 6 << 30000;
        // The old file is 13 bytes, so a limit of 10 cuts bin+ while it copies the old contents,
        // before any new data.
        QTest::newRow("bin+ file, copying the old contents") << 7 << 10;
        QTest::newRow("settings") << 8 << 200;
    }
    // Each case must put the writer's error text in *reason, because the test needs it to name
    // EFBIG. The check also requires that the run ended normally and that the old file and its
    // folder are untouched.
    void writersNameTheReason()
    {
        QFETCH(int, writer);
        QFETCH(int, limit);
        // A folder per row keeps the final entry list limited to this row's file.
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("target"));
        const QByteArray old = "old contents\n";
        QVERIFY(writeBytesTo(path, old));
        TDataPrj prj;
        prj.setPrjFile("x");
        prj.clear();
        fillAwkward(&prj, 60);
        const auto write = [&](QString *reason) -> bool {
            switch (writer) {
            case 0: return writeWholeFile(path, QByteArray(40000, 'x'), reason);
            case 1: return writeFile(path, QByteArray(12000, 'x'), reason);
            case 2: return createProjectFile(path, reason);
            case 3: return createProjectListFile(path, reason);
            case 4: {
                TCtrlProject ctrl;
                // The save reports its reason through lastError, which is copied out whether the
                // save succeeded or not.
                const bool ok = ctrl.save(path, &prj);
                *reason = ctrl.lastError();
                return ok;
            }
            case 8: {
                // Points the settings file at the folder under the base name "target"; the second
                // call clears it again before returning.
                setAppFileLocation(folder.path(), QStringLiteral("target"));
                const bool ok = TAppData().save(reason);
                setAppFileLocation(QString());
                return ok;
            }
            default: {
                // hex writes 2048 bytes; bin and bin+ write 40000 bytes, past the 16 KiB buffer,
                // so the 30000-byte limit is reached after the buffer has been written out.
                const int size = writer == 5 ? 2048 : 40000;
                TFormat format(writer == 5 ? "hex" : writer == 6 ? "bin" : "bin+", path, 0, 0, size - 1, 64);
                bool ok = format.open(1);
                // ok stops the loop at the first failed write, and close runs only if every write
                // went through. errorString is read in either case.
                for (int a = 0; ok && a < size; a += 64)
                    ok = format.write(a, QByteArray(64, char(a / 64)));
                ok = ok && format.close();
                *reason = format.errorString();
                return ok;
            }
            }
        };
        // The settings writer works on target.ini, so the old file is renamed to that name first
        // and the save replaces an existing file.
        if (writer == 8)
            QVERIFY(QFile::rename(path, path + QStringLiteral(".ini")));
        const LimitedWrite run = writeUnderLimit(write, rlim_t(limit));
        // finished being false means a signal ended the run; the message names that signal.
        QVERIFY2(run.finished, qPrintable(QString("ended by signal %1").arg(run.signal)));
        QVERIFY(run.failed);
        // The EFBIG text from strerror, decoded in the local encoding, is the system's reason that
        // the writer's message must contain.
        const QString tooLarge = QString::fromLocal8Bit(std::strerror(EFBIG));
        QVERIFY2(run.reason.contains(tooLarge), qPrintable(run.reason));
        const QString kept = writer == 8 ? path + QStringLiteral(".ini") : path;
        QCOMPARE(readAll(kept), old);
        // Only the kept file may be listed; no temporary may remain beside it.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(kept).fileName()});
    }

    // Names of the longest length the file system takes (255 bytes, in
    // ASCII and in several-byte UTF-8) save whole, over and over, with
    // nothing left beside them; a name one byte longer fails with the
    // system's reason and leaves nothing either.
    void longestNamesSave_data()
    {
        QTest::addColumn<int>("writer");
        QTest::addColumn<QString>("name");
        // 251 letters plus ".prj" make 255 ASCII bytes.
        const QString ascii = QString(251, 'n') + ".prj";
        // 63 four-byte characters make 252 bytes; then "ж" adds 2 bytes and "x" adds 1, which
        // gives 255 bytes of UTF-8.
        const QString utf8 = QString::fromUtf8("😀").repeated(63) + QString::fromUtf8("жx");
        const QList<QPair<const char *, int>> writers = {
            {"settings", saveWriters::Settings}, {"project", saveWriters::Project},
            {"list or catalogue", saveWriters::WholeFile}, {"HEX chip file", saveWriters::HexFile},
            {"bin+ chip file", saveWriters::BinPlusFile}};
        for (const auto &w : writers) {
            QTest::addRow("%s, 255 ASCII bytes", w.first) << w.second << ascii;
            QTest::addRow("%s, 255 UTF-8 bytes", w.first) << w.second << utf8;
        }
    }
    void longestNamesSave()
    {
        QFETCH(int, writer);
        QFETCH(QString, name);
        // Guards the data: the encoded name must be exactly 255 bytes.
        QCOMPARE(QFile::encodeName(name).size(), 255);
        QTemporaryDir folder;
        const QString path = folder.filePath(name);
        // Versions 0, 1, 0 make the second and third saves replace an existing file.
        for (int v : {0, 1, 0}) {
            QString reason;
            QVERIFY2(saveWriters::save(saveWriters::Writer(writer), path, v, &reason), qPrintable(reason));
        }
        QVERIFY(QFileInfo(path).size() > 0);
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});

        QTemporaryDir other;
        QString reason;
        // Appending "x" makes the name 256 bytes, one byte over the limit, in a fresh folder.
        QVERIFY(!saveWriters::save(saveWriters::Writer(writer), other.filePath(name + "x"), 0, &reason));
        QVERIFY2(reason.contains(QString::fromLocal8Bit(std::strerror(ENAMETOOLONG))), qPrintable(reason));
        // AllEntries also catches a folder or a link that the failed save might have left.
        QCOMPARE(QDir(other.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
    }

    // A log entry that does not fit is taken back whole: the next entry
    // starts on a line of its own.
    void logEntriesWholeOrNot()
    {
        QTemporaryDir folder;
        setAppFileLocation(folder.path());
        // The old line is 32 bytes long.
        const QByteArray old = "01.01.2024 00:00:00 debug first\n";
        QVERIFY(writeBytesTo(logFilePath(), old));
        // The limit is 32 + 40 = 72 bytes, so the 300-character entry is cut after 40 of its
        // bytes.
        const LimitedWrite run = writeUnderLimit(
            [](QString *reason) { return writeLog(QStringLiteral("debug"), QString(300, 'x'), reason); },
            rlim_t(old.size() + 40));
        QVERIFY2(run.finished, qPrintable(QString("ended by signal %1").arg(run.signal)));
        QVERIFY(run.failed);
        QVERIFY2(run.reason.contains(QString::fromLocal8Bit(std::strerror(EFBIG))), qPrintable(run.reason));
        // None of the cut entry's partial bytes may remain.
        QCOMPARE(readAll(logFilePath()), old);
        QVERIFY(writeLog(QStringLiteral("debug"), QStringLiteral("second")));
        // Two lines that each end in a newline split into three parts with an empty last part, so
        // "second" stands alone on the second line and was not appended to leftover bytes.
        const QList<QByteArray> lines = readAll(logFilePath()).split('\n');
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines.at(1).endsWith(" debug second"));
        // Clears the log location again so later tests use the default.
        setAppFileLocation(QString());
    }

    // Every awkward text through save and load; the file is strict JSON in
    // valid UTF-8 without raw U+FEFF, U+2028 or U+2029.
    void escapesRoundTrip()
    {
        TDataPrj prj;
        prj.setPrjFile("x");
        prj.clear();
        fillAwkward(&prj, 2);
        const QString path = tmp.path() + "/awkward.prj";
        TCtrlProject ctrl;
        QVERIFY(ctrl.save(path, &prj));
        const QByteArray bytes = readAll(path);
        // ConverterState counts invalid sequences; zero means the saved file is valid UTF-8.
        QTextCodec::ConverterState state;
        QTextCodec::codecForName("UTF-8")->toUnicode(bytes.constData(), bytes.size(), &state);
        QCOMPARE(state.invalidChars, 0);
        // The three raw byte sequences must be absent; the check below expects their escaped forms
        // instead.
        for (const char *raw : {"\xEF\xBB\xBF", "\xE2\x80\xA8", "\xE2\x80\xA9"})
            QVERIFY(!bytes.contains(raw));
        QVERIFY(bytes.contains("\\ufeff") && bytes.contains("\\u2028") && bytes.contains("\\udfff"));

        TDataPrj back;
        back.setPrjFile("x");
        back.clear();
        // load returns 0 on success; projectText then compares all of the loaded content with the
        // original.
        QCOMPARE(TCtrlProject().load(path, &back), 0);
        QCOMPARE(TCtrlProject::projectText(&back), TCtrlProject::projectText(&prj));

        // The strict check runs only when python3 is found; without it the slot still passes on
        // the checks above.
        const QString python = QStandardPaths::findExecutable("python3");
        if (!python.isEmpty()) {
            QProcess strict;
            strict.start(python, {"-c",
                                  "import json,sys; json.load(open(sys.argv[1], encoding='utf-8', "
                                  "errors='strict'))",
                                  path});
            // Exit code 0 means Python parsed the file as JSON with strict UTF-8 decoding.
            QVERIFY(strict.waitForFinished());
            QCOMPARE(strict.exitCode(), 0);
        }
    }

    // Escaped lone surrogates in a file: no crash, and a save of what was
    // loaded loads back the same.
    void loneSurrogates()
    {
        // The hand-written file puts escaped lone surrogates in the name, the descriptions, a key
        // and a value.
        const QString path = tmp.path() + "/lone.prj";
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("{\"version\": 1, \"name\": \"a\\ud800b\", \"description\": \"\",\n"
                       "\"configurations\": [{\"name\": \"c\\udfffd\", \"description\": \"\\udc00\",\n"
                       "\"commands\": [{\"cmd\": \"delay\", \"status\": \"1\", \"x\\ud800\": \"x\\udfffy\"}]}]}\n");
        }
        TDataPrj prj;
        prj.setPrjFile("x");
        prj.clear();
        QCOMPARE(TCtrlProject().load(path, &prj), 0);
        // The reference is the loaded text rather than the file's escapes, so what must stay the
        // same is a second save and load of that text.
        const QString first = TCtrlProject::projectText(&prj);
        const QString again = tmp.path() + "/lone2.prj";
        QVERIFY(TCtrlProject().save(again, &prj));
        TDataPrj back;
        back.setPrjFile("x");
        back.clear();
        QCOMPARE(TCtrlProject().load(again, &back), 0);
        QCOMPARE(TCtrlProject::projectText(&back), first);
    }
};

// QTEST_MAIN makes the application object and runs the private slots in order, with each _data
// slot feeding its test.
QTEST_MAIN(TestFileWrites)
#include "test_file_writes.moc"
