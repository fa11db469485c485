// Raw binary files, and the promise of every format that a write succeeds
// only when every byte reached the file.

#include "formatTestUtil.h"

#include "core/TLang.h"
#include "formats/format_messages.h"

#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <QDir>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

// Qt test class for raw binary reading and writing through TFormat, and for every format reporting
// a failed write when bytes are lost; all files live in one temporary folder owned by the object.
class TestFormatBin : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    // Joins a name into the temporary folder, which QTemporaryDir removes together with everything
    // in it when the test object is destroyed.
    QString path(const QString &name) const { return dir.filePath(name); }

private slots:
    void initTestCase()
    {
        // The numbered texts must be loaded first, since the tests compare errorString() against
        // NumberedLanguage::text.
        QVERIFY(NumberedLanguage::load());
    }

    // The same four bytes go to two copies of one 32-byte file: bin+ keeps what lies around them,
    // while plain bin rebuilds the file from the written bytes alone.
    void binPlusKeepsTheRest()
    {
        const QByteArray old = randomBytes(32, 1);
        const QString plus = path(QStringLiteral("plus.bin"));
        const QString plain = path(QStringLiteral("plain.bin"));
        QVERIFY(writeBytes(plus, old));
        QVERIFY(writeBytes(plain, old));
        for (const QString &p : {plus, plain}) {
            TFormat f(p == plus ? QStringLiteral("bin+") : QStringLiteral("bin"), p, 8, 0, 3, 16);
            // Mode 1 opens for writing and mode 0 for reading throughout these tests.
            QVERIFY(f.open(1));
            QVERIFY(f.write(8, "WXYZ"));
            // The written file only replaces the old one once close succeeds;
            // abandonedWriteKeepsTheOldFile relies on this.
            QVERIFY(f.close());
        }
        QCOMPARE(fileBytes(plus), old.left(8) + "WXYZ" + old.mid(12));
        // Plain bin fills the gap before the write with zeros and ends at the last written byte: 8
        // zeros plus WXYZ, 12 bytes in all.
        QCOMPARE(fileBytes(plain), QByteArray(8, 0) + "WXYZ");
    }

    void binPlusCreatesAMissingFile()
    {
        const QString p = path(QStringLiteral("new+.bin"));
        // bin+ on a file that does not exist starts from nothing, so the two bytes before the
        // write become zeros.
        TFormat f(QStringLiteral("bin+"), p, 0, 0, 3, 16);
        QVERIFY(f.open(1));
        QVERIFY(f.write(2, "ab"));
        QVERIFY(f.close());
        QCOMPARE(fileBytes(p), QByteArray("\0\0ab", 4));
    }

    // Asked to (the chip commands), a raw binary open and check refuse
    // Intel HEX text unless it is named .bin: a file that begins with a
    // colon and a hex digit, or holds a whole record on a line of its own,
    // in 8-bit text or UTF-16, whatever else it holds.
    void hexTextReadAsRawBinary_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("refused");
        // Two data records, 16 bytes at 0 and 2 bytes at 16; records adds the end record.
        const QByteArray body = hexRecord(0, 0, randomBytes(16, 3)) + hexRecord(0, 16, "ab");
        const QByteArray records = body + ":00000001FF\r\n";
        QTest::newRow("records") << "a.hex" << records << true;
        // One whole record is enough to be refused, even in lower case, with LF endings and no end
        // record.
        QTest::newRow("no suffix, LF, no end, lower case") << "a"
            << QByteArray(hexRecord(0, 0, "xyz")).replace("\r\n", "\n").toLower() << true;
        QTest::newRow("last line without its end") << "a.txt" << records.chopped(2) << true;
        // The .bin suffix is matched without regard to case, so these records pass.
        QTest::newRow("named .BIN") << "a.BIN" << records << false;
        QTest::newRow("a blank line") << "a.hex" << records + "\r\n" << true;
        // A file that starts with a colon and a hex digit is refused even when its only record has
        // a wrong checksum.
        QTest::newRow("a bad checksum") << "a.hex" << QByteArray(":0100000041BF\r\n") << true;
        // Offset 45 is the start of the second record: the first holds 43 characters for 16 data
        // bytes, followed by CR LF.
        QTest::newRow("blanks between, Ctrl-Z after") << "a" << QByteArray(records).insert(45, "\n \t\n") + "\x1A" << true;
        QTest::newRow("odd digits, wrong length") << "a" << QByteArray(":01000000414\n:0200000041BE\n") << true;
        QTest::newRow("too few digits") << "a" << body + ":000000001\n:00000001FF\n" << true;
        QTest::newRow("Ctrl-Z before the end") << "a" << QByteArray(records).insert(45, "\x1A\n") << true;
        // A colon followed only by random bytes, with no whole record in them, is expected to
        // pass.
        QTest::newRow("a colon first, then bytes") << "a.hex" << ":" + randomBytes(5000, 4) << false;
        // Colons inside text, including one followed by a non-hex letter, are not records in
        // themselves.
        const QByteArray note = "; firmware 1.2, colons: 10:00 12:30 :G0\r";
        QTest::newRow("a record after text, CR ends")
            << "a" << note + "  " + QByteArray(records).replace("\r\n", "\r") << true;
        QByteArray utf16be;
        // UTF-16BE without a byte order mark: each 8-bit character gets a zero byte in front of
        // it.
        for (char c : note + "\t" + body)
            utf16be += QByteArray(1, '\0') + c;
        QTest::newRow("UTF-16BE without a mark, a record after text") << "a.eep" << utf16be << true;
        // Over 261000 bytes come before the records, so the search has to go far beyond the start
        // of the file.
        const QByteArray bytes = note + randomBytes(261000, 5) + "\n";
        QTest::newRow("a record late, bytes around it") << "a" << bytes + body + randomBytes(5000, 6) << true;
        // Further into the file only a whole record counts; a single record with a bad checksum
        // does not.
        QTest::newRow("no whole record") << "a" << bytes + ":0100000041BF\r\n" + randomBytes(5000, 6) << false;
        QTest::newRow("empty") << "a.hex" << QByteArray() << false;
    }
    void hexTextReadAsRawBinary()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, refused);
        const QString p = path(name);
        QVERIFY(writeBytes(p, bytes));
        for (const QString format : {"bin", "bin+"}) {
            // Pass 0 opens without refusing and must always succeed; pass 1 opens and pass 2
            // checks, both with refusal switched on.
            for (int pass = 0; pass < 3; ++pass) {   // an open, then refusing: an open, a check
                TFormat f(format, p, 0, 0, 255, 16);
                f.setHexTextRefused(pass > 0);
                const bool opened = pass == 2 ? f.check() : f.open(0);
                // For example, with refused true, passes 1 and 2 must fail and pass 0 must open.
                QCOMPARE(opened, !(refused && pass > 0));
                if (!opened)
                    QCOMPARE(f.errorString(), lang.text(fmtmsg::HEX_TEXT_AS_RAW).arg(p, format.toUpper()));
            }
        }
    }

    void readingFollowsTheBlockRule()
    {
        // The file is read from addrFile on; the chip address decides the
        // piece lengths and is handed back unchanged.
        const QByteArray data = randomBytes(300, 2);
        const QString p = path(QStringLiteral("r.bin"));
        QVERIFY(writeBytes(p, data));
        // File address 0x10, chip address 0x1F0, 0x100 bytes, blocks of 0x100: the first piece
        // runs from 0x1F0 to the block boundary 0x200 (0x10 bytes) and the second holds the
        // remaining 0xF0.
        const ReadResult r = readAll(QStringLiteral("bin"), p, 0x10, 0x1F0, 0x100, 0x100);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.order, (QList<QPair<qint64, int>>{{0x1F0, 0x10}, {0x200, 0xF0}}));
        // The image at the chip address equals the file bytes from offset 0x10, so the chip
        // address never moves the file position.
        QCOMPARE(r.image(0x1F0, 0x100), data.mid(0x10, 0x100));
    }

    void shortFileEndsTheData()
    {
        const QString p = path(QStringLiteral("short.bin"));
        QVERIFY(writeBytes(p, randomBytes(40, 3)));
        // From file address 8, a 40-byte file has only 32 bytes to give; the data stops there
        // without an error, although 0x100 were asked for.
        const ReadResult r = readAll(QStringLiteral("bin"), p, 8, 0, 0x100, 16);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.byteCount(), qint64(32));
    }

    void missingOrShortFile()
    {
        const QString p = path(QStringLiteral("tiny.bin"));
        QVERIFY(writeBytes(p, "12345"));
        // A start of 6 lies beyond the 5-byte file and fails with text 419; a start of exactly 5,
        // right at its end, still opens.
        TFormat shorter(QStringLiteral("bin"), p, 6, 0, 15, 16);
        QVERIFY(!shorter.open(0));
        QCOMPARE(shorter.errorString(), NumberedLanguage::text(419));
        TFormat atEnd(QStringLiteral("bin"), p, 5, 0, 15, 16);
        QVERIFY(atEnd.open(0));
        TFormat missing(QStringLiteral("bin"), path(QStringLiteral("none.bin")), 0, 0, 15, 16);
        QVERIFY(!missing.open(0));
        QCOMPARE(missing.errorString(), NumberedLanguage::text(418));
        // A missing file gives text 418 for hex as well as for bin.
        TFormat missingHex(QStringLiteral("hex"), path(QStringLiteral("none.hex")), 0, 0, 15, 16);
        QVERIFY(!missingHex.open(0));
        QCOMPARE(missingHex.errorString(), NumberedLanguage::text(418));
    }

    void unopenableFileIsReported()
    {
        // The folders do not exist, so opening for writing has to fail for every format.
        const QString p = path(QStringLiteral("no/such/folder/x.bin"));
        for (const char *name : {"bin", "bin+", "hex"}) {
            TFormat f(QLatin1String(name), p, 0, 0, 15, 16);
            QVERIFY(!f.open(1));
            QVERIFY2(f.errorString().startsWith(NumberedLanguage::text(420)), qPrintable(f.errorString()));
        }
        // A failed open must not create the file or its folders.
        QVERIFY(!QFile::exists(p));
    }

    void negativeAddressIsRefused()
    {
        const QString p = path(QStringLiteral("neg.bin"));
        TFormat f(QStringLiteral("bin"), p, 0, 0, 15, 16);
        QVERIFY(f.open(1));
        // A negative address is refused, but the format stays usable and close still succeeds.
        QVERIFY(!f.write(-4, "abcd"));
        QVERIFY(f.close());
        // Nothing was written successfully, so the closed file is empty.
        QCOMPARE(fileBytes(p), QByteArray());
    }

    void abandonedWriteKeepsTheOldFile()
    {
        const QString p = path(QStringLiteral("keep.bin"));
        QVERIFY(writeBytes(p, "old contents"));
        // Each TFormat is destroyed at the end of its loop pass without close, which throws its
        // write away.
        for (const char *name : {"bin", "bin+"}) {
            TFormat f(QLatin1String(name), p, 0, 0, 0xFF, 16);
            QVERIFY(f.open(1));
            QVERIFY(f.write(0, QByteArray(64, 'x')));
        }
        QCOMPARE(fileBytes(p), QByteArray("old contents"));
    }

#ifdef Q_OS_UNIX
    void writesInAFolderWithoutWriteAccess_data()
    {
        QTest::addColumn<QString>("format");
        QTest::newRow("bin") << QStringLiteral("bin");
        QTest::newRow("bin+") << QStringLiteral("bin+");
        QTest::newRow("hex") << QStringLiteral("hex");
    }
    void writesInAFolderWithoutWriteAccess()
    {
        // No temporary file can be made beside a writable file: the write
        // fails and leaves the file as it was, never cut or emptied; its
        // check before the write says so.
        QFETCH(QString, format);
        const QByteArray old = randomBytes(32, 5);
        const QString folder = path(QStringLiteral("locked"));
        const QString p = folder + QStringLiteral("/plus.bin");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(writeBytes(p, old));
        // The file stays writable by everyone, so only the folder's missing write access can stop
        // the write.
        const auto all = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                         | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
        const auto readOnlyDir = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup
                                 | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
        QVERIFY(QFile::setPermissions(p, all));
        QVERIFY(QFile::setPermissions(folder, readOnlyDir));
        // Both folders keep their execute bits so the file can still be reached.
        QVERIFY(QFile::setPermissions(dir.path(), readOnlyDir | QFile::WriteOwner));
        auto pass = [&] {
            TFormat f(format, p, 8, 0, 3, 16);
            return f.open(1) && f.write(8, "WXYZ") && f.close();
        };
        // A non-empty writeProblem means the check before the write saw the failure coming.
        const auto foreseen = [&] { return !TFormat::writeProblem(p).isEmpty(); };
        bool ok = false, seen = false;
        if (geteuid() != 0) {
            ok = pass();
            seen = foreseen();
        } else {
            // Root writes anywhere: make the pass as an unprivileged user.
            const pid_t pid = fork();
            QVERIFY(pid >= 0);
            if (pid == 0) {
                // If the process cannot change user, exit code 3 makes the test skip instead of
                // fail.
                if (setgid(65534) != 0 || setuid(65534) != 0)
                    _exit(3);
                // Exit code 0 means the write succeeded, 1 that it failed and was foreseen, 2 that
                // it failed without warning.
                _exit(pass() ? 0 : foreseen() ? 1 : 2);
            }
            int status = 0;
            QVERIFY(waitpid(pid, &status, 0) == pid && WIFEXITED(status));
            if (WEXITSTATUS(status) == 3)
                QSKIP("cannot drop privileges");
            ok = WEXITSTATUS(status) == 0;
            seen = WEXITSTATUS(status) == 1;
        }
        // Write access is restored before the checks, so that a failing QVERIFY still leaves a
        // folder the temporary directory can remove.
        QVERIFY(QFile::setPermissions(folder, readOnlyDir | QFile::WriteOwner));
        QVERIFY(!ok);
        QVERIFY(seen);
        QCOMPARE(fileBytes(p), old);
    }

    void incompleteWritesFail()
    {
        // A file-size limit lets only part of the data reach the disk; no
        // format may then report success, nor leave a half-written file.
        struct rlimit saved;
        QVERIFY(getrlimit(RLIMIT_FSIZE, &saved) == 0);
        // With SIGXFSZ ignored, a write beyond the size limit returns an error instead of killing
        // the test process.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        const QByteArray image = randomBytes(50000, 4);
        for (const char *name : {"bin", "bin+", "hex"}) {
            const QString p = path(QStringLiteral("limited.") + QLatin1String(name));
            QVERIFY(writeBytes(p, "previous"));
            struct rlimit limit = saved;
            // A 4096-byte limit against a 50000-byte image makes every format run out of room
            // partway through.
            limit.rlim_cur = 4096;
            QVERIFY(setrlimit(RLIMIT_FSIZE, &limit) == 0);
            bool ok;
            QString error;
            {
                TFormat f(QLatin1String(name), p, 0, 0, image.size() - 1, 256);
                ok = f.open(1);
                // Writes go in 1000-byte slices and stop at the first failure.
                for (int at = 0; ok && at < image.size(); at += 1000)
                    ok = f.write(at, image.mid(at, 1000));
                ok = ok && f.close();
                // The error is read inside the block, before f is destroyed.
                error = f.errorString();
            }
            // The old limit is restored before any check, so a failing QVERIFY cannot leave it in
            // force for later tests.
            QVERIFY(setrlimit(RLIMIT_FSIZE, &saved) == 0);
            QVERIFY2(!ok, name);
            QVERIFY(!error.isEmpty());
            QCOMPARE(fileBytes(p), QByteArray("previous"));
        }
        std::signal(SIGXFSZ, oldHandler);
    }
#endif
};

// Runs the tests under QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestFormatBin)
#include "test_format_bin.moc"
