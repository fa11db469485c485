/*
 * Sets up the global project data and programmer settings for tests, then runs a TExec worker on
 * its own thread, wired to a Receiver. addSetProgLoop builds its loop from addToolCmd calls, and
 * useProgrammer clears both programmer lists before addProgrammer fills them. The worker's event,
 * status and request signals use blocking queued connections. The Receiver must therefore live in
 * a thread other than the worker's, or each such emit would wait on itself.
 */
#include "support/ExecHarness.h"

#include "core/TAppData.h"
#include "core/consts.h"
#include "data/TDataPrj.h"
#include "devices/TDevTools.h"

int addToolCmd(int cfg, const char *code, const TData &values)
{
    // New commands belong to the configuration cfg and start enabled, with the command code as
    // Latin-1 text.
    TData data{{REC_ID_CFG, cfg}, {REC_STATUS, 1}, {REC_CMD, QString::fromLatin1(code)}};
    // A temporary tools device fills in the command's default parameters.
    TDevTools(GROUP_TOOLS, TData()).initCmdParam(data);
    // The given values are inserted after the defaults, so they override any default with the same
    // key.
    for (auto it = values.begin(); it != values.end(); ++it)
        data.insert(it.key(), it.value());
    return dataPrj.addCmd(data);
}

int addSetProgLoop(const QString &name, int passes)
{
    const int cfg = dataPrj.addCfg(name, QString());
    const int first = addToolCmd(cfg, CMD_SET_PROG);
    addToolCmd(cfg, CMD_COUNTER, {{COUNTER_VALUE, 0}, {COUNTER_LIMIT, passes}});
    // The jump targets the id of the first command, so each pass returns to the programmer choice
    // until the counter stops it.
    addToolCmd(cfg, CMD_JAMP, {{JAMP_TO_CMD, first}});
    return cfg;
}

void useProgrammer(const QString &name, const QString &port, const QString &type, const QString &file)
{
    // Both lists are emptied first, so the added programmer is the only one in the settings.
    appData.progType.replace(TProgType());
    appData.progName.replace(TProgName());
    addProgrammer(name, port, type, file);
}

void addProgrammer(const QString &name, const QString &port, const QString &type, const QString &file)
{
    TProgLists lists = appData.progLists();
    // The type is registered before the name that refers to it, and each list is written back as
    // soon as it changes.
    lists.types.add(type, file);
    appData.progType.replace(lists.types);
    lists.names.add(true, name, port, type);
    appData.progName.replace(lists.names);
}

QPointer<QThread> startExec(int cfg, Receiver *rx)
{
    // Neither object has a parent: the thread deletes itself on finished, and the worker deletes
    // itself on signalFinished.
    auto *thread = new QThread;
    auto *worker = new TExec(cfg);
    QObject::connect(rx, &Receiver::signalPauseReset, worker, &TExec::slotPauseReset);
    QObject::connect(rx, &Receiver::signalStop, worker, &TExec::slotStop);
    QObject::connect(thread, &QThread::started, worker, &TExec::slotStart);
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    QObject::connect(worker, &TExec::signalEventText, rx, &Receiver::slotExecEventText,
                     Qt::BlockingQueuedConnection);
    QObject::connect(worker, &TExec::signalEventProc, rx, &Receiver::slotExecEventProc,
                     Qt::BlockingQueuedConnection);
    QObject::connect(worker, &TExec::signalFinished, thread, &QThread::quit);
    QObject::connect(worker, &TExec::signalExecuteFromCmd, rx, &Receiver::slotExecuteFromCmd,
                     Qt::BlockingQueuedConnection);
    QObject::connect(worker, &TExec::signalPauseFromCmd, rx, &Receiver::slotPauseFromCmd,
                     Qt::BlockingQueuedConnection);
    QObject::connect(worker, &TExec::signalStatusFromCmd, rx, &Receiver::slotStatusFromCmd,
                     Qt::BlockingQueuedConnection);
    QObject::connect(worker, &TExec::signalFinished, worker, &QObject::deleteLater);
    QObject::connect(worker, &TExec::signalDestroy, rx, &Receiver::slotExecFinished);
    // The worker moves before the thread starts, so slotStart and the other slots run in the new
    // thread.
    worker->moveToThread(thread);
    thread->start(QThread::NormalPriority);
    // Returned as a QPointer, so the caller sees null once the thread's deleteLater has run.
    return thread;
}
