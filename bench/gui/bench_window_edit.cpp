// Edits of a block of commands, the close of a project and the quit,
// through the main window as a user makes them, in projects of many
// configurations; each timed until the window is idle again.
//
// Block edits: projects of 2,000 configurations of five commands
// (set_prog, set_device, a read of the chip into a file, a write of it, a
// jump into the next configuration) and, last, one of 1,000 more: "big"
// (every command checked: delays and jumps back; 11,000 commands), "errors"
// (a set_prog and chip commands with no device in force) or "device" (a
// set_prog, a set_device and chip commands). The edit is made on that
// configuration, its tab current and its command table focused: delete all
// (for comparison), delete selected, delete errors, delete by device,
// uncheck all, hide unchecked on and off, check all, a move down. Beside
// each, the same edit of the records alone (the project's edit and its
// check), on the project read anew. Then delete selected of 1,000 and of
// 2,000 commands in projects of 1,050 and 2,050 (linear: 2 x).
//
// Closing: projects of 1,000, 2,000 and 4,000 configurations of five
// opened in the list, their last or their first tab current, then another
// project chosen in the list; and the window closed (quit) with the last
// or the first of 2,000 tabs current.
//
// Smaller: the first build of a tab (its page's widgets and rows) with one
// page built before and after 999 were; and the cursor moved one row in the
// command table in projects of 100 and of 8,000 configurations, and onto a
// jump, whose form lists every configuration.
//
// One part alone: bench_window_edit edits|close|quit|build|cursor.

#include "core/consts.h"
#include "data/TCtrlProject.h"
#include "data/TDataCmd.h"
#include "data/TDataPrj.h"
#include "gui/main/TMainWindow.h"
#include "gui/main/startup.h"
#include "gui/views/TWgtCmdList.h"
#include "gui/views/TWgtConfig.h"
#include "gui/views/TWgtPrjList.h"
#include "window_bench.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr double kEditGoal = 0.3;
constexpr double kCloseGoal = 0.2;

// Configurations of five, then one named configuration of `block` commands
// more: "big", "errors" or "device" (none when the name is empty).
QByteArray projectText(int configurations, const QString &name = QString(), int block = 0)
{
    QByteArray t = "{\"version\": 1, \"configurations\": [\n"
                   + benchsetup::configurationsOfFive(configurations, QStringLiteral("Emu0"));
    if (name == QLatin1String("big")) {
        t += ",\n" + benchsetup::bigConfiguration(block, configurations * 5);
    } else if (!name.isEmpty()) {
        QByteArrayList cmds{"{\"status\": \"1\", \"cmd\": \"set_prog\", \"prog\": \"Emu0\"}"};
        if (name == QLatin1String("device"))
            cmds << "{\"status\": \"1\", \"cmd\": \"set_device\", \"device\": \"W25Q16JV\", "
                    "\"file\": \"25xx/w25q16jv.dev\", \"clk\": \"1000000\"}";
        for (int j = 0; j < block; ++j)
            cmds << "{\"status\": \"1\", \"cmd\": \"file_read\", \"format\": \"bin\", \"addr_file\": \"0\", "
                    "\"addr_device\": \"0\", \"count\": \"16\", \"file\": \"x.bin\"}";
        t += ",\n{\"name\": \"" + name.toLatin1() + "\", \"description\": \"\", \"commands\": [\n"
             + cmds.join(",\n") + "]}";
    }
    return t + "\n]}\n";
}

// Lets the window finish what it was asked: pending events, then the
// pages and forms it deleted later.
void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

double seconds(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    settle();
    return timer.nsecsElapsed() / 1e9;
}

struct Bench
{
    QTemporaryDir home;
    QStringList entries;   // the list's entries, by file name
    TMainWindow *w = nullptr;

    QString at(const QString &name) const { return home.filePath(name); }

    TMainWindow *window()
    {
        if (!w) {
            w = new TMainWindow;
            w->resize(1200, 800);
            w->show();
            w->activateWindow();
            if (!QTest::qWaitForWindowActive(w))
                std::fprintf(stderr, "the window does not become active\n");
        }
        return w;
    }

    // Opens the entry anew (after the small one), as unmodified.
    void open(const QString &file)
    {
        dataPrj.resetModified();
        window()->prjList()->setCurrentIndex(0);
        settle();
        window()->prjList()->setCurrentIndex(entries.indexOf(file));
        settle();
    }

    // The configuration's tab current, its table focused, the row current.
    void focusCfg(const QString &name, int row)
    {
        const int tab = w->prjView()->tabIndexOfCfg(dataPrj.cfgIdByName(name));
        w->prjView()->selectCfgCmd(tab, row);
        w->prjView()->currentPage()->setFocusCmdList();
        settle();
        if (!w->prjView()->hasFocusCmdList())
            std::fprintf(stderr, "the command table has no focus\n");
    }

    double trigger(const char *name)
    {
        QAction *a = w->action(QLatin1String(name));
        return seconds([a] { a->trigger(); });
    }

    // Opens the file, focuses the configuration's row and times the action,
    // which should leave the configuration that many commands.
    double edit(const QString &file, const QString &cfg, int row, const char *name, int left)
    {
        open(file);
        focusCfg(cfg, row);
        const double s = trigger(name);
        expect(name, cfg, left);
        return s;
    }

    static void expect(const char *edit, const QString &cfg, int left)
    {
        const int count = dataPrj.cmdsOfCfg(dataPrj.cfgIdByName(cfg)).size();
        if (count != left)
            std::fprintf(stderr, "%s left %d commands, not %d\n", edit, count, left);
    }
};

// The records' edit and check alone, on the project read anew.
double recordsAlone(const QString &path, const QString &cfgName, const std::function<void(int)> &edit)
{
    TCtrlProject ctrl;
    if (ctrl.load(path, &dataPrj) != 0)
        std::fprintf(stderr, "%s does not load\n", qPrintable(path));
    dataPrj.validateAll();
    const int cfg = dataPrj.cfgIdByName(cfgName);
    QElapsedTimer timer;
    timer.start();
    edit(cfg);
    const double s = timer.nsecsElapsed() / 1e9;
    dataPrj.clear();
    return s;
}

QList<int> idsOf(int cfg, bool (*picked)(const TDataCmd *))
{
    QList<int> ids;
    for (const TDataCmd *cmd : dataPrj.cmdsOfCfg(cfg))
        if (picked(cmd))
            ids << cmd->id();
    return ids;
}

const char *verdict(double s, double goal)
{
    return s <= goal ? "held" : "MISSED";
}

void editLine(const char *what, double window, double records)
{
    std::printf("  %-28s window %8.1f ms, records alone %7.1f ms   goal %.0f ms: %s\n", what, window * 1e3,
                records * 1e3, kEditGoal * 1e3, verdict(window, kEditGoal));
}

// The records' edits alone, measured before any window holds the project.
struct Records
{
    double all = 0, selected = 0, errors = 0, device = 0, status = 0, move = 0;
};

Records records(const Bench &b)
{
    const QString big = QStringLiteral("big");
    const QString edit = b.at(QStringLiteral("edit.prj"));
    Records r;
    r.all = recordsAlone(edit, big, [](int cfg) {
        dataPrj.removeCmdsOfCfg(cfg);
        dataPrj.validateAll();
    });
    r.selected = recordsAlone(edit, big, [](int cfg) {
        dataPrj.removeCmds(idsOf(cfg, [](const TDataCmd *c) { return c->status(); }));
        dataPrj.validateAll();
    });
    r.errors = recordsAlone(b.at(QStringLiteral("errors.prj")), QStringLiteral("errors"), [](int cfg) {
        dataPrj.removeCmds(idsOf(cfg, [](const TDataCmd *c) { return !c->validDev(); }));
        dataPrj.validateAll();
    });
    r.device = recordsAlone(b.at(QStringLiteral("device.prj")), QStringLiteral("device"), [](int cfg) {
        dataPrj.removeDeviceCmdsAfter(dataPrj.cmdsOfCfg(cfg).at(1)->id());
        dataPrj.validateAll();
    });
    r.status = recordsAlone(edit, big, [](int cfg) { dataPrj.setCfgStatus(cfg, false); });
    r.move = recordsAlone(edit, big, [](int cfg) { dataPrj.moveCmd(dataPrj.cmdsOfCfg(cfg).at(500)->id(), 1); });
    return r;
}

void edits(Bench &b, const Records &r)
{
    const QString edit = QStringLiteral("edit.prj");
    const QString big = QStringLiteral("big");
    std::printf("block edits of 1,000 commands in projects of 2,000 configurations of five and one of 1,000 "
                "(11,000 commands and more), through the window\n");
    editLine("delete all", b.edit(edit, big, 0, "CmdDeleteAll", 0), r.all);
    editLine("delete selected", b.edit(edit, big, 0, "CmdDeleteSelected", 0), r.selected);
    editLine("delete errors", b.edit(QStringLiteral("errors.prj"), QStringLiteral("errors"), 0, "CmdDeleteError", 1),
             r.errors);
    editLine("delete by device", b.edit(QStringLiteral("device.prj"), QStringLiteral("device"), 1, "CmdDeleteDev", 2),
             r.device);
    editLine("uncheck all", b.edit(edit, big, 0, "CmdUncheckAll", 1000), r.status);
    if (dataPrj.hasEnabledCmd(dataPrj.cfgIdByName(big)))
        std::fprintf(stderr, "uncheck all left commands checked\n");
    QAction *hide = b.w->action(QStringLiteral("CmdUncheckHide"));
    hide->setChecked(true);
    editLine("hide unchecked, on", seconds([hide] { hide->trigger(); }), 0);
    hide->setChecked(false);
    editLine("hide unchecked, off", seconds([hide] { hide->trigger(); }), 0);
    editLine("check all", b.trigger("CmdCheckAll"), r.status);
    if (!dataPrj.hasEnabledCmd(dataPrj.cfgIdByName(big)))
        std::fprintf(stderr, "check all checked nothing\n");
    b.focusCfg(big, 500);
    const int moved = b.w->prjView()->currentCmdId();
    editLine("move down", b.trigger("CmdMoveDown"), r.move);
    if (dataPrj.cmdRowInCfg(dataPrj.cfgIdByName(big), moved) != 501 || b.w->prjView()->currentRow() != 501)
        std::fprintf(stderr, "the move moved nothing\n");

    // Deleted 2,000 beside 1,000.
    const double one = b.edit(QStringLiteral("small1.prj"), big, 0, "CmdDeleteSelected", 0);
    const double two = b.edit(QStringLiteral("small2.prj"), big, 0, "CmdDeleteSelected", 0);
    std::printf("  delete selected of 1,000 in 1,050 commands %.1f ms, of 2,000 in 2,050 %.1f ms: %.1f x "
                "(linear: 2 x)\n",
                one * 1e3, two * 1e3, two / one);
    b.open(QStringLiteral("one.prj"));
}

// Seconds of the close of the project in the list, from its last or first tab.
double closeFrom(Bench &b, const QString &file, bool last)
{
    b.open(file);
    b.w->prjView()->selectCfgCmd(last ? b.w->prjView()->count() - 1 : 0, 0);
    settle();
    return seconds([&b] { b.w->prjList()->setCurrentIndex(0); });
}

void closes(Bench &b)
{
    std::printf("closing a project (another one chosen in the list), from its last tab beside its first\n");
    double lastAt1k = 0, lastAt4k = 0;
    for (int cfgs : {1000, 2000, 4000}) {
        const QString file = QStringLiteral("c%1.prj").arg(cfgs);
        const double last = closeFrom(b, file, true);
        const double first = closeFrom(b, file, false);
        std::printf("  %4d configurations: from the last tab %8.1f ms, from the first %7.1f ms", cfgs, last * 1e3,
                    first * 1e3);
        if (cfgs == 2000)
            std::printf("   goal %.0f ms: %s", kCloseGoal * 1e3, verdict(last, kCloseGoal));
        std::printf("\n");
        (cfgs == 1000 ? lastAt1k : lastAt4k) = last;
    }
    std::printf("  from the last tab, 1,000 to 4,000 configurations: %.1f x (linear: 4 x)\n", lastAt4k / lastAt1k);
}

void quits(Bench &b)
{
    double quit[2] = {0, 0};
    for (bool last : {true, false}) {
        b.open(QStringLiteral("c2000.prj"));
        b.w->prjView()->selectCfgCmd(last ? b.w->prjView()->count() - 1 : 0, 0);
        settle();
        quit[last] = seconds([&b] {
            b.w->close();
            delete b.w;
            b.w = nullptr;
        });
    }
    std::printf("quitting with 2,000 configurations: from the last tab %.1f ms, from the first %.1f ms   "
                "goal %.0f ms: %s\n",
                quit[1] * 1e3, quit[0] * 1e3, kCloseGoal * 1e3, verdict(quit[1], kCloseGoal));
}

void builds(Bench &b)
{
    b.open(QStringLiteral("c1000.prj"));
    double first = 0, last = 0;
    const int count = b.w->prjView()->count();
    for (int tab = 1; tab < count; ++tab) {
        const double s = seconds([&b, tab] { b.w->prjView()->selectCfgCmd(tab, -1); });
        (tab == 1 ? first : last) = s;
    }
    std::printf("a tab's first build in 1,000 configurations: with one page built before %.1f ms, after %d "
                "%.1f ms\n",
                first * 1e3, count - 1, last * 1e3);
}

void cursors(Bench &b)
{
    std::printf("the cursor moved one row in the command table (best of 8):");
    for (int cfgs : {100, 8000}) {
        b.open(QStringLiteral("c%1.prj").arg(cfgs));
        b.focusCfg(QStringLiteral("c0"), 0);
        QWidget *viewport = b.w->prjView()->currentPage()->cmdList()->table()->viewport();
        double best = 1e9;
        for (int i = 0; i < 4; ++i)
            for (Qt::Key key : {Qt::Key_Down, Qt::Key_Up})
                best = std::min(best, seconds([viewport, key] { QTest::keyClick(viewport, key); }));
        // Onto the jump, whose form lists every configuration.
        double jump = 1e9;
        for (int i = 0; i < 4; ++i) {
            b.focusCfg(QStringLiteral("c0"), 3);
            jump = std::min(jump, seconds([viewport] { QTest::keyClick(viewport, Qt::Key_Down); }));
        }
        std::printf(" %d configurations %.2f ms (onto a jump %.2f ms)%s", cfgs, best * 1e3, jump * 1e3,
                    cfgs == 100 ? "," : "\n");
    }
}

} // namespace

int main(int argc, char **argv)
{
    const auto app = benchsetup::widgetApp(argc, argv);
    const QString only = argc > 1 ? QString::fromLatin1(argv[1]) : QString();
    Bench b;
    std::vector<std::unique_ptr<FakeProgrammer>> fakes;
    fakes.emplace_back(new FakeProgrammer);
    if (!windowbench::setUp(b.home, fakes))
        return 1;
    appData.confirmCmdDeleteSelected = false;
    appData.confirmCmdDeleteError = false;
    appData.confirmCmdDeleteDev = false;
    appData.confirmCmdDeleteAll = false;
    appData.autoSavePrj = false;
    appData.hideUncheckCmd = false;

    const QList<QPair<QString, QByteArray>> files = {
        {QStringLiteral("one.prj"), projectText(1)},
        {QStringLiteral("edit.prj"), projectText(2000, QStringLiteral("big"), 1000)},
        {QStringLiteral("errors.prj"), projectText(2000, QStringLiteral("errors"), 1000)},
        {QStringLiteral("device.prj"), projectText(2000, QStringLiteral("device"), 1000)},
        {QStringLiteral("small1.prj"), projectText(10, QStringLiteral("big"), 1000)},
        {QStringLiteral("small2.prj"), projectText(10, QStringLiteral("big"), 2000)},
        {QStringLiteral("c100.prj"), projectText(100)},
        {QStringLiteral("c1000.prj"), projectText(1000)},
        {QStringLiteral("c2000.prj"), projectText(2000)},
        {QStringLiteral("c4000.prj"), projectText(4000)},
        {QStringLiteral("c8000.prj"), projectText(8000)},
    };
    QByteArrayList list;
    for (const auto &f : files) {
        if (!writeFile(b.at(f.first), f.second)) {
            std::fprintf(stderr, "%s is not written\n", qPrintable(f.first));
            return 1;
        }
        list << "{\"name\": \"" + f.first.toLatin1() + "\", \"file\": \"" + f.first.toLatin1() + "\"}";
        b.entries << f.first;
    }
    if (!writeFile(b.at(QStringLiteral("bench.lst")), "{\"list\": [" + list.join(", ") + "]}"))
        return 1;
    appData.pathProjects = b.home.path();
    appData.prjListName = QStringLiteral("Bench");
    appData.prjListFile = QStringLiteral("bench.lst");
    appData.openLastPrj = false;

    const auto want = [&only](const char *part) { return only.isEmpty() || only == QLatin1String(part); };
    if (want("edits"))
        edits(b, records(b));
    if (want("close"))
        closes(b);
    if (want("build"))
        builds(b);
    if (want("cursor"))
        cursors(b);
    if (want("quit"))
        quits(b);
    delete b.w;
    return 0;
}
