#include "devices/run_flow.h"

#include "core/consts.h"
#include "data/TDataCmd.h"
#include "data/TDataPrj.h"
#include "devices/TDevToolsExec.h"
#include "devices/param_schema.h"

namespace runflow {

namespace {

// The id the key's reference holds (the route of the identifier for a
// detection's routes); false when it holds none that reads.
bool referenceId(const TData &record, const char *key, int &id, const QString &identifier = QString())
{
    schema::Reference reference;
    return schema::referenceOf(record, key, reference, identifier) && schema::idOf(reference, id);
}

// A detection's step where the chip's identification has a route to the
// configuration `to` (routed), or has none.
Step detectionStep(const TData &record, bool routed, bool readable, int to)
{
    Step step;
    step.routed = routed;
    if (!routed) {
        // An identification without a route ends the run where it stops on one.
        step.kind = schema::flag(record, AUTO_STOP) ? Step::Fails : Step::Next;
        return step;
    }
    if (!readable) {
        step.kind = Step::Fails;
    } else if (schema::flag(record, AUTO_EXECUTE)) {
        // Started as a run of its own; this one goes on.
        step.starts = to;
    } else {
        step.kind = Step::Configuration;
        step.to = to;
    }
    return step;
}

// The codes whose executors steer the run; every other command goes on
// to the next one when it is carried out.
bool steers(const QString &code)
{
    for (const char *steering : {CMD_STOP, CMD_JAMP, CMD_EXECUTE, CMD_COUNTER, CMD_AUTO_DETECT})
        if (code == QLatin1String(steering))
            return true;
    return false;
}

} // namespace

bool counterOutcome(const TData &record, qint32 &next, Outcome &outcome)
{
    bool reached = false;
    if (!counterStep(qint32(schema::integer(record, COUNTER_VALUE)), qint32(schema::integer(record, COUNTER_DELTA)),
                     qint32(schema::integer(record, COUNTER_LIMIT)), next, reached))
        return false;
    outcome.kind = reached ? Outcome::LimitReached : Outcome::Done;
    return true;
}

Step after(const TData &record, const Outcome &outcome)
{
    const QString code = schema::cmdCode(record);
    Step step;
    if (!steers(code))
        return step;
    if (code == QLatin1String(CMD_STOP)) {
        step.kind = Step::Ends;
    } else if (code == QLatin1String(CMD_JAMP)) {
        step.kind = referenceId(record, JAMP_TO_CMD, step.to) ? Step::Command : Step::Fails;
    } else if (code == QLatin1String(CMD_EXECUTE)) {
        if (!referenceId(record, EXECUTE_CFG, step.starts))
            step.kind = Step::Fails;
    } else if (code == QLatin1String(CMD_COUNTER)) {
        step.kind = outcome.kind == Outcome::LimitReached ? Step::Ends : Step::Next;
    } else if (code == QLatin1String(CMD_AUTO_DETECT)) {
        switch (outcome.kind) {
        case Outcome::Unidentified:
            // Stops there, or looks for the route of no identification.
            if (schema::flag(record, AUTO_STOP)) {
                step.kind = Step::Fails;
                break;
            }
            return after(record, Outcome::Identified);
        case Outcome::Unrouted:
            return detectionStep(record, false, false, -1);
        default: {
            schema::Reference route;
            const bool routed = schema::referenceOf(record, AUTO_ROUTE, route, outcome.id);
            int to = -1;
            const bool readable = routed && schema::idOf(route, to);
            return detectionStep(record, routed, readable, to);
        }
        }
    }
    return step;
}

QVector<Step> stepsOf(const TData &record)
{
    const QString code = schema::cmdCode(record);
    if (!steers(code))
        return {Step()};
    if (code == QLatin1String(CMD_COUNTER)) {
        qint32 next = 0;
        Outcome outcome;
        if (!counterOutcome(record, next, outcome))
            return {Step{Step::Fails}};
        // Short of its limit it may reach it at a later visit.
        if (outcome.kind == Outcome::LimitReached)
            return {after(record, outcome)};
        return {after(record, outcome), after(record, Outcome::LimitReached)};
    }
    if (code != QLatin1String(CMD_AUTO_DETECT))
        return {after(record, Outcome())};
    QVector<Step> steps{after(record, Outcome::Unidentified), after(record, Outcome::Unrouted)};
    for (const schema::Reference &r : schema::referencesIn(schema::Kind::Routes, schema::text(record, AUTO_ROUTE)))
        if (r.at >= 0)
            steps << after(record, Outcome(Outcome::Identified, r.key));
    return steps;
}

bool steer(const Step &step, bool *stopRun, int *cfgId, int *lastCmdId)
{
    switch (step.kind) {
    case Step::Fails:
        return false;
    case Step::Ends:
        *stopRun = true;
        return true;
    case Step::Next:
        return true;
    case Step::Configuration:
        if (!dataPrj.cfgById(step.to))
            return false;
        *cfgId = step.to;
        *lastCmdId = -1;
        return true;
    case Step::Command: {
        const TDataCmd *target = dataPrj.cmdById(step.to);
        if (!target)
            return false;
        // The run takes the first enabled command after the one before it.
        *cfgId = target->idCfg();
        const int index = dataPrj.cmdIndexById(step.to);
        const TDataCmd *before = index > 0 ? dataPrj.cmdById(dataPrj.cmdIdAt(index - 1)) : nullptr;
        *lastCmdId = before && before->idCfg() == *cfgId ? before->id() : -1;
        return true;
    }
    }
    return false;
}

} // namespace runflow
