// A production loop, as a user runs it from the main window: 256 bytes of a
// 24C512 written and read back, a counter and a jump back to the write, 300
// passes, shipped settings, the log shown. Beside it in the same run, the
// same configuration run by the worker alone into a receiver that only
// records the events. Rounds alternate between the two; the best round of
// each gives the time per pass, and their difference is what the window
// costs a pass. The GUI thread's processor time of a pass is given beside
// each: it is what the window itself spends, and it changes little with the
// load of the machine, where the time of a pass also holds the waits for a
// processor at each event the worker hands to the GUI thread.
//
// Then a loop of 2,000 passes through the window, its log growing all the
// while: the time of each pass is taken as the counter stores its value,
// and the median pass of the first hundred is set beside that of the last
// hundred (flat: a ratio near 1), and beside the same loop by the worker
// alone; and the GUI thread's processor time a pass over each hundred,
// which the load of the machine moves little.

#include "core/TCmdCode.h"
#include "core/consts.h"
#include "data/TDataCmd.h"
#include "data/TDataPrj.h"
#include "gui/main/TMainWindow.h"
#include "gui/views/TWgtConfig.h"
#include "gui/views/TWgtLogExec.h"
#include "support/Chip24.h"
#include "support/ExecHarness.h"
#include "window_bench.h"

#include <QApplication>
#include <QByteArray>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <pthread.h>
#include <vector>

namespace {

constexpr int kPasses = 300;
constexpr int kBytes = 256;
constexpr int kRounds = 5;
constexpr int kLongPasses = 2000;
constexpr int kHundred = 100;

// set_prog, set_device, then the loop: write, read back, count, jump to the
// write.
void configure(const QTemporaryDir &home)
{
    const int cfg = dataPrj.addCfg(QStringLiteral("Loop"), QString());
    const int write = windowbench::add24xxCopy(cfg, 0, kBytes, home.filePath(QStringLiteral("image.bin")),
                                               home.filePath(QStringLiteral("back.bin")));
    addToolCmd(cfg, CMD_COUNTER, {{COUNTER_VALUE, 0}, {COUNTER_LIMIT, kPasses}});
    addToolCmd(cfg, CMD_JAMP, {{JAMP_TO_CMD, write}});
}

// The median time of a pass, in ms, of the hundred passes from first on,
// from the times the counter took its turn (one a pass): a pass that waited
// for a processor on a busy machine does not move it.
double msPerPassAt(const QVector<qint64> &stamps, int first)
{
    if (first < 0 || first + kHundred >= stamps.size())
        return 0.0;
    std::vector<qint64> passes;
    for (int i = first; i < first + kHundred; ++i)
        passes.push_back(stamps.at(i + 1) - stamps.at(i));
    std::nth_element(passes.begin(), passes.begin() + kHundred / 2, passes.end());
    return double(passes[kHundred / 2]) / 1e6;
}

// Seconds of one run by the worker alone. No window listens to the project
// meanwhile: what the run stores reaches nobody. With stamps, the time of
// each of the counter's log lines (one a pass) after the start, in ns.
double runAlone(int cfg, QVector<qint64> *stamps = nullptr)
{
    Receiver rx;
    const QString counterName = cmdCode.name(QLatin1String(CMD_COUNTER));
    QElapsedTimer clock;
    clock.start();
    if (stamps)
        rx.onEvent = [&] {
            if (rx.events.last().code == EXEC_CMD && rx.events.last().text == counterName)
                *stamps << clock.nsecsElapsed();
        };
    dataPrj.blockSignals(true);
    QElapsedTimer timer;
    timer.start();
    QPointer<QThread> thread = startExec(cfg, &rx);
    QEventLoop loop;
    QObject::connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    if (thread && thread->isRunning())
        loop.exec();
    const double seconds = timer.nsecsElapsed() / 1e9;
    dataPrj.blockSignals(false);
    if (rx.statuses.size() != 1 || !rx.statuses.first().second)
        std::fprintf(stderr, "the run by the worker alone failed\n");
    return seconds;
}

// Seconds of processor time the calling thread has used.
double threadCpu()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

struct Best
{
    double seconds = 1e9;
    double cpu = 1e9;

    // Runs once and keeps the shortest time and the least processor time.
    template<typename Run>
    void take(Run run)
    {
        const double cpu0 = threadCpu();
        seconds = std::min(seconds, run());
        cpu = std::min(cpu, threadCpu() - cpu0);
    }
    double msPerPass() const { return seconds * 1000.0 / kPasses; }
    double cpuMsPerPass() const { return cpu * 1000.0 / kPasses; }
};

} // namespace

int main(int argc, char **argv)
{
    const auto app = benchsetup::widgetApp(argc, argv);
    QTemporaryDir home;
    std::vector<std::unique_ptr<FakeProgrammer>> fakes;
    fakes.emplace_back(new FakeProgrammer);
    fakes[0]->setChip(std::make_shared<Chip24>(65536, 128, 2));
    if (!windowbench::setUp(home, fakes))
        return 1;

    QByteArray image(kBytes, '\0');
    for (int i = 0; i < kBytes; ++i)
        image[i] = char((i * 31 + 7) & 0xFF);
    QFile f(home.filePath(QStringLiteral("image.bin")));
    if (!f.open(QIODevice::WriteOnly) || f.write(image) != kBytes)
        return 1;
    f.close();

    windowbench::newProject(home);
    configure(home);
    if (!windowbench::offerProject(home))
        return 1;

    TMainWindow w;
    const int counter = windowbench::showAtCounter(w);
    if (counter < 0)
        return 1;
    const int cfg = w.prjView()->cfgIdAt(0);

    Best alone, window;
    for (int round = 0; round < kRounds; ++round) {
        windowbench::resetCounter(counter, kPasses);
        QCoreApplication::processEvents();
        alone.take([cfg] { return runAlone(cfg); });
        windowbench::resetCounter(counter, kPasses);
        QCoreApplication::processEvents();
        window.take([&w] { return windowbench::runTabs(w, {0}); });
    }
    std::printf("production loop, %d passes of %d bytes written and read back, a counter and a jump "
                "(best of %d rounds)\n", kPasses, kBytes, kRounds);
    std::printf("  through the main window, log shown: %.2f ms a pass, GUI thread %.2f ms\n", window.msPerPass(),
                window.cpuMsPerPass());
    std::printf("  the worker alone:                   %.2f ms a pass, GUI thread %.2f ms\n", alone.msPerPass(),
                alone.cpuMsPerPass());
    std::printf("  the window's cost: %.2f ms a pass (window / worker alone %.2f), GUI thread %.2f ms\n",
                window.msPerPass() - alone.msPerPass(),
                alone.msPerPass() > 0 ? window.msPerPass() / alone.msPerPass() : 0.0,
                window.cpuMsPerPass() - alone.cpuMsPerPass());

    // The long loop. The worker stores the counter's value through the
    // project, whose signal is taken here in the worker's thread, as it is
    // sent; the stamps are read once the run is over.
    QVector<qint64> stamps, guiCpu;
    stamps.reserve(kLongPasses + 1);
    guiCpu.reserve(kLongPasses + 1);
    // The GUI thread's processor time, read from the worker's thread: what
    // the window spends, whatever the waits for a processor.
    clockid_t guiClock{};
    pthread_getcpuclockid(pthread_self(), &guiClock);
    QElapsedTimer clock;
    clock.start();
    const auto stamp = QObject::connect(&dataPrj, &TDataPrj::signalChangeData, &dataPrj,
                                        [&, counter](TCodeView, const TData &data) {
                                            if (data.value(REC_ID_CMD).toInt() != counter)
                                                return;
                                            timespec t{};
                                            clock_gettime(guiClock, &t);
                                            stamps << clock.nsecsElapsed();
                                            guiCpu << qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
                                        }, Qt::DirectConnection);
    windowbench::resetCounter(counter, kLongPasses);
    QCoreApplication::processEvents();
    stamps.clear();
    guiCpu.clear();
    windowbench::runTabs(w, {0});
    QObject::disconnect(stamp);
    const int lines = w.prjView()->cfgPage(0)->log()->textView()->document()->blockCount();
    windowbench::resetCounter(counter, kLongPasses);
    QCoreApplication::processEvents();
    QVector<qint64> aloneStamps;
    runAlone(cfg, &aloneStamps);
    std::printf("long loop, %d passes (%d log lines at its end)\n", kLongPasses, lines);
    const auto flatness = [](const char *what, const QVector<qint64> &at) {
        const double first = msPerPassAt(at, 0), last = msPerPassAt(at, int(at.size()) - 1 - kHundred);
        std::printf("  %s median pass of the first hundred %.2f ms, of the last hundred %.2f ms (last / first %.2f)\n",
                    what, first, last, first > 0 ? last / first : 0.0);
    };
    flatness("through the main window, log shown:", stamps);
    flatness("the worker alone:                  ", aloneStamps);
    const auto guiAt = [&guiCpu](int first) {
        return first >= 0 && first + kHundred < guiCpu.size()
                   ? double(guiCpu.at(first + kHundred) - guiCpu.at(first)) / 1e6 / kHundred
                   : 0.0;
    };
    const double guiFirst = guiAt(0), guiLast = guiAt(int(guiCpu.size()) - 1 - kHundred);
    std::printf("  the window's GUI thread: %.3f ms a pass in the first hundred, %.3f ms in the last (last / first "
                "%.2f)\n", guiFirst, guiLast, guiFirst > 0 ? guiLast / guiFirst : 0.0);
    return 0;
}
