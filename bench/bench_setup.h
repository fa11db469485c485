#pragma once
// What the benchmarks of runs against fake programmers share: the shipped
// English texts (the runs fill in their texts, the port's holder among
// them, from them), the shipped programmer descriptions and devices, and
// fake programmers started as the user's programmers of the emulated type.

#include "core/TAppData.h"
#include "core/TLang.h"
#include "core/TProgName.h"
#include "core/TProgType.h"
#include "gui/main/startup.h"
#include "support/FakeProgrammer.h"

#include <QApplication>
#include <QByteArray>
#include <QByteArrayList>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <memory>

namespace benchsetup {

// The application of a benchmark of widgets: offscreen unless a platform is
// chosen, with the types the runs' queued signals carry registered.
inline std::unique_ptr<QApplication> widgetApp(int &argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QApplication> app(new QApplication(argc, argv));
    registerMetaTypes();
    return app;
}

// The texts, programmer descriptions and devices as shipped.
inline void useShipped()
{
    lang.load(QStringLiteral(VELKOR_SOURCE_DIR "/runtime/language/eng.lng"));
    appData.setFolder(&TAppData::pathProgs, QStringLiteral(VELKOR_SOURCE_DIR "/runtime/progs"));
    appData.setFolder(&TAppData::pathDevices, QStringLiteral(VELKOR_SOURCE_DIR "/runtime/devices"));
}

// The user's programmers: each name on its port, of the emulated type
// (runtime/progs/emulator.ini).
inline void useEmulated(const QStringList &names, const QStringList &ports)
{
    const QString type = QStringLiteral("Emulated");
    TProgType types;
    types.add(type, QStringLiteral("emulator.ini"));
    appData.progType.replace(types);
    TProgName list;
    for (int n = 0; n < names.size(); ++n)
        list.add(true, names.at(n), ports.at(n), type);
    appData.progName.replace(list);
}

// Starts the fake; false, with the reason printed, when it does not start.
inline bool start(FakeProgrammer &fake)
{
    if (fake.start())
        return true;
    std::fprintf(stderr, "%s\n", qPrintable(fake.errorString()));
    return false;
}

// Starts the fake as the user's one programmer, named name.
inline bool startAs(FakeProgrammer &fake, const QString &name)
{
    if (!start(fake))
        return false;
    useEmulated({name}, {fake.portName()});
    return true;
}

// The configurations "c0", "c1", ... of a project file of large projects,
// joined by ",\n": each of five commands (set_prog of the programmer
// `prog`, set_device of a W25Q16JV, a read of the chip into the file
// f<i>.bin, a write of the chip from it, a jump to the first command of the
// next configuration, the last one's to the first's). A command is named by
// its place in the file: the first of these stands at 0.
inline QByteArray configurationsOfFive(int count, const QString &prog)
{
    QByteArrayList cfgs;
    for (int i = 0; i < count; ++i)
        cfgs << QStringLiteral(
                    "{\"name\": \"c%1\", \"description\": \"\", \"commands\": [\n"
                    "{\"status\": \"1\", \"cmd\": \"set_prog\", \"prog\": \"%3\"},\n"
                    "{\"status\": \"1\", \"cmd\": \"set_device\", \"device\": \"W25Q16JV\", "
                    "\"file\": \"25xx/w25q16jv.dev\", \"clk\": \"1000000\"},\n"
                    "{\"status\": \"1\", \"cmd\": \"file_read\", \"format\": \"bin\", \"addr_file\": \"0\", "
                    "\"addr_device\": \"0\", \"count\": \"16\", \"file\": \"f%1.bin\"},\n"
                    "{\"status\": \"1\", \"cmd\": \"file_write\", \"format\": \"bin\", \"addr_file\": \"0\", "
                    "\"addr_device\": \"0\", \"count\": \"16\", \"file\": \"f%1.bin\"},\n"
                    "{\"status\": \"1\", \"cmd\": \"jamp\", \"to_cmd\": \"%2\"}]}")
                    .arg(i)
                    .arg((i + 1) % count * 5)
                    .arg(prog)
                    .toUtf8();
    return cfgs.join(",\n");
}

// The configuration "big" of a project file: `count` commands, all checked,
// delays, each second one a jump back to a delay before it; its first
// command stands at the place `first` of the file.
inline QByteArray bigConfiguration(int count, int first)
{
    QByteArrayList cmds;
    for (int j = 0; j < count; ++j) {
        if (j % 2)
            cmds << QStringLiteral("{\"status\": \"1\", \"cmd\": \"jamp\", \"to_cmd\": \"%1\"}")
                        .arg(first + j / 4 * 2)
                        .toUtf8();
        else
            cmds << "{\"status\": \"1\", \"cmd\": \"delay\", \"value\": \"1\"}";
    }
    return "{\"name\": \"big\", \"description\": \"\", \"commands\": [\n" + cmds.join(",\n") + "]}";
}

} // namespace benchsetup
