// A project file of n configurations of five commands (set_prog, set_device,
// a read of the chip into a file, a write of the chip from it, a jump into
// the next configuration) and one of 1,000 (delays, each second one a jump
// back to a delay before it), at n = 2,000 and 10,000: 11,000 and 51,000
// commands. Its load, the validation of every command, its save, and a paste
// of the 1,000 commands followed by a validation, beside QJsonDocument
// reading and writing the same bytes; and how each grows from the small
// project to the large one (the commands grow 4.6x).

#include "bench_setup.h"
#include "core/consts.h"
#include "data/TCtrlProject.h"
#include "data/TDataCmd.h"
#include "data/TDataPrj.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

QByteArray projectFile(int configurations)
{
    return "{\"version\": 1, \"configurations\": [\n" + benchsetup::configurationsOfFive(configurations, QStringLiteral("Emu"))
           + ",\n" + benchsetup::bigConfiguration(1000, configurations * 5) + "\n]}\n";
}

// The shortest of five rounds, in ms; before runs ahead of each round
// untimed.
double best(const std::function<void()> &work, const std::function<void()> &before = {})
{
    double shortest = 1e300;
    for (int round = 0; round < 5; ++round) {
        if (before)
            before();
        QElapsedTimer t;
        t.start();
        work();
        shortest = std::min(shortest, t.nsecsElapsed() / 1e6);
    }
    return shortest;
}

struct Figures
{
    int commands = 0;
    double load = 0, validate = 0, save = 0, paste = 0, json = 0;
};

bool measure(const QString &dir, int configurations, Figures &f)
{
    const QString path = dir + QStringLiteral("/scale.prj");
    const QString copy = dir + QStringLiteral("/saved.prj");
    const QByteArray bytes = projectFile(configurations);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return false;
    file.close();

    TCtrlProject ctrl;
    bool ok = true;
    const auto load = [&] {
        dataPrj.clear();
        ok = ok && ctrl.load(path, &dataPrj) == 0;
    };
    f.load = best(load, [] { dataPrj.clear(); });
    f.commands = dataPrj.cmdList().size();
    f.validate = best([] { dataPrj.validateAll(); });
    f.save = best([&] { ok = ok && ctrl.save(copy, &dataPrj); });
    // The big configuration copied and pasted into the first one, after its
    // jump, then the whole project validated, as the window does.
    const auto pasted = [&] {
        load();
        dataPrj.validateAll();
    };
    f.paste = best(
        [] {
            const TDataClip clip = dataPrj.copyCmds([] {
                QList<int> ids;
                for (const TDataCmd *cmd : dataPrj.cmdsOfCfg(dataPrj.cfgIdAt(dataPrj.cfgList().size() - 1)))
                    ids << cmd->id();
                return ids;
            }());
            dataPrj.pasteCmds(clip, dataPrj.cfgIdAt(0), 5);
            dataPrj.validateAll();
        },
        pasted);
    f.json = best([&] {
        const QByteArray back = QJsonDocument::fromJson(bytes).toJson();
        ok = ok && !back.isEmpty();
    });
    const bool allValid = [] {
        for (const TDataCmd *cmd : dataPrj.cmdList())
            if (!cmd->validDev() || !cmd->validParam())
                return false;
        return true;
    }();
    if (!allValid)
        std::fprintf(stderr, "some commands are not valid\n");
    return ok && allValid;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    benchsetup::useShipped();
    benchsetup::useEmulated({QStringLiteral("Emu")}, {QStringLiteral("/dev/null")});
    QTemporaryDir dir;
    Figures small, large;
    if (!measure(dir.path(), 2000, small) || !measure(dir.path(), 10000, large))
        return 1;
    for (const Figures *f : {&small, &large})
        std::printf("%d commands: load %.1f ms, validate %.1f ms, save %.1f ms, paste of 1000 + validate %.1f ms; "
                    "QJsonDocument read+write %.1f ms (load+validate+save / json = %.2f)\n",
                    f->commands, f->load, f->validate, f->save, f->paste, f->json,
                    (f->load + f->validate + f->save) / f->json);
    std::printf("growth for %.1fx the commands: load %.2fx, validate %.2fx, save %.2fx, paste %.2fx, "
                "QJsonDocument %.2fx\n",
                double(large.commands) / small.commands, large.load / small.load, large.validate / small.validate,
                large.save / small.save, large.paste / small.paste, large.json / small.json);
    return 0;
}
