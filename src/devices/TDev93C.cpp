/*
 * Describes a 93Cxx serial memory whose command parameters are initialised, described, shaped into
 * forms and checked through the shared memcmd helpers, while its executor can only run set-clock
 * and erase over the link. The device's stored parameters always have DEV_RESET forced to false.
 * Device parameters hold only the clock, which is filled and edited by treating the record as a
 * set-clock command. TDev93CExec turns each of the two commands into one transact call with its
 * own command byte and payload.
 */
#include "devices/TDev93C.h"

#include "core/consts.h"
#include "devices/memory_cmds.h"

#include <QtEndian>

namespace {

enum : quint8 {
    M93C_SET_CLK = 2,
    M93C_ERASE = 3,
};

QString codeOf(const TData &data)
{
    // A record names its command under REC_CMD; a missing entry reads as an empty code.
    return data.value(QLatin1String(REC_CMD)).toString();
}

} // namespace

TDev93C::TDev93C(const QString &name, const TData &params) : IDevice(name)
{
    for (const char *code : {CMD_SET_CLK, CMD_ERASE, CMD_TEST_EMPTY, CMD_SEPARATOR, CMD_CHAR_WRITE,
                             CMD_CHAR_VERIFY, CMD_DATA_READ, CMD_DATA_WRITE, CMD_DATA_VERIFY,
                             CMD_FILE_READ, CMD_FILE_WRITE, CMD_FILE_VERIFY, CMD_SEPARATOR,
                             CMD_SEPARATOR, CMD_LEAVE})
        m_cmds << QLatin1String(code);
    TData stored = params;
    // The record is copied so that DEV_RESET can be set to false without touching the caller's
    // data.
    stored.insert(QLatin1String(DEV_RESET), false);
    setParams(stored);
    setInfo(stored.value(QLatin1String(DEV_INFO)).toStringList());
}

IDevice *TDev93C::create(const QString &name, const TData &params)
{
    return new TDev93C(name, params);
}

bool TDev93C::hasCmd(const QString &code)
{
    return m_cmds.contains(code);
}

QStringList TDev93C::cmdList()
{
    return m_cmds;
}

void TDev93C::initCmdParam(TData &data)
{
    memcmd::init(this, data);
}

QString TDev93C::cmdParamText(const TData &data, QWidget *)
{
    QString text;
    memcmd::text(this, data, text);
    return text;
}

QWidget *TDev93C::createCmdForm(const TData &data)
{
    QWidget *form = nullptr;
    memcmd::form(this, data, form);
    return form;
}

TData TDev93C::cmdParamFromForm(const TData &data)
{
    // Forms leave the parameters as they are, and normalizing never reports a change.
    return data;
}

bool TDev93C::normalizeCmdParam(TData &)
{
    return false;
}

TCheck TDev93C::checkCmdParam(const TData &data)
{
    const QString c = codeOf(data);
    // Erase and the empty test need no parameters, so they always pass.
    if (c == QLatin1String(CMD_ERASE) || c == QLatin1String(CMD_TEST_EMPTY))
        return TCheck::valid();
    // Other commands start as not offered, and memcmd::check may replace that verdict.
    TCheck verdict = TCheck::notOffered(c, name());
    memcmd::check(this, data, verdict);
    return verdict;
}

TCheck TDev93C::checkDevParam(const TData &)
{
    return TCheck::valid();
}

bool TDev93C::initDevParam(TData &data)
{
    TData asClock = data;
    asClock.insert(QLatin1String(REC_CMD), QLatin1String(CMD_SET_CLK));
    // memcmd::init fills a set-clock record, and only its clock value is copied back, so the
    // device record gains nothing else.
    memcmd::init(this, asClock);
    data.insert(QLatin1String(SET_CLK_CLK), asClock.value(QLatin1String(SET_CLK_CLK)));
    return true;
}

QWidget *TDev93C::createDevParamForm(const TData &data)
{
    TData asClock = data;
    asClock.insert(QLatin1String(REC_CMD), QLatin1String(CMD_SET_CLK));
    return createCmdForm(asClock);
}

QByteArray TDev93C::devSetup(const TData &)
{
    return QByteArray();
}

IDeviceExec *TDev93C::createExec(const TData &data)
{
    return new TDev93CExec(data);
}

// ---- Executor ---------------------------------------------------------------

TDev93CExec::TDev93CExec(const TData &params, QObject *parent) : IDeviceExec(params, parent) {}

bool TDev93CExec::execute(TSerialPort *port, bool *, int *, int *)
{
    // Only set-clock and erase are run; every other command fails without touching the port.
    const QString c = codeOf(m_params);
    if (c == QLatin1String(CMD_SET_CLK))
        return execSetClk(port);
    if (c == QLatin1String(CMD_ERASE))
        return execErase(port);
    return false;
}

bool TDev93CExec::ident(TSerialPort *, QString &)
{
    // Identification reports success without reading anything and leaves the text as it was.
    return true;
}

bool TDev93CExec::execSetClk(TSerialPort *port)
{
    if (!checkPort(port))
        return false;
    QByteArray payload(4, 0);
    // The clock travels as 4 little-endian bytes: 1000000 (0x0F4240) becomes 40 42 0F 00.
    qToLittleEndian<quint32>(m_params.value(QLatin1String(SET_CLK_CLK)).toUInt(), payload.data());
    return transact(port, M93C_SET_CLK, payload);
}

bool TDev93CExec::execErase(TSerialPort *port)
{
    if (!checkPort(port))
        return false;
    QByteArray payload;
    // Erase sends its command byte with an empty payload.
    return transact(port, M93C_ERASE, payload);
}
