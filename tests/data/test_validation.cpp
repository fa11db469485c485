/*
 * Qt tests for how the shared project object works out each command's handler, device and
 * programmer, and how it sets the command's two validity flags. Each test starts from a cleared
 * project with one configuration. It adds commands through the helpers below, then runs
 * validateAll or edits parameters. It then checks the resolved pointers, the flags, the emitted
 * signals and the shared caches. The fixture descriptions under the devices and progs directories
 * decide which codes each device and programmer offers. The tests share the global dataPrj and
 * appData and read TTestDevice's static counters, so each test compares counter deltas rather than
 * absolute values.
 */
#include "core/TAppData.h"
#include "core/consts.h"
#include "data/TDataCmd.h"
#include "data/TDataPrj.h"
#include "devices/TDevProg.h"
#include "devices/TDevTools.h"
#include "link/TProg.h"
#include "support/HostileFiles.h"
#include "support/TTestDevice.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Root of the fixture tree; the build supplies the macro as a string literal, which joins
// "/validation" at compile time.
const QString fixtures = QStringLiteral(VELKOR_TEST_DATA_DIR "/validation");

// Appends one command to configuration cfg with status 1 and returns the id that addCmd gives it.
// params is taken by value, so the configuration, code and status keys written here replace any
// keys of the same name the caller passed.
int add(int cfg, const QString &code, TData params = TData())
{
    params.insert(QLatin1String(REC_ID_CFG), cfg);
    params.insert(QLatin1String(REC_CMD), code);
    params.insert(QLatin1String(REC_STATUS), 1);
    return dataPrj.addCmd(params);
}

// Appends a "set_prog" command naming prog and returns its id.
int setProg(int cfg, const QString &prog)
{
    return add(cfg, QLatin1String(CMD_SET_PROG), {{QLatin1String(SET_PROG_PROG), prog}});
}

// Appends a "set_device" command carrying the device name and its description file, and returns
// its id.
int setDevice(int cfg, const QString &device, const QString &file)
{
    return add(cfg, QLatin1String(CMD_SET_DEVICE),
               {{QLatin1String(SET_DEVICE_DEVICE), device}, {QLatin1String(SET_DEVICE_FILE), file}});
}

// Looks a command up by id; the tests dereference the result at once, so the id must belong to a
// live command.
TDataCmd *cmd(int id)
{
    return dataPrj.cmdById(id);
}

// Collects the codes of cfg's commands in list order, so a test can compare what survives a
// removal.
QStringList codesOfCfg(int cfg)
{
    QStringList codes;
    for (const TDataCmd *c : dataPrj.cmdsOfCfg(cfg))
        codes << c->cmd();
    return codes;
}

} // namespace

// cfg holds the id of the "main" configuration that init creates before every test.
class TestValidation : public QObject
{
    Q_OBJECT

    int cfg = 0;

private slots:
    // Runs once before all tests. Registering the meta types lets the spies' recorded arguments be
    // turned back with value<>(). Box and Box2 share BoxType, Orphan names the type NoType that is
    // never added, and Gone's type points at gone.ini. These must be in place before any
    // validation looks a programmer up.
    void initTestCase()
    {
        qRegisterMetaType<TCodeView>("TCodeView");
        qRegisterMetaType<TData>("TData");
        TTestDevice::registerGroup();
        appData.pathDevices = fixtures + QStringLiteral("/devices");
        appData.pathProgs = fixtures + QStringLiteral("/progs");
        appData.progType.add(QStringLiteral("BoxType"), QStringLiteral("box.ini"));
        appData.progType.add(QStringLiteral("GoneType"), QStringLiteral("gone.ini"));
        appData.progName.add(false, QStringLiteral("Box"), QString(), QStringLiteral("BoxType"));
        appData.progName.add(false, QStringLiteral("Box2"), QString(), QStringLiteral("BoxType"));
        appData.progName.add(false, QStringLiteral("Orphan"), QString(), QStringLiteral("NoType"));
        appData.progName.add(false, QStringLiteral("Gone"), QString(), QStringLiteral("GoneType"));
    }

    // Gives every test an empty project plus one configuration. Positional lookups such as
    // cmdIdAt(1) and deviceCmdIndexBefore therefore count from the commands that test adds.
    void init()
    {
        dataPrj.setPrjFile(QStringLiteral("test.prj"));
        dataPrj.clear();
        dataPrj.setPrjFile(QStringLiteral("test.prj"));
        cfg = dataPrj.addCfg(QStringLiteral("main"), QString());
    }

    // The earlier "set_prog" still resolves the programmer, but with no "set_device" the device
    // command has neither handler nor device, and both flags come out false.
    void deviceCommandWithoutSetDevice()
    {
        setProg(cfg, "Box");
        const int read = add(cfg, "file_read");
        dataPrj.validateAll();
        QVERIFY(!cmd(read)->handler());
        QVERIFY(!cmd(read)->device());
        QVERIFY(cmd(read)->prog());
        QVERIFY(!cmd(read)->validDev());
        QVERIFY(!cmd(read)->validParam());
    }

    void resolvesTheChain()
    {
        const int prog = setProg(cfg, "Box");
        const int dev = setDevice(cfg, "ChipA", "chipA.dev");
        const int vcc = add(cfg, "set_vcc");
        const int read = add(cfg, "file_read");
        // "delay" has a parameter record, so its parameter check has something to accept; its
        // handler is the tool group, as checked below.
        const int delay = add(cfg, "delay", {{"value", "10"}});
        dataPrj.validateAll();

        // "set_prog": the tool group handles it and stands as its device.
        QVERIFY(cmd(prog)->handler());
        QCOMPARE(cmd(prog)->handler()->name(), QStringLiteral("Tools"));
        QCOMPARE(cmd(prog)->device(), cmd(prog)->handler());
        QVERIFY(cmd(prog)->prog());
        QVERIFY(cmd(prog)->validDev());

        // "set_device": the programmer group, the new device, the programmer.
        QCOMPARE(cmd(dev)->handler()->name(), QStringLiteral("Prog"));
        QVERIFY(cmd(dev)->device());
        QCOMPARE(cmd(dev)->device()->name(), QStringLiteral("ChipA"));
        // The size comes from the description file and is held as a 64-bit integer, not as text.
        QCOMPARE(cmd(dev)->device()->params().value("size"), QVariant(qlonglong(256)));
        QVERIFY(cmd(dev)->device()->params().value(DEV_DEV_FILE).toString().endsWith("/chipA.dev"));
        QCOMPARE(cmd(dev)->prog(), cmd(prog)->prog());
        QVERIFY(cmd(dev)->validDev());

        QCOMPARE(cmd(vcc)->handler(), cmd(dev)->handler());
        QCOMPARE(cmd(vcc)->device(), cmd(dev)->device());
        QVERIFY(cmd(vcc)->validDev());

        QCOMPARE(cmd(read)->handler(), cmd(dev)->device());
        QCOMPARE(cmd(read)->device(), cmd(dev)->device());
        QVERIFY(cmd(read)->validDev());
        QVERIFY(cmd(read)->validParam());

        QCOMPARE(cmd(delay)->handler(), cmd(prog)->handler());
        QVERIFY(cmd(delay)->validDev());

        // An index of -1 means after the configuration's last command, so these read the
        // programmer and device in force at the end.
        QCOMPARE(dataPrj.progNameAt(cfg, -1), QStringLiteral("Box"));
        QCOMPARE(dataPrj.deviceNameAt(cfg, -1), QStringLiteral("ChipA"));
        QCOMPARE(dataPrj.handlerNameOf(cfg, -1, "erase"), QStringLiteral("ChipA"));
        // At index 0, the "set_prog" itself, the name returned still depends on the code: "reset"
        // goes to the programmer group and "jamp" to the tools.
        QCOMPARE(dataPrj.handlerNameOf(cfg, 0, "reset"), QStringLiteral("Prog"));
        QCOMPARE(dataPrj.handlerNameOf(cfg, 0, "jamp"), QStringLiteral("Tools"));
        QCOMPARE(dataPrj.progCmdBefore(read), cmd(prog));
        QCOMPARE(dataPrj.deviceCmdIndexBefore(read), dataPrj.cmdIndexById(dev));
        // Nothing precedes the "set_prog", so no device command index is found and -1 comes back.
        QCOMPARE(dataPrj.deviceCmdIndexBefore(prog), -1);

        // A code the device does not offer, and a bad parameter record.
        const int erase2 = add(cfg, "sec_reg_read");
        const int bad = add(cfg, "erase", {{"bad", "1"}});
        // Re-validating picks up the two new commands. The device flag and the parameter flag are
        // set independently, so "erase" with an unknown key keeps a valid device but fails its
        // parameters.
        dataPrj.validateAll();
        QVERIFY(!cmd(erase2)->validDev());
        QVERIFY(cmd(bad)->validDev());
        QVERIFY(!cmd(bad)->validParam());
    }

    // A second "set_prog" ends the scope of the device chosen before it. The later command still
    // gets the device as its handler but has no device in force.
    void setProgEndsTheDevice()
    {
        setProg(cfg, "Box");
        const int dev = setDevice(cfg, "ChipA", "chipA.dev");
        setProg(cfg, "Box");
        const int read = add(cfg, "file_read");
        dataPrj.validateAll();
        QCOMPARE(cmd(read)->handler(), cmd(dev)->device());
        QVERIFY(!cmd(read)->device());
        QVERIFY(!cmd(read)->validDev());
        QCOMPARE(dataPrj.deviceNameAt(cfg, -1), QString());
        QCOMPARE(dataPrj.deviceCmdIndexBefore(read), -1);

        // Moving it above the second "set_prog" puts the device in force again.
        dataPrj.moveCmd(read, -1);
        // No validateAll follows moveCmd, so these checks show that the move itself re-resolves
        // the moved command; -1 moves it up one place.
        QCOMPARE(cmd(read)->device(), cmd(dev)->device());
        QVERIFY(cmd(read)->validDev());
    }

    // The device loads, but with no programmer before it the "set_device" is invalid, and later
    // commands get no handler at all.
    void setDeviceBeforeAnyProgrammer()
    {
        const int dev = setDevice(cfg, "ChipA", "chipA.dev");
        const int read = add(cfg, "file_read");
        dataPrj.validateAll();
        QVERIFY(cmd(dev)->device());
        QVERIFY(!cmd(dev)->prog());
        QVERIFY(!cmd(dev)->validDev());
        // A device chosen by an invalid "set_device" is in force for nobody.
        QVERIFY(!cmd(read)->handler());
        QVERIFY(!cmd(read)->validDev());
    }

    // Resolution only walks back within one configuration, so commands of "other" never see main's
    // programmer or device.
    void walksStopAtOtherConfigurations()
    {
        setProg(cfg, "Box");
        setDevice(cfg, "ChipA", "chipA.dev");
        const int other = dataPrj.addCfg("other", QString());
        const int read = add(other, "file_read");
        const int vcc = add(other, "set_vcc");
        dataPrj.validateAll();
        QVERIFY(!cmd(read)->validDev());
        QVERIFY(!cmd(read)->prog());
        QVERIFY(!cmd(vcc)->validDev());
        QCOMPARE(dataPrj.progNameAt(other, -1), QString());
        QCOMPARE(dataPrj.progNameAt(cfg, -1), QString()); // the last command is another's
        QCOMPARE(dataPrj.progCmdBefore(read), static_cast<TDataCmd *>(nullptr));
        // An index past the end gives an empty name rather than the last command's programmer.
        QCOMPARE(dataPrj.progNameAt(cfg, 99), QString());
    }

    // One walk of the whole list resolves each command as validating it
    // alone does, with configurations whose commands stand apart.
    void oneWalkResolvesAsEachCommandAlone()
    {
        // Commands of two configurations are interleaved so each walk has to skip the other
        // configuration's entries, and programmers and devices are replaced several times within
        // each.
        const int other = dataPrj.addCfg("other", QString());
        setProg(cfg, "Box");
        add(other, "file_read");
        setDevice(cfg, "ChipA", "chipA.dev");
        add(cfg, "file_read");
        setProg(other, "Box");
        add(other, "set_vcc");
        setProg(cfg, "Box2");
        add(cfg, "file_read");
        setDevice(cfg, "ChipA", "chipA.dev");
        add(cfg, "erase");
        add(cfg, "delay", {{"value", "1"}});
        setDevice(other, "ChipA", "chipA.dev");
        setProg(other, "Gone");
        add(other, "reset");
        add(other, "erase");
        setProg(cfg, "Box");
        setDevice(cfg, "ChipA", "chipA.dev");
        setProg(cfg, "Box2");
        add(cfg, "file_read");
        dataPrj.validateAll();
        // The snapshot holds the resolved pointers as raw addresses plus both flags, so equality
        // means the very same objects were chosen.
        const auto state = [](const TDataCmd *c) {
            return QVariantList{QVariant::fromValue<void *>(c->handler()), QVariant::fromValue<void *>(c->device()),
                                QVariant::fromValue<void *>(c->prog()), c->validDev(), c->validParam()};
        };
        const QList<TDataCmd *> all = dataPrj.cmdList();
        QList<QVariantList> walked;
        for (const TDataCmd *c : all)
            walked << state(c);
        // Re-validating each index on its own must reproduce the state the full walk left; the
        // failure message names the index.
        for (int i = 0; i < all.size(); ++i) {
            dataPrj.validateCmd(i);
            QVERIFY2(state(all.at(i)) == walked.at(i), qPrintable(QString::number(i)));
        }
    }

    // A programmer whose type is not registered leaves "set_prog" valid but without a programmer
    // object. Every later programmer or device command in the configuration then fails its device
    // check.
    void programmerProblems()
    {
        const int orphan = setProg(cfg, "Orphan"); // its type is not listed
        const int vcc = add(cfg, "set_vcc");
        const int dev = setDevice(cfg, "ChipA", "chipA.dev");
        const int read = add(cfg, "file_read");
        dataPrj.validateAll();
        QVERIFY(cmd(orphan)->validDev());
        QVERIFY(!cmd(orphan)->prog());
        QVERIFY(!cmd(vcc)->validDev());
        QVERIFY(!cmd(dev)->validDev());
        QVERIFY(!cmd(read)->validDev());

        // progByName returns null for an unknown name, an empty name, and a name whose type file
        // is missing.
        QVERIFY(!dataPrj.progByName("Unknown"));
        QVERIFY(!dataPrj.progByName(QString()));
        QVERIFY(!dataPrj.progByName("Gone")); // its file does not exist
        QVERIFY(dataPrj.progByName("Box"));
    }

    // Box's description lists "generator" as false and does not list "reset"; only listed, enabled
    // codes pass the device check.
    void programmerMustOfferTheCommand()
    {
        setProg(cfg, "Box");
        const int gen = add(cfg, "generator"); // "false" in the description
        const int reset = add(cfg, "reset");   // absent from it
        const int vcc = add(cfg, "set_vcc");
        dataPrj.validateAll();
        QVERIFY(!cmd(gen)->validDev());
        QVERIFY(!cmd(reset)->validDev());
        QVERIFY(cmd(vcc)->validDev());
    }

    // The two "set_device" commands use the same name with different files, yet they get one
    // object and only one creation. Lookups by name therefore reuse the first load; the second
    // file is never read.
    void cachesShareObjects()
    {
        setProg(cfg, "Box");
        const int a = setDevice(cfg, "Chip", "chipA.dev");
        const int b = setDevice(cfg, "Chip", "chipB.dev");
        setProg(cfg, "Box2");
        const int c = setProg(cfg, "Box2");
        const int before = TTestDevice::createdCount;
        dataPrj.validateAll();
        QCOMPARE(TTestDevice::createdCount, before + 1);
        QCOMPARE(cmd(a)->device(), cmd(b)->device());
        QCOMPARE(cmd(b)->device()->params().value("size"), QVariant(qlonglong(256)));
        // c is a later "set_prog" naming Box2, so its programmer object differs from Box's.
        QVERIFY(cmd(c)->prog() != cmd(a)->prog());
        IDevice *chip = cmd(a)->device();
        TProg *prog = cmd(a)->prog();

        // Served from the caches until they are cleared.
        dataPrj.validateAll();
        QCOMPARE(TTestDevice::createdCount, before + 1);
        QCOMPARE(dataPrj.deviceByName("Chip", "chipB.dev"), chip);
        QCOMPARE(dataPrj.progByName("Box"), prog);

        // After the device cache is cleared, the next validation loads the device again, adding
        // one more creation.
        dataPrj.clearDeviceCache();
        dataPrj.validateAll();
        QCOMPARE(TTestDevice::createdCount, before + 2);
        QVERIFY(cmd(a)->device());
        QCOMPARE(cmd(a)->device()->name(), QStringLiteral("Chip"));
    }

    // A description that is missing at first is not remembered as a failure. Once the file exists,
    // the next validation loads it and the following command becomes valid.
    void failedRequestsAreRetried()
    {
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        const QString file = tmp.filePath("late.dev");
        setProg(cfg, "Box");
        const int dev = setDevice(cfg, "Late", file);
        const int read = add(cfg, "file_read");
        dataPrj.validateAll();
        QVERIFY(!cmd(dev)->device());
        QVERIFY(!cmd(read)->validDev());

        QVERIFY(QFile::copy(fixtures + "/devices/chipB.dev", file));
        dataPrj.validateAll();
        QVERIFY(cmd(dev)->device());
        QVERIFY(cmd(read)->validDev());
    }

    void deviceNamedLikeAGroupNeedsItsFile()
    {
        // The description is missing: the family's group name must not stand
        // in for it, or the device commands would run on a device without
        // any parameters.
        setProg(cfg, "Box");
        const int dev = setDevice(cfg, "TestDev", "missing.dev");
        const int read = add(cfg, "file_read");
        dataPrj.validateAll();
        QVERIFY(!cmd(dev)->device());
        QVERIFY(!cmd(read)->handler());
        QVERIFY(!cmd(read)->device());
        QVERIFY(!cmd(read)->validDev());
        // A name with no file gives no device, while the tool group's name still resolves through
        // the same lookup.
        QVERIFY(!dataPrj.deviceByName("TestDev", QString()));
        QVERIFY(dataPrj.deviceByName("Tools", QString()));
    }

    // "auto_detect" gets its own device from the family named in its parameters, separate from the
    // one chosen by "set_device".
    void autoDetectHasADeviceOfItsOwn()
    {
        setProg(cfg, "Box");
        const int dev = setDevice(cfg, "ChipB", "chipB.dev");
        const int detect = add(cfg, "auto_detect", {{"name", "Family A"}});
        const int read = add(cfg, "file_read");
        const int lost = add(cfg, "auto_detect", {{"name", "Lost"}});
        dataPrj.validateAll();
        QCOMPARE(cmd(detect)->handler()->name(), QStringLiteral("Prog"));
        QVERIFY(cmd(detect)->device());
        QCOMPARE(cmd(detect)->device()->name(), QStringLiteral("Family A"));
        QCOMPARE(cmd(detect)->device()->params().value("size"), QVariant(qlonglong(256)));
        QVERIFY(cmd(detect)->validDev());
        // The device in force after it is still the one of "set_device".
        QCOMPARE(cmd(read)->device(), cmd(dev)->device());
        QVERIFY(cmd(read)->validDev());
        // An unknown family gives no device, yet the command keeps its device flag and fails only
        // its parameter check.
        QVERIFY(!cmd(lost)->device());
        QVERIFY(cmd(lost)->validDev());
        QVERIFY(!cmd(lost)->validParam());
        // The device selector lists nothing at the "auto_detect" command, and only ChipB's single
        // code at the following command.
        QVERIFY(dataPrj.deviceCmdListAt(detect).isEmpty());
        QCOMPARE(dataPrj.deviceCmdListAt(read), QStringList({"file_read"}));
    }

    // Empty, random, cut-off and over-long descriptions must each leave the following "file_read"
    // invalid, without stopping validation.
    void hostileDescriptions()
    {
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        // 40000 generated bytes stand in for a binary file.
        const QByteArray binary = hostile::noise(40000, 23);
        const QList<QPair<QString, QByteArray>> files = {
            {"empty", QByteArray()},
            {"binary", binary},
            {"truncated", QByteArray("gui_type=s|Test")},
            {"longline", QByteArray("gui_type=s|TestDev\ncmds=l|") + QByteArray(100000, 'x') + "\n"},
        };
        setProg(cfg, "Box");
        QList<int> reads;
        for (const auto &f : files) {
            QVERIFY(hostile::writeFile(tmp.filePath(f.first), f.second));
            setDevice(cfg, f.first, tmp.filePath(f.first));
            reads << add(cfg, "file_read");
        }
        dataPrj.validateAll();
        for (int id : reads)
            QVERIFY(!cmd(id)->validDev());
        // The long line was dropped, the rest of the file still counts.
        QVERIFY(dataPrj.deviceByName("longline", QString()));
        QVERIFY(dataPrj.deviceByName("longline", QString())->cmdList().isEmpty());
    }

    // Each broken programmer file still yields a programmer object. An empty file offers no codes,
    // so "set_vcc" fails. In the long-line file the over-long entry is dropped while the next line
    // still enables "set_vcc".
    void hostileProgrammerFiles()
    {
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        const QByteArray binary = hostile::noise(40000, 5);
        const QList<QPair<QString, QByteArray>> files = {
            {"empty.ini", QByteArray()},
            {"binary.ini", binary},
            {"truncated.ini", QByteArray("[Commands]\nset_vcc=tr")},
            {"longline.ini", QByteArray("[Commands]\nset_io=") + QByteArray(100000, 't') + "\nset_vcc=true\n"},
        };
        for (const auto &f : files) {
            QVERIFY(hostile::writeFile(tmp.filePath(f.first), f.second));
            // Types and names are registered inside the loop, and each round appends to the same
            // configuration, so earlier rounds' commands stay in the list.
            appData.progType.add(f.first, tmp.filePath(f.first));
            appData.progName.add(false, "P-" + f.first, QString(), f.first);
            setProg(cfg, "P-" + f.first);
            const int vcc = add(cfg, "set_vcc");
            dataPrj.validateAll();
            QVERIFY2(cmd(vcc)->prog(), qPrintable(f.first));
            if (f.first == QLatin1String("empty.ini"))
                QVERIFY(!cmd(vcc)->validDev());
            if (f.first == QLatin1String("longline.ini"))
                QVERIFY(cmd(vcc)->validDev());
        }
    }

    // Editing an id that does not exist only marks the project modified: one change signal
    // carrying true, and no data signal.
    void absentIdOnlyMarksModified()
    {
        QSignalSpy prj(&dataPrj, &TDataPrj::signalChangePrj);
        QSignalSpy data(&dataPrj, &TDataPrj::signalChangeData);
        dataPrj.setCmdParam(12345, {{"value", "1"}});
        QCOMPARE(prj.count(), 1);
        QCOMPARE(prj.first().first().toBool(), true);
        QCOMPARE(data.count(), 0);
    }

    // An ordinary parameter edit runs one device check on the edited command only. read's device
    // flag keeps the stale false it was given, and erase's stale parameter flag is left untouched.
    void ordinaryEditRechecksOnlyThatCommand()
    {
        setProg(cfg, "Box");
        setDevice(cfg, "ChipA", "chipA.dev");
        const int read = add(cfg, "file_read");
        const int erase = add(cfg, "erase");
        dataPrj.validateAll();
        // Stale flags elsewhere must stay as they are.
        cmd(erase)->setValidParam(false);
        cmd(read)->setValidDev(false);
        QSignalSpy data(&dataPrj, &TDataPrj::signalChangeData);
        const int checks = TTestDevice::checkCount;
        // The edit's own id key is not stored, and values are stored as text, so the integer 16
        // reads back as "16".
        dataPrj.setCmdParam(read, {{REC_ID_CMD, read}, {"bad", "1"}, {"count", 16}});
        QCOMPARE(TTestDevice::checkCount, checks + 1);
        QVERIFY(!cmd(read)->validParam());
        QVERIFY(!cmd(read)->validDev());
        QVERIFY(!cmd(erase)->validParam());
        QCOMPARE(cmd(read)->params().value("count"), QVariant(QStringLiteral("16")));
        QVERIFY(!cmd(read)->params().contains(REC_ID_CMD));
        QCOMPARE(data.count(), 1);
        // One data signal carries the parameter view and the edited command's full record.
        QCOMPARE(data.first().at(0).value<TCodeView>(), VIEW_CMD_PARAM);
        QCOMPARE(data.first().at(1).value<TData>(), cmd(read)->toHash());

        // "set_device" and "auto_detect" without their name keys are ordinary.
        const int dev = dataPrj.cmdIdAt(1);
        dataPrj.setCmdParam(dev, {{"clk", "50"}});
        QCOMPARE(cmd(dev)->params().value(SET_DEVICE_DEVICE), QVariant(QStringLiteral("ChipA")));
        QVERIFY(!cmd(erase)->validParam());
    }

    // Editing "set_device" with a new device name replaces its parameters wholesale. The edit's
    // keys plus the new device's defaults remain, so the earlier clk of 1 and the extra key are
    // gone.
    void newDeviceRevalidatesTheProject()
    {
        setProg(cfg, "Box");
        const int dev = setDevice(cfg, "ChipA", "chipA.dev");
        const int read = add(cfg, "file_read");
        const int erase = add(cfg, "erase");
        dataPrj.setCmdParam(dev, {{"clk", "1"}, {"extra", "x"}});
        dataPrj.validateAll();
        QVERIFY(cmd(erase)->validDev());

        dataPrj.setCmdParam(dev, {{REC_ID_CMD, dev}, {SET_DEVICE_DEVICE, "ChipB"},
                                  {SET_DEVICE_FILE, "chipB.dev"}});
        // The edit's keys and the new device's defaults, nothing older.
        TData expected{{SET_DEVICE_DEVICE, "ChipB"}, {SET_DEVICE_FILE, "chipB.dev"}, {"clk", "100"}};
        QCOMPARE(cmd(dev)->params(), expected);
        QCOMPARE(cmd(dev)->device()->name(), QStringLiteral("ChipB"));
        // The commands after it follow the new device and were normalised by it.
        QCOMPARE(cmd(read)->device(), cmd(dev)->device());
        QVERIFY(cmd(read)->validDev());
        // The following "file_read" was normalised by ChipB, whose size default reads back as the
        // text "512".
        QCOMPARE(cmd(read)->params().value("size"), QVariant(QStringLiteral("512")));
        QVERIFY(!cmd(erase)->validDev()); // ChipB offers no "erase"
    }

    // Changing the programmer of "set_prog" re-validates the whole project, so the later commands
    // become valid, yet only one data signal is emitted.
    void newProgrammerRevalidatesTheProject()
    {
        const int prog = setProg(cfg, "Orphan");
        const int dev = setDevice(cfg, "ChipA", "chipA.dev");
        const int read = add(cfg, "file_read");
        dataPrj.validateAll();
        QVERIFY(!cmd(read)->validDev());
        QSignalSpy data(&dataPrj, &TDataPrj::signalChangeData);
        dataPrj.setCmdParam(prog, {{REC_ID_CMD, prog}, {SET_PROG_PROG, "Box"}});
        QVERIFY(cmd(prog)->prog());
        QVERIFY(cmd(dev)->validDev());
        QVERIFY(cmd(read)->validDev());
        QVERIFY(!cmd(prog)->params().contains(REC_ID_CMD));
        QCOMPARE(data.count(), 1);
    }

    // Editing the family name of "auto_detect" keeps stop and execute as text, drops route and
    // adds the new family's defaults.
    void newAutoDetectEntry()
    {
        setProg(cfg, "Box");
        const int detect = add(cfg, "auto_detect", {{"name", "Family A"}, {"stop", true}, {"execute", false},
                                                      {"route", "0x50=1"}});
        const int other = add(cfg, "file_read");
        dataPrj.validateAll();
        // read is marked valid although no device is in force; the flag surviving the edit shows
        // that only the edited command was checked.
        cmd(other)->setValidDev(true); // stale: no device is in force

        dataPrj.setCmdParam(detect, {{REC_ID_CMD, detect}, {"name", "Family B"}});
        const TData params = cmd(detect)->params();
        QCOMPARE(params.value("stop"), QVariant(QStringLiteral("true")));
        QCOMPARE(params.value("execute"), QVariant(QStringLiteral("false")));
        QVERIFY(!params.contains("route"));
        QCOMPARE(params.value("name"), QVariant(QStringLiteral("Family B")));
        QCOMPARE(params.value("clk"), QVariant(QStringLiteral("100"))); // the family's defaults
        QCOMPARE(cmd(detect)->device()->name(), QStringLiteral("Family B"));
        QVERIFY(cmd(other)->validDev()); // only the edited command was validated
    }

    // removeDeviceCmdsAfter removes device commands from the given command up to the next
    // "set_device" in its configuration. Here that drops the first "file_read" and "erase" and
    // keeps "delay" and "set_vcc". The other configuration's command stays.
    void removeDeviceCommands()
    {
        setProg(cfg, "Box");
        const int dev = setDevice(cfg, "ChipA", "chipA.dev");
        add(cfg, "delay", {{"value", "1"}});
        const int read = add(cfg, "file_read");
        add(cfg, "set_vcc");
        add(cfg, "erase");
        setDevice(cfg, "ChipB", "chipB.dev");
        add(cfg, "file_read");
        const int other = dataPrj.addCfg("other", QString());
        add(other, "file_read");
        dataPrj.validateAll();

        QVERIFY(dataPrj.hasDeviceCmdAfter(dataPrj.cmdIndexById(dev)));
        // Indices outside the list report no device command after them.
        QVERIFY(!dataPrj.hasDeviceCmdAfter(-1));
        QVERIFY(!dataPrj.hasDeviceCmdAfter(100));
        dataPrj.removeDeviceCmdsAfter(read);
        QCOMPARE(codesOfCfg(cfg), QStringList({"set_prog", "set_device", "delay", "set_vcc", "set_device",
                                               "file_read"}));
        QCOMPARE(codesOfCfg(other), QStringList({"file_read"}));
        QVERIFY(!dataPrj.hasDeviceCmdAfter(dataPrj.cmdIndexById(dev)));

        // Without a "set_device" in force nothing goes.
        const int first = dataPrj.cmdIdAt(0);
        dataPrj.removeDeviceCmdsAfter(first);
        QCOMPARE(codesOfCfg(cfg).size(), 6);
    }

    void selectorLists()
    {
        // The tool selector lists the tool group's codes even in an empty project.
        QCOMPARE(dataPrj.toolsCmdList(), TDevTools::cmdCodeList());
        const int first = add(cfg, "delay", {{"value", "1"}});
        setProg(cfg, "Box");
        const int dev = setDevice(cfg, "ChipA", "chipA.dev");
        dataPrj.validateAll();
        // "delay" comes before any programmer, so no programmer codes are offered there;
        // out-of-range indices also give empty lists.
        QVERIFY(dataPrj.progCmdListAt(first).isEmpty());
        // The programmer codes follow Box's description order, and "generator", which is disabled
        // there, is left out.
        QCOMPARE(dataPrj.progCmdListAt(dev), QStringList({"set_device", "auto_detect", "set_io", "set_vcc"}));
        QVERIFY(dataPrj.progCmdListAt(-1).isEmpty());
        QVERIFY(dataPrj.progCmdListAt(9999).isEmpty());
        QCOMPARE(dataPrj.deviceCmdListAt(dev), QStringList({"ident", "separator", "file_read", "erase"}));
        QVERIFY(dataPrj.deviceCmdListAt(first).isEmpty());
        QVERIFY(dataPrj.deviceCmdListAt(-1).isEmpty());
    }
};

// Builds a main that runs the tests without a GUI application; the moc include is needed because
// the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestValidation)
#include "test_validation.moc"
