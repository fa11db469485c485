/*
 * Keeps the project's configurations and commands. m_cfgs and m_cmds hold the order, and four
 * lookups follow them: m_cfgAt and m_cmdAt map an id to its position, m_cfgCmds lists each
 * configuration's commands in list order, and m_rowOf gives a command's row there. Every edit
 * changes the lists and then places again from the first position it touched, so the lookups stay
 * in step. Removed records, and devices and programmers dropped from the caches, wait in retired
 * lists until releaseRetired frees them, only with no run active and on the project's thread.
 */
#include "data/TDataPrj.h"

#include <QMetaObject>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <utility>

#include "core/consts.h"
#include "data/TDataCfg.h"
#include "data/TDataCmd.h"
#include "devices/IDevice.h"

TDataPrj dataPrj;

namespace {

// Generations of every project object, so that none is ever taken twice.
std::atomic<quint64> s_generations{0};
// Bumped by noteChange from any project or command and read by revision(); a caller that keeps the
// value can tell later whether anything changed since.
std::atomic<quint64> s_revision{0};

// Puts the block into the list before position at (at its end: appended).
void insertBlock(QList<TDataCmd *> &list, int at, const QList<TDataCmd *> &block)
{
    // Appending is a plain list join and a single command a plain insert; a larger block rebuilds
    // the list, so [a,b,c] with [x,y] at 1 gives [a,x,y,b,c].
    if (at == list.size())
        list += block;
    else if (block.size() == 1)
        list.insert(at, block.first());
    else
        list = list.mid(0, at) + block + list.mid(at);
}

} // namespace

quint64 TDataPrj::revision()
{
    return s_revision.load();
}

void TDataPrj::noteChange()
{
    ++s_revision;
}

// Takes a fresh generation; clear then finds no file and only resets the file extras and what was
// recorded of the file.
TDataPrj::TDataPrj(QObject *parent) : QObject(parent), m_generation(++s_generations)
{
    clear();
}

TDataPrj::~TDataPrj()
{
    // Everything goes, also the records of a project without a file, which
    // clear would keep.
    freeAll();
}

// ---------------------------------------------------------------- Project

bool TDataPrj::isOpen() const
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return !m_prjFile.isEmpty();
}

bool TDataPrj::isModified() const
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_modified;
}

void TDataPrj::setModified()
{
    // Unlike markModified, this also moves the revision.
    noteChange();
    markModified();
}

void TDataPrj::markModified()
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_modified = true;
    emit signalChangePrj(true);
}

void TDataPrj::resetModified()
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_modified = false;
    emit signalChangePrj(false);
}

QString TDataPrj::prjName() const
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_prjName;
}

void TDataPrj::setPrjName(const QString &name)
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Renaming does not move the revision, unlike setPrjFile.
    m_prjName = name;
}

QString TDataPrj::prjFile() const
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_prjFile;
}

void TDataPrj::setPrjFile(const QString &file)
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    noteChange();
    m_prjFile = file;
}

TJsonExtra TDataPrj::fileExtra() const
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_fileExtra;
}

void TDataPrj::setFileExtra(const TJsonExtra &extra)
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_fileExtra = extra;
}

QString TDataPrj::workPath() const
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_workPath;
}

void TDataPrj::fromHash(const TData &data)
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    noteChange();
    m_prjFile = data.value(INFO_PRJ_FILE).toString();
    m_workPath = data.value(PRJ_WORK_PATH).toString();
}

TData TDataPrj::toHash() const
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    TData data;
    data.insert(INFO_PRJ_FILE, m_prjFile);
    data.insert(PRJ_WORK_PATH, m_workPath);
    return data;
}

void TDataPrj::clear()
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    noteChange();
    m_fileExtra = TJsonExtra();
    m_fileSeen.forget();
    // With no file the method stops here: configurations, commands and caches stay. The modified
    // flag is untouched in either case.
    if (m_prjFile.isEmpty())
        return;
    m_prjFile.clear();
    m_workPath.clear();
    m_retiredCmds += m_cmds;
    m_cmds.clear();
    // The retired records are out of every lookup once forgetIndex runs, so ids starting again at
    // 0 match only new records.
    TDataCmd::resetIdCounter();
    m_retiredCfgs += m_cfgs;
    m_cfgs.clear();
    TDataCfg::resetIdCounter();
    forgetIndex();
    // Each clear that drops a file takes a generation no other project object took.
    m_generation = ++s_generations;
    retireAllCaches();
    releaseRetired();
}

QList<TDataCfg *> TDataPrj::cfgList() const
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_cfgs;
}

QList<TDataCmd *> TDataPrj::cmdList() const
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_cmds;
}

QStringList TDataPrj::cfgNames() const
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    QStringList names;
    for (const TDataCfg *cfg : m_cfgs)
        names << cfg->name();
    return names;
}

void TDataPrj::reserve(int cfgs, int cmds)
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Adds to the current sizes, for a caller about to add that many records; the hashes are
    // reserved as well as the lists.
    m_cfgs.reserve(m_cfgs.size() + cfgs);
    m_cfgAt.reserve(m_cfgAt.size() + cfgs);
    m_cfgCmds.reserve(m_cfgCmds.size() + cfgs);
    m_cmds.reserve(m_cmds.size() + cmds);
    m_cmdAt.reserve(m_cmdAt.size() + cmds);
    m_rowOf.reserve(m_rowOf.size() + cmds);
}

// ---------------------------------------------------------------- Configurations

int TDataPrj::addCfg(const QString &name, const QString &description, int index)
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    setModified();
    auto *cfg = new TDataCfg(name, description);
    // An index outside 0..size, such as -1, appends; placeCfgs then renumbers the new
    // configuration and every one after it.
    if (index < 0 || index > m_cfgs.size())
        index = m_cfgs.size();
    m_cfgs.insert(index, cfg);
    placeCfgs(index);
    return cfg->id();
}

void TDataPrj::removeCfg(int cfgId)
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Marked modified even when the id is unknown and nothing is removed.
    setModified();
    const int index = cfgIndexById(cfgId);
    if (index < 0)
        return;
    // Commands go first, while m_cfgCmds still names them. removeCmdsOfCfg takes the lock again,
    // which the recursive mutex allows.
    removeCmdsOfCfg(cfgId);
    m_retiredCfgs << m_cfgs.takeAt(index);
    m_cfgAt.remove(cfgId);
    placeCfgs(index);
    releaseRetired();
}

void TDataPrj::moveCfg(int from, int to)
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    setModified();
    if (from >= 0 && from < m_cfgs.size() && to >= 0 && to < m_cfgs.size()) {
        // Only the configuration order changes; commands keep their places in m_cmds. Positions
        // below the lower index are unaffected, so placing starts there.
        m_cfgs.move(from, to);
        placeCfgs(qMin(from, to));
    }
}

void TDataPrj::setCfgName(int cfgId, const QString &name)
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    setModified();
    if (TDataCfg *cfg = cfgById(cfgId))
        cfg->setName(name);
}

void TDataPrj::setCfgDescription(int cfgId, const QString &description)
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    setModified();
    if (TDataCfg *cfg = cfgById(cfgId))
        cfg->setDescription(description);
}

void TDataPrj::setCfgExecState(int cfgId, int state)
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Execution state does not mark the project modified.
    if (TDataCfg *cfg = cfgById(cfgId))
        cfg->setExecState(state);
}

int TDataPrj::cfgExecState(int cfgId) const
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const TDataCfg *cfg = cfgById(cfgId);
    return cfg ? cfg->execState() : 0;
}

TDataCfg *TDataPrj::cfgById(int cfgId) const
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const int index = cfgIndexById(cfgId);
    return index < 0 ? nullptr : m_cfgs.at(index);
}

int TDataPrj::cfgIndexById(int cfgId) const
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // -1 for an unknown id, which cfgById turns into nullptr.
    return m_cfgAt.value(cfgId, -1);
}

int TDataPrj::cfgIdAt(int index) const
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return index >= 0 && index < m_cfgs.size() ? m_cfgs.at(index)->id() : -1;
}

int TDataPrj::cfgIdByName(const QString &name) const
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Linear, and the first match wins, so of two configurations with one name the earlier is
    // found.
    for (const TDataCfg *cfg : m_cfgs)
        if (cfg->name() == name)
            return cfg->id();
    return -1;
}

QString TDataPrj::cfgName(int cfgId) const
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const TDataCfg *cfg = cfgById(cfgId);
    return cfg ? cfg->name() : QString();
}

// ---------------------------------------------------------------- Commands

int TDataPrj::addCmd(const TData &data, int index)
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    setModified();
    TDataCmd *cmd = makeCmd(data);
    insertCmd(cmd, index);
    return cmd->id();
}

void TDataPrj::appendCmds(QList<TData> &&records)
{
    // An empty list returns before the lock and leaves the modified flag as it is.
    if (records.isEmpty())
        return;
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    setModified();
    QList<TDataCmd *> made;
    made.reserve(records.size());
    // Each record is moved into makeCmd, so its members become the parameters without a copy; the
    // list is emptied afterwards, as its records are spent.
    for (TData &record : records)
        made << makeCmd(std::move(record));
    records.clear();
    insertCmds(made, -1);
}

TDataCmd *TDataPrj::makeCmd(TData data)
{
    // The record keys are read before the record is moved away. The record's own id_cmd is dropped
    // with them, and the command takes a new id from the counter.
    const int idCfg = data.value(REC_ID_CFG).toInt();
    const QString code = data.value(REC_CMD).toString();
    const QVariant status = data.value(REC_STATUS);
    // Held by nobody else (a record handed over), the record becomes the
    // parameters where it stands, without a copy of every member.
    TData params = std::move(data);
    for (auto it = params.begin(); it != params.end();) {
        if (TDataCmd::isRecordKey(it.key()))
            it = params.erase(it);
        else
            ++it;
    }
    // Built unticked; setStoredStatus then decides the status from the stored value as the record
    // held it.
    auto *cmd = new TDataCmd(false, idCfg, code, params);
    cmd->setStoredStatus(status);
    return cmd;
}

void TDataPrj::insertCmd(TDataCmd *cmd, int index)
{
    insertCmds({cmd}, index);
}

// ---------------------------------------------------------------- The index

void TDataPrj::insertCmds(const QList<TDataCmd *> &cmds, int index)
{
    if (cmds.isEmpty())
        return;
    if (index < 0 || index > m_cmds.size())
        index = m_cmds.size();
    insertBlock(m_cmds, index, cmds);
    // m_cmdAt must hold the new positions before rowBefore runs, since it compares them with
    // index.
    placeCmds(index);
    const int cfgId = cmds.first()->idCfg();
    // Example: a configuration has commands at 0, 2 and 5, and one command is inserted at 3. After
    // placing they stand at 0, 2 and 6; two are before 3, so the new one takes row 2, and rows
    // from 2 on are placed again.
    const int row = rowBefore(cfgId, index);
    QList<TDataCmd *> &list = m_cfgCmds[cfgId];
    insertBlock(list, row, cmds);
    placeRows(cfgId, row);
}

void TDataPrj::placeCmds(int from, int to)
{
    // A negative or too large value for to means up to the last command; an empty list leaves
    // nothing to place.
    if (to < 0 || to >= m_cmds.size())
        to = m_cmds.size() - 1;
    for (int i = qMax(from, 0); i <= to; ++i)
        m_cmdAt.insert(m_cmds.at(i)->id(), i);
}

void TDataPrj::placeCfgs(int from)
{
    for (int i = qMax(from, 0); i < m_cfgs.size(); ++i)
        m_cfgAt.insert(m_cfgs.at(i)->id(), i);
}

void TDataPrj::placeRows(int cfgId, int row)
{
    // A configuration without commands has no list, and so nothing to place.
    const auto list = m_cfgCmds.constFind(cfgId);
    if (list == m_cfgCmds.constEnd())
        return;
    for (int r = qMax(row, 0); r < list->size(); ++r)
        m_rowOf.insert(list->at(r)->id(), r);
}

int TDataPrj::rowBefore(int cfgId, int index) const
{
    const auto list = m_cfgCmds.constFind(cfgId);
    if (list == m_cfgCmds.constEnd())
        return 0;
    // A configuration's commands stand in list order.
    const auto at = std::lower_bound(list->cbegin(), list->cend(), index, [this](const TDataCmd *cmd, int i) {
        return m_cmdAt.value(cmd->id()) < i;
    });
    return int(at - list->cbegin());
}

void TDataPrj::forgetIndex()
{
    // Only the lookups go; the records stay in m_cfgs and m_cmds, which the callers empty
    // themselves.
    m_cfgAt.clear();
    m_cmdAt.clear();
    m_rowOf.clear();
    m_cfgCmds.clear();
}

template <typename Pred> void TDataPrj::takeCmdsFrom(int from, Pred goes)
{
    // Commands before from are kept untouched, so callers pass the first position that can go; a
    // from out of range removes nothing.
    if (from < 0 || from >= m_cmds.size())
        return;
    QList<TDataCmd *> kept = m_cmds.mid(0, from);
    kept.reserve(m_cmds.size());
    // The configurations that lose commands, with the first row each loses.
    QHash<int, int> losing;
    for (int i = from; i < m_cmds.size(); ++i) {
        TDataCmd *cmd = m_cmds.at(i);
        if (!goes(cmd)) {
            kept << cmd;
            continue;
        }
        // Walking in list order, the first command a configuration loses is its lowest lost row,
        // and that is where its list has to be rebuilt.
        const int row = m_rowOf.take(cmd->id());
        if (!losing.contains(cmd->idCfg()))
            losing.insert(cmd->idCfg(), row);
        m_cmdAt.remove(cmd->id());
        // Retired, not deleted; callers end with releaseRetired.
        m_retiredCmds << cmd;
    }
    m_cmds = kept;
    // Only positions from from onward can have moved.
    placeCmds(from);
    for (auto it = losing.cbegin(); it != losing.cend(); ++it) {
        const auto list = m_cfgCmds.find(it.key());
        if (list == m_cfgCmds.end())
            continue;
        // What is left of it stands in list order still.
        QList<TDataCmd *> left = list->mid(0, it.value());
        // m_cmdAt no longer holds the removed commands, which is how they are told apart here.
        for (int r = it.value(); r < list->size(); ++r)
            if (m_cmdAt.contains(list->at(r)->id()))
                left << list->at(r);
        if (left.isEmpty()) {
            // An emptied configuration loses its entry, like one that never had commands.
            m_cfgCmds.erase(list);
            continue;
        }
        *list = left;
        placeRows(it.key(), it.value());
    }
}

// ---------------------------------------------------------------- Commands (continued)

void TDataPrj::removeCmd(int cmdId)
{
    removeCmds({cmdId});
}

void TDataPrj::removeCmds(const QList<int> &cmdIds)
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    setModified();
    QSet<const TDataCmd *> gone;
    // Starts past the end, so when none of the ids is found takeCmdsFrom has nothing to do;
    // otherwise the walk starts at the lowest position to go.
    int first = m_cmds.size();
    for (int id : cmdIds) {
        const int index = cmdIndexOf(id);
        if (index < 0)
            continue;
        gone.insert(m_cmds.at(index));
        first = qMin(first, index);
    }
    takeCmdsFrom(first, [&gone](const TDataCmd *cmd) { return gone.contains(cmd); });
    releaseRetired();
}

void TDataPrj::removeCmdsOfCfg(int cfgId)
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    setModified();
    // A copy, since takeCmdsFrom rewrites m_cfgCmds; its first command is the configuration's
    // earliest in m_cmds.
    const QList<TDataCmd *> gone = m_cfgCmds.value(cfgId);
    if (!gone.isEmpty())
        takeCmdsFrom(cmdIndexOf(gone.first()->id()), [cfgId](const TDataCmd *cmd) { return cmd->idCfg() == cfgId; });
    releaseRetired();
}

void TDataPrj::moveCmd(int cmdId, int offset)
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    setModified();
    const int from = cmdIndexOf(cmdId);
    // offset counts positions in m_cmds, so -1 moves one up. The command may only land on a place
    // held by its own configuration; otherwise nothing moves, though the project is already marked
    // modified.
    const int to = from + offset;
    if (from < 0 || to < 0 || to >= m_cmds.size())
        return;
    if (m_cmds.at(to)->idCfg() != m_cmds.at(from)->idCfg())
        return;
    m_cmds.move(from, to);
    // Only the positions between from and to change.
    placeCmds(qMin(from, to), qMax(from, to));
    // Its row: among the other commands of its configuration, which kept
    // their order.
    TDataCmd *moved = m_cmds.at(to);
    const int cfgId = moved->idCfg();
    const int oldRow = m_rowOf.value(cmdId);
    // The old row comes out first, so that rowBefore counts only the other commands, which kept
    // their order.
    m_cfgCmds[cfgId].removeAt(oldRow);
    const int newRow = rowBefore(cfgId, to);
    m_cfgCmds[cfgId].insert(newRow, moved);
    placeRows(cfgId, qMin(oldRow, newRow));
    // The programmer and device in force depend on the order, and only
    // within the run of the configuration's commands the move stays in.
    int first = qMin(from, to);
    int last = qMax(from, to);
    // Example: the configuration's commands stand in a run at 3 to 7 and the move goes from 4 to
    // 6. The run is widened to 3 and 7, and validateRuns gets 3 and 8.
    while (first > 0 && m_cmds.at(first - 1)->idCfg() == cfgId)
        --first;
    while (last + 1 < m_cmds.size() && m_cmds.at(last + 1)->idCfg() == cfgId)
        ++last;
    validateRuns(first, last + 1);
    releaseRetired();
}

void TDataPrj::setCmdStatus(int cmdId, bool status)
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    setModified();
    if (TDataCmd *cmd = cmdById(cmdId))
        setStatusOf(cmd, status);
}

void TDataPrj::setStatusOf(TDataCmd *cmd, bool status)
{
    // A damaged "status" made its command invalid: ticked or unticked now,
    // the command is judged again.
    const bool wasDamaged = cmd->statusDamaged();
    cmd->setStatus(status);
    if (wasDamaged)
        cmd->updateValidParam();
}

void TDataPrj::setCfgStatus(int cfgId, bool status)
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    setModified();
    const QList<TDataCmd *> cmds = m_cfgCmds.value(cfgId);
    // Only the configuration's own commands, wherever they stand in m_cmds.
    for (TDataCmd *cmd : cmds)
        setStatusOf(cmd, status);
}

TDataCmd *TDataPrj::cmdById(int cmdId) const
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const int index = cmdIndexOf(cmdId);
    return index < 0 ? nullptr : m_cmds.at(index);
}

int TDataPrj::cmdIndexById(int cmdId) const
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return cmdIndexOf(cmdId);
}

int TDataPrj::cmdIndexOf(int cmdId) const
{
    // No lock here: callers hold it. Negative ids never match.
    return cmdId < 0 ? -1 : m_cmdAt.value(cmdId, -1);
}

int TDataPrj::cmdIdAt(int index) const
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return index >= 0 && index < m_cmds.size() ? m_cmds.at(index)->id() : -1;
}

QList<TDataCmd *> TDataPrj::cmdsOfCfg(int cfgId) const
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_cfgCmds.value(cfgId);
}

int TDataPrj::cmdRowInCfg(int cfgId, int cmdId) const
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const TDataCmd *target = cmdById(cmdId);
    if (!target || target->idCfg() != cfgId)
        return -1;
    // The check of idCfg keeps a row of another configuration from being returned.
    return m_rowOf.value(cmdId, -1);
}

int TDataPrj::cmdRowByIndex(int index) const
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (index < 0 || index >= m_cmds.size())
        return -1;
    // Counts the unbroken run of the same configuration ending at index, minus one. With A at 0, B
    // at 1 and A at 2, index 2 gives 0, while m_rowOf gives that command row 1.
    const int cfgId = m_cmds.at(index)->idCfg();
    int count = 0;
    for (int i = index; i >= 0 && m_cmds.at(i)->idCfg() == cfgId; --i)
        ++count;
    return count - 1;
}

int TDataPrj::cfgIdAtIndex(int index) const
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return index >= 0 && index < m_cmds.size() ? m_cmds.at(index)->idCfg() : -1;
}

int TDataPrj::cfgIdOfCmd(int cmdId) const
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const TDataCmd *cmd = cmdById(cmdId);
    return cmd ? cmd->idCfg() : -1;
}

int TDataPrj::cfgIndexOfCmd(int cmdId) const
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const TDataCmd *cmd = cmdById(cmdId);
    return cmd ? cfgIndexById(cmd->idCfg()) : -1;
}

bool TDataPrj::hasEnabledCmd(int cfgId) const
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const QList<TDataCmd *> cmds = m_cfgCmds.value(cfgId);
    for (const TDataCmd *cmd : cmds)
        if (cmd->status())
            return true;
    return false;
}

bool TDataPrj::hasInvalidDevCmd(int cfgId) const
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // A command not yet validated counts as invalid, since validDev starts false.
    const QList<TDataCmd *> cmds = m_cfgCmds.value(cfgId);
    for (const TDataCmd *cmd : cmds)
        if (!cmd->validDev())
            return true;
    return false;
}

TDataCmd *TDataPrj::nextEnabledCmd(int cfgId, int prevId) const
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const QList<TDataCmd *> cmds = m_cfgCmds.value(cfgId);
    // With no previous command (a negative prevId) the walk starts at row 0.
    int row = 0;
    if (prevId >= 0) {
        // A previous command removed meanwhile starts the walk again; one of
        // another configuration continues after its place in the list.
        const int prev = cmdIndexOf(prevId);
        // A previous command of another configuration at position 4 continues with our first
        // command after 4, since rowBefore then counts ours at 4 or before.
        if (prev >= 0)
            row = m_cmds.at(prev)->idCfg() == cfgId ? m_rowOf.value(prevId) + 1 : rowBefore(cfgId, prev + 1);
    }
    for (; row < cmds.size(); ++row)
        if (cmds.at(row)->status())
            return cmds.at(row);
    return nullptr;
}

void TDataPrj::normalizeAllCmds()
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Each command a handler rewrote marks the project modified; commands without a handler are
    // left alone.
    for (TDataCmd *cmd : qAsConst(m_cmds))
        if (cmd->normalizeParams())
            setModified();
}

void TDataPrj::updateAllValidParam()
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    for (TDataCmd *cmd : qAsConst(m_cmds))
        cmd->updateValidParam();
}

// ---------------------------------------------------------------- Device cache

void TDataPrj::cacheDevice(const QString &name, IDevice *device)
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // The device is wrapped in a new shared pointer, so the cache owns it from here on. Caching
    // the same object again does nothing; a replaced one is retired, not deleted, since commands
    // may still point to it.
    const QSharedPointer<IDevice> old = m_devices.value(name);
    if (old.data() == device)
        return;
    if (old)
        m_retiredDevices << old;
    m_devices.insert(name, QSharedPointer<IDevice>(device));
    releaseRetired();
}

IDevice *TDataPrj::cachedDevice(const QString &name) const
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_devices.value(name).data();
}

void TDataPrj::clearDeviceCache()
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Everything in both caches goes to the retired lists; releaseRetired keeps any that a command
    // still names.
    noteChange();
    retireAllCaches();
    releaseRetired();
}

// ---------------------------------------------------------------- Runs and ownership

void TDataPrj::beginRun()
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // While the count is above 0, releaseRetired frees nothing, so objects a run uses stay alive;
    // every beginRun needs its endRun.
    ++m_runs;
}

void TDataPrj::endRun()
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // An extra endRun leaves the count at 0; the release is tried each time.
    if (m_runs > 0)
        --m_runs;
    releaseRetired();
}

int TDataPrj::activeRuns() const
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_runs;
}

void TDataPrj::retireAllCaches()
{
    // No lock here: callers hold it.
    m_retiredDevices += m_devices.values();
    m_devices.clear();
    m_retiredProgs += m_progs.values();
    m_progs.clear();
}

void TDataPrj::releaseRetiredLocked()
{
    // The queued call arrives here on the project's thread, takes the lock and checks the run
    // count again.
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    releaseRetired();
}

void TDataPrj::releaseRetired()
{
    // A run in progress keeps everything retired; endRun tries again.
    if (m_runs > 0)
        return;
    if (QThread::currentThread() != thread()) {
        // Device objects belong to the project's thread; free them there.
        QMetaObject::invokeMethod(this, &TDataPrj::releaseRetiredLocked, Qt::QueuedConnection);
        return;
    }
    // Retired commands and configurations are in no list any longer and are deleted outright.
    qDeleteAll(m_retiredCmds);
    m_retiredCmds.clear();
    qDeleteAll(m_retiredCfgs);
    m_retiredCfgs.clear();
    if (m_retiredDevices.isEmpty() && m_retiredProgs.isEmpty())
        return;
    // Commands keep borrowed pointers until they are validated again.
    QSet<const void *> used;
    for (const TDataCmd *cmd : qAsConst(m_cmds)) {
        used << cmd->handler() << cmd->device() << cmd->prog();
    }
    // Dropping an entry drops the list's shared pointer, and the object goes when no shared
    // pointer holds it; one still named by a command stays retired for a later call.
    for (int i = m_retiredDevices.size() - 1; i >= 0; --i)
        if (!used.contains(m_retiredDevices.at(i).data()))
            m_retiredDevices.removeAt(i);
    for (int i = m_retiredProgs.size() - 1; i >= 0; --i)
        if (!used.contains(m_retiredProgs.at(i).data()))
            m_retiredProgs.removeAt(i);
}

void TDataPrj::freeAll()
{
    // Unlike releaseRetired, this ignores runs and threads and frees everything at once.
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_retiredCmds += m_cmds;
    m_cmds.clear();
    m_retiredCfgs += m_cfgs;
    m_cfgs.clear();
    forgetIndex();
    qDeleteAll(m_retiredCmds);
    m_retiredCmds.clear();
    qDeleteAll(m_retiredCfgs);
    m_retiredCfgs.clear();
    m_devices.clear();
    m_progs.clear();
    m_retiredDevices.clear();
    m_retiredProgs.clear();
}
