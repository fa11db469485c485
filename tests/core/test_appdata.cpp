/*
 * Qt Test case for TAppData's settings file, kept in a temporary directory that initTestCase makes
 * the application file location. init deletes the file before every test, so each test starts from
 * no file unless it writes one with writeIni. The tests compare load() results with known
 * defaults, the raw bytes that save() and saveWindows() leave behind, and a reload by a fresh
 * TAppData. The last test checks that setProgLists and progLists hand over the programmer lists as
 * a whole between threads. The numbered message texts are loaded once, because one refusal is
 * compared with its full error message.
 */
#include "core/TAppData.h"
#include "core/TSettings.h"
#include "core/core_messages.h"
#include "core/helpers.h"
#include "support/NumberedLanguage.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <thread>

class TestAppData : public QObject
{
    Q_OBJECT

    QTemporaryDir home;

    QByteArray iniText()
    {
        QFile f(settingsFilePath());
        // An empty array stands for a missing or unreadable file, so tests can compare bytes
        // directly.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void writeIni(const QByteArray &text)
    {
        QFile f(settingsFilePath());
        // A failed QVERIFY here only returns from this helper; the calling test still reports the
        // failure.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(home.isValid());
        setAppFileLocation(home.path());
        QVERIFY(NumberedLanguage::loadWithArguments());
    }
    void init()
    {
        QFile::remove(settingsFilePath());
    }
    void cleanupTestCase()
    {
        setAppFileLocation(QString());
    }

    void noFileGivesDefaults()
    {
        // The keys that are only read; defaultsAsWritten() covers the rest.
        TAppData d;
        d.load();
        QCOMPARE(d.language, QStringLiteral("rus.lng"));
        QCOMPARE(d.style, QStringLiteral("Fusion"));
        QCOMPARE(d.selectPrjListFile, QStringLiteral("velkor.lpl"));
        QCOMPARE(d.debug, 0);
        QCOMPARE(d.fontAppName, QString());
        QCOMPARE(d.fontAppSize, 0);
        QCOMPARE(d.fontMonoName, QString());
        QCOMPARE(d.fontMonoSize, 0);
        QCOMPARE(d.iconsSet, 0);
        QCOMPARE(d.selectorColorChar, QColor(240, 240, 240));
        QCOMPARE(d.selectorColorData, QColor(210, 210, 210));
        QCOMPARE(d.selectorColorFile, QColor(180, 180, 180));
        QCOMPARE(d.windowMainCmdListColumnNameWidth, 130);
        QCOMPARE(d.windowMainCmdAutoColumnDeviceWidth, 150);
        QCOMPARE(d.windowCmdSelectorButtonHeight, 23);
        QCOMPARE(d.windowCmdSelectorButtonSeparatorHeight, 10);
        // Without a file both programmer lists start empty.
        QCOMPARE(d.progName.count(), 0);
        QCOMPARE(d.progType.count(), 0);
    }

    void defaultsAsWritten()
    {
        // Written into a file that the copy has not read, all is a change.
        // Every key that save() and saveWindows() write, with its default
        // text, and no other key: a misspelt key, a wrong default or a key
        // that must never be written shows up here.
        TAppData d;
        d.load();
        QVERIFY(d.save());
        QVERIFY(d.saveWindows());
        QTemporaryDir unread;
        // A fresh directory has no file, so the second save and saveWindows write every key, not
        // only the changed ones.
        setAppFileLocation(unread.path());
        QVERIFY(d.save() && d.saveWindows());
        QSettings written(settingsFilePath(), QSettings::IniFormat);
        // The location is set back at once so the rest of the run uses home; written has already
        // opened its file.
        setAppFileLocation(home.path());
        QSettings golden(QStringLiteral(VELKOR_TEST_DATA_DIR "/core/settings_defaults.ini"),
                         QSettings::IniFormat);
        QStringList keys = written.allKeys(), goldenKeys = golden.allKeys();
        keys.sort();
        goldenKeys.sort();
        QCOMPARE(keys, goldenKeys);
        // Values are compared as text, so a number stored as text and one stored as a number count
        // as equal.
        for (const QString &key : keys)
            QVERIFY2(written.value(key).toString() == golden.value(key).toString(), qPrintable(key));
    }

    void saveThenLoadGivesItBack()
    {
        const QString bom(QChar(0xFEFF));   // pasted in front of a text, it comes back
        TAppData d;
        d.load();
        d.language = bom + QStringLiteral("eng.lng");
        // A comma and a slash in a value must come back as one unchanged string, not as a list or
        // a path split.
        d.prjListFile = QStringLiteral("lists/a, b.lpl");
        d.lastCfg = 3;
        d.execTabColorSuccess = QColor(1, 2, 3);
        d.cmdProgResetColorEnable = true;
        d.confirmCmdPaste = false;
        d.windowMainCfgSplitter = {10, 20};
        d.windowLanguageHeight = 333;
        d.progType.add(QStringLiteral("T1"), QStringLiteral("t1.ini"));
        // The programmer entry carries a mark, an alias, a port and a type; the alias starts with
        // the byte-order mark as well.
        d.progName.add(true, bom + QStringLiteral("Box"), QStringLiteral("/dev/ttyUSB0"), QStringLiteral("T1"));
        QVERIFY(d.save());
        QVERIFY(d.saveWindows());

        TAppData e;
        e.load();
        QCOMPARE(e.language, bom + QStringLiteral("eng.lng"));
        QCOMPARE(e.prjListFile, QStringLiteral("lists/a, b.lpl"));
        QCOMPARE(e.lastCfg, 3);
        QCOMPARE(e.execTabColorSuccess, QColor(1, 2, 3));
        QCOMPARE(e.cmdProgResetColorEnable, true);
        QCOMPARE(e.confirmCmdPaste, false);
        QCOMPARE(e.windowMainCfgSplitter, QList<int>({10, 20}));
        QCOMPARE(e.windowLanguageHeight, 333);
        QCOMPARE(e.progType.value(QStringLiteral("T1")), QStringLiteral("t1.ini"));
        const TProgNameItem item = e.progName.find(bom + QStringLiteral("Box"));
        QCOMPARE(item.mark, true);
        QCOMPARE(item.port, QStringLiteral("/dev/ttyUSB0"));
        QCOMPARE(item.type, QStringLiteral("T1"));
    }

    // A hand-edited file saved with one change differs in that key's line
    // alone and reads as before; where a line would swallow the change, the
    // save is refused naming it and the file is kept.
    void handEditedFilesKeepTheirLines_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("saved"); // empty: refused
        // Only the changed Style line may differ; the byte-order mark, the CR LF endings and the
        // order of lines stay.
        QTest::newRow("byte-order mark, CR LF")
            << QByteArray("\xEF\xBB\xBF[Main]\r\nDebug=1\r\nStyle=Fusion\r\n")
            << QByteArray("\xEF\xBB\xBF[Main]\r\nDebug=1\r\nStyle=Windows\r\n");
        QTest::newRow("comment lines")
            << QByteArray("# my settings\n[Main]\n# by hand\nDebug=1\n; old\nStyle=Fusion ; the look\n")
            << QByteArray("# my settings\n[Main]\n# by hand\nDebug=1\n; old\nStyle=Windows ; the look\n");
        // The new key is put after the section's last key, ahead of the stray line.
        QTest::newRow("a line without =") << QByteArray("[Main]\nDebug=1\nnot a key\n")
                                          << QByteArray("[Main]\nDebug=1\nStyle=Windows\nnot a key\n");
        QTest::newRow("a header without ]") << QByteArray("[Main\nDebug=1") << QByteArray("[Main\nDebug=1\nStyle=Windows");
        // With no [Main] section, a new one is appended after a blank line and the comma in the
        // alias is left as written.
        QTest::newRow("an alias holding a comma")
            << QByteArray("[ProgNameList]\nName0=1|Bench,left|/dev/ttyUSB0|T1\n")
            << QByteArray("[ProgNameList]\nName0=1|Bench,left|/dev/ttyUSB0|T1\n\n[Main]\nStyle=Windows\n");
        QTest::newRow("@String") << QByteArray("[Main]\nLanguage=@String(eng.lng)\n")
                                 << QByteArray("[Main]\nLanguage=@String(eng.lng)\nStyle=Windows\n");
        // The open quote runs to the end of the file, so the new key goes in before that line.
        QTest::newRow("a quote left open in the last line")
            << QByteArray("[Main]\nDebug=\"1\n") << QByteArray("[Main]\nStyle=Windows\nDebug=\"1\n");
        // The quote swallows the [Main] header, so no place is left for the change and the save
        // must fail.
        QTest::newRow("a quote left open over every header")
            << QByteArray("Name=\"Bench\n[Main]\nDebug=1\n") << QByteArray();
    }
    void handEditedFilesKeepTheirLines()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, saved);
        writeIni(file);
        const auto keys = [] {
            // Reads every key back through TSettings, so the test checks what a reader sees as
            // well as the bytes.
            const TSettings s;
            QMap<QString, QString> values;
            for (const QString &key : s.allKeys())
                values.insert(key, s.readString(QLatin1Char('/') + key, QString()));
            return values;
        };
        QMap<QString, QString> before = keys();
        TAppData d;
        d.load();
        const QStringList names = d.progName.names();
        d.style = QStringLiteral("Windows");
        QString error;
        QCOMPARE(d.save(&error), !saved.isEmpty());
        // saveWindows must succeed even where save was refused.
        QVERIFY(d.saveWindows());
        if (saved.isEmpty()) {
            QCOMPARE(iniText(), file);
            QVERIFY2(error.endsWith(NumberedLanguage::textWithArguments(MSG_SETTINGS_LINE_RUNS_ON).arg(1).arg("Name=\"Bench")), qPrintable(error));
            return;
        }
        QCOMPARE(iniText(), saved);
        before.insert(QStringLiteral("Main/Style"), QStringLiteral("Windows"));
        QCOMPARE(keys(), before);
        TAppData again;
        // A reload gives the same names and language, so the kept lines, the comma alias and the
        // @String value, parse as before.
        again.load();
        QCOMPARE(again.progName.names(), names);
        QCOMPARE(again.language, d.language);
    }

    void readOnlyKeysStayUnwritten()
    {
        writeIni("[Main]\nIconsSet=1\n");
        TAppData d;
        d.load();
        QCOMPARE(d.iconsSet, 1);
        // These three keys are read but never written, so setting them in memory must leave the
        // file untouched.
        d.iconsSet = 0;
        d.debug = 1;
        d.fontAppSize = 12;
        QVERIFY(d.save());
        QVERIFY(d.saveWindows());
        // Nothing that is written changed: the file is as it was.
        QCOMPARE(iniText(), QByteArray("[Main]\nIconsSet=1\n"));
    }

    void twelveNamesKeepOrderAndDefault()
    {
        TAppData d;
        d.load();
        // Twelve entries give keys Name10 and Name11, which come before Name2 as text, so reading
        // back in the added order shows that the number decides.
        for (int i = 0; i < 12; ++i)
            d.progName.add(i % 2, QStringLiteral("P%1").arg(i), QStringLiteral("COM%1").arg(i), QStringLiteral("T"));
        // progDefault is an index into the name list and must still point at P10 after a reload.
        d.progDefault = 10;
        QVERIFY(d.save());
        TAppData e;
        e.load();
        QCOMPARE(e.progName.count(), 12);
        for (int i = 0; i < 12; ++i)
            QCOMPARE(e.progName.at(i), QStringLiteral("P%1").arg(i));
        QCOMPARE(e.progName.at(e.progDefault), QStringLiteral("P10"));
        // A second round keeps it all.
        QVERIFY(e.save());
        TAppData f;
        f.load();
        QCOMPARE(f.progName.at(2), QStringLiteral("P2"));
        QCOMPARE(f.progName.at(f.progDefault), QStringLiteral("P10"));
    }

    void malformedEntriesAreSkipped()
    {
        // Name entries with three or five fields and type entries with one or three fields are all
        // expected to be dropped.
        writeIni("[ProgNameList]\nName0=1|A|p|t\nName1=0|B|q\nName2=0|C|q|t|x\nName3=0|D|q|t\n"
                 "[ProgTypeList]\nType0=t|t.ini\nType1=u\nType2=v|v.ini|x\n");
        TAppData d;
        d.load();
        QCOMPARE(d.progName.count(), 2);
        QCOMPARE(d.progName.at(0), QStringLiteral("A"));
        QCOMPARE(d.progName.at(1), QStringLiteral("D"));
        // Mark 0 reads as false.
        QVERIFY(!d.progName.find(QStringLiteral("D")).mark);
        QCOMPARE(d.progType.count(), 1);
        QVERIFY(!d.progName.contains(QStringLiteral("B")));
        // Looking up a dropped name gives an empty item.
        QCOMPARE(d.progName.find(QStringLiteral("B")).port, QString());
    }

    void deletedNameLeavesTheFile()
    {
        TAppData d;
        d.load();
        d.progName.add(false, QStringLiteral("A"), QString(), QString());
        d.progName.add(false, QStringLiteral("B"), QString(), QString());
        d.progName.add(false, QStringLiteral("C"), QString(), QString());
        QVERIFY(d.save());
        // Removing B must renumber the rest and leave no stale Name2 in the file.
        d.progName.clear();
        d.progName.add(false, QStringLiteral("A"), QString(), QString());
        d.progName.add(false, QStringLiteral("C"), QString(), QString());
        QVERIFY(d.save());
        TSettings s;
        QCOMPARE(s.groupKeyPaths(QStringLiteral("ProgNameList")),
                 QStringList({QStringLiteral("/ProgNameList/Name0"), QStringLiteral("/ProgNameList/Name1")}));
        // Field 1 of an entry is the alias, so Name1 now holds C.
        QCOMPARE(s.readStringList(QStringLiteral("/ProgNameList/Name1")).at(1), QStringLiteral("C"));
    }

    // A run reads the programmer lists in its own thread while OK in the
    // settings dialog replaces them: a copy never holds the names of one
    // setting with the types or the default of another.
    void programmerListsComeAsOneCopy()
    {
        TAppData d;
        TProgLists a, b;
        a.types.add(QStringLiteral("TypeA"), QStringLiteral("a.ini"));
        a.names.add(true, QStringLiteral("Box"), QStringLiteral("/dev/a"), QStringLiteral("TypeA"));
        a.byDefault = 0;
        b.types.add(QStringLiteral("TypeB"), QStringLiteral("b.ini"));
        b.names.add(true, QStringLiteral("Other"), QStringLiteral("/dev/c"), QStringLiteral("TypeB"));
        b.names.add(true, QStringLiteral("Box"), QStringLiteral("/dev/b"), QStringLiteral("TypeB"));
        b.byDefault = 1;
        d.setProgLists(a);
        std::atomic<bool> done{false};
        std::atomic<int> reads{0};
        int torn = 0;
        std::thread reader([&] {
            // Each copy is checked as a whole: the Box entry's type picks list a or b, and the
            // copy's names, Box's port and the default must all come from that same list.
            for (; !done; ++reads) {
                const TProgLists copy = d.progLists();
                const TProgNameItem box = copy.names.find(QStringLiteral("Box"));
                const bool isA = box.type == QLatin1String("TypeA");
                const TProgLists &expected = isA ? a : b;
                if (!copy.types.contains(box.type) || copy.names.names() != expected.names.names()
                    || box.port != expected.names.find(QStringLiteral("Box")).port
                    || copy.byDefault != expected.byDefault)
                    ++torn;
            }
        });
        // Both sides many times over, however the threads are scheduled.
        for (int i = 0; i < 20000 || reads < 20000; ++i)
            d.setProgLists(i % 2 ? a : b);
        // Ends on a, so the final state is known after the writer stops.
        d.setProgLists(a);
        done = true;
        reader.join();
        QCOMPARE(torn, 0);
        const TProgLists last = d.progLists();
        QCOMPARE(last.names.names(), a.names.names());
        // setProgLists also updates the progType and progDefault members, which the copies do not
        // show.
        QCOMPARE(d.progType.value(QStringLiteral("TypeA")), QStringLiteral("a.ini"));
        QCOMPARE(d.progDefault, 0);
    }
};

QTEST_GUILESS_MAIN(TestAppData)
#include "test_appdata.moc"
