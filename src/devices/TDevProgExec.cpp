/*
 * Runs the programmer's own commands over the serial link. execute reads the command code from the
 * parameters and hands it to one exec method, which checks its values, packs a little-endian
 * payload and sends one programmer request. Auto detection does more: it sends the family's
 * set-up, lets a short-lived executor of the chip's family identify the chip, reports what it
 * found and then steers the run through runflow. The static senders serve callers outside any
 * command and only check that the port is open. Failures leave their text through setErrorText or
 * on the port.
 */
#include "devices/TDevProgExec.h"

#include "core/TLang.h"
#include "core/TPairStringList.h"
#include "core/consts.h"
#include "core/helpers.h"
#include "data/TDataCfg.h"
#include "data/TDataCmd.h"
#include "data/TDataPrj.h"
#include "devices/IDevice.h"
#include "devices/dev_lists.h"
#include "devices/exec_messages.h"
#include "devices/param_schema.h"
#include "devices/prog_values.h"
#include "devices/run_flow.h"
#include "link/TProg.h"
#include "link/TProtocol.h"
#include "link/TSerialPort.h"
#include "misc/TNormCmdParam.h"
#include "misc/dev_misc.h"

#include <QByteArray>

#include <memory>

namespace {

// Appends the low `bytes` bytes of value, least significant first; 0x1234 with 2 bytes gives 0x34
// then 0x12, and any higher bytes are dropped without notice.
void appendLE(QByteArray &out, quint64 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
}

} // namespace

TDevProgExec::TDevProgExec(const TData &params, QObject *parent) : IDeviceExec(params, parent) {}

TDevProgExec::~TDevProgExec() = default;

bool TDevProgExec::ident(TSerialPort *, QString &)
{
    return false;
}

// ---- Requests that belong to no command ------------------------------------

bool TDevProgExec::sendStatus(TSerialPort *port, qint8 state)
{
    // Nothing is sent unless the port exists and is open.
    if (!port || !port->isOpen())
        return false;
    // The signed state travels as one raw byte, so STATE_FAILED goes as 0x02.
    QByteArray payload(1, char(quint8(state)));
    return port->transaction(TProtocol::PROG_STATUS, payload);
}

bool TDevProgExec::sendFinish(TSerialPort *port)
{
    if (!port || !port->isOpen())
        return false;
    QByteArray payload;
    return port->transaction(TProtocol::PROG_FINISH, payload);
}

bool TDevProgExec::sendReset(TSerialPort *port, qint64 duration)
{
    qint16 pulse = 0;
    // The duration must fit the signed 16-bit field before anything is sent; the cast to quint16
    // keeps a negative pulse in two's complement, so -5 goes as 0xFB 0xFF.
    if (!port || !port->isOpen() || !progvalue::duration16(duration, pulse))
        return false;
    QByteArray payload;
    appendLE(payload, quint16(pulse), 2);
    return port->transaction(TProtocol::PROG_RESET, payload);
}

// ---- Commands --------------------------------------------------------------

bool TDevProgExec::execute(TSerialPort *port, bool *stopRun, int *cfgId, int *lastCmdId)
{
    // Each known code goes to its own method; an unknown code fails through failNotCarriedOut
    // without sending anything.
    const QString code = schema::cmdCode(m_params);
    if (code == QLatin1String(CMD_SET_DEVICE))
        return execSetDevice(port);
    if (code == QLatin1String(CMD_AUTO_DETECT))
        return execAutoDetect(port, stopRun, cfgId, lastCmdId);
    if (code == QLatin1String(CMD_RESET))
        return execReset(port);
    if (code == QLatin1String(CMD_GENERATOR))
        return execGenerator(port);
    if (code == QLatin1String(CMD_SET_IO))
        return execSetIO(port);
    if (code == QLatin1String(CMD_SET_VCC))
        return execSetVcc(port);
    if (code == QLatin1String(CMD_SET_VPP))
        return execSetVpp(port);
    if (code == QLatin1String(CMD_SET_VICC))
        return execSetVicc(port);
    if (code == QLatin1String(CMD_SET_VIPP))
        return execSetVipp(port);
    return failNotCarriedOut(code);
}

bool TDevProgExec::send(TSerialPort *port, quint8 code, QByteArray payload)
{
    // The && short-circuits, so a port that fails checkPort never reaches transact.
    return checkPort(port) && transact(port, code, payload);
}

bool TDevProgExec::refuse(const char *key)
{
    // The message names the key and the value as text as the parameters hold it.
    setErrorText(lang.text(MSG_BEYOND_FIELD)
                     .arg(QLatin1String(key), schema::text(m_params, key)));
    return false;
}

bool TDevProgExec::refuseRange(const char *key, qint64 min, qint64 max)
{
    setErrorText(lang.text(MSG_OUT_OF_RANGE).arg(QLatin1String(key), schema::text(m_params, key))
                     .arg(min)
                     .arg(max));
    return false;
}

bool TDevProgExec::execSetDevice(TSerialPort *port)
{
    if (!checkPort(port))
        return false;
    // The device is found through the project's command with this executor's own id; its devSetup
    // builds the family's set-up record sent as PROG_SETUP.
    const TDataCmd *cmd = dataPrj.cmdById(schema::cmdId(m_params));
    IDevice *device = cmd ? cmd->device() : nullptr;
    if (!device)
        return failNoDevice();
    QByteArray payload = device->devSetup(m_params);
    return transact(port, TProtocol::PROG_SETUP, payload);
}

bool TDevProgExec::execAutoDetect(TSerialPort *port, bool *stopRun, int *cfgId, int *lastCmdId)
{
    if (!checkPort(port))
        return false;
    // The device here comes from the command named by *lastCmdId, not from this executor's id, so
    // lastCmdId must point to a valid id.
    const TDataCmd *cmd = dataPrj.cmdById(*lastCmdId);
    IDevice *device = cmd ? cmd->device() : nullptr;
    if (!device)
        return failNoDevice();
    // Whether the command stops on a chip that does not identify (not
    // only at the route of no identification).
    const runflow::Step unidentified = runflow::after(m_params, runflow::Outcome::Unidentified);
    // True only when the unidentified outcome neither goes on nor has a route of its own.
    const bool stopsUnidentified = !unidentified.goesOn() && !unidentified.routed;

    // The family's set-up record; a refusal by the chip is tolerated unless
    // the command stops on it, a dead link never.
    QByteArray setup = device->devSetup(m_params);
    const bool setUp = transact(port, TProtocol::PROG_SETUP, setup);
    if ((!setUp && stopsUnidentified) || port->isFailed())
        return false;
    // A tolerated refusal clears its error text, so it does not stay attached to a detection that
    // then succeeds.
    if (!setUp)
        setErrorText(QString());

    // The identification, by an executor of the family that lives for this
    // step only; what it reports stays with it.
    QString id;
    bool identified = false;
    QString whyNot;
    {
        // createExec may give null, in which case identified stays false; the executor is
        // destroyed at the end of this block.
        std::unique_ptr<IDeviceExec> identExec(device->createExec(m_params));
        if (identExec) {
            identified = identExec->ident(port, id);
            whyNot = identExec->errorText();
        }
    }
    if (!identified && stopsUnidentified) {
        // The family's reason when it gave one: the command stops on it.
        setErrorText(whyNot.isEmpty() ? lang.text(execmsg::NOT_IDENTIFIED) : whyNot);
        return false;
    }
    // Checked after the stop case, so a link that died during identification fails even when
    // unidentified chips are allowed to go on.
    if (port->isFailed()) {
        // The family's executor kept the reason; the link's text says it.
        setErrorText(port->errorString());
        return false;
    }

    const TPairStringList pairs = loadAutoPairs(schema::text(m_params, AUTO_NAME));
    // Shows the name the auto list pairs with the id, followed by the raw id in brackets, e.g.
    // "name (A1)".
    const QString idText = QStringLiteral("%1 (%2)").arg(pairs.valueOf(id), id);
    emit signalEventText(EXEC_TEXT_NEXT, lang.text(MSG_DETECTED).arg(idText), QString());

    // A route that leads to no configuration never passes for no route: the
    // check refuses it before the run, and one whose configuration went
    // since fails here.
    const runflow::Step step = runflow::after(m_params, runflow::Outcome(runflow::Outcome::Identified, id));
    if (step.routed) {
        // A configuration route targets step.to; an execute route targets step.starts.
        const int target = step.kind == runflow::Step::Configuration ? step.to : step.starts;
        if (!step.goesOn() || !dataPrj.cfgById(target)) {
            setErrorText(lang.text(execmsg::NO_CONFIGURATION));
            return false;
        }
        // The configuration routed to opens the link again with its own
        // programmer choice.
        port->close();
        const QString name = dataPrj.cfgName(target);
        if (step.kind == runflow::Step::Configuration) {
            logJump(name);
        } else {
            emit signalEventText(EXEC_TEXT_NEXT, lang.text(MSG_STARTING).arg(name), QString());
            emit signalExecuteFromCmd(target);
        }
        // steer writes the stop flag, configuration id and last command id that the run follows
        // next.
        return runflow::steer(step, stopRun, cfgId, lastCmdId);
    }

    const QString text = lang.text(MSG_NO_ROUTE).arg(idText);
    // With no route, a step that does not go on fails as a misfit; otherwise the text is only
    // reported and the run goes on.
    if (!step.goesOn())
        return failMisfit(port, text);
    emit signalEventText(EXEC_TEXT_NEXT, text, QString());
    return runflow::steer(step, stopRun, cfgId, lastCmdId);
}

bool TDevProgExec::execReset(TSerialPort *port)
{
    qint16 pulse = 0;
    if (!progvalue::duration16(schema::value(m_params, RESET_DURATION), pulse))
        return refuse(RESET_DURATION);
    QByteArray payload;
    appendLE(payload, quint16(pulse), 2);
    return send(port, TProtocol::PROG_RESET, payload);
}

bool TDevProgExec::execGenerator(TSerialPort *port)
{
    quint32 freq = 0;
    quint16 duty = 0;
    if (!progvalue::frequency32(schema::value(m_params, GEN_FREQ), freq))
        return refuse(GEN_FREQ);
    if (!progvalue::duty16(schema::value(m_params, GEN_DUTY), duty))
        return refuse(GEN_DUTY);
    // Nothing outside the programmer's own limits reaches it, whether the
    // duty is offered to the user or not.
    const TDataCmd *cmd = dataPrj.cmdById(schema::cmdId(m_params));
    const TProg *prog = cmd ? cmd->prog() : nullptr;
    if (!prog) {
        setErrorText(lang.text(execmsg::NO_DEVICE));
        return false;
    }
    // generatorLists fills the list and visibility outputs too, but only the four limits are
    // checked here.
    bool freqList = false, dutyShown = false, dutyList = false;
    int freqMin = 0, freqMax = 0, dutyMin = 0, dutyMax = 0;
    QVector<int> freqs, duties;
    prog->generatorLists(freqList, freqMin, freqMax, freqs, dutyShown, dutyList, dutyMin, dutyMax, duties);
    if (qint64(freq) < freqMin || qint64(freq) > freqMax)
        return refuseRange(GEN_FREQ, freqMin, freqMax);
    // The duty is compared after integer division by ten: a duty of 505 checks as 50 against
    // dutyMin..dutyMax, while 505 itself is sent.
    if (duty / 10 < dutyMin || duty / 10 > dutyMax)
        return refuseRange(GEN_DUTY, dutyMin, dutyMax);
    QByteArray payload;
    // Payload is 6 bytes: the frequency in 4 bytes, then the duty in 2.
    appendLE(payload, freq, 4);
    appendLE(payload, duty, 2);
    return send(port, TProtocol::PROG_GENERATOR, payload);
}

bool TDevProgExec::execSetIO(TSerialPort *port)
{
    // The pin-state bytes are built from this command's id and sent unchanged as PROG_PINS.
    return send(port, TProtocol::PROG_PINS, pinStateBytes(schema::cmdId(m_params), false));
}

bool TDevProgExec::execSetVcc(TSerialPort *port)
{
    return execSupply(port, TProtocol::PROG_VCC, SUPPLY_VCC, nullptr, 0);
}

bool TDevProgExec::execSetVpp(TSerialPort *port)
{
    return execSupply(port, TProtocol::PROG_VPP, SUPPLY_VPP, nullptr, 0);
}

bool TDevProgExec::execSetVicc(TSerialPort *port)
{
    // The current-supply variants differ in current width: 4 bytes for Vicc, 2 for Vipp.
    return execSupply(port, TProtocol::PROG_VICC, SUPPLY_VCC, SUPPLY_ICC, 4);
}

bool TDevProgExec::execSetVipp(TSerialPort *port)
{
    return execSupply(port, TProtocol::PROG_VIPP, SUPPLY_VPP, SUPPLY_IPP, 2);
}

bool TDevProgExec::execSupply(TSerialPort *port, quint8 code, const char *voltageKey,
                              const char *currentKey, int currentBytes)
{
    quint8 voltage = 0;
    if (!progvalue::voltageByte(schema::value(m_params, voltageKey), voltage))
        return refuse(voltageKey);
    QByteArray payload(1, char(voltage));
    if (currentKey) {
        quint32 current = 0;
        // currentBytes selects the limit: 4 means ICC_MAX, any other width IPP_MAX.
        const qint64 max = currentBytes == 4 ? progvalue::ICC_MAX : progvalue::IPP_MAX;
        if (!progvalue::currentMicro(schema::value(m_params, currentKey), max, current))
            return refuse(currentKey);
        appendLE(payload, current, currentBytes);
        // The layout is voltage byte, current little-endian, then the OCP flag byte: 6 bytes for
        // Vicc, 4 for Vipp, and the voltage byte alone for Vcc and Vpp.
        payload.append(char(schema::flag(m_params, SUPPLY_OCP) ? 1 : 0));
    }
    return send(port, code, payload);
}
