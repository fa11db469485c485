/*
 * Supplies the tool commands of a device group: the command codes it offers, the defaults of a new
 * command's parameters, a one-line summary of a command, its editing form, its executor and the
 * check of its parameters. Every method reads the command's code with schema::cmdCode and branches
 * on it, so a code without a branch gets the method's fallback (nothing inserted, an empty text, a
 * null form or a refusal). Executors are always TDevToolsExec objects, made only for codes in
 * cmdCodeList. The programmer lists and the project are read through appData and dataPrj at each
 * call, not kept.
 */
#include "devices/TDevTools.h"

#include <limits>

#include "core/TLang.h"
#include "core/consts.h"
#include "core/helpers.h"
#include "data/TDataCmd.h"
#include "data/TDataPrj.h"
#include "core/TAppData.h"
#include "crc/crc_catalogue.h"
#include "devices/TDevToolsExec.h"
#include "devices/param_schema.h"
#include "devices/check_messages.h"
#include "gui/forms/TFormTools.h"
#include "misc/dev_misc.h"

// True when the value fits a signed 32-bit integer; used for the counter's step, which may be
// negative, unlike its value and limit.
static bool inInt32(qint64 value)
{
    return value >= std::numeric_limits<qint32>::min() && value <= std::numeric_limits<qint32>::max();
}

// A counter's summary: %1 its value, %2 its limit, %3 its step.
constexpr int MSG_COUNTER_TEXT = 625;

// Looks a message up by its number in the current language.
static QString msg(int number)
{
    return lang.text(number);
}

// A value of 0 to 2147483647.
static TCheck countCheck(const char *key, qint64 value)
{
    // Refuses with the key, the value and the bounds 0 and qint32 max: -1 and 2147483648 are both
    // outside.
    if (value >= 0 && value <= std::numeric_limits<qint32>::max())
        return TCheck::valid();
    return TCheck::outside(key, value, 0, std::numeric_limits<qint32>::max());
}

TDevTools::TDevTools(const QString &name, const TData &params) : TDevGroup(name)
{
    setObjectName(GROUP_TOOLS);
    // The group's parameters always carry DEV_RESET as false, overriding any value in params.
    TData data = params;
    data.insert(DEV_RESET, false);
    setParams(data);
}

TDevTools::~TDevTools() = default;

// Factory of the group, with the name and parameters passed on unchanged.
IDevice *TDevTools::create(const QString &name, const TData &params)
{
    return new TDevTools(name, params);
}

QStringList TDevTools::cmdCodeList()
{
    return {CMD_SET_PROG, CMD_EXECUTE, CMD_DELAY, CMD_COUNTER,   CMD_JAMP,
            CMD_PAUSE,    CMD_STOP,    CMD_SEPARATOR, CMD_CALC_CRC, CMD_PROCESS};
}

bool TDevTools::hasCommand(const QString &code)
{
    // The match is exact: a code differing only in case is not offered.
    return cmdCodeList().contains(code, Qt::CaseSensitive);
}

bool TDevTools::hasCmd(const QString &code)
{
    return hasCommand(code);
}

QStringList TDevTools::cmdList()
{
    return cmdCodeList();
}

// Fills the defaults of a new command by its code; data of a code without a branch (pause, stop,
// separator) is left as it is.
void TDevTools::initCmdParam(TData &data)
{
    const QString code = schema::cmdCode(data);
    if (code == QLatin1String(CMD_SET_PROG)) {
        // A default index past the list (0 before any programmer exists)
        // names no programmer, as a negative one does.
        const TProgLists lists = appData.progLists();
        const QStringList names = lists.names.names();
        const int index = lists.byDefault;
        // With no usable default the programmer keys are not inserted at all.
        if (index < 0 || index >= names.size())
            return;
        data.insert(SET_PROG_PROG, names.at(index));
        data.insert(SET_PROG_ALT_ENABLED, false);
        data.insert(SET_PROG_ALT_PORT, QString());
    } else if (code == QLatin1String(CMD_EXECUTE)) {
        // -1 stands for no configuration chosen yet.
        data.insert(EXECUTE_CFG, -1);
    } else if (code == QLatin1String(CMD_DELAY)) {
        data.insert(DELAY_VALUE, 100);
    } else if (code == QLatin1String(CMD_COUNTER)) {
        data.insert(COUNTER_VALUE, 0);
        data.insert(COUNTER_LIMIT, 0);
        data.insert(COUNTER_DELTA, 1);
    } else if (code == QLatin1String(CMD_JAMP)) {
        // The jump defaults to the first command of the configuration that holds this command, or
        // -1 when that configuration has none.
        const QList<TDataCmd *> cmds =
            dataPrj.cmdsOfCfg(int(schema::integer(data, REC_ID_CFG)));
        data.insert(JAMP_TO_CMD, cmds.isEmpty() ? -1 : cmds.first()->id());
    } else if (code == QLatin1String(CMD_CALC_CRC)) {
        data.insert(CRC_CRC_NAME, defaultCRCName());
        data.insert(CRC_FILE, QString());
        data.insert(CRC_FORMAT, QStringLiteral("bin"));
        data.insert(CRC_ADDR, qint64(0));
        data.insert(CRC_COUNT, qint64(0));
        // Address 0, count 0 and fill 255 are the same defaults that createCmdForm passes to
        // setDefault.
        data.insert(CRC_FILL, qint64(255));
    } else if (code == QLatin1String(CMD_PROCESS)) {
        data.insert(PROCESS_FILE, QString());
    }
}

// Builds the text shown beside a command in its list; empty when what it names cannot be found.
QString TDevTools::cmdParamText(const TData &data, QWidget *)
{
    const QString code = schema::cmdCode(data);
    if (code == QLatin1String(CMD_SET_PROG)) {
        const QString prog = schema::text(data, SET_PROG_PROG);
        // Runs summarise their commands in their own threads: one copy of
        // the lists answers both questions.
        const TProgName names = appData.progLists().names;
        // A programmer name no longer in the lists gives an empty summary, not a stale one.
        if (!names.contains(prog))
            return QString();
        const TProgNameItem item = names.find(prog);
        const QString port =
            schema::flag(data, SET_PROG_ALT_ENABLED) ? schema::text(data, SET_PROG_ALT_PORT) : item.port;
        return QStringLiteral("%1: %2, %3").arg(prog, port, item.type);
    }
    if (code == QLatin1String(CMD_EXECUTE))
        return dataPrj.cfgName(schema::target(data, EXECUTE_CFG));
    if (code == QLatin1String(CMD_DELAY))
        return millisecondsText(schema::text(data, DELAY_VALUE));
    if (code == QLatin1String(CMD_COUNTER)) {
        const qint64 value = schema::integer(data, COUNTER_VALUE);
        // The language text takes value, limit and step in that order as %1, %2 and %3.
        return lang.text(MSG_COUNTER_TEXT)
            .arg(value)
            .arg(schema::integer(data, COUNTER_LIMIT))
            .arg(schema::integer(data, COUNTER_DELTA));
    }
    if (code == QLatin1String(CMD_JAMP)) {
        const TDataCmd *cmd = dataPrj.cmdById(schema::target(data, JAMP_TO_CMD));
        // Empty when the target command is gone, its configuration is gone, or it has no handler
        // to name it.
        if (!cmd || !dataPrj.cfgById(cmd->idCfg()) || !cmd->handler())
            return QString();
        // Shows the target as the configuration's name and the command's name, each in quotes and
        // joined by a dot.
        return QStringLiteral("\"%1\".\"%2\"")
            .arg(dataPrj.cfgName(cmd->idCfg()), cmd->handler()->cmdName(cmd->toHash()));
    }
    if (code == QLatin1String(CMD_CALC_CRC))
        return QStringLiteral("%1: %3")
            .arg(schema::text(data, CRC_CRC_NAME), schema::text(data, CRC_FILE));
    if (code == QLatin1String(CMD_PROCESS))
        return schema::text(data, PROCESS_FILE);
    return QString();
}

// Makes the editing widget for the command; returns nullptr for a code without a branch, such as
// the separator.
QWidget *TDevTools::createCmdForm(const TData &data)
{
    const QString code = schema::cmdCode(data);
    const int id = schema::cmdId(data);
    // Narrows a stored 64-bit integer to int for the forms that take int.
    auto integer = [&data](const char *key) { return int(schema::integer(data, key)); };
    if (code == QLatin1String(CMD_SET_PROG))
        return new TFormToolsSetProg(data);
    if (code == QLatin1String(CMD_EXECUTE))
        return new TFormToolsExecute(data);
    if (code == QLatin1String(CMD_DELAY))
        return new TFormToolsDelay(id, integer(DELAY_VALUE), 100);
    if (code == QLatin1String(CMD_COUNTER))
        return new TFormToolsCounter(id, integer(COUNTER_VALUE), integer(COUNTER_LIMIT),
                                     integer(COUNTER_DELTA));
    if (code == QLatin1String(CMD_JAMP))
        return new TFormToolsJamp(id, schema::target(data, JAMP_TO_CMD));
    if (code == QLatin1String(CMD_PAUSE))
        return new TFormToolsPause;
    if (code == QLatin1String(CMD_STOP))
        return new TFormToolsStop;
    if (code == QLatin1String(CMD_CALC_CRC)) {
        auto *form = new TFormToolsCalcCRC(
            id, enabledCRCNames(), schema::text(data, CRC_CRC_NAME), schema::text(data, CRC_FORMAT),
            schema::text(data, CRC_FILE), schema::integer(data, CRC_ADDR), schema::integer(data, CRC_COUNT),
            quint8(schema::integer(data, CRC_FILL) & 0xFF));
        form->setDefault(0, 0, 255);
        // Relative file names in the form are taken against the project's work path.
        form->setBasePath(dataPrj.workPath());
        return form;
    }
    if (code == QLatin1String(CMD_PROCESS))
        return new TFormToolsProcess(id, dataPrj.workPath(), schema::text(data, PROCESS_FILE));
    return nullptr;
}

IDeviceExec *TDevTools::createExec(const TData &data)
{
    // Only a code this group offers gets an executor; any other gets nullptr.
    if (!hasCommand(schema::cmdCode(data)))
        return nullptr;
    return new TDevToolsExec(data);
}

bool TDevTools::normalizeCmdParam(TData &data)
{
    // Nothing is ever normalised: data is left unchanged and false is returned.
    Q_UNUSED(data)
    return false;
}

TCheck TDevTools::checkCmdParam(const TData &data)
{
    const QString code = schema::cmdCode(data);
    if (code == QLatin1String(CMD_SET_PROG)) {
        // The programmer is resolved through the command's project record, not through the text in
        // data, so a command not yet in the project is refused first.
        const TDataCmd *cmd = dataPrj.cmdById(schema::cmdId(data));
        if (!cmd)
            return TCheck::refused(REC_ID_CMD, msg(checkmsg::NOT_IN_PROJECT));
        if (!cmd->prog())
            return TCheck::refused(SET_PROG_PROG, msg(checkmsg::PROG_UNKNOWN).arg(schema::text(data, SET_PROG_PROG)));
        return TCheck::valid();
    }
    if (code == QLatin1String(CMD_EXECUTE) || code == QLatin1String(CMD_JAMP)) {
        // The schema refuses a reference to nothing (IDevice::paramCheck);
        // one left out names nothing either.
        const bool execute = code == QLatin1String(CMD_EXECUTE);
        const char *key = execute ? EXECUTE_CFG : JAMP_TO_CMD;
        // Only the key's presence is checked here; what it refers to is checked by the schema.
        if (data.contains(QLatin1String(key)))
            return TCheck::valid();
        // A jump without a target is refused as a whole command; an execute without a
        // configuration is refused on its key.
        if (!execute)
            return TCheck::refusedWhole(key, msg(checkmsg::JUMP_NO_TARGET));
        return TCheck::refused(key, msg(checkmsg::NO_CFG).arg(QString()));
    }
    if (code == QLatin1String(CMD_DELAY))
        return countCheck(DELAY_VALUE, schema::integer(data, DELAY_VALUE));
    if (code == QLatin1String(CMD_COUNTER)) {
        // Value and limit must each be 0 to qint32 max, and the first one outside is returned; the
        // step may take any 32-bit value.
        for (const char *key : {COUNTER_VALUE, COUNTER_LIMIT})
            if (TCheck count = countCheck(key, schema::integer(data, key)); !count)
                return count;
        const qint64 delta = schema::integer(data, COUNTER_DELTA);
        if (inInt32(delta))
            return TCheck::valid();
        return TCheck::outside(COUNTER_DELTA, delta, std::numeric_limits<qint32>::min(),
                               std::numeric_limits<qint32>::max());
    }
    if (code == QLatin1String(CMD_PROCESS)) {
        if (schema::text(data, PROCESS_FILE).isEmpty())
            return TCheck::refused(PROCESS_FILE, msg(checkmsg::NO_CMDLINE));
        return TCheck::valid();
    }
    if (code == QLatin1String(CMD_CALC_CRC)) {
        // With no file the CRC would be taken of the project's folder.
        if (schema::text(data, CRC_FILE).isEmpty())
            return TCheck::refused(CRC_FILE, msg(checkmsg::NO_FILE));
        return TCheck::valid();
    }
    // Pause and stop take no parameters to check.
    if (code == QLatin1String(CMD_PAUSE) || code == QLatin1String(CMD_STOP))
        return TCheck::valid();
    // Any other code, the separator included, is refused as not offered by this group.
    return TCheck::notOffered(code, name());
}
