// Runs of the programmer commands against the fake programmer, the way the
// main window runs them: every request byte for byte, the programmer's state
// after the run, the same bytes after the project went through its file,
// the failures that end a run, and automatic detection with its routes
// (jump, start, no route, a lost target, a refused set-up, a silent chip),
// and where the check before a run takes each steering command to lead
// beside where runs go.

#include "core/TAppData.h"
#include "core/TCmdCode.h"
#include "core/TLang.h"
#include "core/TProgName.h"
#include "core/TProgType.h"
#include "core/consts.h"
#include "data/TCtrlProject.h"
#include "data/TDataCmd.h"
#include "data/TDataPrj.h"
#include "devices/TDevProg.h"
#include "devices/TDevProgExec.h"
#include "devices/TDevTools.h"
#include "devices/IDevice.h"
#include "devices/check_messages.h"
#include "devices/field_labels.h"
#include "gui/main/startup.h"
#include "link/TExec.h"
#include "link/TSerialPort.h"
#include "link/run_check.h"
#include "support/ExecHarness.h"
#include "support/FakeProgrammer.h"
#include "support/Refusals.h"
#include "support/Spi25Chip.h"
#include "support/TTestFamily.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Name of the programmer every set_prog command picks; init binds it to the fake programmer's
// port, so each addSetProg opens the link to the fake.
const QString BOX = QStringLiteral("Box");
// Identification the default chip answers with; flash.lst maps it to W25Q32, and routes name it by
// its hex text "EF4016".
const QByteArray FLASH_ID = QByteArray::fromHex("EF4016");

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// Frames as hex texts, so that a mismatch shows the bytes.
QStringList hexList(const QVector<QByteArray> &frames)
{
    // The order of the frames is kept, so comparing two lists also checks the order in which the
    // requests arrived.
    QStringList list;
    for (const QByteArray &f : frames)
        list << QString::fromLatin1(f.toHex());
    return list;
}

// Text number n of the language file loaded in initTestCase, so expectations follow the shipped
// English texts and not literals in the test.
QString msg(int n)
{
    return lang.text(n);
}

// Truncates an existing file, so a test can rewrite wide.ini or gen.ini on every data row; false
// on a failed open or a short write, and callers wrap it in QVERIFY.
bool writeText(const QString &path, const QString &text)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // Byte counts of the UTF-8 form are compared, not character counts, since write returns bytes.
    return f.write(text.toUtf8()) == text.toUtf8().size();
}

} // namespace

// Each test gets a fresh fake programmer, receiver and project from init, runs a configuration and
// compares what the fake recorded with what the receiver heard; the global dataPrj, appData and
// lang are shared by all tests, so every test that changes a setting in appData must rely on init
// to set it again.
class TestProgRuns : public QObject
{
    Q_OBJECT

    std::unique_ptr<FakeProgrammer> fake;
    // Collects the events and statuses a run emits; restart replaces it so that a second run is
    // judged on its own events only.
    std::unique_ptr<Receiver> rx;
    // Kept beside the fake so tests can read the set-ups it received or change its answers;
    // changes made while the programmer's thread may read it go through fake->locked.
    std::shared_ptr<JedecChip> chip;
    // Holds the generated programmer descriptions, device files, lists and project files for the
    // whole case; it is removed when the test object is destroyed.
    QTemporaryDir dir;

    // Builds a command record in configuration cfg with REC_STATUS 1 and the given code, and
    // returns the id dataPrj assigns.
    int addCmd(int cfg, const char *code, const TData &values = TData())
    {
        TData data{{REC_ID_CFG, cfg}, {REC_STATUS, 1}, {REC_CMD, QString::fromLatin1(code)}};
        // Commands the tools group knows get their default parameters first; the caller's values
        // are inserted after, so they override the defaults key by key, and in the other order the
        // defaults would replace them.
        if (TDevTools::hasCommand(data.value(REC_CMD).toString()))
            TDevTools(GROUP_TOOLS, TData()).initCmdParam(data);
        for (auto it = values.begin(); it != values.end(); ++it)
            data.insert(it.key(), it.value());
        return dataPrj.addCmd(data);
    }

    // Every configuration that sends requests starts with this command, since a run opens the link
    // only through a programmer choice.
    int addSetProg(int cfg) { return addCmd(cfg, CMD_SET_PROG, {{SET_PROG_PROG, BOX}}); }

    // The flags are stored as the numbers 0 and 1 here; detectionFlagsKeptAsTexts covers the texts
    // the form leaves behind.
    int addAuto(int cfg, const QString &family, const QString &route, int execute, int stop)
    {
        return addCmd(cfg, CMD_AUTO_DETECT, {{AUTO_NAME, family}, {AUTO_ROUTE, route},
                                             {AUTO_EXECUTE, execute}, {AUTO_STOP, stop}});
    }

    // Validates the whole project first, since a run follows the validity each command holds, then
    // starts the run and waits up to 20 s for its thread; a QVERIFY failing in here returns only
    // from this helper, but QtTest still marks the test failed.
    void run(int cfg, bool ok)
    {
        dataPrj.validateAll();
        QPointer<QThread> thread = startExec(cfg, rx.get());
        QVERIFY(TExec::waitForThread(thread, 20000));
        // Polls the event loop, because the receiver hears the thread's signals queued; exactly
        // one destruction, for cfg, must arrive.
        QTRY_COMPARE(rx->destroyed, QVector<int>({cfg}));
        QCOMPARE(rx->statuses, (QVector<QPair<int, bool>>{{cfg, ok}}));
        // The last event decides: a run ends with EXEC_SUCCESS when ok and with EXEC_FAILED
        // otherwise.
        QCOMPARE(rx->events.last().code, ok ? EXEC_SUCCESS : EXEC_FAILED);
    }

    // Text of the first EXEC_FAILED event, or an empty string when the run had none, since
    // value(0) default-constructs the event.
    QString failure() const { return rx->ofKind(EXEC_FAILED).value(0).text; }

    // Rebuilds each request as one frame, its code byte followed by its payload, in the order the
    // fake received them.
    QVector<QByteArray> wire() const
    {
        QVector<QByteArray> frames;
        for (const FakeProgrammer::Request &r : fake->requests())
            frames << QByteArray(1, char(r.code)) + r.payload;
        return frames;
    }

    // The log lines of detection; the tests compare them as a whole list, so an extra line fails
    // as well as a missing one.
    QStringList textNext() const { return rx->texts(EXEC_TEXT_NEXT); }

    // Keeps the fake, chip and project but empties the request log and the receiver, so a second
    // run in one test is compared alone.
    void restart()
    {
        rx.reset(new Receiver);
        fake->clearRequests();
    }

private slots:
    void initTestCase()
    {
        registerMetaTypes();
        lang.load(QStringLiteral(VELKOR_SOURCE_DIR "/runtime/language/eng.lng"));
        QVERIFY(!lang.text(TDevProgExec::MSG_BEYOND_FIELD).contains(QLatin1String("?????")));
        QVERIFY(dir.isValid());
        // Registers the test family that the device files below name in gui_type.
        TTestFamily::registerGroup();

        // The emulated programmer with a socket of four pins.
        QFile emulator(QStringLiteral(VELKOR_SOURCE_DIR "/runtime/progs/emulator.ini"));
        QVERIFY(emulator.open(QIODevice::ReadOnly));
        QString box = QString::fromUtf8(emulator.readAll());
        // Each pin line is removed only when written exactly as here, newline included, leaving
        // Box4 with pins 1 to 4.
        for (const char *pin : {"Pin05=1|P5\n", "Pin06=1|P6\n", "Pin07=1|P7\n", "Pin08=1|P8\n"})
            box.remove(QLatin1String(pin));
        QVERIFY(writeText(dir.filePath(QStringLiteral("box4.ini")), box));
        // Programmer types are looked up in dir from now on, so Box4 resolves to the box4.ini just
        // written.
        appData.setFolder(&TAppData::pathProgs, dir.path());
        TProgType types;
        types.add(QStringLiteral("Box4"), QStringLiteral("box4.ini"));
        // Replaces the whole list of types; valuesBeyondTheirFieldAreNeverSent and
        // generatorLimitsHoldOnTheWire add theirs to a copy of it later.
        appData.progType.replace(types);

        // Devices: a flash family that reads its identification, an EEPROM
        // family that has none to read, one whose identification fails and
        // a chip without a set-up record.
        appData.setFolder(&TAppData::pathDevices, dir.path());
        // Each line names a family, its device file and its list of identifications; Flash, Eeprom
        // and Broken are the names addAuto uses.
        QVERIFY(writeText(dir.filePath(QStringLiteral("auto.lst")),
                          "Flash=flash.dev|flash.lst\nEeprom=eeprom.dev|eeprom.lst\nBroken=broken.dev|broken.lst\n"));
        // The set-up 0C0102 is the payload that follows 84 in the detection frames and the one
        // chip->setups records.
        QVERIFY(writeText(dir.filePath(QStringLiteral("flash.dev")),
                          "gui_type=s|TestFamily\nident=s|spi\nsetup=s|0C0102\n"));
        QVERIFY(writeText(dir.filePath(QStringLiteral("eeprom.dev")),
                          "gui_type=s|TestFamily\nident=s|none\nsetup=s|0B\n"));
        QVERIFY(writeText(dir.filePath(QStringLiteral("broken.dev")),
                          "gui_type=s|TestFamily\nident=s|fail\n"));
        // Used by set_device; with no set-up record its request is the bare 84.
        QVERIFY(writeText(dir.filePath(QStringLiteral("plain.dev")), "gui_type=s|TestFamily\n"));
        // Two entries, so a route can name the chip in the socket (EF4016) or another one
        // (C22016).
        QVERIFY(writeText(dir.filePath(QStringLiteral("flash.lst")), "EF4016=W25Q32\nC22016=MX25L32\n"));
        // The empty key matches a chip identified without a request, which gives the log id "24C02
        // ()" and lets routes written "=id" apply.
        QVERIFY(writeText(dir.filePath(QStringLiteral("eeprom.lst")), "=24C02\n"));
    }

    // Runs before every test; the devices folder is set again because detectionWithTheFlashFamily
    // points it at the shipped devices.
    void init()
    {
        appData.setFolder(&TAppData::pathDevices, dir.path());
        fake.reset(new FakeProgrammer);
        // A fake that cannot start would make every run fail for another reason, so the test stops
        // here with its error.
        QVERIFY2(fake->start(), qPrintable(fake->errorString()));
        chip = std::make_shared<JedecChip>(FLASH_ID);
        fake->setChip(chip);
        TProgName names;
        // Set again for every test, since some tests bind BOX to the Wide or Gen type.
        names.add(true, BOX, fake->portName(), QStringLiteral("Box4"));
        appData.progName.replace(names);
        rx.reset(new Receiver);
        dataPrj.clear();
        // The project needs a file and work path inside dir so that saving and relative paths stay
        // within the temporary folder.
        dataPrj.fromHash({{INFO_PRJ_FILE, dir.filePath(QStringLiteral("test.prj"))},
                          {PRJ_WORK_PATH, dir.path()}});
    }

    void cleanup()
    {
        // The project is cleared before the fake goes, so no command still refers to it; the chip
        // is released last, after the fake that shares it.
        dataPrj.clear();
        rx.reset();
        fake.reset();
        chip.reset();
    }

    // Every command's request byte for byte, the programmer's state after
    // the run, and the same bytes once the project went through its file
    // (where every value becomes a text).
    void commandsOnTheWire()
    {
        // Thirteen commands in one configuration: set_prog opens the link, and the other commands
        // each send one request, in order.
        const int cfg = dataPrj.addCfg(QStringLiteral("supply"), QString());
        addSetProg(cfg);
        addCmd(cfg, CMD_SET_DEVICE, {{SET_DEVICE_DEVICE, QStringLiteral("Plain")},
                                     {SET_DEVICE_FILE, QStringLiteral("plain.dev")}});
        addCmd(cfg, CMD_SET_VICC, {{SUPPLY_VCC, 3.3}, {SUPPLY_ICC, 50.0}, {SUPPLY_OCP, true}});
        addCmd(cfg, CMD_SET_VIPP, {{SUPPLY_VPP, 12.0}, {SUPPLY_IPP, 2.5}, {SUPPLY_OCP, false}});
        addCmd(cfg, CMD_GENERATOR, {{GEN_FREQ, 100000}, {GEN_DUTY, 50}});
        // Three resets with different signs and sizes; the state keeps only the last, -10.
        addCmd(cfg, CMD_RESET, {{RESET_DURATION, -400}});
        addCmd(cfg, CMD_RESET, {{RESET_DURATION, 10}});
        addCmd(cfg, CMD_RESET, {{RESET_DURATION, -10}});
        addCmd(cfg, CMD_SET_VCC, {{SUPPLY_VCC, 3.3}});
        addCmd(cfg, CMD_SET_VPP, {{SUPPLY_VPP, 12.5}});
        addCmd(cfg, CMD_SET_VICC, {{SUPPLY_VCC, 5.0}, {SUPPLY_ICC, 1.001}, {SUPPLY_OCP, false}});
        addCmd(cfg, CMD_SET_IO, {{SET_IO_STATE, QStringLiteral("HL")}});
        addCmd(cfg, CMD_GENERATOR, {{GEN_FREQ, 8000000}, {GEN_DUTY, 1}});

        // set_prog accounts for 80, 81 and 8301, the end of a successful run for 85 and 8300;
        // fromHex skips the space inside the seventh frame, so it has no effect on the bytes.
        const QVector<QByteArray> expected{
            hex("80"), hex("81"), hex("8301"),
            hex("84"),
            hex("8B2150C3000001"), hex("8C78C40900"), hex("87A08601 00F401"),
            hex("8670FE"), hex("860A00"), hex("86F6FF"),
            hex("8921"), hex("8A7D"),
            hex("8B32E803000000"),
            hex("88000005040000"),
            hex("8700127A000A00"),
            hex("85"), hex("8300")};

        run(cfg, true);
        QCOMPARE(hexList(wire()), hexList(expected));
        const FakeProgrammer::State state = fake->state();
        // A run that ended well leaves status 0; failuresEndTheRun shows 2 after an error reply.
        QCOMPARE(state.status, 0);
        QCOMPARE(state.resetPulse, qint16(-10));
        // The last supply command wins: 5.0 V is held as 50, 1.001 mA as 1000 and the earlier 2.5
        // mA of set_vipp as 2500.
        QCOMPARE(state.vcc, quint8(50));
        QCOMPARE(state.icc, quint32(1000));
        QCOMPARE(state.ipp, quint16(2500));
        QVERIFY(!state.iccProtect);
        QCOMPARE(state.frequency, quint32(8000000));
        // The duty of 1 % from the last generator command is held as 10, beside its 8000000 Hz.
        QCOMPARE(state.duty, quint16(10));
        // The summaries the log shows, with a point for the decimals.
        QStringList summaries;
        for (const Receiver::Event &e : rx->ofKind(EXEC_CMD))
            summaries << e.text2;
        // Index 0 is set_prog, so positions 1 to 5 run from set_device to the first reset.
        QCOMPARE(summaries.mid(1, 5), (QStringList{QStringLiteral("Plain"), QStringLiteral("3.3 V, 50.000 mA, OCP"),
                                                   QStringLiteral("12.0 V, 2.500 mA"),
                                                   QStringLiteral("100 KHz, 50 %"), QStringLiteral("-400 ms")}));
        // set_io gave two states for a socket of four pins; the summary pads the rest with dashes.
        QCOMPARE(summaries.at(11), QStringLiteral("HL--"));

        // Saved and loaded again: the same bytes from the texts.
        TCtrlProject ctrl;
        const QString file = dir.filePath(QStringLiteral("wire.prj"));
        QVERIFY2(ctrl.save(file, &dataPrj), qPrintable(ctrl.lastError()));
        dataPrj.clear();
        QCOMPARE(ctrl.load(file, &dataPrj), 0);
        // The loaded configuration may get another id, so it is taken from the first position.
        const int reloaded = dataPrj.cfgIdAt(0);
        // Position 2 is the first set_vicc; its voltage coming back as a QString proves the second
        // run parses texts, not numbers.
        QCOMPARE(dataPrj.cmdsOfCfg(reloaded).at(2)->toHash().value(SUPPLY_VCC).userType(),
                 int(QMetaType::QString));
        // The same fake is kept so that its second request log holds only the reloaded run.
        restart();
        run(reloaded, true);
        QCOMPARE(hexList(wire()), hexList(expected));
    }

    // What ends a run: an error reply (its text), silence (nothing sent
    // after it).
    void failuresEndTheRun_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("message");
        QTest::addColumn<QVector<QByteArray>>("frames");
        // An error reply with code 4 to the set_vcc request (code 0x89, frame 8921) still lets the
        // run send 85 and then 8302 in place of 8300.
        QTest::newRow("error reply 4") << "error" << 410
                                       << QVector<QByteArray>{hex("80"), hex("81"), hex("8301"), hex("8921"),
                                                              hex("85"), hex("8302")};
        // Silence on the same request: no frame follows 8921, so the run sends neither the end
        // frames nor set_vpp.
        QTest::newRow("silence") << "silence" << 389
                                 << QVector<QByteArray>{hex("80"), hex("81"), hex("8301"), hex("8921")};
    }
    void failuresEndTheRun()
    {
        QFETCH(QString, fault);
        QFETCH(int, message);
        QFETCH(QVector<QByteArray>, frames);
        const int cfg = dataPrj.addCfg(QStringLiteral("c"), QString());
        addSetProg(cfg);
        addCmd(cfg, CMD_SET_VCC, {{SUPPLY_VCC, 3.3}});
        addCmd(cfg, CMD_SET_VPP, {{SUPPLY_VPP, 5}});
        if (fault == QLatin1String("error"))
            fake->addFault(FakeFault::errorReply(4).onCode(0x89));
        if (fault == QLatin1String("silence"))
            fake->addFault(FakeFault::silence().onCode(0x89));
        run(cfg, false);
        QCOMPARE(failure(), msg(message));
        QCOMPARE(hexList(wire()), hexList(frames));
        // The error reply leaves the programmer at status 2, not the 0 of a good run.
        if (fault == QLatin1String("error"))
            QCOMPARE(fake->state().status, 2);
    }

    // Every command on a port that no programmer choice opened: message
    // 392 and nothing sent.
    void closedPortSendsNothing()
    {
        const int cfg = dataPrj.addCfg(QStringLiteral("c"), QString());
        addSetProg(cfg);
        // Detection and set_device are checked here too, not only the supply commands.
        addAuto(cfg, QStringLiteral("Flash"), QString(), 0, 0);
        addCmd(cfg, CMD_SET_DEVICE, {{SET_DEVICE_DEVICE, QStringLiteral("Plain")},
                                     {SET_DEVICE_FILE, QStringLiteral("plain.dev")}});
        // One set of values serves every command; each takes the keys it needs from it.
        const TData values{{SUPPLY_VCC, 3.3}, {SUPPLY_VPP, 5.0}, {SUPPLY_ICC, 10.0}, {SUPPLY_IPP, 1.0},
                           {RESET_DURATION, 100}, {GEN_FREQ, 1000}, {GEN_DUTY, 50}};
        for (const char *code : {CMD_RESET, CMD_GENERATOR, CMD_SET_IO, CMD_SET_VCC, CMD_SET_VPP, CMD_SET_VICC,
                                 CMD_SET_VIPP})
            addCmd(cfg, code, values);
        dataPrj.validateAll();
        // The first command, set_prog, is skipped: the others are executed one by one on a port
        // that was never opened.
        for (TDataCmd *cmd : dataPrj.cmdsOfCfg(cfg).mid(1)) {
            TSerialPort port;
            TDevProgExec exec(cmd->toHash());
            bool stop = false;
            int cfgId = cfg, last = cmd->id();
            // The command's code names the failing row in the message.
            QVERIFY2(!exec.execute(&port, &stop, &cfgId, &last), qPrintable(cmd->cmd()));
            QCOMPARE(exec.errorText(), msg(392));
        }
        // No request may reach the fake within 100 ms after all of them.
        QVERIFY(!fake->waitForRequests(1, 100));
    }

    // Values that do not fit their field: the group marks them invalid and
    // the executor, called on its own, refuses them without a request.
    void valuesBeyondTheirFieldAreNeverSent_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        // Worked limits from the state fields: volts are held in tenths in a byte, so 25.6 gives
        // 256; Ipp 65.536 mA gives 65536 in 16 bits; durations leave the signed 16-bit range at
        // 32768 and -32769; duty 6554 % gives 65540; frequency 2^32 passes 32 bits.
        QTest::newRow("negative voltage") << CMD_SET_VPP << SUPPLY_VPP << QVariant(-1.0);
        QTest::newRow("voltage 25.6") << CMD_SET_VCC << SUPPLY_VCC << QVariant(QStringLiteral("25.6"));
        QTest::newRow("voltage inf") << CMD_SET_VCC << SUPPLY_VCC << QVariant(QStringLiteral("inf"));
        QTest::newRow("voltage nan") << CMD_SET_VICC << SUPPLY_VCC << QVariant(QStringLiteral("nan"));
        QTest::newRow("voltage no number") << CMD_SET_VCC << SUPPLY_VCC << QVariant(QStringLiteral("abc"));
        QTest::newRow("negative current") << CMD_SET_VICC << SUPPLY_ICC << QVariant(-0.5);
        QTest::newRow("ipp 65.536") << CMD_SET_VIPP << SUPPLY_IPP << QVariant(65.536);
        QTest::newRow("icc 1e300") << CMD_SET_VICC << SUPPLY_ICC << QVariant(QStringLiteral("1e300"));
        QTest::newRow("duration 32768") << CMD_RESET << RESET_DURATION << QVariant(32768);
        QTest::newRow("duration -32769") << CMD_RESET << RESET_DURATION << QVariant(-32769);
        QTest::newRow("duration int min") << CMD_RESET << RESET_DURATION
                                          << QVariant(QStringLiteral("-2147483648"));
        QTest::newRow("duration 1e300") << CMD_RESET << RESET_DURATION << QVariant(1e300);
        QTest::newRow("duty 6554") << CMD_GENERATOR << GEN_DUTY << QVariant(6554);
        QTest::newRow("negative freq") << CMD_GENERATOR << GEN_FREQ << QVariant(QStringLiteral("-1"));
        QTest::newRow("freq 2^32") << CMD_GENERATOR << GEN_FREQ << QVariant(qint64(4294967296LL));
    }
    void valuesBeyondTheirFieldAreNeverSent()
    {
        QFETCH(QString, code);
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        // A description whose limits would let every one of them pass.
        const QString wide = dir.filePath(QStringLiteral("wide.ini"));
        // Every limit is far wider than the fields, so only the field width can turn the values
        // away.
        QVERIFY(writeText(wide, "[Vcc]\nMIN=-1000\nMAX=1e9\n[Vpp]\nMIN=-1000\nMAX=1e9\n[Icc]\nMIN=-1000\n"
                                "MAX=1e300\n[Ipp]\nMIN=-1000\nMAX=1e9\n[Reset]\nMIN=1\nMAX=2147483647\n"
                                "[Generator]\nFQ_MIN=-2147483648\nFQ_MAX=2147483647\nDT_SHOW=1\n"
                                "DT_MIN=-2147483648\nDT_MAX=2147483647\n"
                                "[Commands]\nset_vcc=1\nset_vpp=1\nset_vicc=1\nset_vipp=1\nreset=1\n"
                                "generator=1\n"));
        // A copy is extended, so Box4 stays known beside Wide.
        TProgType types = appData.progType;
        types.add(QStringLiteral("Wide"), QStringLiteral("wide.ini"));
        appData.progType.replace(types);
        TProgName names;
        names.add(true, BOX, fake->portName(), QStringLiteral("Wide"));
        appData.progName.replace(names);

        const int cfg = dataPrj.addCfg(QStringLiteral("c"), QString());
        addSetProg(cfg);
        TData values{{SUPPLY_VCC, 3.3}, {SUPPLY_VPP, 5.0}, {SUPPLY_ICC, 10.0}, {SUPPLY_IPP, 1.0},
                     {SUPPLY_OCP, 1}, {RESET_DURATION, 100}, {GEN_FREQ, 1000}, {GEN_DUTY, 50}};
        // The code comes in as a QString from the data row and is passed as Latin-1 bytes.
        const int id = addCmd(cfg, code.toLatin1().constData(), values);
        dataPrj.validateAll();
        TDevProg group(GROUP_PROG, TData());
        // The unchanged values must pass first, so the refusal below comes from the one value the
        // row changes.
        QVERIFY(group.checkCmdParam(dataPrj.cmdById(id)->toHash()));   // the sane values pass
        // insert replaces the sane value under the same key, and setCmdParam stores the whole set
        // again.
        values.insert(key, value);
        dataPrj.setCmdParam(id, values);
        TData record = dataPrj.cmdById(id)->toHash();
        QVERIFY(!group.checkCmdParam(record));

        TSerialPort port;
        // The port is opened on the fake directly, since no set_prog runs here; the refusal must
        // come before anything is sent on it.
        QVERIFY(port.openPort(fake->portName(), QIODevice::ReadWrite));
        TDevProgExec exec(record);
        bool stop = false;
        int cfgId = cfg, last = id;
        QVERIFY(!exec.execute(&port, &stop, &cfgId, &last));
        // The message names the field's key and the value as the row gave it, text or number.
        QCOMPARE(exec.errorText(), msg(TDevProgExec::MSG_BEYOND_FIELD).arg(key, value.toString()));
        QVERIFY(!fake->waitForRequests(1, 100));
    }

    // The generator's frequency and duty stay within the programmer's
    // limits, the duty also where it is not offered to the user: the check
    // marks anything else invalid and the executor refuses it unsent.
    void generatorLimitsHoldOnTheWire_data()
    {
        QTest::addColumn<bool>("shown");
        QTest::addColumn<int>("freq");
        QTest::addColumn<int>("duty");
        QTest::addColumn<QString>("error");     // empty: sent
        QTest::addColumn<QByteArray>("payload");
        // The message takes the field, its value and then the lower and upper limit, in that
        // order.
        const QString out = msg(TDevProgExec::MSG_OUT_OF_RANGE);
        // With DT_SHOW 0 the duty is still bound to DT_MIN and DT_MAX, 1 to 99.
        QTest::newRow("hidden duty 100") << false << 1000 << 100 << out.arg("duty", "100").arg(1).arg(99) << QByteArray();
        QTest::newRow("hidden duty 0") << false << 1000 << 0 << out.arg("duty", "0").arg(1).arg(99) << QByteArray();
        // 99 is the upper limit itself and is sent.
        QTest::newRow("hidden duty 99") << false << 1000 << 99 << QString() << hex("e8030000de03");
        QTest::newRow("shown duty 100") << true << 1000 << 100 << out.arg("duty", "100").arg(1).arg(99) << QByteArray();
        // Both upper limits at once, 8000000 Hz and the lowest duty of 1, are sent.
        QTest::newRow("shown duty 1") << true << 8000000 << 1 << QString() << hex("00127a000a00");
        QTest::newRow("frequency above") << true << 8000001 << 50
                                         << out.arg("freq", "8000001").arg(1).arg(8000000) << QByteArray();
        // Zero is below FQ_MIN 1 even while the duty is hidden.
        QTest::newRow("frequency 0") << false << 0 << 50 << out.arg("freq", "0").arg(1).arg(8000000) << QByteArray();
    }

    void generatorLimitsHoldOnTheWire()
    {
        QFETCH(bool, shown);
        QFETCH(int, freq);
        QFETCH(int, duty);
        QFETCH(QString, error);
        QFETCH(QByteArray, payload);
        const QString ini = dir.filePath(QStringLiteral("gen.ini"));
        // Only the generator is described, with DT_SHOW taken from the row.
        QVERIFY(writeText(ini, QStringLiteral("[Generator]\nFQ_MIN=1\nFQ_MAX=8000000\nFQ_DEF=1000\nDT_SHOW=%1\n"
                                              "DT_MIN=1\nDT_MAX=99\nDT_DEF=50\n[Commands]\ngenerator=1\n")
                                   .arg(shown ? 1 : 0)));
        TProgType types = appData.progType;
        types.add(QStringLiteral("Gen"), QStringLiteral("gen.ini"));
        appData.progType.replace(types);
        TProgName names;
        names.add(true, BOX, fake->portName(), QStringLiteral("Gen"));
        appData.progName.replace(names);

        const int cfg = dataPrj.addCfg(QStringLiteral("g"), QString());
        addSetProg(cfg);
        const int id = addCmd(cfg, CMD_GENERATOR, {{GEN_FREQ, freq}, {GEN_DUTY, duty}});
        dataPrj.validateAll();
        // The check before the run and the executor must agree: the command is valid exactly when
        // the row expects no error.
        QCOMPARE(dataPrj.cmdById(id)->validParam(), error.isEmpty());

        TSerialPort port;
        QVERIFY(port.openPort(fake->portName(), QIODevice::ReadWrite));
        TDevProgExec exec(dataPrj.cmdById(id)->toHash());
        bool stop = false;
        int cfgId = cfg, last = id;
        // execute returns true exactly when the row expects no error, and its error text is then
        // empty.
        QCOMPARE(exec.execute(&port, &stop, &cfgId, &last), error.isEmpty());
        QCOMPARE(exec.errorText(), error);
        if (error.isEmpty()) {
            QCOMPARE(fake->requestCount(), 1);
            // Only the payload is compared; the request code is left to the other tests.
            QCOMPARE(fake->requests().at(0).payload.toHex(), payload.toHex());
        } else {
            QVERIFY(!fake->waitForRequests(1, 100));
        }
    }

    // Detection routed to another configuration: the run jumps there, or
    // asks the window to start it; the link is closed either way and the
    // configuration routed to opens it again.
    void detectionFollowsItsRoute_data()
    {
        QTest::addColumn<int>("execute");
        QTest::newRow("jump") << 0;
        QTest::newRow("execute") << 1;
    }
    void detectionFollowsItsRoute()
    {
        QFETCH(int, execute);
        // Configuration a detects and b is the target; b's name appears in the logs and in the
        // start message.
        const int a = dataPrj.addCfg(QStringLiteral("detect"), QString());
        const int b = dataPrj.addCfg(QStringLiteral("W25 flash"), QString());
        addSetProg(a);
        // The chip answers EF4016, so the route leads to b; the C22016 entry leads back to a and
        // is never taken.
        addAuto(a, QStringLiteral("Flash"), QStringLiteral("C22016=%1|EF4016=%2").arg(a).arg(b), execute, 1);
        addCmd(a, CMD_SET_VPP, {{SUPPLY_VPP, 5}});
        addSetProg(b);
        addCmd(b, CMD_SET_VCC, {{SUPPLY_VCC, 3.3}});

        const QString detected = msg(401).arg(QStringLiteral("W25Q32 (EF4016)"));
        // set_prog's three frames, the set-up from flash.dev and one identification request make
        // up detection.
        const QVector<QByteArray> detection{hex("80"), hex("81"), hex("8301"), hex("840C0102"), hex("0303009F")};
        if (execute == 0) {
            run(a, true);
            // After the jump b's set_prog opens the link again, its set_vcc follows, and a's
            // set_vpp is never sent.
            const QVector<QByteArray> target{hex("80"), hex("81"), hex("8301"), hex("8921"), hex("85"), hex("8300")};
            QCOMPARE(hexList(wire()), hexList(detection + target));
            QCOMPARE(textNext(), QStringList{detected});
            QCOMPARE(rx->ofKind(EXEC_WORK).size(), 1);
            QCOMPARE(rx->ofKind(EXEC_WORK).first().text,
                     QStringLiteral("\n--> %1 \"W25 flash\"").arg(msg(394)));
            // A jump runs in the same thread, so the window is never asked to start anything.
            QVERIFY(rx->executes.isEmpty());
        } else {
            // The window hears of the start before the run goes on, on a
            // closed link: the next command fails and nothing more is sent.
            run(a, false);
            // Only b is asked to start, once.
            QCOMPARE(rx->executes, QVector<int>({b}));
            QCOMPARE(hexList(wire()), hexList(detection));
            QCOMPARE(textNext(), (QStringList{detected, msg(403).arg(QStringLiteral("W25 flash"))}));
            QCOMPARE(failure(), msg(392));
        }
        // In both cases the set-up went to the chip exactly once.
        QCOMPARE(chip->setups, QVector<QByteArray>{hex("0C0102")});
    }

    // A family chosen again keeps the flags as the texts "true" and "false":
    // they steer the run as 1 and 0 do (stop on a chip without a route,
    // start the configuration routed to).
    void detectionFlagsKeptAsTexts_data()
    {
        QTest::addColumn<bool>("execute");
        QTest::newRow("stop without a route") << false;
        QTest::newRow("execute the route") << true;
    }
    void detectionFlagsKeptAsTexts()
    {
        QFETCH(bool, execute);
        const int a = dataPrj.addCfg(QStringLiteral("detect"), QString());
        const int b = dataPrj.addCfg(QStringLiteral("W25 flash"), QString());
        addSetProg(a);
        // Broken is chosen first, with numbers for the flags; choosing Flash below is what turns
        // them into texts.
        const int detect = addAuto(a, QStringLiteral("Broken"), QString(), execute ? 1 : 0, 1);
        addCmd(a, CMD_SET_VPP, {{SUPPLY_VPP, 5}});
        addSetProg(b);
        dataPrj.validateAll();
        // Only the family is changed, and stop keeps the value 1 given above, now stored as
        // "true".
        dataPrj.setCmdParam(detect, {{REC_ID_CMD, detect}, {AUTO_NAME, QStringLiteral("Flash")}});
        if (execute)
            dataPrj.setCmdParam(detect, {{REC_ID_CMD, detect}, {AUTO_ROUTE, QStringLiteral("EF4016=%1").arg(b)}});
        const TData stored = dataPrj.cmdById(detect)->params();
        // The flags arrive as texts; the test compares their toString forms.
        QCOMPARE(stored.value(AUTO_STOP).toString(), QStringLiteral("true"));
        QCOMPARE(stored.value(AUTO_EXECUTE).toString(), QLatin1String(execute ? "true" : "false"));
        QVERIFY(dataPrj.cmdById(detect)->validParam());
        const TDataCmd *cmd = dataPrj.cmdById(detect);
        QCOMPARE(cmd->handler()->cmdParamText(cmd->toHash(), nullptr),
                 QLatin1String(execute ? "Flash: Execute, Stop" : "Flash: Jamp, Stop"));

        run(a, false);
        if (execute) {
            QCOMPARE(rx->executes, QVector<int>({b}));
            // The start closes the link, so the following set_vpp fails with 392.
            QCOMPARE(failure(), msg(392));
        } else {
            QVERIFY(rx->executes.isEmpty());
            // Without a route the stop flag ends the run with text 402 naming the chip.
            QCOMPARE(failure(), msg(402).arg(QStringLiteral("W25Q32 (EF4016)")));
        }
    }

    // The shipped 25xx family over its own driver: the flash in the socket
    // identifies itself and the run goes on in the configuration routed,
    // unless that configuration holds an invalid command: then nothing of
    // it is sent.
    void detectionWithTheFlashFamily_data()
    {
        QTest::addColumn<double>("vcc");
        QTest::newRow("routed configuration runs") << 3.3;
        QTest::newRow("routed configuration refused") << 33.0;
    }
    void detectionWithTheFlashFamily()
    {
        QFETCH(double, vcc);
        // Only separates the two rows: 3.3 V is a valid supply, 33.0 V is refused.
        const bool valid = vcc < 6;
        appData.setFolder(&TAppData::pathDevices, QStringLiteral(VELKOR_SOURCE_DIR "/runtime/devices"));
        // A chip of 4 << 20, that is 4194304 bytes, answering the same identification as the
        // default chip.
        fake->setChip(std::make_shared<Spi25Chip>(4 << 20, FLASH_ID));
        const int a = dataPrj.addCfg(QStringLiteral("detect"), QString());
        const int b = dataPrj.addCfg(QStringLiteral("W25Q32"), QString());
        addSetProg(a);
        // No family yet: the form's choice below brings the device-level keys.
        const int detect = addAuto(a, QString(), QString(), 0, 1);
        addSetProg(b);
        addCmd(b, CMD_SET_VCC, {{SUPPLY_VCC, vcc}});
        dataPrj.validateAll();
        // Chosen in the form: the family first (its device-level keys
        // come with it), then the route.
        dataPrj.setCmdParam(detect, {{REC_ID_CMD, detect}, {AUTO_NAME, QStringLiteral("25xx SPI flash")}});
        // The route is set after the family, since setting the family again may change the keys it
        // brings.
        dataPrj.setCmdParam(detect, {{REC_ID_CMD, detect}, {AUTO_ROUTE, QStringLiteral("EF4016=%1").arg(b)}});
        run(a, valid);

        // The name comes from the shipped list, not from flash.lst.
        QCOMPARE(textNext(), QStringList{msg(401).arg(QStringLiteral("W25Q32JV (EF4016)"))});
        const QVector<QByteArray> frames = wire();
        // Only the set-up's code is checked; its payload comes from the shipped device file.
        QCOMPARE(frames.at(3).left(1), hex("84"));
        QCOMPARE(frames.at(4), hex("0303009F"));
        QCOMPARE(hexList(frames.mid(5)),
                 valid ? hexList({hex("80"), hex("81"), hex("8301"), hex("8921"), hex("85"), hex("8300")})
                       : QStringList());   // the route closed the link, and nothing reopens it
        if (!valid)
            QVERIFY2(failure().contains(fieldlabel::name(QLatin1String(CMD_SET_VCC), QLatin1String(SUPPLY_VCC))),
                     qPrintable(failure()));
    }

    // No route for the chip, a route to a configuration that is gone, a
    // route value that names no configuration, a set-up the chip refuses,
    // an identification that fails or needs no request, and a silent chip.
    void detectionWithoutARoute_data()
    {
        QTest::addColumn<QString>("family");
        // Rows without %1 keep their route as written, so refused routes name no real
        // configuration.
        QTest::addColumn<QString>("route");      // %1: the configuration routed to
        QTest::addColumn<int>("stop");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("id");         // id text of the log line
        QTest::addColumn<int>("error");          // message of the failure; 0: none
        QTest::addColumn<bool>("routed");

        // Stop ends the run with text 402; skip logs the same text and goes on with a's set_vpp.
        QTest::newRow("no route, stop") << "Flash" << "" << 1 << "" << false << "W25Q32 (EF4016)" << 402 << false;
        QTest::newRow("no route, skip") << "Flash" << "" << 0 << "" << true << "W25Q32 (EF4016)" << 0 << false;
        // A route that leads to no configuration is refused before the run.
        QTest::newRow("target gone") << "Flash" << "EF4016=4711" << 1 << "" << false << "" << checkmsg::REFUSED << false;
        QTest::newRow("no number") << "Flash" << "EF4016=abc" << 0 << "" << false << "" << checkmsg::REFUSED << false;
        QTest::newRow("negative") << "Flash" << "EF4016=-1" << 1 << "" << false << "" << checkmsg::REFUSED << false;
        // The refused set-up with stop ends the run before the identification request; with skip
        // the chip is identified as " ()" and the empty key routes to b.
        QTest::newRow("refused, stop") << "Flash" << "EF4016=%1" << 1 << "refuse" << false << "" << 411 << false;
        QTest::newRow("refused, skip") << "Flash" << "=%1" << 0 << "refuse" << true << " ()" << 0 << true;
        QTest::newRow("silent chip") << "Flash" << "EF4016=%1" << 0 << "silence" << false << "" << 389 << false;
        // Eeprom sends no identification request and still finds 24C02 under the empty key.
        QTest::newRow("no ident request") << "Eeprom" << "=%1" << 1 << "" << true << "24C02 ()" << 0 << true;
        // A failing identification ends the run with 458 on stop; on skip it gives the empty id
        // and the route taken.
        QTest::newRow("ident fails, stop") << "Broken" << "=%1" << 1 << "" << false << "" << 458 << false;
        QTest::newRow("ident fails, skip") << "Broken" << "=%1" << 0 << "" << true << " ()" << 0 << true;
    }
    void detectionWithoutARoute()
    {
        QFETCH(QString, family);
        QFETCH(QString, route);
        QFETCH(int, stop);
        QFETCH(QString, fault);
        QFETCH(bool, ok);
        QFETCH(QString, id);
        QFETCH(int, error);
        QFETCH(bool, routed);
        const int a = dataPrj.addCfg(QStringLiteral("detect"), QString());
        const int b = dataPrj.addCfg(QStringLiteral("target"), QString());
        addSetProg(a);
        // The detection flag to start is always 0 here, so every route is a jump.
        addAuto(a, family, route.contains(QLatin1String("%1")) ? route.arg(b) : route, 0, stop);
        addCmd(a, CMD_SET_VPP, {{SUPPLY_VPP, 5}});
        addSetProg(b);
        addCmd(b, CMD_SET_VCC, {{SUPPLY_VCC, 3.3}});
        if (fault == QLatin1String("refuse"))
            fake->locked([this] { chip->refuseSetup = 5; });   // the programmer's thread reads it
        if (fault == QLatin1String("silence"))
            fake->addFault(FakeFault::silence().onCode(3));

        run(a, ok);
        const QVector<QByteArray> frames = wire();
        // A refused route stops the run before any request, and the failure names the command, its
        // route field and the route text.
        if (error == checkmsg::REFUSED) {
            QCOMPARE(frames, QVector<QByteArray>());
            QCOMPARE(failure(), refusalText(cmdCode.name(QLatin1String(CMD_AUTO_DETECT)), QLatin1String(CMD_AUTO_DETECT),
                                            AUTO_ROUTE, msg(checkmsg::ROUTE_NONE).arg(route)));
            return;
        }
        // set_prog's three frames and the set-up come first in every other row.
        QVERIFY(frames.size() >= 4);
        QCOMPARE(frames.at(3).left(1), hex("84"));
        // Only Flash asks for an identification, and a refused set-up with stop ends the run
        // before it.
        const bool identRequest = family == QLatin1String("Flash") && !(fault == QLatin1String("refuse") && stop);
        if (identRequest)
            QCOMPARE(frames.at(4), hex("0303009F"));
        else
            QVERIFY(frames.size() < 5 || frames.at(4) != hex("0303009F"));
        QStringList expectedLog;
        if (!id.isEmpty())
            expectedLog << msg(401).arg(id);
        // A skipped chip without a route logs a second line with the same id.
        if (ok && !routed)
            expectedLog << msg(402).arg(id);
        QCOMPARE(textNext(), expectedLog);
        // For 402 the text also carries the chip's id.
        if (error > 0)
            QCOMPARE(failure(), error == 402 ? msg(402).arg(id) : msg(error));
        if (routed) {
            // Jumped: the target's programmer choice opened the link again.
            QCOMPARE(rx->ofKind(EXEC_WORK).size(), 1);
            // The target's set_vcc was sent and a's set_vpp was not.
            QVERIFY(frames.contains(hex("8921")));
            QVERIFY(!frames.contains(hex("8A32")));
        } else if (ok) {
            QVERIFY(frames.contains(hex("8A32")));
            // A skip without a route runs a to its end: set_vpp and then the closing 8300.
            QCOMPARE(frames.last(), hex("8300"));
        } else if (fault == QLatin1String("silence")) {
            QCOMPARE(frames.last(), hex("0303009F"));   // nothing after the lost link
        } else {
            // Every other failure still sends the closing frames, the last being 8302.
            QCOMPARE(frames.last(), hex("8302"));
        }
    }

    // Where the check before a run takes each steering command to lead, and
    // where runs on the fake programmer go (with the routed chip, another,
    // one refusing its set-up): both are the row's ways. Main: set_prog, the
    // command, set_vpp ("next"); Routed: set_prog ("routed", or "start" as a
    // run of its own); Jumped: set_prog, set_vcc ("jump").
    void theCheckTakesTheWaysRunsTake_data()
    {
        QTest::addColumn<QString>("code");
        // "R" and "J" are replaced by ids in the test itself, since they exist only once the
        // configurations are built.
        QTest::addColumn<TData>("values");   // "R": Routed's id, "J": set_vcc's
        QTest::addColumn<QStringList>("ways");
        QTest::newRow("jamp") << CMD_JAMP << TData{{JAMP_TO_CMD, "J"}} << QStringList{"jump"};
        QTest::newRow("stop") << CMD_STOP << TData() << QStringList();
        QTest::newRow("execute") << CMD_EXECUTE << TData{{EXECUTE_CFG, "R"}} << QStringList{"next", "start"};
        QTest::newRow("pause") << CMD_PAUSE << TData() << QStringList{"next"};
        QTest::newRow("process") << CMD_PROCESS << TData{{PROCESS_FILE, "true"}} << QStringList{"next"};
        QTest::newRow("delay") << CMD_DELAY << TData{{DELAY_VALUE, 0}} << QStringList{"next"};
        const auto counter = [](int value) {
            return TData{{COUNTER_VALUE, value}, {COUNTER_LIMIT, 2}, {COUNTER_DELTA, 1}};
        };
        QTest::newRow("counter before its limit") << CMD_COUNTER << counter(0) << QStringList{"next"};
        // Counting from 1 by 1 reaches the limit 2 and ends the run; from 2 it is already there.
        QTest::newRow("counter reaching its limit") << CMD_COUNTER << counter(1) << QStringList();
        QTest::newRow("counter at its limit") << CMD_COUNTER << counter(2) << QStringList();
        for (int routed : {1, 0})
            for (int execute : {0, 1})
                for (int stop : {1, 0}) {
                    QStringList ways;
                    if (routed)
                        ways << (execute ? "start" : "routed");
                    // Starting without a route is skipped like a missing route, so the run goes on
                    // unless stop is set; starting on a route always goes on. Example: execute 1,
                    // route, stop 1 gives start and next; execute 0, route, stop 1 gives routed
                    // alone.
                    if (execute ? routed || !stop : !stop)
                        ways << "next";
                    QTest::addRow("detection%s, execute %d, stop %d", routed ? " with a route" : "", execute, stop)
                        << CMD_AUTO_DETECT
                        << TData{{AUTO_NAME, "Flash"}, {AUTO_ROUTE, routed ? "EF4016=R" : ""}, {AUTO_EXECUTE, execute},
                                 {AUTO_STOP, stop}}
                        << ways;
                }
        // Three chip cases run: EF4016 misses the route "=R" and skips on to next, while a refused
        // set-up gives the empty id and is routed.
        QTest::newRow("detection routing no identification")
            << CMD_AUTO_DETECT << TData{{AUTO_NAME, "Flash"}, {AUTO_ROUTE, "=R"}, {AUTO_EXECUTE, 0}, {AUTO_STOP, 0}}
            << QStringList{"routed", "next"};
    }
    void theCheckTakesTheWaysRunsTake()
    {
        QFETCH(QString, code);
        QFETCH(TData, values);
        QFETCH(QStringList, ways);
        const int main = dataPrj.addCfg(QStringLiteral("Main"), QString());
        const int routed = dataPrj.addCfg(QStringLiteral("Routed"), QString());
        const int jumped = dataPrj.addCfg(QStringLiteral("Jumped"), QString());
        addSetProg(routed);
        addSetProg(jumped);
        const int vcc = addCmd(jumped, CMD_SET_VCC, {{SUPPLY_VCC, 3.3}});
        // Every value becomes a text with R and J replaced; if Routed had id 2, "EF4016=R" would
        // become "EF4016=2".
        for (auto it = values.begin(); it != values.end(); ++it)
            *it = it->toString().replace(QLatin1Char('R'), QString::number(routed))
                      .replace(QLatin1Char('J'), QString::number(vcc));
        addSetProg(main);
        const int cmd = addCmd(main, qPrintable(code), values);
        const int vpp = addCmd(main, CMD_SET_VPP, {{SUPPLY_VPP, 5}});
        dataPrj.validateAll();
        QVERIFY(dataPrj.cmdById(cmd)->validParam());
        // Routed holds only set_prog, so its first command from -1 is that one; ids without a
        // label show as numbers and fail the comparison.
        const QHash<int, QString> label{{vpp, "next"}, {vcc, "jump"}, {dataPrj.nextEnabledCmd(routed, -1)->id(), "routed"}};

        // next holds the commands the check lets the run go on to in the same thread, starts those
        // it may ask the window to start.
        const runcheck::Checker::Successors successors = runcheck::Checker().successorsOf(cmd);
        QStringList checked;
        for (int id : successors.next)
            checked << label.value(id, QString::number(id));
        for (int id : successors.starts)
            checked << (id == dataPrj.nextEnabledCmd(routed, -1)->id() ? "start" : QString::number(id));

        QStringList taken;
        // Detection runs once with each chip case, to reach every way it can take; other commands
        // need one run.
        for (const QString &chipCase : code == QLatin1String(CMD_AUTO_DETECT) ? QStringList{"EF4016", "C22016", "refuse"}
                                                                              : QStringList{QString()}) {
            fake->locked([&] {
                // Anything but C22016 answers EF4016; the refuse case changes only the set-up
                // reply.
                chip->id = QByteArray::fromHex(chipCase == QLatin1String("C22016") ? "C22016" : "EF4016");
                chip->refuseSetup = chipCase == QLatin1String("refuse") ? 5 : -1;
            });
            restart();
            QPointer<QThread> thread = startExec(main, rx.get());
            QVERIFY(TExec::waitForThread(thread, 20000));
            QTRY_COMPARE(rx->destroyed, QVector<int>({main}));
            const QVector<Receiver::Event> commands = rx->ofKind(EXEC_CMD);
            // The run shows Main's set_prog and the command first, so the third command shown
            // tells where it went; a run that stopped shows fewer and adds nothing.
            for (auto id = label.cbegin(); id != label.cend() && commands.size() > 2; ++id)
                if (commands.at(2).text == IDevice::shownName(dataPrj.cmdById(id.key())->toHash()))
                    taken << *id;
            // A start of anything but Routed is recorded as a way the row never lists, so it fails
            // the comparison.
            if (!rx->executes.isEmpty())
                taken << (rx->executes == QVector<int>{routed} ? "start" : "another start");
        }
        const auto sorted = [](QStringList list) {
            // Duplicates are removed, since several chip cases may take the same way.
            list.removeDuplicates();
            list.sort();
            return list;
        };
        ways.sort();
        QCOMPARE(sorted(checked), ways);
        QCOMPARE(sorted(taken), ways);
    }
};

// Runs with a QCoreApplication and no GUI, which still gives the event loop the QTRY checks and
// queued signals need.
QTEST_GUILESS_MAIN(TestProgRuns)
#include "test_prog_runs.moc"
