// Validation of the project's commands: which object handles each command,
// which device and programmer are in force for it, the two caches those
// objects come from, and the merge of edited parameters into a command.

#include "data/TDataPrj.h"

#include "core/TAppData.h"
#include "core/consts.h"
#include "core/handover.h"
#include "core/helpers.h"
#include "data/TDataCmd.h"
#include "devices/IDevice.h"
#include "devices/TDevProg.h"
#include "devices/TDevTools.h"
#include "devices/TDeviceList.h"
#include "devices/dev_lists.h"
#include "devices/param_schema.h"
#include "link/TProg.h"

#include <QFileInfo>
#include <QHash>

namespace {

// True for the names of the two command groups, as opposed to a device.
bool isGroupName(const QString &name)
{
    return name == QLatin1String(GROUP_TOOLS) || name == QLatin1String(GROUP_PROG);
}

// A flag carried over as it reads (false when absent), or as stored when
// damaged: an edit of something else never turns it into another value.
QVariant keptFlag(const QVariant &stored)
{
    // Example: absent gives false, a readable flag gives its value, and an unreadable one gives
    // the stored variant unchanged.
    bool on = false;
    if (!stored.isValid() || schema::readFlag(stored, on))
        return on;
    return stored;
}

// Judges the command's parameters again by its handler (none: invalid).
void checkParams(TDataCmd *c)
{
    IDevice *handler = c->handler();
    // A command without a handler is always judged invalid.
    c->setValidParam(handler ? handler->validParams(c->toHash()) : false);
}

} // namespace

// ---- Caches ----------------------------------------------------------------

IDevice *TDataPrj::deviceByName(const QString &name, const QString &file)
{
    const std::lock_guard<std::recursive_mutex> locker(m_mutex);
    const auto cached = m_devices.constFind(name);
    // A cache hit returns the stored object whatever file is passed, so a later file never
    // replaces a device already made.
    if (cached != m_devices.constEnd())
        return cached.value().data();
    if (name.isEmpty())
        return nullptr;
    // Without a description file only the two command groups can be made:
    // a chip family made from no description would have no memory sizes,
    // no algorithms and no connection, so a device whose description could
    // not be read stays missing.
    if (file.isEmpty() && !isGroupName(name))
        return nullptr;
    TData params;
    // The creator is chosen by name and file; params is filled by that lookup and is handed to the
    // creator.
    const TDeviceCreator creator = deviceList.creatorForFile(name, file, params);
    if (!creator)
        return nullptr;
    IDevice *device = creator(name, params);
    // Only a device actually made is cached. A failure is not remembered, so the next request
    // tries again.
    if (device)
        cacheDevice(name, device);
    return device;
}

TProg *TDataPrj::progByName(const QString &name)
{
    const std::lock_guard<std::recursive_mutex> locker(m_mutex);
    const auto cached = m_progs.constFind(name);
    // As with devices, a failed lookup caches nothing and is retried on every call.
    if (cached != m_progs.constEnd())
        return cached.value().data();
    const TProgLists lists = appData.progLists();
    if (name.isEmpty() || !lists.names.contains(name))
        return nullptr;
    const QString type = lists.names.find(name).type;
    if (!lists.types.contains(type))
        return nullptr;
    // The type's entry is taken relative to the programmers folder; the file must exist before a
    // description is made.
    const QString path = makeAbsolutePath(appData.folder(&TAppData::pathProgs), lists.types.value(type));
    if (!QFileInfo(path).isFile())
        return nullptr;
    TProg *prog = new TProg(path);
    // From here the cache's shared pointer owns the description; the raw pointer returned stays
    // valid while the cache or a retired list holds it.
    m_progs.insert(name, QSharedPointer<TProg>(prog));
    return prog;
}

// ---- Walks backwards from a position ----------------------------------------

int TDataPrj::findBack(int cfgId, int index, const char *code, bool stopAtSetProg) const
{
    // A negative index means the last command of the list; an index past the end finds nothing.
    if (index < 0)
        index = m_cmds.size() - 1;
    else if (index >= m_cmds.size())
        return -1;
    for (int i = index; i >= 0; --i) {
        const TDataCmd *c = m_cmds.at(i);
        // The walk ends where the run of this configuration's commands ends.
        if (c->idCfg() != cfgId)
            break;
        const QString cmdCode = c->cmd();
        // The code is tested before the "set_prog" stop. A search for "set_prog" with
        // stopAtSetProg therefore still finds one.
        if (cmdCode == QLatin1String(code))
            return i;
        if (stopAtSetProg && cmdCode == QLatin1String(CMD_SET_PROG))
            break;
    }
    return -1;
}

QString TDataPrj::validParamAt(int index, const char *key) const
{
    // A missing command (-1) or one whose "valid_dev" is clear contributes no name, so a failed
    // "set_prog" or "set_device" leaves nothing in force.
    if (index < 0 || !m_cmds.at(index)->validDev())
        return QString();
    return schema::text(m_cmds.at(index)->params(), key);
}

QString TDataPrj::progNameAt(int cfgId, int index) const
{
    const std::lock_guard<std::recursive_mutex> locker(m_mutex);
    return validParamAt(findBack(cfgId, index, CMD_SET_PROG, false), SET_PROG_PROG);
}

QString TDataPrj::deviceNameAt(int cfgId, int index) const
{
    const std::lock_guard<std::recursive_mutex> locker(m_mutex);
    // Stops at a "set_prog": a device chosen before a newer programmer is not in force.
    return validParamAt(findBack(cfgId, index, CMD_SET_DEVICE, true), SET_DEVICE_DEVICE);
}

QString TDataPrj::handlerNameOf(int cfgId, int index, const QString &code) const
{
    const std::lock_guard<std::recursive_mutex> locker(m_mutex);
    // A "set_prog" does not end the handler: the device's object still
    // handles its commands, though no device is in force for them.
    return handlerNameWith(code, validParamAt(findBack(cfgId, index, CMD_SET_DEVICE, false), SET_DEVICE_DEVICE));
}

// Tools commands are tested first, then Prog commands. Any other code belongs to the device, which
// may be empty.
QString TDataPrj::handlerNameWith(const QString &code, const QString &device)
{
    if (TDevTools::hasCommand(code))
        return QLatin1String(GROUP_TOOLS);
    if (TDevProg::hasCommand(code))
        return QLatin1String(GROUP_PROG);
    return device;
}

TDataCmd *TDataPrj::progCmdBefore(int cmdId) const
{
    const std::lock_guard<std::recursive_mutex> locker(m_mutex);
    const int index = cmdIndexOf(cmdId);
    if (index < 0)
        return nullptr;
    // The walk starts at the command itself, so a "set_prog" returns itself.
    const int found = findBack(m_cmds.at(index)->idCfg(), index, CMD_SET_PROG, false);
    return found < 0 ? nullptr : m_cmds.at(found);
}

int TDataPrj::deviceCmdIndexBefore(int cmdId) const
{
    const std::lock_guard<std::recursive_mutex> locker(m_mutex);
    const int index = cmdIndexOf(cmdId);
    if (index < 0)
        return -1;
    // As in progCmdBefore, a "set_device" gives its own index.
    return findBack(m_cmds.at(index)->idCfg(), index, CMD_SET_DEVICE, true);
}

// ---- Validation --------------------------------------------------------------

TDataPrj::InForce TDataPrj::inForceAt(int cfgId, int index) const
{
    // Three backward walks, one for each field. validateRuns gets the same values in one forward
    // pass.
    InForce f;
    f.prog = validParamAt(findBack(cfgId, index, CMD_SET_PROG, false), SET_PROG_PROG);
    f.device = validParamAt(findBack(cfgId, index, CMD_SET_DEVICE, false), SET_DEVICE_DEVICE);
    f.deviceSinceProg = validParamAt(findBack(cfgId, index, CMD_SET_DEVICE, true), SET_DEVICE_DEVICE);
    return f;
}

void TDataPrj::validateCmd(int index)
{
    const std::lock_guard<std::recursive_mutex> locker(m_mutex);
    // An index outside the list leaves every command as it was.
    if (index < 0 || index >= m_cmds.size())
        return;
    validateWith(index, inForceAt(m_cmds.at(index)->idCfg(), index));
}

void TDataPrj::validateWith(int index, const InForce &f)
{
    TDataCmd *c = m_cmds.at(index);
    const TData h = c->toHash();
    const QString code = c->cmd();

    IDevice *handler = nullptr;
    IDevice *device = nullptr;
    TProg *prog = nullptr;
    bool validDev = false;

    // A "set_prog" is handled and represented by the Tools object and counts as valid even when no
    // description of its programmer can be made.
    if (code == QLatin1String(CMD_SET_PROG)) {
        handler = deviceByName(QLatin1String(GROUP_TOOLS), QString());
        device = handler;
        prog = progByName(schema::text(h, SET_PROG_PROG));
        validDev = true;
    } else if (code == QLatin1String(CMD_SET_DEVICE)) {
        handler = deviceByName(QLatin1String(GROUP_PROG), QString());
        device = deviceByName(schema::text(h, SET_DEVICE_DEVICE), schema::text(h, SET_DEVICE_FILE));
        prog = progByName(f.prog);
        validDev = handler && prog;
    } else if (code == QLatin1String(CMD_AUTO_DETECT)) {
        const QString name = schema::text(h, AUTO_NAME);
        handler = deviceByName(QLatin1String(GROUP_PROG), QString());
        // The device's description file comes from autoListText of the chosen name.
        device = deviceByName(name, autoListText(name));
        prog = progByName(f.prog);
        validDev = handler && prog;
    } else {
        // The handler follows the last "set_device" even across a "set_prog", but the device
        // follows only one after it. Example: set_device A, set_prog P, then a command of A:
        // handlerName is A, device is null, so validDev is false.
        const QString handlerName = handlerNameWith(code, f.device);
        handler = deviceByName(handlerName, QString());
        device = deviceByName(f.deviceSinceProg, QString());
        prog = progByName(f.prog);
        if (handlerName == QLatin1String(GROUP_TOOLS))
            validDev = handler && handler->hasCmd(code);
        else if (handlerName == QLatin1String(GROUP_PROG))
            validDev = handler && handler->hasCmd(code) && prog && prog->supportsCommand(code);
        else
            validDev = device && device->hasCmd(code) && prog && handler;
    }

    // All three pointers and both flags are written every time, nulls included, so nothing from an
    // earlier validation survives.
    c->setHandler(handler);
    c->setDevice(device);
    c->setProg(prog);
    c->setValidDev(validDev);
    c->setValidParam(handler ? handler->validParams(h) : false);
}

void TDataPrj::validateAll()
{
    const std::lock_guard<std::recursive_mutex> locker(m_mutex);
    validateRuns(0, m_cmds.size());
    // Objects that no command points at any more may be freed now.
    releaseRetired();
}

// from must start a run of one configuration's commands, because f begins empty.
void TDataPrj::validateRuns(int from, int to)
{
    // One walk: what is in force is carried from command to command, as
    // findBack would find it walking back from each (through the run of
    // commands of one configuration it stands in).
    InForce f;
    for (int i = from; i < to; ++i) {
        const TDataCmd *c = m_cmds.at(i);
        // Entering another configuration drops everything in force.
        if (i > from && m_cmds.at(i - 1)->idCfg() != c->idCfg())
            f = InForce();
        // The command is judged before f takes its own values. validateWith reads nothing from f
        // for a "set_prog" and takes no device from it for a "set_device", and validParamAt below
        // reads the "valid_dev" just set.
        validateWith(i, f);
        const QString code = c->cmd();
        if (code == QLatin1String(CMD_SET_PROG)) {
            f.prog = validParamAt(i, SET_PROG_PROG);
            // A new programmer ends the device in force for device commands but keeps the handler
            // device, as handlerNameOf walks it.
            f.deviceSinceProg.clear();
        } else if (code == QLatin1String(CMD_SET_DEVICE)) {
            f.device = validParamAt(i, SET_DEVICE_DEVICE);
            f.deviceSinceProg = f.device;
        }
    }
}

// ---- Parameter updates ---------------------------------------------------------

void TDataPrj::setCmdParam(int cmdId, const TData &data)
{
    const std::lock_guard<std::recursive_mutex> locker(m_mutex);
    setModified();
    TDataCmd *c = cmdById(cmdId);
    if (!c)
        return;
    TData h = data;
    const QString code = c->cmd();

    if (code == QLatin1String(CMD_SET_DEVICE) && h.contains(QLatin1String(SET_DEVICE_DEVICE))) {
        // Device-derived values are re-applied only where the device in
        // force changed, so that values the user set stay elsewhere.
        QHash<const TDataCmd *, IDevice *> before;
        // Snapshot of each command's device, so that only commands whose device changes get their
        // parameters normalized below.
        for (const TDataCmd *cmd : qAsConst(m_cmds))
            before.insert(cmd, cmd->device());
        // Cleared before the merge so that no parameter of the old device stays.
        c->clearParams();
        c->putParams(h);
        // Resolves the new device throughout the project before its defaults are asked for.
        validateAll();
        if (IDevice *device = c->device())
            device->initDevParam(h);
        // h is put a second time after initDevParam has had it, so what that call left in h
        // reaches the command.
        c->putParams(h);
        for (TDataCmd *cmd : qAsConst(m_cmds))
            if (before.value(cmd) != cmd->device() && cmd->normalizeParams())
                setModified();
        updateAllValidParam();
    } else if (code == QLatin1String(CMD_SET_PROG)) {
        // The command id is not merged as a parameter.
        h.remove(QLatin1String(REC_ID_CMD));
        c->putParams(h);
        // A programmer change reaches every command after it, hence a full validation.
        validateAll();
        updateAllValidParam();
    } else if (code == QLatin1String(CMD_AUTO_DETECT) && h.contains(QLatin1String(AUTO_NAME))) {
        // The flags stay as they were; a damaged one stays as stored.
        const TData old = c->toHash();
        // Read before clearParams erases them, then put back into the new record.
        const QVariant stop = keptFlag(schema::value(old, AUTO_STOP));
        const QVariant execute = keptFlag(schema::value(old, AUTO_EXECUTE));
        c->clearParams();
        h.insert(QLatin1String(AUTO_STOP), stop);
        h.insert(QLatin1String(AUTO_EXECUTE), execute);
        c->putParams(h);
        // Only this command is resolved again; m_cmds.indexOf is a linear search.
        validateCmd(m_cmds.indexOf(c));
        if (IDevice *device = c->device())
            device->initDevParam(h);
        c->putParams(h);
        checkParams(c);
    } else {
        // Any other edit changes nothing in force, so only the parameters are judged again.
        c->putParams(h);
        checkParams(c);
    }
    publishCmd(c);
}

void TDataPrj::setCmdResult(int cmdId, const char *key, const QString &value)
{
    const std::lock_guard<std::recursive_mutex> locker(m_mutex);
    TDataCmd *c = cmdById(cmdId);
    if (!c)
        return;
    // No new revision is made: the result key is nothing a walk of the project reads.
    markModified();
    c->putResult(QLatin1String(key), value);
    // The result may change whether the parameters pass, so they are judged again.
    checkParams(c);
    publishCmd(c, VIEW_CMD_RESULT);
}

void TDataPrj::publishCmd(const TDataCmd *c, TCodeView code)
{
    // A run's counter changes its record in the worker's thread; the view
    // takes the record in the GUI thread.
    const TData record = c->toHash();
    handover::give(record);
    emit signalChangeData(code, record);
}

// ---- Device commands after a "set_device" -----------------------------------------

bool TDataPrj::isDeviceCmdAt(int index) const
{
    const TDataCmd *c = m_cmds.at(index);
    const IDevice *handler = c->handler();
    // A command with no handler counts as a device command, so it is found and removed with the
    // device's commands.
    return !handler || !isGroupName(handler->name());
}

bool TDataPrj::endsDeviceRun(int index, int cfgId) const
{
    const TDataCmd *c = m_cmds.at(index);
    const QString code = c->cmd();
    // Another configuration or a new "set_prog" or "set_device" ends the run.
    return c->idCfg() != cfgId || code == QLatin1String(CMD_SET_PROG)
           || code == QLatin1String(CMD_SET_DEVICE);
}

bool TDataPrj::hasDeviceCmdAfter(int index) const
{
    const std::lock_guard<std::recursive_mutex> locker(m_mutex);
    if (index < 0 || index >= m_cmds.size())
        return false;
    const int cfgId = m_cmds.at(index)->idCfg();
    // Starts after the command at index and stops at the first command that ends the run.
    for (int i = index + 1; i < m_cmds.size() && !endsDeviceRun(i, cfgId); ++i) {
        if (isDeviceCmdAt(i))
            return true;
    }
    return false;
}

void TDataPrj::removeDeviceCmdsAfter(int cmdId)
{
    const std::lock_guard<std::recursive_mutex> locker(m_mutex);
    // May be cmdId itself when it is a "set_device"; with none in force, nothing is removed.
    const int start = deviceCmdIndexBefore(cmdId);
    if (start < 0)
        return;
    const int cfgId = m_cmds.at(start)->idCfg();
    QList<int> gone;
    // Ids are gathered first and removed as one edit, since removal shifts the list indices.
    for (int i = start + 1; i < m_cmds.size() && !endsDeviceRun(i, cfgId); ++i)
        if (isDeviceCmdAt(i))
            gone << m_cmds.at(i)->id();
    if (!gone.isEmpty())
        removeCmds(gone);
}

// ---- Command selector lists --------------------------------------------------------

QStringList TDataPrj::toolsCmdList() const
{
    const std::lock_guard<std::recursive_mutex> locker(m_mutex);
    return TDevTools::cmdCodeList();
}

QStringList TDataPrj::progCmdListAt(int cmdId)
{
    const std::lock_guard<std::recursive_mutex> locker(m_mutex);
    const int index = cmdIndexOf(cmdId);
    if (cmdId < 0 || index < 0)
        return QStringList();
    // The programmer named by the valid "set_prog" in force; none gives an empty list.
    TProg *prog = progByName(progNameAt(m_cmds.at(index)->idCfg(), index));
    if (!prog)
        return QStringList();
    QStringList codes;
    // The Prog group's codes, kept in its order, that the programmer supports.
    for (const QString &code : TDevProg::cmdCodeList()) {
        if (prog->supportsCommand(code))
            codes.append(code);
    }
    return codes;
}

QStringList TDataPrj::deviceCmdListAt(int cmdId)
{
    const std::lock_guard<std::recursive_mutex> locker(m_mutex);
    const int index = cmdIndexOf(cmdId);
    if (cmdId < 0 || index < 0)
        return QStringList();
    const TDataCmd *c = m_cmds.at(index);
    // An "auto_detect" is offered no device commands.
    if (c->cmd() == QLatin1String(CMD_AUTO_DETECT))
        return QStringList();
    // With no file given, only an already cached device (or a group name) can come back; the name
    // stops at a "set_prog".
    IDevice *device = deviceByName(deviceNameAt(c->idCfg(), index), QString());
    return device ? device->cmdList() : QStringList();
}
