// Texts and conversions shared by the drivers.

#include "core/TLang.h"
#include "misc/dev_misc.h"

#include <QtTest>

// Qt Test runs each private slot in turn, after initTestCase has loaded the language file that the
// unit texts depend on.
class TestDevMisc : public QObject
{
    Q_OBJECT

private slots:
    // The texts with units are the English interface's.
    void initTestCase() { lang.load(QStringLiteral(VELKOR_SOURCE_DIR "/runtime/language/eng.lng")); }

    void hexNumbers()
    {
        // hexText pads to at least two upper-case digits and adds no "0x" prefix.
        QCOMPARE(hexText(5), QStringLiteral("05"));
        QCOMPARE(hexText(255), QStringLiteral("FF"));
        QCOMPARE(hexText(4096), QStringLiteral("1000"));
        QCOMPARE(hexText(0), QStringLiteral("00"));
        // Negative values print as their 64-bit two's complement, so -1 gives sixteen F digits.
        QCOMPARE(hexText(-1), QStringLiteral("FFFFFFFFFFFFFFFF"));
        QCOMPARE(hexText64(0x123456789ALL), QStringLiteral("123456789A"));
        QCOMPARE(hexText64(-2), QStringLiteral("FFFFFFFFFFFFFFFE"));
    }

    void ranges()
    {
        // The arguments are start, size and fill, and the end is start + size - 1: 0 + 256 - 1
        // gives 0xFF.
        QCOMPARE(rangeText(0, 256, 0xFF), QStringLiteral("0x00..0xFF :0xFF"));
        // A size of zero makes the end 0 - 1, which shows as the unsigned 64-bit wrap.
        QCOMPARE(rangeText(0, 0, 0xFF), QStringLiteral("0x00..0xFFFFFFFFFFFFFFFF :0xFF"));
        QCOMPARE(rangeText(0x1F0, 0x10, 0x0A), QStringLiteral("0x1F0..0x1FF :0x0A"));
        // The end is start + byte count - 1. Three bytes from 0x100 give 0x102, and the bytes are
        // shown in upper case.
        QCOMPARE(rangeSizeText(0x100, QStringLiteral("de ad be")), QStringLiteral("0x100..0x102 :DE AD BE"));
        // With no data, the end equals the start instead of falling one below it.
        QCOMPARE(rangeSizeText(0x100, QString()), QStringLiteral("0x100..0x100 :"));
        // Runs of blanks and tabs collapse to single spaces, and the outer blanks are dropped.
        QCOMPARE(rangeSizeText(0x10, QStringLiteral("  de  ad\tbe ef ")),
                 QStringLiteral("0x10..0x13 :DE AD BE EF"));
        // The three digits "abc" count as two bytes, so the end is 0x01, while the text stays as
        // typed.
        QCOMPARE(rangeSizeText(0, QStringLiteral("abc")), QStringLiteral("0x00..0x01 :ABC"));
        QCOMPARE(formatFileText(QStringLiteral("bin+"), QStringLiteral("fw/a.bin")),
                 QStringLiteral("BIN+: fw/a.bin"));
    }

    // A size is named in the largest unit that divides it exactly. 196608 / 1024 = 192 gives "192
    // Kbyte", and 1536 is 1.5 K, so it stays in bytes.
    void sizeNames_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("name");
        QTest::newRow("1 K") << qint64(1024) << "1 Kbyte";
        QTest::newRow("512 K") << qint64(512 * 1024) << "512 Kbyte";
        QTest::newRow("192 K") << qint64(196608) << "192 Kbyte";
        QTest::newRow("384 K") << qint64(393216) << "384 Kbyte";
        QTest::newRow("768 K") << qint64(786432) << "768 Kbyte";
        QTest::newRow("1 M") << qint64(1048576) << "1 Mbyte";
        QTest::newRow("1 M + 1") << qint64(1048577) << "1048577 byte";
        QTest::newRow("64 G") << (qint64(64) << 30) << "64 Gbyte";
        QTest::newRow("512 T") << (qint64(512) << 40) << "512 Tbyte";
        // 1024 Tbyte is 2^50 and has no larger unit, so it falls back to its plain byte count.
        QTest::newRow("1024 T") << (qint64(1024) << 40) << QString::number(qint64(1024) << 40) + " byte";
        QTest::newRow("1536") << qint64(1536) << "1536 byte";
        // Zero divides by every unit, yet it is expected in bytes.
        QTest::newRow("0") << qint64(0) << "0 byte";
        QTest::newRow("512") << qint64(512) << "512 byte";
    }
    void sizeNames()
    {
        QFETCH(qint64, size);
        QFETCH(QString, name);
        QCOMPARE(sizeName(size), name);
    }

    void frequencies()
    {
        QCOMPARE(freqText(400), QStringLiteral("400 Hz"));
        QCOMPARE(freqText(999), QStringLiteral("999 Hz"));
        // From 1000 Hz on the unit is KHz, with trailing zeros dropped: 32768 gives 32.768.
        QCOMPARE(freqText(1000), QStringLiteral("1 KHz"));
        QCOMPARE(freqText(32768), QStringLiteral("32.768 KHz"));
        QCOMPARE(freqText(999999), QStringLiteral("999.999 KHz"));
        QCOMPARE(freqText(4000000), QStringLiteral("4 MHz"));
        // From one million on the unit is MHz: 1843200 / 10^6 = 1.8432, and every significant
        // decimal is kept, as 123.456789 shows.
        QCOMPARE(freqText(1843200), QStringLiteral("1.8432 MHz"));
        QCOMPARE(freqText(123456789), QStringLiteral("123.456789 MHz"));
        QCOMPARE(generatorText(100000, 50), QStringLiteral("100 KHz, 50 %"));
    }

    void mismatch()
    {
        // The read value is padded to two digits like the data, so 0x5 shows as 0x05.
        QCOMPARE(verifyMismatchText(0x1234, 0xAB, 0x5), QStringLiteral("Address: 0x1234, Data: 0xAB, Read: 0x05"));
    }

    void overline()
    {
        const QString open = QStringLiteral("<span style=\"text-decoration: overline\">");
        const QString close = QStringLiteral("</span>");
        QCOMPARE(overlineText(QStringLiteral("RESET")), QStringLiteral("RESET"));
        // A '#' opens an overlined span that closes at the next separator, and the '#' itself is
        // not shown.
        QCOMPARE(overlineText(QStringLiteral("#RESET, A0")), open + "RESET" + close + ", A0");
        QCOMPARE(overlineText(QStringLiteral("A/#CS")), "A/" + open + "CS" + close);
        // A second '#' before any separator opens another span, and the expected text has only one
        // closing tag, at the ':'.
        QCOMPARE(overlineText(QStringLiteral("#W#P:x")), open + "W" + open + "P" + close + ":x");
        for (const QChar sep : QStringLiteral(" .,/!?<>;:'\""))
            QCOMPARE(overlineText(QStringLiteral("#A") + sep + "B"), open + "A" + close + sep + "B");
        // '-' is not a separator, so the span runs to the end of the text.
        QCOMPARE(overlineText(QStringLiteral("#A-B")), open + "A-B" + close);
    }

    void numbersFromText()
    {
        // Text is read as hex: "1F" is 31, and text that does not parse gives 0.
        QCOMPARE(toUInt(QStringLiteral("03")), 3u);
        QCOMPARE(toUInt(QStringLiteral("zz")), 0u);
        QCOMPARE(toUInt(QStringLiteral("FFFFFFFF")), 0xFFFFFFFFu);
        // Nine digits do not fit in 32 bits, so the result is 0 rather than a truncated value.
        QCOMPARE(toUInt(QStringLiteral("100000000")), 0u);
        QCOMPARE(toLongLong(QStringLiteral("1F")), qint64(31));
        QCOMPARE(toLongLong(QStringLiteral("x")), qint64(0));
    }

    void hexTextToBytes()
    {
        QCOMPARE(hexStringToBytes(QStringLiteral("de ad\tBE ef")), QByteArray("\xDE\xAD\xBE\xEF"));
        // An odd number of digits gets a leading zero, so "ABC" becomes 0A BC.
        QCOMPARE(hexStringToBytes(QStringLiteral("ABC")), QByteArray("\x0A\xBC"));
        QCOMPARE(hexStringToBytes(QString()), QByteArray());
        QCOMPARE(bytesToHexString(QByteArray("\x01\xab\xff")), QStringLiteral("01ABFF"));
        // The output copies the template's blanks after the same byte positions: here after the
        // first and second bytes, none after the third.
        QCOMPARE(bytesToHexStringLike(QStringLiteral("01 02 0304"), QByteArray("\xAA\xBB\xCC\xDD")),
                 QStringLiteral("AA BB CCDD"));
        QCOMPARE(bytesToHexStringLike(QStringLiteral("0102"), QByteArray("\xAA\xBB")), QStringLiteral("AABB"));
        // A template longer than the bytes adds no trailing blanks.
        QCOMPARE(bytesToHexStringLike(QStringLiteral("01 02 03"), QByteArray("\xAA")), QStringLiteral("AA"));
    }

    // The checked conversion takes whole bytes of hex digits only; what the
    // lenient one would re-align is refused, with no bytes.
    void wholeHexBytes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("whole");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("upper") << "62D9FF" << true << QByteArray("\x62\xD9\xFF");
        QTest::newRow("lower and blanks") << " 62 d9\tff\n" << true << QByteArray("\x62\xD9\xFF");
        // Blanks are skipped before pairing, so the digits 6 and 2 still form one byte.
        QTest::newRow("blank inside a byte") << "6 2" << true << QByteArray("\x62");
        QTest::newRow("empty") << "" << true << QByteArray();
        QTest::newRow("blanks only") << "   " << true << QByteArray();
        // Unlike the lenient conversion, an odd digit count is refused instead of being padded.
        QTest::newRow("odd digit") << "62D9F" << false << QByteArray();
        QTest::newRow("one digit") << "F" << false << QByteArray();
        QTest::newRow("stray letter") << "62D9FG" << false << QByteArray();
        QTest::newRow("prefix") << "0x1B" << false << QByteArray();
        QTest::newRow("comma") << "01,02" << false << QByteArray();
        QTest::newRow("full-width digit") << QString::fromUtf8("\xEF\xBC\x91\xEF\xBC\x92") << false << QByteArray();
    }

    void wholeHexBytes()
    {
        QFETCH(QString, text);
        QFETCH(bool, whole);
        QFETCH(QByteArray, bytes);
        // The output starts non-empty, so each row also checks that it is replaced, or emptied on
        // refusal.
        QByteArray out("left over");
        QCOMPARE(hexStringToBytesChecked(text, out), whole);
        QCOMPARE(out, bytes);
        // The data commands unpack their text the same way.
        int id = 0;
        qint64 first = 0, last = 0;
        QString kept;
        // The data begins at address 16. A refused or empty text leaves no bytes, so last is
        // expected one below it, at 15.
        QCOMPARE(getDataCmdParams({{"addr_device", 16}, {"data", text}}, id, first, last, out, kept), whole);
        QCOMPARE(out, bytes);
        QCOMPARE(last, 16 + bytes.size() - 1);
    }

    void chunks()
    {
        // The length runs up to the next block boundary or to last, whichever comes first: 0x200 -
        // 0x1F0 = 0x10.
        QCOMPARE(chunkLength(0x1F0, 0x3FF, 0x100), qint64(0x10));
        QCOMPARE(chunkLength(0x200, 0x3FF, 0x100), qint64(0x100));
        QCOMPARE(chunkLength(0x3F0, 0x3FF, 0x100), qint64(0x10));
        // Both ends fall in one block, so the length is 0x210 - 0x205 + 1 = 0xC.
        QCOMPARE(chunkLength(0x205, 0x210, 0x100), qint64(0xC));
        QCOMPARE(chunkLength(7, 7, 16), qint64(1));
        // A start past last, a block size of zero or below, or a negative start all give 0.
        QCOMPARE(chunkLength(8, 7, 16), qint64(0));
        QCOMPARE(chunkLength(0, 100, 1), qint64(1));
        QCOMPARE(chunkLength(0, 100, 0), qint64(0));
        QCOMPARE(chunkLength(0, 100, -16), qint64(0));
        QCOMPARE(chunkLength(-1, 100, 16), qint64(0));
        // With last at the largest qint64, a full block is still returned without overflow.
        QCOMPARE(chunkLength(0, 0x7FFFFFFFFFFFFFFFLL, 0x10000), qint64(0x10000));
        // 0x7FFFFFFFFFFFFFF0 + 0x100 would overflow, and the expected length is the 0x10 that
        // remain up to last.
        QCOMPARE(chunkLength(0x7FFFFFFFFFFFFFF0LL, 0x7FFFFFFFFFFFFFFFLL, 0x100), qint64(0x10));
    }
};

// Builds main around a QCoreApplication, with no GUI, and runs every test slot.
QTEST_GUILESS_MAIN(TestDevMisc)
#include "test_dev_misc.moc"
