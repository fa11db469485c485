// Parameter rules of the memory, pin-state and clock commands, and the
// executor helpers that unpack them.

#include "core/TLang.h"
#include "core/consts.h"
#include "data/TDataCmd.h"
#include "data/TDataPrj.h"
#include "link/TProg.h"
#include "misc/TNormCmdParam.h"
#include "misc/dev_misc.h"
#include "support/FakeDevice.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>

#include <memory>

namespace {

// The reset pulse defaults to -400 within limits of 10 and 1000, and four pin-type letters are
// enabled. Of the six pins, five are marked 1, and the test expects a count of 5. I2C offers a
// list of clocks, each with the level sent for it, while SPI allows any clock from 0 to 8000000.
const char progText[] =
    "[Reset]\n"
    "DEF=-400\n"
    "MIN=10\n"
    "MAX=1000\n"
    "[PinType]\n"
    "I=1\n"
    "l=1\n"
    "H=1\n"
    "Z=1\n"
    "[Pins]\n"
    "Pin1=1|P1\n"
    "Pin2=1|P2\n"
    "Pin3=0|P3\n"
    "Pin4=1|P4\n"
    "Pin5=1|P5\n"
    "Pin6=1|P6\n"
    "[I2C]\n"
    "CLK_DEF=400000\n"
    "CLK_MIN=100000\n"
    "CLK_MAX=1000000\n"
    "CLK_LIST=1\n"
    "CLKLV_100000=1\n"
    "CLKLV_400000=4\n"
    "CLKLV_1000000=10\n"
    "[SPI]\n"
    "CLK_DEF=1000000\n"
    "CLK_MIN=0\n"
    "CLK_MAX=8000000\n"
    "CLK_LIST=0\n";

// Builds a TData from key and value pairs. It is used for device parameters and command parameters
// alike.
TData device(std::initializer_list<std::pair<const char *, QVariant>> values)
{
    TData d;
    for (const auto &v : values)
        d.insert(QLatin1String(v.first), v.second);
    return d;
}

} // namespace

// Commands are added to the global project with addCmd and are never removed until
// cleanupTestCase, so every test uses fresh ids. Checks find a command's programmer and device
// through the REC_ID_CMD that withId puts into the parameters.
class TestCmdParams : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    std::unique_ptr<TProg> prog;
    // Its MAX of 40000 is above the signed 16-bit range, so the 16-bit limit can be tested
    // separately from the MIN/MAX limits.
    std::unique_ptr<TProg> wideProg; // reset limits beyond 16 bits
    // Main range 16 to 271, the I2C interface and positive reset polarity, as set in initTestCase.
    FakeDevice chip{QStringLiteral("chip")};
    // Flash 0 to 8191, 512 bytes of EEPROM at 0x810000 (8454144), the SPI interface and negative
    // reset polarity; it has no main range.
    FakeDevice avr{QStringLiteral("avr")};

    // A command in the project with the given parameters, programmer and device.
    int addCmd(const TData &params, TProg *p, IDevice *d)
    {
        TData record = params;
        record.insert(QLatin1String(REC_ID_CFG), 0);
        record.insert(QLatin1String(REC_STATUS), 1);
        record.insert(QLatin1String(REC_CMD), QStringLiteral("leave"));
        const int id = dataPrj.addCmd(record);
        dataPrj.cmdById(id)->setProg(p);
        dataPrj.cmdById(id)->setDevice(d);
        return id;
    }
    static TData withId(TData params, int id)
    {
        params.insert(QLatin1String(REC_ID_CMD), id);
        return params;
    }
    static TData state(const QString &s)
    {
        return device({{LEAVE_STATE, s}});
    }

private slots:
    void initTestCase()
    {
        // The summaries are the English interface's.
        lang.load(QStringLiteral(VELKOR_SOURCE_DIR "/runtime/language/eng.lng"));
        QVERIFY(dir.isValid());
        const QString progFile = dir.filePath(QStringLiteral("prog.ini"));
        QFile f(progFile);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(progText);
        f.close();
        prog = std::make_unique<TProg>(progFile);
        // Five of the six Pin entries are marked 1, and the count is 5.
        QCOMPARE(prog->pinCountValue(), 5);
        // The letters are '-' followed by the enabled pin types in their order in the section.
        QCOMPARE(prog->pinTypeLetters(), QStringLiteral("-IlHZ"));

        const QString wideFile = dir.filePath(QStringLiteral("wide.ini"));
        QFile w(wideFile);
        QVERIFY(w.open(QIODevice::WriteOnly));
        w.write("[Reset]\nDEF=-400\nMIN=10\nMAX=40000\n[Pins]\nPin1=1|P1\n");
        w.close();
        wideProg = std::make_unique<TProg>(wideFile);

        // Values as the project stores them: text.
        chip.setParams(device({{DEV_ADDR_BEGIN, "16"}, {DEV_SIZE, "256"}, {DEV_PRG_PAR, "I2C"},
                               {DEV_RESET_POL, "true"}}));
        avr.setParams(device({{DEV_FLASH_ADDR_BEGIN, "0"}, {DEV_FLASH_SIZE, "8192"},
                              {DEV_EEPROM_ADDR_BEGIN, "8454144"}, {DEV_EEPROM_SIZE, "512"},
                              {DEV_PRG_PAR, "SPI"}, {DEV_RESET_POL, "false"}}));
        // The work path is the temporary directory, so relative file names in file commands
        // resolve against it.
        dataPrj.setPrjFile(dir.filePath(QStringLiteral("test.prj")));
        dataPrj.fromHash(device({{PRJ_WORK_PATH, dir.path()}}));
    }

    void cleanupTestCase()
    {
        dataPrj.clear();
    }

    // ------------------------------------------------------------ memory

    void memoryDefaults()
    {
        // The address comes from the device's begin (16), the count from its size (256), and the
        // fill is 255; the unrelated key "keep" survives.
        TData r = device({{"keep", 7}});
        setCharCmdDefaultsMain(&chip, r);
        QCOMPARE(r.value(CHAR_ADDR_DEVICE), QVariant(qint64(16)));
        QCOMPARE(r.value(CHAR_COUNT), QVariant(qint64(256)));
        QCOMPARE(r.value(CHAR_FILL_CHAR), QVariant(255));
        QCOMPARE(r.value("keep"), QVariant(7));

        r.clear();
        setDataCmdDefaultsEeprom(&avr, r);
        // EEPROM data defaults start at the EEPROM begin, 0x810000, with empty data.
        QCOMPARE(r, device({{DATA_ADDR_DEVICE, qint64(0x810000)}, {DATA_DATA, QString()}}));

        r.clear();
        setFileCmdDefaultsFlash(&avr, r);
        QCOMPARE(r, device({{FILE_FORMAT, QStringLiteral("HEX")}, {FILE_FILE, QString()},
                            {FILE_ADDR_FILE, 0}, {FILE_ADDR_DEVICE, qint64(0)},
                            {FILE_COUNT, qint64(8192)}}));

        r.clear();
        setCharCmdDefaultsFlash(nullptr, r);
        // Without a device the count default is 0.
        QCOMPARE(r.value(CHAR_COUNT).toLongLong(), qint64(0));
    }

    void fillCharacterCheck_data()
    {
        QTest::addColumn<QVariant>("addr");
        QTest::addColumn<QVariant>("count");
        QTest::addColumn<bool>("valid");
        // Range 16..271.
        QTest::newRow("whole range") << QVariant("16") << QVariant("256") << true;
        QTest::newRow("count 0 inside") << QVariant(100) << QVariant(0) << true;
        QTest::newRow("last byte") << QVariant(271) << QVariant(1) << true;
        QTest::newRow("one too many") << QVariant(16) << QVariant(257) << false;
        QTest::newRow("below begin") << QVariant(15) << QVariant(1) << false;
        QTest::newRow("at the end") << QVariant(272) << QVariant(0) << false;
        QTest::newRow("negative count") << QVariant(20) << QVariant(-4) << false;
        // Adding the count to address 20 would pass the qint64 maximum, and the command is
        // refused.
        QTest::newRow("count overflows") << QVariant(20) << QVariant(qint64(0x7FFFFFFFFFFFFFF0LL)) << false;
        // With no address given, p stays empty and every check refuses it.
        QTest::newRow("missing keys") << QVariant() << QVariant() << false;
    }
    // The address must lie inside 16..271, and address + count may reach at most 272. So 271 with
    // count 1 passes, but 272 with count 0 fails even though it covers nothing. The two-argument
    // form takes the begin and size directly.
    void fillCharacterCheck()
    {
        QFETCH(QVariant, addr);
        QFETCH(QVariant, count);
        QFETCH(bool, valid);
        TData p;
        if (addr.isValid())
            p = device({{CHAR_ADDR_DEVICE, addr}, {CHAR_COUNT, count}, {CHAR_FILL_CHAR, 0}});
        QCOMPARE(bool(isCharCmdValidMain(&chip, p)), valid);
        QCOMPARE(bool(isCharCmdValid(p, 16, 256)), valid);
        // The same command against a device without a main range.
        QVERIFY(!isCharCmdValidMain(&avr, p));
    }

    void rangesOfTheFlashAndEeprom()
    {
        // The same check applies against the flash range 0..8191 or the EEPROM range
        // 0x810000..0x8101FF, depending on the function called.
        const TData flash = device({{CHAR_ADDR_DEVICE, 0}, {CHAR_COUNT, 8192}});
        const TData eeprom = device({{CHAR_ADDR_DEVICE, 0x810000}, {CHAR_COUNT, 512}});
        QVERIFY(isCharCmdValidFlash(&avr, flash));
        QVERIFY(!isCharCmdValidEeprom(&avr, flash));
        QVERIFY(isCharCmdValidEeprom(&avr, eeprom));
        QVERIFY(!isCharCmdValidFlash(&avr, eeprom));
        QVERIFY(!isCharCmdValidFlash(nullptr, flash));
        // 0x8101FF is the last EEPROM byte, so one byte there fits and two bytes pass the end.
        QVERIFY(isDataCmdValidEeprom(&avr, device({{DATA_ADDR_DEVICE, 0x8101FF}, {DATA_DATA, "AA"}})));
        QVERIFY(!isDataCmdValidEeprom(&avr, device({{DATA_ADDR_DEVICE, 0x8101FF}, {DATA_DATA, "AABB"}})));
        const TData file = device({{FILE_FILE, "a.hex"}, {FILE_FORMAT, "hex"}, {FILE_ADDR_FILE, 0},
                                   {FILE_ADDR_DEVICE, 0x810000}, {FILE_COUNT, 512}});
        QVERIFY(isFileCmdValidEeprom(&avr, file));
        QVERIFY(!isFileCmdValidFlash(&avr, file));
    }

    // Data is hex digit pairs, with spaces allowed between them and either letter case. A tab, a
    // 0x prefix, an odd digit count or an empty text is refused, while a text of spaces alone
    // passes.
    void hexDataCheck_data()
    {
        QTest::addColumn<qint64>("addr");
        QTest::addColumn<QString>("data");
        QTest::addColumn<bool>("valid");
        // Range 16..271.
        QTest::newRow("pairs with blanks") << qint64(16) << "0A 1B" << true;
        QTest::newRow("lower case") << qint64(16) << "0a1b" << true;
        QTest::newRow("odd digits") << qint64(16) << "0A 1B 2" << false;
        QTest::newRow("0x prefix") << qint64(16) << "0x1B" << false;
        QTest::newRow("tab") << qint64(16) << "0A\t1B" << false;
        QTest::newRow("empty") << qint64(16) << "" << false;
        QTest::newRow("blanks only") << qint64(16) << "   " << true;
        // Two bytes from 270 end at 271, the last byte of the range.
        QTest::newRow("ends at the end") << qint64(270) << "0102" << true;
        QTest::newRow("one past the end") << qint64(271) << "0102" << false;
        QTest::newRow("below begin") << qint64(15) << "01" << false;
        QTest::newRow("far below begin") << qint64(-1000) << "01" << false;
    }
    void hexDataCheck()
    {
        QFETCH(qint64, addr);
        QFETCH(QString, data);
        QFETCH(bool, valid);
        QCOMPARE(bool(isDataCmdValidMain(&chip, device({{DATA_ADDR_DEVICE, addr}, {DATA_DATA, data}}))), valid);
    }

    // Formats are matched without regard to case; srec is not one of them. For hex, the file
    // window must end by 4 GiB: 0xFFFFFF00 + 256 equals 0x100000000 and passes, and 0xFFFFFF01
    // goes one past it. bin allows larger file addresses but refuses a sum that overflows.
    void fileCheck_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("format");
        QTest::addColumn<qint64>("addrFile");
        QTest::addColumn<qint64>("addr");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<bool>("valid");
        // Range 16..271.
        QTest::newRow("hex") << "a.hex" << "hex" << qint64(0) << qint64(16) << qint64(256) << true;
        QTest::newRow("no file") << "" << "HEX" << qint64(0) << qint64(16) << qint64(256) << false;
        QTest::newRow("unknown format") << "a.s19" << "srec" << qint64(0) << qint64(16) << qint64(4) << false;
        QTest::newRow("bin+") << "a.bin" << "Bin+" << qint64(0) << qint64(16) << qint64(4) << true;
        QTest::newRow("hex beyond 32 bits") << "a" << "hex" << qint64(0x100000000LL) << qint64(16) << qint64(4) << false;
        QTest::newRow("bin beyond 32 bits") << "a" << "bin" << qint64(0x100000000LL) << qint64(16) << qint64(4) << true;
        QTest::newRow("BIN beyond 32 bits") << "a" << "BIN" << qint64(0x100000000LL) << qint64(16) << qint64(4) << true;
        QTest::newRow("hex window ends at 4 GiB") << "a" << "hex" << qint64(0xFFFFFF00LL) << qint64(16) << qint64(256) << true;
        QTest::newRow("hex window passes 4 GiB") << "a" << "hex" << qint64(0xFFFFFF01LL) << qint64(16) << qint64(256) << false;
        QTest::newRow("bin window overflows") << "a" << "bin" << qint64(0x7FFFFFFFFFFFFFF0LL) << qint64(16) << qint64(256) << false;
        QTest::newRow("negative file address") << "a" << "bin" << qint64(-1) << qint64(16) << qint64(4) << false;
        QTest::newRow("negative count") << "a" << "bin" << qint64(0) << qint64(16) << qint64(-1) << false;
        QTest::newRow("count 0") << "a" << "bin" << qint64(0) << qint64(16) << qint64(0) << true;
        QTest::newRow("below begin") << "a" << "bin" << qint64(0) << qint64(15) << qint64(1) << false;
        QTest::newRow("past the end") << "a" << "bin" << qint64(0) << qint64(17) << qint64(256) << false;
    }
    void fileCheck()
    {
        QFETCH(QString, file);
        QFETCH(QString, format);
        QFETCH(qint64, addrFile);
        QFETCH(qint64, addr);
        QFETCH(qint64, count);
        QFETCH(bool, valid);
        // Numbers as the project stores them: text.
        const TData p = device({{FILE_FILE, file}, {FILE_FORMAT, format},
                                {FILE_ADDR_FILE, QString::number(addrFile)},
                                {FILE_ADDR_DEVICE, QString::number(addr)},
                                {FILE_COUNT, QString::number(count)}});
        QCOMPARE(bool(isFileCmdValidMain(&chip, p)), valid);
        // avr has no main range, so every row fails against it.
        QVERIFY(!isFileCmdValidMain(&avr, p)); // no main range
    }

    void memoryTexts()
    {
        // The range shown is address to address + count - 1, and the fill shows only its low byte.
        // So count 0 at 0x100 shows 0x100..0xFF, and 0x1A5 shows as 0xA5.
        QCOMPARE(charCmdTextMain(device({{CHAR_ADDR_DEVICE, "0"}, {CHAR_COUNT, "256"}, {CHAR_FILL_CHAR, "255"}})),
                 QStringLiteral("0x00..0xFF :0xFF"));
        QCOMPARE(charCmdTextFlash(device({{CHAR_ADDR_DEVICE, 0x100}, {CHAR_COUNT, 0}, {CHAR_FILL_CHAR, 0x1A5}})),
                 QStringLiteral("0x100..0xFF :0xA5"));
        // Data is shown in upper case, one space between pairs, and four bytes from 0x10 end at
        // 0x13.
        QCOMPARE(dataCmdTextEeprom(device({{DATA_ADDR_DEVICE, "16"}, {DATA_DATA, "de ad  be ef"}})),
                 QStringLiteral("0x10..0x13 :DE AD BE EF"));
        // The format is shown in upper case before the file name.
        QCOMPARE(fileCmdTextMain(device({{FILE_FORMAT, "bin"}, {FILE_FILE, "fw/a.bin"}})),
                 QStringLiteral("BIN: fw/a.bin"));
    }

    void executorUnpacking()
    {
        int id = -1;
        qint64 first = 0, last = 0, addrFile = 0;
        quint8 fill = 0;
        // last = first + count - 1 = 16 + 256 - 1 = 271, and the fill 511 (0x1FF) is cut to its
        // low byte, 0xFF.
        getCharCmdParams(device({{REC_ID_CMD, "3"}, {CHAR_ADDR_DEVICE, "16"}, {CHAR_COUNT, "256"},
                                 {CHAR_FILL_CHAR, "511"}}),
                         id, first, last, fill);
        QCOMPARE(id, 3);
        QCOMPARE(first, qint64(16));
        QCOMPARE(last, qint64(271));
        QCOMPARE(fill, quint8(0xFF));

        QByteArray bytes;
        QString text;
        // The two bytes from 32 give last = 33; the original text is returned alongside the bytes.
        getDataCmdParams(device({{REC_ID_CMD, 4}, {DATA_ADDR_DEVICE, 32}, {DATA_DATA, "de ad"}}),
                         id, first, last, bytes, text);
        QCOMPARE(bytes, QByteArray("\xDE\xAD"));
        QCOMPARE(last, qint64(33));
        QCOMPARE(text, QStringLiteral("de ad"));
        // With no bytes, last is one below first, 31.
        getDataCmdParams(device({{DATA_ADDR_DEVICE, 32}, {DATA_DATA, ""}}), id, first, last, bytes, text);
        QVERIFY(bytes.isEmpty());
        QCOMPARE(last, qint64(31));

        QString file, format;
        const TData p = device({{REC_ID_CMD, 5}, {FILE_ADDR_FILE, "8"}, {FILE_ADDR_DEVICE, "16"},
                                {FILE_COUNT, "4"}, {FILE_FILE, "fw/a.hex"}, {FILE_FORMAT, "BIN+"}});
        // last is 16 + 4 - 1 = 19. The relative file is joined to the work path, and the format
        // comes back in lower case.
        getFileCmdParams(p, id, addrFile, first, last, file, format);
        QCOMPARE(id, 5);
        QCOMPARE(addrFile, qint64(8));
        QCOMPARE(last, qint64(19));
        QCOMPARE(QDir::cleanPath(file), QDir::cleanPath(dir.filePath(QStringLiteral("fw/a.hex"))));
        QCOMPARE(format, QStringLiteral("bin+"));
        const QString absolute = QDir::rootPath() + QStringLiteral("abs/b.bin");
        TData q = p;
        q.insert(QLatin1String(FILE_FILE), absolute);
        // An absolute file path is returned unchanged.
        getFileCmdParams(q, id, addrFile, first, last, file, format);
        QCOMPARE(file, absolute);
    }

    // ------------------------------------------------------------ pin states

    void pinStatePayload()
    {
        // The payload is two duration bytes followed by one byte per pin, five in all. Without
        // reset the duration bytes are zero, and the letters of "IlZ" give 01, 02 and 08, with the
        // remaining pins 00.
        const int leave24 = addCmd(state("IlZ"), prog.get(), &chip);
        QCOMPARE(pinStateBytes(leave24, false), QByteArray::fromHex("00000102080000"));
        // The duration stays out of the payload without the reset flag.
        const int avrLeave = addCmd(device({{LEAVE_STATE, "H"}, {LEAVE_DURATION, "-400"}, {LEAVE_RESET, "true"}}),
                                    prog.get(), &avr);
        // -400 is 0xFE70 as a 16-bit value, written low byte first as 70 FE, and the letter H
        // gives 05.
        QCOMPARE(pinStateBytes(avrLeave, true), QByteArray::fromHex("70FE0500000000"));
        QCOMPARE(pinStateBytes(avrLeave, false), QByteArray::fromHex("00000500000000"));
        // Letters past the pin count are ignored; letters go by their code,
        // anything else gives 0.
        const int longState = addCmd(state("ZZZZZZZZ"), prog.get(), &chip);
        QCOMPARE(pinStateBytes(longState, false), QByteArray::fromHex("00000808080808"));
        // 'h' and 'O' still have codes, 03 and 07, although neither is enabled, while 'x' and '-'
        // give 00.
        QCOMPARE(pinStateBytes(addCmd(state("x-hO"), prog.get(), &chip), false),
                 QByteArray::fromHex("00000000030700"));
        // A command without a programmer, or an id that does not exist, gives an empty payload.
        QCOMPARE(pinStateBytes(addCmd(state("I"), nullptr, &chip), false), QByteArray());
        QCOMPARE(pinStateBytes(99999, false), QByteArray());
    }

    // Each letter must be among the programmer's enabled letters, compared with case. A string
    // longer than the pin count is accepted.
    void pinStateCheck_data()
    {
        QTest::addColumn<QString>("pins");
        QTest::addColumn<bool>("valid");
        QTest::newRow("empty") << "" << true;
        QTest::newRow("allowed") << "-IlHZ" << true;
        QTest::newRow("longer than the pins") << "ZZZZZZZZ" << true;
        QTest::newRow("h not enabled, first") << "hI" << false;
        QTest::newRow("L not enabled, last") << "---L" << false;
        QTest::newRow("case matters") << "i" << false;
    }
    void pinStateCheck()
    {
        QFETCH(QString, pins);
        QFETCH(bool, valid);
        const int id = addCmd(TData(), prog.get(), &chip);
        QCOMPARE(bool(isLeaveCmdValid(withId(state(pins), id), false)), valid);
        // Without a programmer nothing is valid.
        const int bare = addCmd(TData(), nullptr, &chip);
        // The same letters fail when the command has no programmer.
        QVERIFY(!isLeaveCmdValid(withId(state(pins), bare), false));
    }

    // The sign of the pulse must match the device's reset polarity, and its size must lie within
    // MIN..MAX (10..1000). With the wide programmer, the size must also fit in 16 bits: -32767
    // passes, while -33000, 32768 and the smallest int fail.
    void resetCheck_data()
    {
        QTest::addColumn<bool>("positivePolarity");
        QTest::addColumn<int>("duration");
        QTest::addColumn<bool>("wide");
        QTest::addColumn<bool>("valid");
        QTest::newRow("negative pulse, positive polarity") << true << -400 << false << false;
        QTest::newRow("positive pulse, positive polarity") << true << 400 << false << true;
        QTest::newRow("negative pulse, negative polarity") << false << -400 << false << true;
        QTest::newRow("zero") << false << 0 << false << false;
        QTest::newRow("shortest") << false << -10 << false << true;
        QTest::newRow("too short") << false << -9 << false << false;
        QTest::newRow("longest") << true << 1000 << false << true;
        QTest::newRow("too long") << true << 1001 << false << false;
        QTest::newRow("16-bit limit") << false << -32767 << true << true;
        QTest::newRow("beyond 16 bits") << false << -33000 << true << false;
        QTest::newRow("beyond 16 bits, positive") << true << 32768 << true << false;
        QTest::newRow("smallest int") << false << std::numeric_limits<int>::min() << true << false;
    }
    void resetCheck()
    {
        QFETCH(bool, positivePolarity);
        QFETCH(int, duration);
        QFETCH(bool, wide);
        QFETCH(bool, valid);
        IDevice *dev = positivePolarity ? &chip : &avr;
        const int id = addCmd(TData(), wide ? wideProg.get() : prog.get(), dev);
        const TData p = withId(device({{LEAVE_STATE, ""}, {LEAVE_RESET, true}, {LEAVE_DURATION, duration}}), id);
        QCOMPARE(bool(isLeaveCmdValid(p, true)), valid);
        QVERIFY(isLeaveCmdValid(p, false)); // without reset the pulse is not checked
        const int noDevice = addCmd(TData(), prog.get(), nullptr);
        // With the reset checked, a command without a device is refused.
        QVERIFY(!isLeaveCmdValid(withId(p, noDevice), true));
    }

    void pinStateTextAndDefaults()
    {
        const int id = addCmd(state("-HL"), prog.get(), &avr);
        TData p = withId(device({{LEAVE_RESET, "false"}}), id);
        // The state is padded with '-' to the five pins, and "RESET, " is added only when both the
        // argument and the stored flag are true.
        QCOMPARE(leaveCmdText(p, false), QStringLiteral("-HL--"));
        QCOMPARE(leaveCmdText(p, true), QStringLiteral("-HL--"));
        p.insert(QLatin1String(LEAVE_RESET), "true");
        QCOMPARE(leaveCmdText(p, true), QStringLiteral("RESET, -HL--"));
        QCOMPARE(leaveCmdText(p, false), QStringLiteral("-HL--"));
        // Longer states are cut to the pin count. Without a programmer the state is shown as
        // stored, and an unknown id gives an empty text.
        QCOMPARE(pinStateText(addCmd(state("ZZZZZZZ"), prog.get(), &avr)), QStringLiteral("ZZZZZ"));
        QCOMPARE(pinStateText(addCmd(state("-HL"), nullptr, &avr)), QStringLiteral("-HL"));
        QCOMPARE(pinStateText(99999), QString());

        TData r = withId(state("IZ"), id);
        // With reset, the state is emptied, the reset flag is set, and the duration takes the
        // programmer's DEF of -400.
        setLeaveCmdDefaults(r, true);
        QCOMPARE(r.value(LEAVE_STATE), QVariant(QString()));
        QCOMPARE(r.value(LEAVE_RESET), QVariant(true));
        QCOMPARE(r.value(LEAVE_DURATION).toInt(), -400);
        TData plain = withId(TData(), id);
        setLeaveCmdDefaults(plain, false);
        QVERIFY(!plain.contains(LEAVE_RESET) && !plain.contains(LEAVE_DURATION));
        TData unknown = withId(TData(), addCmd(TData(), nullptr, &avr));
        // Without a programmer, no reset keys are added even when reset is asked for.
        setLeaveCmdDefaults(unknown, true);
        QVERIFY(!unknown.contains(LEAVE_RESET) && !unknown.contains(LEAVE_DURATION));
    }

    // ------------------------------------------------------------ clock

    void clockDefaults()
    {
        // The default clock is CLK_DEF from the section named by the interface: 400000 for I2C and
        // 1000000 for SPI. An unknown command id gives 0.
        TData r = withId(TData(), addCmd(TData(), prog.get(), &chip));
        setClkCmdParams(QStringLiteral("I2C"), r);
        QCOMPARE(r.value(SET_CLK_CLK).toUInt(), 400000u);
        setClkCmdParams(QStringLiteral("SPI"), r);
        QCOMPARE(r.value(SET_CLK_CLK).toUInt(), 1000000u);
        TData orphan = withId(TData(), 99999);
        setClkCmdParams(QStringLiteral("I2C"), orphan);
        QCOMPARE(orphan.value(SET_CLK_CLK).toUInt(), 0u);
    }

    // With a list, only listed clocks are valid, and each is sent as its level, so 400000 goes out
    // as 4. A clock that is not listed is refused but sent as its raw value. Without a list, any
    // clock within CLK_MIN..CLK_MAX is valid except 0, even though CLK_MIN is 0.
    void clockCheck_data()
    {
        QTest::addColumn<bool>("listed");
        QTest::addColumn<QString>("clk");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<uint>("sent");
        QTest::newRow("listed clock") << true << "400000" << true << 4u;
        QTest::newRow("lowest listed") << true << "100000" << true << 1u;
        QTest::newRow("not listed, within limits") << true << "200000" << false << 200000u;
        QTest::newRow("above the limit") << true << "2000000" << false << 2000000u;
        QTest::newRow("free choice") << false << "5" << true << 5u;
        QTest::newRow("free choice, maximum") << false << "8000000" << true << 8000000u;
        QTest::newRow("zero with minimum 0") << false << "0" << false << 0u;
        QTest::newRow("above the maximum") << false << "8000001" << false << 8000001u;
    }
    void clockCheck()
    {
        QFETCH(bool, listed);
        QFETCH(QString, clk);
        QFETCH(bool, valid);
        QFETCH(uint, sent);
        const int id = addCmd(TData(), prog.get(), listed ? &chip : &avr);
        const TData p = withId(device({{SET_CLK_CLK, clk}}), id);
        QCOMPARE(bool(isClkCmdValid(p)), valid);
        QCOMPARE(getClkCmdParams(p), quint32(sent));
        // Without a device or a programmer: invalid, nothing to send.
        for (const int other : {addCmd(TData(), prog.get(), nullptr), addCmd(TData(), nullptr, &chip)}) {
            QVERIFY(!isClkCmdValid(withId(p, other)));
            QCOMPARE(getClkCmdParams(withId(p, other)), 0u);
        }
    }

    void clockWithoutInterfaceSection()
    {
        FakeDevice bare(QStringLiteral("bare"));
        const int id = addCmd(TData(), prog.get(), &bare);
        // The empty section offers no list: the clock goes out as it is.
        QCOMPARE(getClkCmdParams(withId(device({{SET_CLK_CLK, 400000}}), id)), 400000u);
        // The command stays in the project after this test, so it must no longer point at the
        // local device that goes away when the test returns.
        dataPrj.cmdById(id)->setDevice(nullptr);
    }

    void clockText()
    {
        // Clocks are shown in MHz or KHz, with the fraction kept: 32768 is shown as 32.768 KHz.
        QCOMPARE(clkCmdText(device({{SET_CLK_CLK, "4000000"}})), QStringLiteral("4 MHz"));
        QCOMPARE(clkCmdText(device({{SET_CLK_CLK, 32768}})), QStringLiteral("32.768 KHz"));
    }
};

// A core application is enough; no GUI is created.
QTEST_GUILESS_MAIN(TestCmdParams)
#include "test_cmd_params.moc"
