// A loop that runs as fast as the worker goes: a counter to 50,000 and a
// jump back to it, no programmer, run from the main window with its log
// shown (shipped settings: time stamps with milliseconds, the log cleared
// and shown at the start, so each round after the first begins by clearing
// the 100,000 lines of the one before). A 10 ms timer of the GUI thread
// measures how long the window goes without answering: the longest gap that
// ends while the run goes on, and the longest that ends after the run's end
// (the counter at its limit), until the last line is in the view and a
// quarter of a second beyond. Beside it, the same timer while the worker
// runs the loop alone, its events taken queued by a receiver that only
// counts them. Then how long after the end the last line was in, whether
// every line is in the log with the last one in sight, and the counter's
// row at the end.

#include "core/TLang.h"
#include "core/consts.h"
#include "data/TDataCmd.h"
#include "data/TDataPrj.h"
#include "devices/exec_messages.h"
#include "gui/main/TMainWindow.h"
#include "gui/views/TWgtCmdList.h"
#include "gui/views/TWgtConfig.h"
#include "gui/views/TWgtLogExec.h"
#include "link/TExec.h"
#include "window_bench.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QScrollBar>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <QVector>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>

namespace {

constexpr int kLimit = 50000;
constexpr int kRounds = 3;
constexpr int kBeyondMs = 250;

// The turns of a 10 ms timer of the GUI thread, in ns on a clock of its
// own; the longest time between two of them is the longest the window went
// without answering.
class Ticks : public QObject
{
public:
    Ticks()
    {
        m_tick.setInterval(10);
        m_tick.setTimerType(Qt::PreciseTimer);
        connect(&m_tick, &QTimer::timeout, this, [this] {
            at << clock.nsecsElapsed();
            if (onTick)
                onTick();
        });
    }
    void start()
    {
        at.clear();
        clock.start();
        at << 0;
        m_tick.start();
    }
    void stop() { m_tick.stop(); }
    // The longest gap, in ms, among those that end before the time (ns), or
    // among those that end after it.
    qint64 longest(bool before, qint64 time) const
    {
        qint64 gap = 0;
        for (int i = 1; i < at.size(); ++i)
            if ((at.at(i) <= time) == before)
                gap = std::max(gap, at.at(i) - at.at(i - 1));
        return gap / 1000000;
    }

    QElapsedTimer clock;
    QVector<qint64> at;
    std::function<void()> onTick;

private:
    QTimer m_tick;
};

// Takes the worker's events queued and counts them.
class Counting : public QObject
{
    Q_OBJECT
public:
    int events = 0;
public slots:
    void slotEventText(TCodeExec, const QString &, const QString &) { ++events; }
    void slotEventProc(int) {}
};

struct Alone
{
    double seconds = 0;
    qint64 gap = 0;
    int events = 0;
};

// The loop run by the worker alone; nothing listens to the project.
Alone runAlone(int cfg)
{
    Counting sink;
    auto *thread = new QThread;
    auto *worker = new TExec(cfg);
    QObject::connect(thread, &QThread::started, worker, &TExec::slotStart);
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    QObject::connect(worker, &TExec::signalEventText, &sink, &Counting::slotEventText, Qt::QueuedConnection);
    QObject::connect(worker, &TExec::signalEventProc, &sink, &Counting::slotEventProc, Qt::QueuedConnection);
    QObject::connect(worker, &TExec::signalFinished, thread, &QThread::quit);
    QObject::connect(worker, &TExec::signalFinished, worker, &QObject::deleteLater);
    worker->moveToThread(thread);
    dataPrj.blockSignals(true);
    Ticks ticks;
    QEventLoop loop;
    QObject::connect(thread, &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    ticks.start();
    thread->start();
    loop.exec();
    Alone a;
    a.seconds = ticks.clock.nsecsElapsed() / 1e9;
    QCoreApplication::processEvents();
    ticks.stop();
    a.gap = ticks.longest(true, ticks.clock.nsecsElapsed());
    a.events = sink.events;
    dataPrj.blockSignals(false);
    return a;
}

struct Round
{
    qint64 during = 0, after = 0;
    double runSeconds = 0, shownAfterMs = 0;
    int lines = 0;
    bool lastShown = false;
    QString rowText;
};

Round runWindow(TMainWindow &w, int tab, int counter, int expectedLines)
{
    TWgtConfig *page = w.prjView()->cfgPage(tab);
    // The view itself, looked at without asking the log for it (that would
    // write what it still holds at once).
    const QTextEdit *view = page->log()->findChild<QTextEdit *>();
    const QString success = lang.text(execmsg::COMPLETED);
    const auto allIn = [view, expectedLines, &success] {
        const QTextDocument *doc = view->document();
        return doc->blockCount() >= expectedLines && doc->lastBlock().text().endsWith(success);
    };
    Round r;
    Ticks ticks;
    // The run's end: the counter stores its limit (the run logs why and
    // ends at once), seen in the worker's thread as it happens.
    std::atomic<qint64> end{-1};
    const auto stamp = QObject::connect(&dataPrj, &TDataPrj::signalChangeData, &dataPrj,
                                        [&, counter](TCodeView, const TData &data) {
                                            if (data.value(REC_ID_CMD).toInt() == counter
                                                && data.value(COUNTER_VALUE).toInt() == kLimit)
                                                end = ticks.clock.nsecsElapsed();
                                        }, Qt::DirectConnection);
    QEventLoop loop;
    qint64 shown = -1;
    ticks.onTick = [&] {
        const qint64 now = ticks.clock.nsecsElapsed();
        if (end >= 0 && w.runningCount() == 0 && shown < 0 && allIn())
            shown = now;
        if ((shown >= 0 && now - shown >= kBeyondMs * 1000000LL) || now > 120000000000LL)
            loop.quit();
    };
    ticks.start();
    w.prjView()->selectCfgCmd(tab, 0);
    w.action(QStringLiteral("Exec"))->trigger();
    loop.exec();
    ticks.stop();
    QObject::disconnect(stamp);
    r.runSeconds = end / 1e9;
    r.shownAfterMs = (shown - end) / 1e6;
    r.during = ticks.longest(true, end);
    r.after = ticks.longest(false, end);
    const QTextDocument *doc = view->document();
    r.lines = doc->blockCount();
    const QScrollBar *bar = view->verticalScrollBar();
    r.lastShown = allIn() && bar->value() == bar->maximum();
    r.rowText = page->cmdList()->table()->item(0, 2)->text();
    if (dataPrj.cfgExecState(w.prjView()->cfgIdAt(tab)) != 3)
        std::fprintf(stderr, "the run through the window failed\n");
    return r;
}

} // namespace

int main(int argc, char **argv)
{
    const auto app = benchsetup::widgetApp(argc, argv);
    QTemporaryDir home;
    if (!windowbench::setUp(home, {}))
        return 1;
    windowbench::newProject(home);
    const int built = dataPrj.addCfg(QStringLiteral("Fast"), QString());
    const int first = addToolCmd(built, CMD_COUNTER, {{COUNTER_VALUE, 0}, {COUNTER_LIMIT, kLimit}});
    addToolCmd(built, CMD_JAMP, {{JAMP_TO_CMD, first}});
    if (!windowbench::offerProject(home))
        return 1;

    TMainWindow w;
    const int counter = windowbench::showAtCounter(w);
    if (counter < 0)
        return 1;
    const int cfg = w.prjView()->cfgIdAt(0);

    windowbench::resetCounter(counter, kLimit);
    QCoreApplication::processEvents();
    const Alone alone = runAlone(cfg);
    std::printf("a fast loop, a counter to %d and a jump back, no programmer (%d log lines)\n", kLimit,
                alone.events);
    std::printf("  the worker alone, its events taken queued: %.2f s, the GUI timer's longest gap %lld ms\n",
                alone.seconds, static_cast<long long>(alone.gap));

    qint64 worstDuring = 0, worstAfter = 0;
    for (int round = 0; round < kRounds; ++round) {
        windowbench::resetCounter(counter, kLimit);
        QCoreApplication::processEvents();
        const Round r = runWindow(w, 0, counter, alone.events);
        worstDuring = std::max(worstDuring, r.during);
        worstAfter = std::max(worstAfter, r.after);
        std::printf("  through the window, log shown: run %.2f s, longest gap while it runs %lld ms, after it "
                    "%lld ms; the last line in the view %.0f ms after the end\n",
                    r.runSeconds, static_cast<long long>(r.during), static_cast<long long>(r.after),
                    r.shownAfterMs);
        std::printf("    %d of %d lines in the log, the last one %s; the counter's row: %s\n", r.lines,
                    alone.events, r.lastShown ? "in sight" : "NOT in sight", qPrintable(r.rowText));
    }
    std::printf("  worst of %d rounds: %lld ms while it runs, %lld ms after it (goal 100 ms; the worker "
                "alone %lld ms)\n", kRounds, static_cast<long long>(worstDuring),
                static_cast<long long>(worstAfter), static_cast<long long>(alone.gap));
    return 0;
}

#include "bench_window_fast_loop.moc"
