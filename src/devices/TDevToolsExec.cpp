/*
 * Executes one tool command of a run: execute picks a private handler by the command's code, and
 * the flow commands (stop, jump, counter, execute) pass a runflow::Step to runflow::steer, which
 * updates the run's stop flag, configuration and last command through the pointers. set_prog goes
 * from progLinkOf to openProgrammer, which leaves the port open for the following commands. delay
 * and pause wait in loops that keep processing events, so that a stop or slotPauseReset, which
 * clears the m_pause flag that execPause waits on, can arrive meanwhile. calc_crc and the static
 * crcFileProblem share crcRangeOf and openCrcImage, so the check and the run report the same
 * errors.
 */
#include "devices/TDevToolsExec.h"

#include "core/TAppData.h"
#include "core/TLang.h"
#include "core/consts.h"
#include "core/helpers.h"
#include "crc/ICRC.h"
#include "crc/crc_catalogue.h"
#include "data/TDataCmd.h"
#include "data/TDataPrj.h"
#include "devices/exec_messages.h"
#include "devices/param_schema.h"
#include "devices/run_flow.h"
#include "formats/TDataImage.h"
#include "link/TPortSettings.h"
#include "link/TProg.h"
#include "link/TProtocol.h"
#include "link/TSerialPort.h"
#include "misc/dev_misc.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <QTimer>

#include <limits>
#include <memory>

namespace {

// Passed as the last argument of every TDataImage made here; 16777216 is 2^24.
constexpr qint64 crcBlock = 16777216;
constexpr qint32 int32Max = std::numeric_limits<qint32>::max();

// Lets queued signals, such as a stop or a resume, reach this thread during the waiting loops.
void processEvents()
{
    QCoreApplication::processEvents();
}

// The file and range of a calc_crc; valid when addr .. addr + count - 1
// exist as 64-bit addresses (count 0 reaches to the file's last data).
struct CrcRange
{
    QString file;
    QString format;
    qint64 addr = 0;
    qint64 count = 0;
    quint8 fill = 0;
    bool valid = false;
};

CrcRange crcRangeOf(const TData &params)
{
    // The file is made absolute against the project's work path, the format lowercased and the
    // fill cut to its low byte.
    CrcRange r;
    r.file = makeAbsolutePath(dataPrj.workPath(), schema::text(params, CRC_FILE));
    r.format = schema::text(params, CRC_FORMAT).toLower();
    r.addr = schema::integer(params, CRC_ADDR);
    r.count = schema::integer(params, CRC_COUNT);
    r.fill = quint8(schema::integer(params, CRC_FILL) & 0xFF);
    // The last address addr + count - 1 must not overflow: addr qint64 max with count 1 is valid
    // (0 <= 0), with count 2 it is not (1 > 0); count 0 gives -1 and always passes this test.
    r.valid = r.addr >= 0 && r.count >= 0 && r.count - 1 <= std::numeric_limits<qint64>::max() - r.addr;
    return r;
}

// Opens the data image of the range (check: the file checked alone):
// false, with why, when the file cannot serve it or the range holds no
// byte of it, with count 0 none at all or none at or after the address.
bool openCrcImage(TDataImage &image, bool check, const CrcRange &r, QString &error)
{
    // A file that cannot be opened reports the image's own error.
    if (!image.open(check)) {
        error = image.errorString();
        return false;
    }
    const qint64 count = image.count();
    // Success needs at least one byte counted and data inside the range; on any other path the
    // image is closed before returning.
    if (count > 0 && image.rangeHasData())
        return true;
    image.close();
    // With count 0 dataEnd is addr - 1, negative only for addr 0: address 0 gives CRC_NO_DATA,
    // address 0x100 gives CRC_PAST_DATA ending at 0xFF.
    const qint64 dataEnd = r.addr + count - 1;
    if (count > 0)
        error = lang.text(execmsg::CRC_RANGE_NO_DATA).arg(r.file, hexText64(r.addr), hexText64(dataEnd));
    else
        error = dataEnd < 0 ? lang.text(execmsg::CRC_NO_DATA).arg(r.file)
                            : lang.text(execmsg::CRC_PAST_DATA).arg(r.file, hexText64(r.addr), hexText64(dataEnd));
    return false;
}

} // namespace

QString TDevToolsExec::crcFileProblem(const TData &params)
{
    // An invalid range gives an empty text here, since the parameter check reports it.
    const CrcRange r = crcRangeOf(params);
    if (!r.valid)
        return QString();
    TDataImage image(r.format, r.file, r.addr, r.count, r.fill, crcBlock);
    QString error;
    // Opened with check true, so the file is checked but none of its data is read.
    return openCrcImage(image, true, r, error) ? QString() : error;
}

// Applies one counter step. For a step of 0 or more, a limit of 0 means qint32 max; a value
// already at or above the limit is not stepped but reports the limit reached, unless negative. For
// a negative step the value must be positive and reaching the limit means falling to it or below.
// Examples: 9, +1, limit 10 gives 10 and reached; 10, +1, limit 10 stays 10, reached; 5, -2, limit
// 2 gives 3, not reached; 3, -2, limit 2 gives 1, reached.
bool counterStep(qint32 value, qint32 delta, qint32 limit, qint32 &next, bool &limitReached)
{
    limitReached = false;
    next = value;
    const qint64 v = value;
    if (delta >= 0) {
        if (v == int32Max)
            return false;
        qint64 l = limit;
        if (l == 0)
            l = int32Max;
        else if (v >= l) {
            if (v < 0)
                return false;
            limitReached = true;
            return true;
        }
        const qint64 stepped = v + delta;
        // The sum is taken in 64 bits, so a step past qint32 max or below 0 is refused instead of
        // wrapping.
        if (stepped < 0 || stepped > int32Max)
            return false;
        next = qint32(stepped);
        limitReached = stepped >= l;
        return true;
    }
    if (v <= 0)
        return false;
    if (v <= limit) {
        limitReached = true;
        return true;
    }
    const qint64 stepped = v + delta;
    if (stepped < 0)
        return false;
    next = qint32(stepped);
    limitReached = stepped <= limit;
    return true;
}

TDevToolsExec::TDevToolsExec(const TData &params, QObject *parent) : IDeviceExec(params, parent) {}

TDevToolsExec::~TDevToolsExec() = default;

// The tools answer no identification request: always false, text left unchanged.
bool TDevToolsExec::ident(TSerialPort *, QString &)
{
    return false;
}

// Ends the wait of execPause.
void TDevToolsExec::slotPauseReset()
{
    m_pause = false;
}

// Runs the command named by its parameters; stopRun, cfgId and lastCmdId are the run's state,
// which the flow commands change through runflow::steer.
bool TDevToolsExec::execute(TSerialPort *port, bool *stopRun, int *cfgId, int *lastCmdId)
{
    const QString code = schema::cmdCode(m_params);
    if (code == QLatin1String(CMD_SET_PROG))
        return execSetProg(port);
    if (code == QLatin1String(CMD_EXECUTE))
        return execExecute(stopRun, cfgId, lastCmdId);
    if (code == QLatin1String(CMD_DELAY))
        return execDelay();
    if (code == QLatin1String(CMD_COUNTER))
        return execCounter(stopRun, cfgId, lastCmdId);
    if (code == QLatin1String(CMD_JAMP))
        return execJamp(stopRun, cfgId, lastCmdId);
    if (code == QLatin1String(CMD_PAUSE))
        return execPause();
    // Stop has no outcome of its own: runflow::after decides from its parameters where the run
    // goes.
    if (code == QLatin1String(CMD_STOP))
        return runflow::steer(runflow::after(m_params, runflow::Outcome()), stopRun, cfgId, lastCmdId);
    if (code == QLatin1String(CMD_CALC_CRC))
        return execCalcCrc();
    if (code == QLatin1String(CMD_PROCESS))
        return execProcess();
    // Any code without a branch fails as not carried out.
    return failNotCarriedOut(code);
}

TProgLink progLinkOf(const TData &setProg, const TProg &prog)
{
    TProgLink link;
    // The name's record from a copy of the lists: the settings dialog may
    // replace them while a run goes on.
    const TProgNameItem item = appData.progLists().names.find(schema::text(setProg, SET_PROG_PROG));
    link.portName =
        schema::flag(setProg, SET_PROG_ALT_ENABLED) ? schema::text(setProg, SET_PROG_ALT_PORT) : item.port;
    link.settings = prog.portSettings();
    link.maxData = prog.maxData();
    link.interface = prog.interface();
    return link;
}

TProgLinkOpen openProgrammer(TSerialPort *port, const TProgLink &link)
{
    TProgLinkOpen result;
    // On a failed open, opened stays false and the reason is the port's error.
    if (!port->openPort(link.portName, QIODevice::ReadWrite)) {
        result.reason = port->errorString();
        return result;
    }
    result.opened = true;
    // Line settings and largest payload are set before the first request, so both exchanges use
    // them.
    port->applyPortSettings(link.settings);
    port->setMaxData(link.maxData);

    QByteArray payload;
    if (!port->transaction(TProtocol::PROG_INTERFACE, payload)) {
        result.reason = port->errorString();
        return result;
    }
    quint16 interface = 0;
    // The interface code is read low byte first: bytes 0x34 0x12 give 0x1234; a single byte gives
    // only the low byte.
    if (payload.size() >= 1)
        interface = quint8(payload.at(0));
    if (payload.size() >= 2)
        interface |= quint16(quint8(payload.at(1))) << 8;
    // A code of another programmer, judged before the next request; an
    // answer without a byte of a code answers another request.
    QString otherProgrammer;
    // An interface of 0 in the description accepts any programmer; a mismatch is only noted here,
    // so that the identification is still asked for and can be logged.
    if (link.interface != 0 && link.interface != interface)
        otherProgrammer = payload.isEmpty() ? port->sizeMisfit(0, 2)
                                            : port->misfit(lang.text(TDevToolsExec::MSG_WRONG_PROGRAMMER));
    // Cleared so that the identification's answer does not follow the interface bytes.
    payload.clear();
    if (!port->transaction(TProtocol::PROG_IDENT, payload)) {
        result.reason = port->errorString();
        return result;
    }
    result.identified = true;
    // The identification is taken as UTF-8 text.
    result.identification = QString::fromUtf8(payload);
    if (!otherProgrammer.isEmpty()) {
        result.reason = otherProgrammer;
        return result;
    }
    result.ok = true;
    return result;
}

bool TDevToolsExec::execSetProg(TSerialPort *port)
{
    // Closed first so that the port is reopened with this programmer's settings.
    if (port->isOpen())
        port->close();
    // The programmer comes from the command's project record, so a command removed from the
    // project fails here.
    const TDataCmd *cmd = dataPrj.cmdById(schema::cmdId(m_params));
    if (!cmd) {
        setErrorText(lang.text(execmsg::CMD_GONE));
        return false;
    }
    const TProg *prog = cmd->prog();
    if (!prog) {
        setErrorText(lang.text(MSG_NO_PROGRAMMER));
        return false;
    }
    const TProgLink link = progLinkOf(m_params, *prog);
    const TProgLinkOpen opened = openProgrammer(port, link);
    // The identification is logged also for a programmer of another
    // interface, so that the user sees what answered.
    if (opened.identified)
        emit signalEventText(EXEC_RESULT, opened.identification, QString());
    if (!opened.ok)
        setErrorText(opened.opened ? opened.reason : TSerialPort::portFailureText(link.portName, opened.reason));
    return opened.ok;
}

bool TDevToolsExec::execExecute(bool *stopRun, int *cfgId, int *lastCmdId)
{
    // The configuration to start comes from runflow::after; it must go on and name a configuration
    // that still exists.
    const runflow::Step step = runflow::after(m_params, runflow::Outcome());
    if (!step.goesOn() || !dataPrj.cfgById(step.starts)) {
        setErrorText(lang.text(execmsg::NO_CONFIGURATION));
        return false;
    }
    // The window is told which configuration starts before the run's state is steered to it.
    emit signalExecuteFromCmd(step.starts);
    return runflow::steer(step, stopRun, cfgId, lastCmdId);
}

bool TDevToolsExec::execDelay()
{
    // Delays under 500 ms poll every 200 microseconds without progress and without reading
    // isStopped; longer ones read isStopped, report a percentage and sleep at most 10 ms per pass.
    // A delay of 0 or less starts the timer at 0 and skips the loop.
    const int delay = int(schema::integer(m_params, DELAY_VALUE));
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(qMax(0, delay));
    if (delay < 500) {
        processEvents();
        while (delay > 0 && timer.remainingTime() > 0) {
            QThread::usleep(200);
            processEvents();
        }
    } else {
        int last = 0;
        for (;;) {
            processEvents();
            const qint64 remaining = timer.remainingTime();
            processEvents();
            if (isStopped())
                break;
            // Percent done from the remaining time: delay 1000 with 250 left gives 75; a negative
            // remaining counts as 0.
            const int percent = int((delay - qMax<qint64>(remaining, 0)) * 100 / delay);
            // Each new percentage is sent once; 0 is not sent in the loop.
            if (percent > 0 && percent != last) {
                processEvents();
                emit signalEventProc(percent);
                processEvents();
                last = percent;
            }
            if (remaining <= 0)
                break;
            QThread::msleep(qMin<qint64>(remaining, 10));
        }
    }
    timer.stop();
    processEvents();
    // Progress is reset to 0 once the wait ends, however it ended.
    emit signalEventProc(0);
    return true;
}

bool TDevToolsExec::execPause()
{
    // The flag is up before the window hears of the pause: a resume that
    // arrives with the first events processed must find it to clear.
    m_pause = true;
    emit signalPauseFromCmd(int(schema::integer(m_params, REC_ID_CFG)));
    processEvents();
    emit signalEventText(EXEC_WORK, lang.text(MSG_PAUSED), QString());
    // Waits in 100 ms steps until slotPauseReset clears the flag or the run is stopped; true is
    // returned either way.
    while (m_pause && !isStopped()) {
        QThread::msleep(100);
        processEvents();
    }
    return true;
}

bool TDevToolsExec::execJamp(bool *stopRun, int *cfgId, int *lastCmdId)
{
    // Kept so that a jump is logged only when it lands in another configuration.
    const int entryCfg = *cfgId;
    const TDataCmd *running = dataPrj.cmdById(*lastCmdId);
    if (!running) {
        setErrorText(lang.text(execmsg::CMD_GONE));
        return false;
    }
    // Steers from the running command's project record, found by lastCmdId, not from this
    // executor's parameters.
    if (!runflow::steer(runflow::after(running->toHash(), runflow::Outcome()), stopRun, cfgId, lastCmdId)) {
        setErrorText(lang.text(execmsg::JUMP_TARGET_GONE));
        return false;
    }
    if (*cfgId != entryCfg)
        logJump(dataPrj.cfgName(*cfgId));
    return true;
}

bool TDevToolsExec::execCounter(bool *stopRun, int *cfgId, int *lastCmdId)
{
    const int id = schema::cmdId(m_params);
    const TDataCmd *cmd = dataPrj.cmdById(id);
    // The counter is stepped from its stored record, so each run continues from the value last
    // written back; a missing record gives empty data to counterOutcome.
    const TData stored = cmd ? cmd->toHash() : TData();
    qint32 next = 0;
    runflow::Outcome outcome;
    if (!runflow::counterOutcome(stored, next, outcome)) {
        setErrorText(lang.text(MSG_COUNTER));
        return false;
    }
    // The new value is written back as text even when the limit was reached, where it is the value
    // unchanged.
    dataPrj.setCmdResult(id, COUNTER_VALUE, QString::number(next));
    if (outcome.kind == runflow::Outcome::LimitReached) {
        // Also a counter that an earlier run left at its limit: the run
        // ends at once, and says why.
        const qint32 limit = qint32(schema::integer(stored, COUNTER_LIMIT));
        // A limit of 0 with a non-negative step means no limit, shown as qint32 max, as
        // counterStep treats it.
        const bool unlimited = limit == 0 && schema::integer(stored, COUNTER_DELTA) >= 0;
        emit signalEventText(EXEC_RESULT,
                             lang.text(execmsg::COUNTER_AT_LIMIT).arg(next).arg(unlimited ? int32Max : limit),
                             QString());
    }
    return runflow::steer(runflow::after(stored, outcome), stopRun, cfgId, lastCmdId);
}

bool TDevToolsExec::execCalcCrc()
{
    const QString name = schema::text(m_params, CRC_CRC_NAME);
    const CrcRange r = crcRangeOf(m_params);
    // The CRC object is owned here and freed on every return; an unknown name is refused before
    // the range.
    std::unique_ptr<ICRC> crc(createCRC(name));
    if (!crc) {
        setErrorText(lang.text(MSG_CRC_UNKNOWN).arg(name));
        return false;
    }
    if (!r.valid) {
        setErrorText(lang.text(MSG_CRC_RANGE).arg(r.addr).arg(r.count));
        return false;
    }
    // The CRC is that of the file's data in address order, the gaps
    // filled, whatever the order of its records.
    TDataImage image(r.format, r.file, r.addr, r.count, r.fill, crcBlock);
    QString error;
    if (!openCrcImage(image, false, r, error)) {
        setErrorText(error);
        return false;
    }
    const qint64 count = image.count();
    int calls = 0, last = 0;
    bool whole = false, failed = false;
    // The image is read in runs until count bytes were fed; an empty run or a stop from progress
    // ends the loop early, leaving whole false.
    for (qint64 done = 0; done < count;) {
        qint64 at = 0;
        QByteArray run;
        if (!image.read(at, run)) {
            failed = true;
            setErrorText(image.errorString());
            break;
        }
        if (run.isEmpty())
            break;
        crc->update(run.constData(), run.size());
        done += run.size();
        whole = done == count;
        if (progress(calls, last, done, count))
            break;
    }
    // A value over part of the range is no CRC of it: after a stop or a
    // failure none is shown. The file is checked whole at its close: one
    // that changed while it was read gives none either.
    if (!image.close() && whole) {
        failed = true;
        setErrorText(image.errorString());
    }
    if (!whole || failed) {
        emit signalEventText(EXEC_RESULT, lang.text(execmsg::CRC_NOT_COMPUTED).arg(name), QString());
        // A stop or an early end shows no value but returns true; only a read or close failure
        // returns false.
        return !failed;
    }
    emit signalEventText(EXEC_RESULT, QStringLiteral("%1: %2").arg(name, bytesToHexString(crc->result())),
                         QString());
    return true;
}

bool TDevToolsExec::execProcess()
{
    // The command line is split as QProcess splits it, so quoted arguments keep their spaces; an
    // empty line succeeds doing nothing.
    QStringList arguments = QProcess::splitCommand(schema::text(m_params, PROCESS_FILE));
    if (arguments.isEmpty())
        return true;
    QString program = arguments.takeFirst();
    // A program picked in the form is stored relative to the project.
    if (QDir::isRelativePath(program)) {
        // A relative program is taken from the project only when such a file exists there;
        // otherwise it is passed on as given.
        const QString inProject = makeAbsolutePath(dataPrj.workPath(), program);
        if (QFileInfo::exists(inProject))
            program = inProject;
    }
    // The process is a child of this executor; true is returned whatever the program does within
    // processWaitMs, or whether it started at all.
    m_process = new QProcess(this);
    m_process->start(program, arguments, QIODevice::ReadWrite);
    m_process->waitForFinished(processWaitMs);
    return true;
}
