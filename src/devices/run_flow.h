#pragma once
// Where a run goes after each of its commands: the one rule by which the
// executors steer the run ("jamp", "stop", "counter", "execute",
// "auto_detect") and by which the check before a run follows it, so that
// the check never takes a way the run cannot go nor misses one it can.

#include "core/TData.h"

#include <QString>
#include <QVector>

namespace runflow {

// What a command came to, as far as it steers the run.
struct Outcome
{
    enum Kind {
        Done,          // carried out; a counter short of its limit
        LimitReached,  // a counter at its limit
        Unidentified,  // a detection whose chip took no set-up or gave no identification
        Identified,    // a detection whose chip gave `id`
        Unrouted,      // a detection whose chip gave an identification that no route names
    };
    Outcome(Kind kind = Done, const QString &id = QString()) : kind(kind), id(id) {}
    Kind kind;
    QString id;
};

// Where the run goes on after a command.
struct Step
{
    enum Kind {
        Fails,          // the command fails: the run ends
        Ends,           // the run ends
        Next,           // the first enabled command after it
        Command,        // the command `to`, or the first enabled one after it in its configuration
        Configuration,  // the first enabled command of the configuration `to`
    };
    Kind kind = Next;
    int to = -1;       // the id of the command or configuration, as the command holds it
    int starts = -1;   // a configuration started beside the run (the window starts it); -1: none
    bool routed = false;   // a detection: the chip's identification has a route

    bool goesOn() const { return kind != Fails && kind != Ends; }
};

// Where the run goes after the command of the record with that outcome. A
// reference is taken as the record holds it: whether the record it names
// is there is for the one who follows the step.
Step after(const TData &record, const Outcome &outcome);

// Every step the command of the record may take, with the project as it
// stands: the step of each outcome it may come to (a detection: the route
// of every identification its routes name, one none names, none at all; a
// counter: from the value it holds, which only moves towards its limit).
QVector<Step> stepsOf(const TData &record);

// A counter's step from the value its record holds: false when the rules
// refuse it (an overflow); else the new value and the outcome.
bool counterOutcome(const TData &record, qint32 &next, Outcome &outcome);

// Moves the worker's place as the step says: it goes on with the first
// enabled command after *lastCmdId in *cfgId (-1: from its start), or ends
// when *stopRun is set. False when the command the step names is gone.
bool steer(const Step &step, bool *stopRun, int *cfgId, int *lastCmdId);

} // namespace runflow
