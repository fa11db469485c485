// The serial link against the fake programmer over a real pseudo-terminal,
// and its line settings, option lists and port entries without one.

#include "core/TLang.h"
#include "link/TPortSettings.h"
#include "link/TProg.h"
#include "link/TProtocol.h"
#include "link/TSerialPort.h"
#include "support/FakeProgrammer.h"
#include "support/NumberedLanguage.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSerialPortInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Turns a hex text into raw bytes, so expected frames and payloads can be written as compact hex
// strings.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// The plain text of a numbered message, which the tests compare with errorString() after a failed
// transaction.
QString msg(int number)
{
    return NumberedLanguage::text(number);
}

// The text of a numbered message with its argument placeholders left in, so a test can fill them
// with arg(); it needs the tables that initTestCase loads with arguments.
QString T(int number)
{
    return NumberedLanguage::textWithArguments(number);
}

// Answers code 1 with the payload it got.
class EchoChip : public ChipModel
{
public:
    // Ignores the request code and returns the received payload as a successful reply, so a large
    // payload can be checked byte for byte after a round trip.
    ChipReply request(quint8, const QByteArray &payload) override
    {
        return ChipReply::success(payload);
    }
};

} // namespace

// Each test gets a freshly started fake programmer and a port opened on the fake's pseudo-terminal
// with a 400 ms timeout, so faults queued on the fake reach only the test that queued them.
class TestSerialPort : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The message tables must be loaded before any test compares error texts built with msg()
        // or T().
        QVERIFY(NumberedLanguage::loadWithArguments());
    }

    // The fake must be started first: its pseudo-terminal, and with it the port name, exists only
    // after start().
    void init()
    {
        fake.reset(new FakeProgrammer);
        QVERIFY2(fake->start(), qPrintable(fake->errorString()));
        port.reset(new TSerialPort);
        QVERIFY2(port->openPort(fake->portName(), QIODevice::ReadWrite),
                 qPrintable(port->errorString()));
        // A 400 ms timeout keeps the failure tests short while still leaving the fake time to
        // answer.
        port->setTimeout(400);
    }

    void cleanup()
    {
        // The port is released before the fake, so the link closes its side while the
        // pseudo-terminal still exists.
        port.reset();
        fake.reset();
    }

    // A port that was never opened shows the defaults: closed, a 1000 ms timeout, 64 bytes of
    // reply data allowed, and not failed.
    void startsWithDefaults()
    {
        TSerialPort fresh;
        QVERIFY(!fresh.isOpen());
        QCOMPARE(fresh.timeout(), 1000);
        QCOMPARE(fresh.maxData(), quint16(64));
        QVERIFY(!fresh.isFailed());
    }

    // Pins the exact bytes of two requests, code 0x85 with no payload and code 0x83 with one byte.
    // The fake then reports status 2, the same value as that byte.
    void sendsTheWorkedFrames()
    {
        QByteArray payload;
        QVERIFY2(port->transaction(0x85, payload), qPrintable(port->errorString()));
        payload = hex("02");
        QVERIFY(port->transaction(0x83, payload));
        QVERIFY(payload.isEmpty());   // an empty reply empties the payload
        const auto log = fake->requests();
        QCOMPARE(log.size(), 2);
        QCOMPARE(log[0].frame, hex("C0850000BB"));
        QCOMPARE(log[1].frame, hex("C083010002BA"));
        QCOMPARE(fake->state().status, 2);
    }

    // Interface code 0xC0C0 puts two start bytes into the reply payload; the link must pass them
    // through as data rather than restart its frame search. The identification request that
    // follows replaces the whole payload.
    void returnsTheReplyPayload()
    {
        fake->setInterfaceCode(0xC0C0);   // start bytes inside a reply are payload
        QByteArray payload;
        QVERIFY(port->transaction(TProtocol::PROG_INTERFACE, payload));
        QCOMPARE(payload, hex("C0C0"));
        QVERIFY(port->transaction(TProtocol::PROG_IDENT, payload));
        QCOMPARE(payload, QByteArray(FakeProgrammer::DEFAULT_IDENT));
    }

    // With maxData 4, a 4-byte identification fits. A 5-byte one fails the link, and the payload
    // still holds "abcd" from the exchange before.
    void takesRepliesUpToMaxData()
    {
        port->setMaxData(4);
        fake->setIdentification("abcd");
        QByteArray payload;
        QVERIFY(port->transaction(TProtocol::PROG_IDENT, payload));
        QCOMPARE(payload, QByteArray("abcd"));
        fake->setIdentification("abcde");
        QVERIFY(!port->transaction(TProtocol::PROG_IDENT, payload));
        QVERIFY(port->isFailed());
        QCOMPARE(payload, QByteArray("abcd"));
    }

    // With the echo chip and maxData raised to 4096, a 4096-byte payload must come back unchanged.
    // PROG_SETUP is sent before code 1.
    void carriesLargePayloadsBothWays()
    {
        fake->setChip(std::make_shared<EchoChip>());
        port->setMaxData(4096);
        QByteArray payload;
        QVERIFY(port->transaction(TProtocol::PROG_SETUP, payload));
        QByteArray data(4096, '\0');
        // Because 31 is odd, i * 31 + 7 taken modulo 256 runs through all 256 byte values, so
        // every value appears in both directions; for example, i = 0 gives 7 and i = 9 gives 286,
        // which is stored as 30.
        for (int i = 0; i < data.size(); ++i)
            data[i] = char(i * 31 + 7);
        payload = data;
        QVERIFY2(port->transaction(1, payload), qPrintable(port->errorString()));
        QCOMPARE(payload, data);
        // Both the reply and the request that the fake logged equal the data, so neither direction
        // was cut short.
        QCOMPARE(fake->requests().last().payload, data);
    }

    void skipsNoiseBeforeTheStartByte()
    {
        // The fault puts these bytes on the line ahead of the reply; the link must discard
        // everything before the start byte and still read the identification.
        fake->addFault(FakeFault::noise(hex("00FF11C1BB")));
        QByteArray payload;
        QVERIFY(port->transaction(TProtocol::PROG_IDENT, payload));
        QCOMPARE(payload, QByteArray(FakeProgrammer::DEFAULT_IDENT));
    }

    // The chatter thread writes one byte every 2 ms until stop is set. The test keeps the results
    // in locals and checks them only after the thread is joined, because a failing QVERIFY returns
    // at once, and a std::thread that is still joinable when destroyed ends the program.
    void endlessNoiseFailsAfterTheTimeOut()
    {
        // A line that keeps sending bytes but never a start byte.
        int master = -1, slave = -1;
        char name[256] = {};
        // openpty writes the path of the slave side into name, and the port opens that path.
        QCOMPARE(openpty(&master, &slave, name, nullptr, nullptr), 0);
        termios raw;
        QCOMPARE(tcgetattr(master, &raw), 0);
        // Raw mode on the master side passes each noise byte through unchanged.
        cfmakeraw(&raw);
        QCOMPARE(tcsetattr(master, TCSANOW, &raw), 0);
        std::atomic<bool> stop{false};
        std::thread chatter([&] {
            while (!stop) {
                const char noise = 0x55;
                if (::write(master, &noise, 1) < 0)
                    break;
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
        TSerialPort noisy;
        const bool opened = noisy.openPort(QString::fromLocal8Bit(name), QIODevice::ReadWrite);
        noisy.setTimeout(200);
        QByteArray payload("keep");
        // transaction runs only if the open succeeded, so ok is false in both failure cases.
        const bool ok = opened && noisy.transaction(TProtocol::PROG_IDENT, payload);
        stop = true;
        chatter.join();
        noisy.close();
        ::close(slave);
        ::close(master);
        QVERIFY(opened);
        QVERIFY(!ok);
        QVERIFY(noisy.isFailed());
        QCOMPARE(noisy.errorString(), msg(389));
        // A link failure leaves the caller's payload untouched.
        QCOMPARE(payload, QByteArray("keep"));
    }

    // The fake answers with status 0x42. Any status except STATUS_ERROR counts as success, and the
    // payload is returned.
    void acceptsAnyStatusButTheErrorMark()
    {
        fake->addFault(FakeFault::rawReply(TProtocol::frame(0x42, "ok")));
        QByteArray payload;
        QVERIFY(port->transaction(TProtocol::PROG_FINISH, payload));
        QCOMPARE(payload, QByteArray("ok"));
    }

    void dropsStaleBytesBeforeARequest()
    {
        // A reply followed by a second, stale one: the next request must not
        // take the stale one for its own.
        fake->addFault(FakeFault::rawReply(TProtocol::frame(0x00, "one") + TProtocol::frame(0x00, "two")));
        // The first request takes "one". The "two" frame is still waiting on the line, and the
        // next request must drop it and return the identification instead.
        QByteArray payload;
        QVERIFY(port->transaction(TProtocol::PROG_FINISH, payload));
        QCOMPARE(payload, QByteArray("one"));
        QVERIFY(port->transaction(TProtocol::PROG_IDENT, payload));
        QCOMPARE(payload, QByteArray(FakeProgrammer::DEFAULT_IDENT));
    }

    void failsAtOnceOnALengthAboveMaxData()
    {
        // The long timeout makes a wait easy to detect: a refusal from the length in the header
        // alone returns well under 2500 ms.
        port->setTimeout(5000);
        // The announced length is 65, one more than the default maxData of 64, so the link refuses
        // the reply before any payload bytes arrive.
        fake->addFault(FakeFault::lengthAbove(65));
        QByteArray payload("keep");
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!port->transaction(TProtocol::PROG_FINISH, payload));
        QVERIFY2(clock.elapsed() < 2500, "waited for a payload it had refused");
        QVERIFY(port->isFailed());
        QCOMPARE(port->errorString(), msg(389));
        QCOMPARE(payload, QByteArray("keep"));
        // The next exchange is clean again.
        payload.clear();
        QVERIFY2(port->transaction(TProtocol::PROG_FINISH, payload), qPrintable(port->errorString()));
        QVERIFY(!port->isFailed());
    }

    // Each fault breaks one exchange. linkFailures checks that the exchange fails the link with
    // the common link text, and that the next exchange clears the failed state.
    void linkFailures_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("bad checksum") << int(FakeFault::BadChecksum);
        QTest::newRow("silence") << int(FakeFault::Silence);
        QTest::newRow("short reply") << int(FakeFault::ShortReply);
    }
    // The fake takes the queued fault for the first request only, so the second identification
    // request is answered normally.
    void linkFailures()
    {
        QFETCH(int, kind);
        FakeFault fault;
        fault.kind = FakeFault::Kind(kind);
        fake->addFault(fault);
        QByteArray payload("keep");
        QVERIFY(!port->transaction(TProtocol::PROG_IDENT, payload));
        QVERIFY(port->isFailed());
        QCOMPARE(port->errorString(), msg(389));
        QCOMPARE(payload, QByteArray("keep"));
        QVERIFY(port->transaction(TProtocol::PROG_IDENT, payload));
        QVERIFY(!port->isFailed());
    }

    // An answer that comes after the link gave up on its request is taken
    // off the line before the next request goes out, by the same link or by
    // the port's next link (a new run's): it never answers another request.
    void aLateAnswerAnswersNothingElse_data()
    {
        QTest::addColumn<bool>("newLink");
        QTest::newRow("same link") << false;
        QTest::newRow("next link of the port") << true;
    }
    // The held fault keeps the identification answer back, so the first request times out. In the
    // "next link" row a new TSerialPort opens the same name before the answer is released.
    void aLateAnswerAnswersNothingElse()
    {
        QFETCH(bool, newLink);
        fake->addFault(FakeFault::held().onCode(TProtocol::PROG_IDENT));
        QByteArray payload;
        QVERIFY(!port->transaction(TProtocol::PROG_IDENT, payload));
        if (newLink) {
            port.reset(new TSerialPort);
            QVERIFY(port->openPort(fake->portName(), QIODevice::ReadWrite));
            port->setTimeout(400);
        }
        // It comes while the next request would wait for its own answer.
        std::thread late([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            // Released 100 ms into the interface request, well inside its 400 ms timeout, so the
            // late answer and the real one both arrive while that request waits.
            fake->releaseHeld();
        });
        const bool ok = port->transaction(TProtocol::PROG_INTERFACE, payload);
        // Joined before the checks, so the thread never outlives a failing test.
        late.join();
        QVERIFY2(ok, qPrintable(port->errorString()));
        // 0100 is the interface answer: the late identification answer was discarded rather than
        // taken as this reply.
        QCOMPARE(payload, hex("0100"));
    }

    // The link is out of step only where an answer came late (given up on,
    // it came in place of the next one) or did not fit its request: a check
    // that refuses an answer says so until an answer passed its checks, and
    // gives its own reason everywhere else.
    void outOfStepOnlyWhereAnAnswerCameLate_data()
    {
        QTest::addColumn<int>("earlier");            // how an earlier request went; -1: none was sent
        QTest::addColumn<QString>("checks");         // of each answer after: m refused, s refused for its size, p passed
        QTest::addColumn<QStringList>("reasons");    // what each refusal says
        // late is the out-of-step text; own is the reason each m check passes to misfit(), which
        // returns it when the link is in step.
        const QString late = msg(TSerialPort::MSG_OUT_OF_STEP), own = QStringLiteral("other");
        // Each m runs a transaction and calls misfit(); each p only runs a transaction, which
        // counts as a passed answer. So "mpm" records two reasons, one before and one after the
        // pass.
        QTest::newRow("owed, taken off in time") << int(FakeFault::Held) << "mpm" << QStringList{own, own};
        QTest::newRow("owed, came as the next answer") << int(FakeFault::Late) << "mpm" << QStringList{late, own};
        QTest::newRow("owed, never came: the next link") << int(FakeFault::Silence) << "m" << QStringList{own};
        // A size refusal marks the link out of step: the m right after it gives the late text, and
        // after the p the next m gives its own reason again.
        QTest::newRow("an answer of another size") << -1 << "smpm"
                                                   << QStringList{TSerialPort::sizeMisfitText(0, 2), late, own};
    }
    void outOfStepOnlyWhereAnAnswerCameLate()
    {
        QFETCH(int, earlier);
        QFETCH(QString, checks);
        QFETCH(QStringList, reasons);
        QByteArray payload;
        if (earlier >= 0) {
            FakeFault fault;
            fault.kind = FakeFault::Kind(earlier);
            fake->addFault(fault.onCode(TProtocol::PROG_IDENT));
            QVERIFY(!port->transaction(TProtocol::PROG_IDENT, payload));
        }
        // Held: the fake releases the answer only after it has been held, so it arrives before the
        // next request and is taken off the line in time. Silence: a new link on the same name
        // owes nothing.
        if (earlier == FakeFault::Held) {
            QVERIFY(fake->waitHeld(1000));
            fake->releaseHeld();
        } else if (earlier == FakeFault::Silence) {
            port.reset(new TSerialPort);
            QVERIFY(port->openPort(fake->portName(), QIODevice::ReadWrite));
            port->setTimeout(400);
        }
        // Only the m and s checks add to said; a p adds nothing.
        QStringList said;
        for (const QChar check : checks) {
            QVERIFY2(port->transaction(TProtocol::PROG_INTERFACE, payload), qPrintable(port->errorString()));
            if (check == QLatin1Char('m'))
                said << port->misfit(QStringLiteral("other"));
            else if (check == QLatin1Char('s'))
                said << port->sizeMisfit(0, 2);
        }
        QCOMPARE(said, reasons);
    }

    // What a port owes stays with its device: a new one under the name (a
    // new pseudo-terminal; a programmer plugged in again) owes nothing, so
    // bytes behind an answer are no late answer of the device before.
    void aNewDeviceUnderTheNameOwesNothing()
    {
        // The silent answer makes the first request fail, so this port now owes an answer.
        fake->addFault(FakeFault::silence());
        QByteArray payload;
        QVERIFY(!port->transaction(TProtocol::PROG_IDENT, payload));
        port.reset();
        const QString name = fake->portName();
        fake.reset(new FakeProgrammer);   // the old pseudo-terminal goes, its number is free again
        QVERIFY(fake->start());
        // The test needs the new device under the old name; if another process took that name, the
        // case cannot be set up.
        if (fake->portName() != name)
            QSKIP("the pseudo-terminal's name went to another program");
        const QByteArray answer = TProtocol::frame(0, hex("0100"));
        // The second copy waits behind the first, looking like a late answer that the device
        // before owed.
        fake->addFault(FakeFault::rawReply(answer + answer));
        port.reset(new TSerialPort);
        QVERIFY(port->openPort(name, QIODevice::ReadWrite));
        port->setTimeout(400);
        QVERIFY2(port->transaction(TProtocol::PROG_INTERFACE, payload), qPrintable(port->errorString()));
        // misfit() returns the caller's own reason, so the earlier debt did not pass to the new
        // device.
        QCOMPARE(port->misfit(QStringLiteral("other")), QStringLiteral("other"));
    }

    // The first two payload bytes are a little-endian code: 0B 00 gives 11. Extra bytes after the
    // code, as in 03 00 77, do not change the text.
    void errorRepliesKeepTheLinkUp_data()
    {
        QTest::addColumn<QByteArray>("errorPayload");
        QTest::addColumn<QString>("text");
        QTest::newRow("code 0") << hex("0000") << msg(406);
        QTest::newRow("code 3") << hex("0300") << msg(409);
        QTest::newRow("code 11") << hex("0B00") << msg(417);
        QTest::newRow("code 3 and more bytes") << hex("030077") << msg(409);
    }
    void errorRepliesKeepTheLinkUp()
    {
        QFETCH(QByteArray, errorPayload);
        QFETCH(QString, text);
        fake->addFault(FakeFault::rawReply(TProtocol::frame(TProtocol::STATUS_ERROR, errorPayload)));
        QByteArray payload("keep");
        // An error reply is a valid answer: the link stays up, the text names the code, and the
        // caller's payload is kept.
        QVERIFY(!port->transaction(TProtocol::PROG_VCC, payload));
        QVERIFY(!port->isFailed());
        QCOMPARE(port->errorString(), text);
        QCOMPARE(payload, QByteArray("keep"));
    }

    // The fake programmer's own refusals read as what they are.
    void refusalsOfTheProgrammerReadAsTheirTexts()
    {
        QByteArray payload;
        QVERIFY(!port->transaction(0x82, payload));
        QCOMPARE(port->errorString(), msg(406));   // unknown command
        payload = hex("3233");
        QVERIFY(!port->transaction(TProtocol::PROG_VCC, payload));
        QCOMPARE(port->errorString(), msg(407));   // wrong data length
        payload = hex("00");
        QVERIFY(!port->transaction(TProtocol::DEVICE_CODE_FIRST, payload));
        QCOMPARE(port->errorString(), msg(409));   // no device set up
        // None of the three refusals fails the link.
        QVERIFY(!port->isFailed());
    }

    // Codes with no known text use T(667) with the code in decimal, so 34 12 gives 0x1234, which
    // is 4660. Shorter payloads use T(665) with the bytes in hex, or msg(666) when there are none.
    void errorRepliesWithoutAKnownCode_data()
    {
        QTest::addColumn<QByteArray>("errorPayload");
        QTest::addColumn<QString>("text");
        QTest::newRow("code 12") << hex("0C00") << T(667).arg("12");
        QTest::newRow("code 0x1234") << hex("3412") << T(667).arg("4660");
        QTest::newRow("one byte") << hex("03") << T(665).arg("03");
        QTest::newRow("no bytes") << QByteArray() << T(665).arg(msg(666));
    }
    void errorRepliesWithoutAKnownCode()
    {
        QFETCH(QByteArray, errorPayload);
        QFETCH(QString, text);
        fake->addFault(FakeFault::rawReply(TProtocol::frame(TProtocol::STATUS_ERROR, errorPayload)));
        QByteArray payload;
        QVERIFY(!port->transaction(TProtocol::PROG_FINISH, payload));
        QVERIFY(!port->isFailed());
        QCOMPARE(port->errorString(), text);
    }

    // A payload one byte above MAX_PAYLOAD is refused before anything is sent; the payload stays
    // as it was and the link is not failed.
    void refusesAnOversizedRequestWithoutSending()
    {
        QByteArray payload(TProtocol::MAX_PAYLOAD + 1, 'x');
        QVERIFY(!port->transaction(1, payload));
        QCOMPARE(payload.size(), TProtocol::MAX_PAYLOAD + 1);
        QVERIFY(!port->isFailed());
        QVERIFY(port->errorString().contains(QLatin1String("65536")));
        // The fake receives no request within 200 ms, which confirms nothing was written to the
        // line.
        QVERIFY(!fake->waitForRequests(1, 200));
    }

    // A transaction on a closed port counts as a link failure and gives the common link text.
    void closedPortIsALinkFailure()
    {
        port->close();
        QByteArray payload;
        QVERIFY(!port->transaction(TProtocol::PROG_FINISH, payload));
        QVERIFY(port->isFailed());
        QCOMPARE(port->errorString(), msg(389));
    }

    void missingPortGivesItsOwnMessage()
    {
        TSerialPort other;
        // A name that does not exist gives its own message.
        QVERIFY(!other.openPort(QStringLiteral("/dev/velkor-no-such-port"), QIODevice::ReadWrite));
        QCOMPARE(other.errorString(), msg(393));

        // A port that answered with an error before: the failed open tells
        // why it failed, not what the programmer said last time.
        fake->addFault(FakeFault::errorReply(3));
        QByteArray payload;
        QVERIFY(!port->transaction(TProtocol::PROG_FINISH, payload));
        // The error reply sets the programmer's text; the failed open below must replace it with
        // the open's own reason.
        QCOMPARE(port->errorString(), msg(409));
        port->close();
        QVERIFY(!port->openPort(QStringLiteral("/dev/velkor-no-such-port"), QIODevice::ReadWrite));
        QCOMPARE(port->errorString(), msg(393));
    }

    // A port that a link of the program holds is refused to every other
    // link, whatever name reaches it, with its holder named and nothing
    // sent; it is free again once the holder closes or goes. A port that
    // another program holds is refused as taken, not as a permission fault.
    void portsInUse()
    {
        lang.load(QStringLiteral(VELKOR_SOURCE_DIR "/runtime/language/eng.lng"));
        const QString name = fake->portName();
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString alias = dir.filePath(QStringLiteral("alias"));
        // The symbolic link in the temporary directory is a third name that leads to the same
        // device.
        QVERIFY(QFile::link(name, alias));
        // name.mid(5) below strips exactly the "/dev/" prefix, so the prefix must be there.
        QVERIFY(name.startsWith(QLatin1String("/dev/")));

        // One holder is named and one is null. A named holder is quoted in the refusal text, and
        // an unnamed one gives the plain in-use text.
        const struct {
            QString holder;
            QString expected;
        } holders[] = {
            {QStringLiteral("run A"), lang.text(TSerialPort::MSG_PORT_IN_USE_BY).arg(QStringLiteral("run A"))},
            {QString(), lang.text(TSerialPort::MSG_PORT_IN_USE)},
        };
        for (const auto &h : holders) {
            port->setHolder(h.holder);
            // An unnamed holder reads back from holderOf as an empty string. A free port reads as
            // null, as checked after the close.
            QCOMPARE(TSerialPort::holderOf(alias), h.holder.isNull() ? QString(QLatin1String("")) : h.holder);
            // The full path, the short name and the alias must each reach the same hold.
            for (const QString &n : {name, name.mid(5), alias}) {
                TSerialPort other;
                other.setHolder(QStringLiteral("run B"));
                QVERIFY2(!other.openPort(n, QIODevice::ReadWrite), qPrintable(n));
                QVERIFY(!other.isOpen());
                QCOMPARE(other.errorString(), h.expected);
                QByteArray payload;
                // A link refused at open also fails its transactions; requestCount then shows that
                // none of them reached the fake.
                QVERIFY(!other.transaction(TProtocol::PROG_FINISH, payload));
            }
        }
        QCOMPARE(fake->requestCount(), 0);
        QByteArray payload;
        // The holder itself can still exchange frames.
        QVERIFY(port->transaction(TProtocol::PROG_FINISH, payload));

        // Closed: another link takes it, and the first one is refused now.
        port->close();
        QVERIFY(TSerialPort::holderOf(name).isNull());
        auto other = std::make_unique<TSerialPort>();
        other->setHolder(QStringLiteral("run B"));
        QVERIFY2(other->openPort(alias, QIODevice::ReadWrite), qPrintable(other->errorString()));
        QCOMPARE(TSerialPort::holderOf(name), QStringLiteral("run B"));
        // The first port, now closed, is refused by name because "run B" holds the device.
        QVERIFY(!port->openPort(name, QIODevice::ReadWrite));
        QCOMPARE(port->errorString(), lang.text(TSerialPort::MSG_PORT_IN_USE_BY).arg(QStringLiteral("run B")));
        // Gone without a close: free.
        other.reset();
        // Destroying a link without calling close() also releases the hold.
        QVERIFY(TSerialPort::holderOf(name).isNull());
        QVERIFY2(port->openPort(name, QIODevice::ReadWrite), qPrintable(port->errorString()));
        port->close();

        // Held outside the program's links (here by a port of Qt's own, as
        // another program would): taken, said as such.
        QSerialPort foreign(name);
        QVERIFY2(foreign.open(QIODevice::ReadWrite), qPrintable(foreign.errorString()));
        QVERIFY(!port->openPort(name, QIODevice::ReadWrite));
        QCOMPARE(port->errorString(), lang.text(TSerialPort::MSG_PORT_IN_USE_ELSEWHERE));
        foreign.close();
        // Once the other holder closes, the port opens again.
        QVERIFY2(port->openPort(name, QIODevice::ReadWrite), qPrintable(port->errorString()));
        QVERIFY(NumberedLanguage::loadWithArguments());
    }

    // Line settings on a closed port (a pty refuses parity and data-bit changes).
    void positionSetters()
    {
        // Each setter takes an index into its option list, not Qt's enum value. An index out of
        // range is refused and the current value is kept.
        TSerialPort p;
        const QSerialPort::DataBits bits[] = {QSerialPort::Data5, QSerialPort::Data6,
                                              QSerialPort::Data7, QSerialPort::Data8};
        // Indexes 0 to 3 give Data5 to Data8.
        for (quint8 i = 0; i < 4; ++i) {
            QVERIFY(p.setDataBits(i));
            QCOMPARE(p.dataBits(), bits[i]);
        }
        QVERIFY(!p.setDataBits(quint8(4)));
        QCOMPARE(p.dataBits(), QSerialPort::Data8);

        const QSerialPort::Parity parities[] = {QSerialPort::NoParity, QSerialPort::OddParity,
                                                QSerialPort::EvenParity, QSerialPort::MarkParity,
                                                QSerialPort::SpaceParity};
        for (quint8 i = 0; i < 5; ++i) {
            // List position and Qt value differ here: index 1 is OddParity, whose Qt value is 3,
            // and index 2 is EvenParity, whose Qt value is 2.
            QVERIFY(p.setParity(i));
            QCOMPARE(p.parity(), parities[i]);
            QVERIFY(p.setParityByName(TSerialPort::parityList().at(i)));
            QCOMPARE(p.parity(), parities[i]);
        }
        QVERIFY(!p.setParity(quint8(5)));
        // Names must match parityList exactly, including case, so "even" is refused.
        QVERIFY(!p.setParityByName(QStringLiteral("even")));
        QVERIFY(!p.setParity(QSerialPort::UnknownParity));
        QCOMPARE(p.parity(), QSerialPort::SpaceParity);

        const QSerialPort::StopBits stops[] = {QSerialPort::OneStop, QSerialPort::OneAndHalfStop,
                                               QSerialPort::TwoStop};
        for (quint8 i = 0; i < 3; ++i) {
            // Index 1 is OneAndHalfStop, whose Qt value is 3, although the list shows it between 1
            // and 2.
            QVERIFY(p.setStopBits(i));
            QCOMPARE(p.stopBits(), stops[i]);
            QVERIFY(p.setStopBitsByName(TSerialPort::stopBitsList().at(i)));
            QCOMPARE(p.stopBits(), stops[i]);
        }
        QVERIFY(!p.setStopBits(quint8(3)));
        QVERIFY(!p.setStopBitsByName(QStringLiteral("3")));
        QCOMPARE(p.stopBits(), QSerialPort::TwoStop);

        const QSerialPort::FlowControl flows[] = {QSerialPort::NoFlowControl,
                                                  QSerialPort::HardwareControl,
                                                  QSerialPort::SoftwareControl};
        for (quint8 i = 0; i < 3; ++i) {
            QVERIFY(p.setFlowControl(i));
            QCOMPARE(p.flowControl(), flows[i]);
            QVERIFY(p.setFlowControlByName(TSerialPort::flowControlList().at(i)));
            QCOMPARE(p.flowControl(), flows[i]);
        }
        QVERIFY(!p.setFlowControl(quint8(3)));
        // "Custom" is the fourth entry of flowControlList, but neither index 3 nor that name is
        // accepted by the setters.
        QVERIFY(!p.setFlowControlByName(QStringLiteral("Custom")));
        QCOMPARE(p.flowControl(), QSerialPort::SoftwareControl);

        // A baud rate is taken as a number.
        QVERIFY(p.setBaudRate(57600));
        QCOMPARE(p.baudRate(), 57600);
    }

    // A file that is missing or empty gives the defaults: 115200 baud, 8 data bits, no parity, one
    // stop bit, no flow control and a 1000 ms timeout. The bundled emulator description gives the
    // same values.
    void settingsFromADescription_data()
    {
        QTest::addColumn<QString>("ini");
        QTest::addColumn<int>("baud");
        QTest::addColumn<int>("dataBits");
        QTest::addColumn<int>("parity");
        QTest::addColumn<int>("stopBits");
        QTest::addColumn<int>("flow");
        QTest::addColumn<int>("timeout");
        QTest::newRow("nothing given") << QString() << 115200 << int(QSerialPort::Data8)
                                       << int(QSerialPort::NoParity) << int(QSerialPort::OneStop)
                                       << int(QSerialPort::NoFlowControl) << 1000;
        QTest::newRow("all given")
            << "[Port]\nBaudRate=9600\nDataBits=7\nParity=Even\nStopBits=2\nFlowControl=Hardware\nTimeOut=250\n"
            << 9600 << int(QSerialPort::Data7) << int(QSerialPort::EvenParity)
            << int(QSerialPort::TwoStop) << int(QSerialPort::HardwareControl) << 250;
        QTest::newRow("emulator") << QStringLiteral("@emulator") << 115200 << int(QSerialPort::Data8)
                                  << int(QSerialPort::NoParity) << int(QSerialPort::OneStop)
                                  << int(QSerialPort::NoFlowControl) << 1000;
    }
    // Rows other than the emulator write their text to a fresh prog.ini in a temporary directory,
    // and TProg reads the port settings from that file.
    void settingsFromADescription()
    {
        QFETCH(QString, ini);
        QString file;
        QTemporaryDir dir;
        if (ini == QLatin1String("@emulator")) {
            file = QStringLiteral(VELKOR_SOURCE_DIR "/runtime/progs/emulator.ini");
        } else {
            file = dir.filePath(QStringLiteral("prog.ini"));
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(ini.toUtf8());
        }
        const TProg prog(file);
        TSerialPort p;
        // Start away from every expected value.
        p.setDataBits(quint8(0));
        p.setParity(QSerialPort::OddParity);
        p.setStopBits(QSerialPort::OneAndHalfStop);
        p.setFlowControl(QSerialPort::SoftwareControl);
        QVERIFY(p.applyPortSettings(prog.portSettings()));
        QTEST(p.baudRate(), "baud");
        QTEST(int(p.dataBits()), "dataBits");
        QTEST(int(p.parity()), "parity");
        QTEST(int(p.stopBits()), "stopBits");
        QTEST(int(p.flowControl()), "flow");
        QTEST(p.timeout(), "timeout");
    }

    // Data bits 9, stop bits 0 and an unknown parity name make applyPortSettings fail, and the
    // fields keep their defaults.
    void badCountsInADescriptionChangeNothing()
    {
        TPortSettings s;
        s.dataBits = 9;
        s.stopBits = 0;
        s.parity = QStringLiteral("Weird");
        TSerialPort p;
        QVERIFY(!p.applyPortSettings(s));
        QCOMPARE(p.dataBits(), QSerialPort::Data8);
        QCOMPARE(p.stopBits(), QSerialPort::OneStop);
        QCOMPARE(p.parity(), QSerialPort::NoParity);
    }

    // The list order is the order of the indexes the setters above accept.
    void optionLists()
    {
        QCOMPARE(TSerialPort::baudRateList().join(' '),
                 QStringLiteral("110 300 600 1200 2400 4800 9600 14400 19200 38400 56000 57600 "
                                "115200 230400 460800 921600"));
        QCOMPARE(TSerialPort::dataBitsList().join(' '), QStringLiteral("5 6 7 8"));
        QCOMPARE(TSerialPort::parityList().join(' '), QStringLiteral("None Odd Even Mark Space"));
        QCOMPARE(TSerialPort::stopBitsList().join(' '), QStringLiteral("1 1.5 2"));
        QCOMPARE(TSerialPort::flowControlList().join(' '),
                 QStringLiteral("None Hardware Software Custom"));
    }

    // An entry is the port name followed by manufacturer and description in brackets. The bracket
    // appears only when there is a description; a manufacturer alone is left out.
    void portEntries_data()
    {
        QTest::addColumn<QString>("manufacturer");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("entry");
        QTest::newRow("both") << "FTDI" << "USB Serial" << "ttyUSB0 (FTDI USB Serial)";
        QTest::newRow("description only") << "" << "USB Serial" << "ttyUSB0 (USB Serial)";
        QTest::newRow("manufacturer only") << "FTDI" << "" << "ttyUSB0";
        QTest::newRow("neither") << "" << "" << "ttyUSB0";
    }
    void portEntries()
    {
        QFETCH(QString, manufacturer);
        QFETCH(QString, description);
        QFETCH(QString, entry);
        // portNameOf must give back the bare name from every entry form.
        QCOMPARE(TSerialPort::portEntry(QStringLiteral("ttyUSB0"), manufacturer, description), entry);
        QCOMPARE(TSerialPort::portNameOf(entry), QStringLiteral("ttyUSB0"));
    }

    void portNameOfOddEntries()
    {
        // An entry that starts with a bracket is returned whole. Otherwise the name ends before
        // the first bracket, even when brackets are nested, and a null text stays null.
        QCOMPARE(TSerialPort::portNameOf(QStringLiteral("(odd)")), QStringLiteral("(odd)"));
        QCOMPARE(TSerialPort::portNameOf(QStringLiteral("COM3 (a (b))")), QStringLiteral("COM3"));
        QCOMPARE(TSerialPort::portNameOf(QString()), QString());
    }

    // TSerialPort's entries match Qt's port list in count and order, and each entry reduces to the
    // matching port name.
    void availablePortsNameRealPorts()
    {
        QStringList names;
        for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
            names.append(info.portName());
        const QStringList entries = TSerialPort::availablePorts();
        QCOMPARE(entries.size(), names.size());
        for (int i = 0; i < entries.size(); ++i)
            QCOMPARE(TSerialPort::portNameOf(entries.at(i)), names.at(i));
    }

private:
    // Recreated in init and released in cleanup, port first.
    std::unique_ptr<FakeProgrammer> fake;
    std::unique_ptr<TSerialPort> port;
};

// The tests need an event loop but no GUI, so a core application is enough.
QTEST_GUILESS_MAIN(TestSerialPort)
#include "test_serial_port.moc"
