// Copying records and pasting them, into the project they came from or
// another one, with every reference they hold naming what it should there.

#include "data/TDataPrj.h"

#include "core/consts.h"
#include "data/TDataCfg.h"
#include "data/TDataCmd.h"
#include "devices/param_schema.h"

// Read under the project lock like every other member. A clip stamps this value so that pasteCmds
// can tell whether the ids inside its records still name records of this project.
quint64 TDataPrj::generation() const
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_generation;
}

// Keeps the order of cmdIds and passes over ids of no command. An id given twice is copied twice.
TDataClip TDataPrj::copyCmds(const QList<int> &cmdIds) const
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    TDataClip clip;
    clip.generation = m_generation;
    for (int id : cmdIds)
        if (const TDataCmd *cmd = cmdById(id))
            clip.cmds << cmd->toHash();
    return clip;
}

// An unknown id gives a default clip: no commands and idCfg -1, so pasteCfg would make an empty
// configuration.
TDataClip TDataPrj::copyCfg(int cfgId) const
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const TDataCfg *cfg = cfgById(cfgId);
    if (!cfg)
        return TDataClip();
    QList<int> ids;
    for (const TDataCmd *cmd : cmdsOfCfg(cfgId))
        ids << cmd->id();
    // Calls back into copyCmds under the lock it already holds, which the recursive mutex allows.
    TDataClip clip = copyCmds(ids);
    clip.idCfg = cfgId;
    clip.name = cfg->name();
    clip.description = cfg->description();
    return clip;
}

QList<int> TDataPrj::pasteCmds(const TDataClip &clip, int cfgId, int index)
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // No configuration came along, so a configuration reference can only keep its target or become
    // -1.
    return insertClip(clip, cfgId, index, {});
}

int TDataPrj::pasteCfg(const TDataClip &clip, const QString &name, int index)
{
    const std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // The configuration is made first so that its new id can stand for the copied one in the map.
    // The commands are then appended to it (index -1).
    const int id = addCfg(name, clip.description, index);
    QHash<int, int> pasted;
    // A clip of commands has idCfg -1 and maps no configuration.
    if (clip.idCfg >= 0)
        pasted.insert(clip.idCfg, id);
    insertClip(clip, id, -1, pasted);
    return id;
}

QList<int> TDataPrj::insertClip(const TDataClip &clip, int cfgId, int index, const QHash<int, int> &cfgsPasted)
{
    setModified();
    // The copies first, so that a reference may name one made after it.
    QList<TDataCmd *> made;
    QList<int> copiedFrom;   // the configuration each came from
    QHash<int, int> cmdsPasted;
    // Each record is taken by value, so the clip stays as it was and can be pasted again.
    for (TData record : clip.cmds) {
        // Remembers the configuration the record came from before the next line overwrites it (-1
        // when the record names none).
        copiedFrom << (record.contains(QLatin1String(REC_ID_CFG)) ? int(schema::integer(record, REC_ID_CFG)) : -1);
        record.insert(QLatin1String(REC_ID_CFG), cfgId);
        TDataCmd *cmd = makeCmd(record);
        // Old command id to new one, so that a jump to a command copied along can follow it.
        if (record.contains(QLatin1String(REC_ID_CMD)))
            cmdsPasted.insert(schema::cmdId(record), cmd->id());
        made << cmd;
    }
    const bool sameProject = clip.generation == m_generation;
    // Set for each command before its parameters are remapped; the lambda reads it by reference.
    int from = -1;
    const auto remap = [&](const schema::Reference &r) {
        int id = -1;
        // A reference whose id cannot be read is returned as written.
        if (!schema::idOf(r, id))
            return r.text;
        const bool command = r.names == schema::Kind::Command;
        const QHash<int, int> &pasted = command ? cmdsPasted : cfgsPasted;
        const auto it = pasted.constFind(id);
        if (it != pasted.constEnd())
            return QString::number(*it);
        if (!sameProject)
            return QStringLiteral("-1");
        const TDataCmd *target = command ? cmdById(id) : nullptr;
        // For a command target, the configuration it stands in now; for a configuration target,
        // its own id while it still exists. Example: a jump copied from configuration 3 to command
        // 7 of configuration 3, which was not in the clip, pasted into configuration 5: targetCfg
        // 3 equals from 3, which differs from 5, so the result is -1. Pasted back into
        // configuration 3, the jump keeps 7.
        const int targetCfg = command ? (target ? target->idCfg() : -1) : (cfgIndexById(id) >= 0 ? id : -1);
        // Into the configuration it was copied from, pasted elsewhere: the
        // target stayed behind, and the copy must not run the original's
        // commands.
        if (targetCfg < 0 || (targetCfg == from && from != cfgId))
            return QStringLiteral("-1");
        return r.text;
    };
    for (int i = 0; i < made.size(); ++i) {
        TDataCmd *cmd = made.at(i);
        from = copiedFrom.at(i);
        const TData params = cmd->params();
        TData remapped;
        for (auto it = params.constBegin(); it != params.constEnd(); ++it) {
            const QString value = it.value().toString();
            const QString now = schema::withReferences(cmd->cmd(), it.key(), value, remap);
            // Only values whose text changed are handed to putParams.
            if (now != value)
                remapped.insert(it.key(), now);
        }
        cmd->putParams(remapped);
    }
    // The whole block goes in by one insertCmds, after every reference has been rewritten.
    insertCmds(made, index);
    QList<int> ids;
    for (const TDataCmd *cmd : qAsConst(made))
        ids << cmd->id();
    return ids;
}
