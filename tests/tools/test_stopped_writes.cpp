// A file write of each family stopped at each of its requests, its answer
// on time, late (within the link's time-out) or never (it comes only as the
// next run begins, and answers nothing there), through the fake programmer
// and the emulator process. The log names as new exactly what was answered,
// the one unanswered chunk as possibly changed; the chip, read back, agrees.

#include "core/TAppData.h"
#include "core/consts.h"
#include "data/TDataCmd.h"
#include "data/TDataPrj.h"
#include "devices/IDevice.h"
#include "devices/TDeviceList.h"
#include "devices/dev_lists.h"
#include "devices/exec_messages.h"
#include "gui/main/startup.h"
#include "link/TSerialPort.h"
#include "misc/dev_misc.h"
#include "support/AvrChip.h"
#include "support/Chip24.h"
#include "support/ExecHarness.h"
#include "support/FakeProgrammer.h"
#include "support/HostileFiles.h"
#include "support/LinkTap.h"
#include "support/NumberedLanguage.h"
#include "support/RunFixture.h"
#include "support/Spi25Chip.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

#include <iterator>
#include <memory>

namespace {

// initTestCase checks that this binary exists, so every emulator row fails early when the build
// did not make it.
const QString EMULATOR = QStringLiteral(VELKOR_BIN_DIR "/velkor-emulator");
const QString DEVICES = QStringLiteral(VELKOR_SOURCE_DIR "/runtime/devices/");
// TIMEOUT_MS goes into quick.ini as the write's link time-out and PATIENT_MS into patient.ini for
// the read back; LATE_MS stays below TIMEOUT_MS, so a late answer still comes in time.
constexpr int TIMEOUT_MS = 500, LATE_MS = 150, PATIENT_MS = 20000;
// With a 64-byte chunk (24C256) the write covers 64 to 255, and the read back runs one chunk
// further, to 319, so bytes on both sides of the write are checked as well.
constexpr int CHUNKS = 3;   // the write: three chunks, from one chunk into the memory

// The emulator's default chips, in the fake programmer's socket too.
struct Family
{
    const char *name;
    const char *description;
    int clock;
    int chunk;                  // bytes of one chunk of a write
    QVector<quint8> codes;      // the codes of one chunk's requests (an AVR8 page: load, write)
    const char *write;
    const char *read;
    // Used only on the fake programmer's path; the emulator process brings its own chips.
    std::shared_ptr<ChipModel> (*make)(const TData &);
};

const Family families[] = {
    {"24C256", "24xx/24c256.dev", 400000, 64, {4}, CMD_FILE_WRITE, CMD_FILE_READ,
     [](const TData &d) -> std::shared_ptr<ChipModel> {
         // Only the mask's low three bits reach the chip model: a mask of 13 becomes 5.
         return std::make_shared<Chip24>(d.value(DEV_SIZE).toInt(), d.value(DEV_PAGE_SIZE).toInt(),
                                         d.value(DEV_ADDR_SIZE).toInt(), quint8(d.value(DEV_ADDR_MASK).toInt() & 7));
     }},
    {"W25Q16JV", "25xx/w25q16jv.dev", 1000000, 256, {4}, CMD_FILE_WRITE, CMD_FILE_READ,
     [](const TData &d) -> std::shared_ptr<ChipModel> {
         return std::make_shared<Spi25Chip>(d.value(DEV_SIZE).toLongLong(),
                                            QByteArray::fromHex(d.value(DEV_SIGNATURE).toString().toLatin1()));
     }},
    {"ATmega328P", "avr8/atmega328p.dev", 250000, 128, {4, 7}, CMD_FLASH_FILE_WRITE, CMD_FLASH_FILE_READ,
     [](const TData &d) -> std::shared_ptr<ChipModel> {
         return std::make_shared<AvrChip>(AvrChip::specOf(d), quint16(deviceTypeOf(QStringLiteral("AVR8_SPI"))));
     }},
};

// stopAtEveryRequest_data uses each value as an index into its names of the answers, so the order
// matters.
enum Answer { OnTime, Late, Never };

QString T(int number)
{
    // Each message carries "[%k]" for each of its placeholders, so a comparison also checks what
    // the message was filled with.
    return NumberedLanguage::textWithArguments(number);
}

} // namespace

// Each row starts its own programmer, tap and project, and cleanup ends them again, so no row
// meets another row's port or process.
class TestStoppedWrites : public QObject, RunFixture
{
    Q_OBJECT

    std::unique_ptr<QProcess> emulator;
    // Sits between the program and the programmer: it can hold the answer after a chosen request,
    // report that it holds one, and release it.
    LinkTap tap;

    // A fresh fake programmer with the family's chip, or emulator process.
    QString programmerPort(const Family &family, bool process)
    {
        if (!process) {
            if (!RunFixture::startProgrammer())
                return QString();
            fake->setChip(family.make(TDeviceList::readDescription(DEVICES + QLatin1String(family.description))));
            return fake->portName();
        }
        // The emulator prints its terminal's path as its first line. A failed start, or a first
        // line that takes over 10 s, gives an empty result, which the caller's "/dev/" check
        // rejects.
        emulator.reset(new QProcess);
        emulator->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        emulator->start(EMULATOR, QStringList());
        if (!emulator->waitForStarted(10000) || !emulator->waitForReadyRead(10000))
            return QString();
        return QString::fromUtf8(emulator->readLine()).trimmed();
    }

    // Adds a configuration that sets the programmer and the family's device, then one file command
    // of the given code. Returns the configuration, or -1 when that command's parameters do not
    // validate.
    int configure(const Family &family, const char *code, const TData &file, const QString &programmer)
    {
        const int cfg = dataPrj.addCfg(QLatin1String(code), QString());
        addToolCmd(cfg, CMD_SET_PROG, {{SET_PROG_PROG, programmer}});
        const int setDevice = dataPrj.addCmd({{REC_ID_CFG, cfg}, {REC_STATUS, 1}, {REC_CMD, CMD_SET_DEVICE},
                                              {SET_DEVICE_DEVICE, QLatin1String(family.name)},
                                              {SET_DEVICE_FILE, DEVICES + QLatin1String(family.description)},
                                              {SET_CLK_CLK, family.clock}, {SET_ADDR_ADDR, 0}});
        dataPrj.validateAll();
        // The device fills in the command's default parameters; the REC_ID_CMD given for that call
        // is removed before the record is added, and the file's keys then override the defaults.
        TData data{{REC_ID_CFG, cfg}, {REC_STATUS, 1}, {REC_CMD, QLatin1String(code)}, {REC_ID_CMD, -1}};
        dataPrj.cmdById(setDevice)->device()->initCmdParam(data);
        data.remove(REC_ID_CMD);
        for (auto it = file.begin(); it != file.end(); ++it)
            data.insert(it.key(), it.value());
        const int id = dataPrj.addCmd(data);
        dataPrj.validateAll();
        return dataPrj.cmdById(id)->validParam() ? cfg : -1;
    }

    // True when the run, with during() done meanwhile, ended well.
    bool run(int cfg, const std::function<void()> &during = {})
    {
        // The run ends well only when its thread stops within 60 s, the receiver records a
        // destruction within 5 s, and exactly one status arrived: this configuration, true.
        QPointer<QThread> thread = startExec(cfg, rx.get());
        if (during)
            during();
        return TExec::waitForThread(thread, 60000) && QTest::qWaitFor([&] { return !rx->destroyed.isEmpty(); }, 5000)
               && rx->statuses == QVector<QPair<int, bool>>{{cfg, true}};
    }

private slots:
    void initTestCase()
    {
        registerMetaTypes();
        QVERIFY(NumberedLanguage::loadWithArguments());
        QVERIFY(dir.isValid());
        QVERIFY(QFile::exists(EMULATOR));
        appData.pathDevices = DEVICES;
        QFile ini(QStringLiteral(VELKOR_SOURCE_DIR "/runtime/progs/emulator.ini"));
        QVERIFY(ini.open(QIODevice::ReadOnly));
        const QByteArray text = ini.readAll();
        QVERIFY(text.contains("TimeOut=1000"));
        // Copies emulator.ini with only the time-out changed. The check above makes sure the
        // replacement finds its text instead of silently keeping 1000.
        for (const auto &[name, ms] : {std::make_pair("quick.ini", TIMEOUT_MS), std::make_pair("patient.ini", PATIENT_MS)})
            QVERIFY(hostile::writeFile(path(QLatin1String(name)),
                                       QByteArray(text).replace("TimeOut=1000", "TimeOut=" + QByteArray::number(ms))));
    }

    void cleanup()
    {
        // The tap stops first, then the emulator gets 10 s to end, and only then is the run
        // cleared.
        tap.stop();
        if (emulator) {
            emulator->terminate();
            emulator->waitForFinished(10000);
            emulator.reset();
        }
        endRun();
    }

    void stopAtEveryRequest_data()
    {
        QTest::addColumn<bool>("process");
        QTest::addColumn<int>("family");
        QTest::addColumn<int>("request");
        QTest::addColumn<int>("answer");
        const char *answers[] = {"on time", "late", "never"};
        // The requests of a family are chunks times requests per chunk: 3 for 24C256 and W25Q16JV
        // and 6 for ATmega328P. That gives 12 requests, 3 answers and 2 programmers, so 72 rows.
        for (bool process : {false, true})
            for (int f = 0; f < int(std::size(families)); ++f)
                for (int k = 1; k <= CHUNKS * families[f].codes.size(); ++k)
                    for (int a : {OnTime, Late, Never})
                        QTest::addRow("%s %s, request %d, answer %s", process ? "emulator" : "fake", families[f].name,
                                      k, answers[a])
                            << process << f << k << a;
    }
    void stopAtEveryRequest()
    {
        QFETCH(bool, process);
        QFETCH(int, family);
        QFETCH(int, request);
        QFETCH(int, answer);
        const Family &fam = families[family];
        const QString programmer = programmerPort(fam, process);
        QVERIFY(programmer.startsWith(QLatin1String("/dev/")));
        QVERIFY2(tap.start(programmer), qPrintable(tap.errorString()));
        // The read back waits for what the write left owed as long as the
        // patient programmer's time-out: the same tap, a longer time-out.
        useProgrammer(QStringLiteral("Tap"), tap.portName(), QStringLiteral("Quick"), path(QStringLiteral("quick.ini")));
        addProgrammer(QStringLiteral("Patient"), tap.portName(), QStringLiteral("Patient"),
                      path(QStringLiteral("patient.ini")));
        newProject();

        // For ATmega328P, with a chunk of 128: first is 128, last is 511, shown is 639, and the
        // image is 384 bytes.
        const qint64 first = fam.chunk, last = first + CHUNKS * fam.chunk - 1, shown = last + fam.chunk;
        QByteArray image(int(last - first + 1), 0);
        // The seed comes from the request and the family, so a failing row writes the same image
        // when it is run again.
        QRandomGenerator random(quint32(request * 8 + family));
        for (char &b : image)
            b = char(random.bounded(255));   // never 0xFF, which a blank chip holds
        QVERIFY(hostile::writeFile(path(QStringLiteral("image.bin")), image));
        const auto file = [](const char *name, qint64 at, qint64 count) {
            return TData{{FILE_FORMAT, QStringLiteral("bin")}, {FILE_FILE, QLatin1String(name)}, {FILE_ADDR_FILE, 0},
                         {FILE_ADDR_DEVICE, at}, {FILE_COUNT, count}};
        };
        // The write uses the quick programmer, so a held answer ends its link after 500 ms; the
        // read back starts at address 0 and uses the patient one.
        const int write = configure(fam, fam.write, file("image.bin", first, last - first + 1), QStringLiteral("Tap"));
        const int read = configure(fam, fam.read, file("back.bin", 0, shown + 1), QStringLiteral("Patient"));
        QVERIFY(write >= 0 && read >= 0);

        rx.reset(new Receiver);
        Receiver *window = rx.get();
        // Once the tap holds after the request-th request among the family's codes, its callback
        // asks the run to stop the write's configuration.
        tap.holdAfter(fam.codes, request, [window, write] { emit window->signalStop(write); });
        // An on-time answer is released at once and a late one after 150 ms. A never answer stays
        // held until the quick time-out ends the link, the only case where the run fails.
        const bool ok = run(write, [&] {
            QVERIFY(QTest::qWaitFor([&] { return tap.held(); }, 20000));
            if (answer == Late)
                QTest::qWait(LATE_MS);
            if (answer != Never)
                tap.release();
        });
        QCOMPARE(ok, answer != Never);
        QCOMPARE(failure(), answer == Never ? T(TSerialPort::MSG_LINK_FAILED) : QString());

        // A stop after the last chunk stops nothing.
        const int chunk = (request - 1) / fam.codes.size() + 1;
        // An unanswered request leaves its own chunk unsure instead of new. For 24C256, request 2,
        // never: chunk is 2, newEnd is 127 and unsureEnd is 191, so 64 to 127 is new and 128 to
        // 191 is possibly changed.
        const qint64 newEnd = first + (answer == Never ? chunk - 1 : chunk) * qint64(fam.chunk) - 1;
        const qint64 unsureEnd = answer == Never ? newEnd + fam.chunk : newEnd;
        QStringList said;
        // There is no partial-change line when nothing became new (newEnd below first) or
        // everything did (newEnd equal to last).
        if (newEnd >= first && newEnd < last)
            said << T(execmsg::CHANGE_PART).arg(hexText64(first), hexText64(newEnd), hexText64(last));
        if (unsureEnd > newEnd)
            said << T(execmsg::CHANGE_UNSURE).arg(hexText64(newEnd + 1), hexText64(unsureEnd));
        QCOMPARE(rx->texts(EXEC_TEXT_NEXT), said);
        // The written-file result only appears when the whole image became new.
        QCOMPARE(rx->texts(EXEC_RESULT).contains(T(execmsg::FILE_WRITTEN).arg(image.size())), newEnd == last);

        // A never answered request's answer comes as the next run begins,
        // once its link holds the port, however late under load.
        rx.reset(new Receiver);
        // The release waits until the read's link holds the port, so an answer held since a never
        // row arrives at that link's start.
        QVERIFY2(run(read, [&] {
                     QVERIFY(QTest::qWaitFor([&] { return !TSerialPort::holderOf(tap.portName()).isNull(); }, 20000));
                     tap.release();
                 }),
                 qPrintable(failure()));
        QFile back(path(QStringLiteral("back.bin")));
        QVERIFY(back.open(QIODevice::ReadOnly));
        const QByteArray chip = back.readAll();
        QCOMPARE(chip.size(), int(shown + 1));
        // Bytes from first to newEnd must be the image's and bytes up to unsureEnd the image's or
        // blank. Everything else must be blank, since fresh is false outside the write.
        for (qint64 a = 0; a <= shown; ++a) {
            const char now = chip.at(int(a)), blank = char(0xFF);
            const bool fresh = a >= first && a <= unsureEnd && now == image.at(int(a - first));
            QVERIFY2(a >= first && a <= newEnd ? fresh : fresh || now == blank,
                     qPrintable(QStringLiteral("0x%1 holds %2").arg(hexText64(a)).arg(quint8(now), 2, 16)));
        }
    }
};

QTEST_GUILESS_MAIN(TestStoppedWrites)
#include "test_stopped_writes.moc"
