// Opening a project through the main window, as a user chooses it in the
// project list: projects of 10, 50, 100, 1,000 and 2,000 configurations of
// 10 commands and of 100 configurations of 100 commands, each configuration choosing
// its programmer and a 24C512 and writing, reading, waiting and counting.
// Beside each, the same project's records alone: read from its file,
// checked and marked as the window does before it builds its pages. The
// window's time runs until the event loop has nothing left to do (the old
// pages gone, the new ones laid out and painted).
//
// Then a paste of 1,000 commands through the window (the copy of a whole
// configuration, pasted into another) into a project of 10,000 commands,
// so that it holds 11,000 after the paste; beside it the records' paste and
// check alone.

#include "core/consts.h"
#include "data/TCtrlProject.h"
#include "data/TDataPrj.h"
#include "gui/main/TMainWindow.h"
#include "gui/main/startup.h"
#include "gui/views/TWgtConfig.h"
#include "gui/views/TWgtPrjList.h"
#include "window_bench.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kRounds = 3;

// The configuration's commands after the programmer and the device: a write
// and a read back (from add24xxCopy), then delays and counters in turn.
void fillCfg(int cfg, int commands, const QTemporaryDir &home)
{
    windowbench::add24xxCopy(cfg, 0, 256, home.filePath(QStringLiteral("image.bin")),
                             home.filePath(QStringLiteral("back.bin")));
    for (int n = 4; n < commands; ++n) {
        if (n % 2)
            addToolCmd(cfg, CMD_COUNTER, {{COUNTER_VALUE, 0}, {COUNTER_LIMIT, 10}});
        else
            addToolCmd(cfg, CMD_DELAY, {{DELAY_VALUE, 10}});
    }
}

// Writes the project of cfgs configurations of commands each as the file
// and leaves nothing in memory.
bool writeProject(const QTemporaryDir &home, const QString &file, int cfgs, int commands)
{
    windowbench::newProject(home);
    const int first = dataPrj.addCfg(QStringLiteral("Cfg 0"), QString());
    fillCfg(first, commands, home);
    const TDataClip clip = dataPrj.copyCfg(first);
    for (int c = 1; c < cfgs; ++c)
        dataPrj.pasteCfg(clip, QStringLiteral("Cfg %1").arg(c), c);
    dataPrj.validateAll();
    TCtrlProject ctrl;
    const bool saved = ctrl.save(home.filePath(file), &dataPrj);
    dataPrj.clear();
    return saved;
}

// Seconds the records alone take: what the window does to the project
// before it builds its pages.
double recordsAlone(const QString &path)
{
    QElapsedTimer timer;
    timer.start();
    TCtrlProject ctrl;
    if (ctrl.load(path, &dataPrj) != 0)
        std::fprintf(stderr, "%s does not load\n", qPrintable(path));
    dataPrj.validateAll();
    dataPrj.resetModified();
    dataPrj.updateAllValidParam();
    const double seconds = timer.nsecsElapsed() / 1e9;
    dataPrj.clear();
    return seconds;
}

// Seconds from the choice of the list's entry until the window is idle.
double openInWindow(TMainWindow &w, int entry)
{
    QElapsedTimer timer;
    timer.start();
    w.prjList()->setCurrentIndex(entry);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return timer.nsecsElapsed() / 1e9;
}

struct Size
{
    int cfgs, commands;
    QString file;
    int rounds = kRounds;   // the largest projects are opened fewer times
};

void focusList(TMainWindow &w, int tab)
{
    w.prjView()->selectCfgCmd(tab, 0);
    w.prjView()->currentPage()->setFocusCmdList();
    QCoreApplication::processEvents();
}

// Seconds of the paste of the first configuration's commands into the
// second through the window; the project is opened anew first.
double pasteInWindow(TMainWindow &w, int pasteEntry, int otherEntry)
{
    openInWindow(w, otherEntry);
    openInWindow(w, pasteEntry);
    focusList(w, 0);
    w.action(QStringLiteral("CmdCopySelected"))->trigger();
    focusList(w, 1);
    if (!w.prjView()->hasFocusCmdList())
        std::fprintf(stderr, "the command list has no focus: nothing is pasted\n");
    const int before = dataPrj.cmdList().size();
    QElapsedTimer timer;
    timer.start();
    w.action(QStringLiteral("CmdPaste"))->trigger();
    QCoreApplication::processEvents();
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (dataPrj.cmdList().size() != before + 1000)
        std::fprintf(stderr, "the paste gave %d commands, not %d\n", dataPrj.cmdList().size(), before + 1000);
    // The file stays as it was for the next round.
    dataPrj.resetModified();
    return seconds;
}

// Seconds of the same paste by the records alone.
double pasteAlone(const QString &path)
{
    TCtrlProject ctrl;
    if (ctrl.load(path, &dataPrj) != 0)
        std::fprintf(stderr, "%s does not load\n", qPrintable(path));
    dataPrj.validateAll();
    QList<int> ids;
    const int from = dataPrj.cfgIdAt(0);
    for (const TDataCmd *cmd : dataPrj.cmdsOfCfg(from))
        ids << cmd->id();
    const TDataClip clip = dataPrj.copyCmds(ids);
    QElapsedTimer timer;
    timer.start();
    dataPrj.pasteCmds(clip, dataPrj.cfgIdAt(1), 0);
    dataPrj.validateAll();
    const double seconds = timer.nsecsElapsed() / 1e9;
    dataPrj.clear();
    return seconds;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    registerMetaTypes();
    QTemporaryDir home;
    std::vector<std::unique_ptr<FakeProgrammer>> fakes;
    fakes.emplace_back(new FakeProgrammer);
    if (!windowbench::setUp(home, fakes))
        return 1;
    appData.confirmCmdPaste = false;

    const QList<Size> sizes = {{10, 10, QStringLiteral("c10.prj")},
                               {50, 10, QStringLiteral("c50.prj")},
                               {100, 10, QStringLiteral("c100.prj")},
                               {100, 100, QStringLiteral("c100x100.prj")},
                               {1000, 10, QStringLiteral("c1000.prj"), 1},
                               {2000, 10, QStringLiteral("c2000.prj"), 1},
                               {10, 1000, QStringLiteral("paste.prj")}};
    // The list: a project of one configuration, then one entry a size.
    if (!writeProject(home, QStringLiteral("one.prj"), 1, 10)) {
        std::fprintf(stderr, "one.prj is not written\n");
        return 1;
    }
    QByteArray list = "{\"list\": [{\"name\": \"One\", \"file\": \"one.prj\"}";
    for (const Size &size : sizes) {
        if (!writeProject(home, size.file, size.cfgs, size.commands)) {
            std::fprintf(stderr, "%s is not written\n", qPrintable(size.file));
            return 1;
        }
        list += ", {\"name\": \"" + size.file.toLatin1() + "\", \"file\": \"" + size.file.toLatin1() + "\"}";
    }
    list += "]}";
    QFile listFile(home.filePath(QStringLiteral("bench.lst")));
    if (!listFile.open(QIODevice::WriteOnly) || listFile.write(list) != list.size()) {
        std::fprintf(stderr, "the list is not written\n");
        return 1;
    }
    listFile.close();
    appData.pathProjects = home.path();
    appData.prjListName = QStringLiteral("Bench");
    appData.prjListFile = QStringLiteral("bench.lst");
    appData.openLastPrj = false;

    std::vector<double> alone(sizes.size(), 1e9), window(sizes.size(), 1e9);
    for (int round = 0; round < kRounds; ++round)
        for (int s = 0; s < sizes.size() - 1; ++s)
            if (round < sizes.at(s).rounds)
                alone[s] = std::min(alone[s], recordsAlone(home.filePath(sizes.at(s).file)));
    double pasteRecords = 1e9;
    for (int round = 0; round < kRounds; ++round)
        pasteRecords = std::min(pasteRecords, pasteAlone(home.filePath(sizes.last().file)));

    TMainWindow w;
    w.resize(1200, 800);
    w.show();
    w.activateWindow();
    if (!QTest::qWaitForWindowActive(&w)) {
        std::fprintf(stderr, "the window does not become active\n");
        return 1;
    }
    for (int round = 0; round < kRounds; ++round) {
        for (int s = 0; s < sizes.size() - 1; ++s) {
            if (round >= sizes.at(s).rounds)
                continue;
            openInWindow(w, 0);
            window[s] = std::min(window[s], openInWindow(w, s + 1));
        }
    }
    double paste = 1e9;
    for (int round = 0; round < kRounds; ++round)
        paste = std::min(paste, pasteInWindow(w, sizes.size(), 0));

    std::printf("opening a project chosen in the list (best of %d rounds, of one from 1,000 "
                "configurations on)\n", kRounds);
    for (int s = 0; s < sizes.size() - 1; ++s) {
        const Size &size = sizes.at(s);
        std::printf("  %4d configurations x %3d commands: window %8.1f ms, records alone %7.1f ms "
                    "(window / records %.1f)\n",
                    size.cfgs, size.commands, window[s] * 1e3, alone[s] * 1e3,
                    alone[s] > 0 ? window[s] / alone[s] : 0.0);
    }
    std::printf("pasting 1,000 commands into a project of 10,000 (11,000 after it)\n");
    std::printf("  through the window %.1f ms, records alone %.1f ms (window / records %.1f)\n", paste * 1e3,
                pasteRecords * 1e3, pasteRecords > 0 ? paste / pasteRecords : 0.0);
    return 0;
}
