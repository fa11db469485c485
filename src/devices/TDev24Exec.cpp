/*
 * Drives a programmer that talks I2C to 24xx-type serial memories, sending each request as a
 * one-byte code plus a payload through TSerialPort::transaction. execute maps the set-address,
 * clock, erase and leave commands onto those requests, and memory reads and writes go through the
 * TMemoryExec chunk path. areaCheck holds the description rules: describedCheck applies them
 * before a run, and prepareArea applies them again at its start. prepareArea also caches the
 * address size and algorithm variants that readChunk and writeChunk use, so it must run before any
 * chunk is moved.
 */
#include "devices/TDev24Exec.h"

#include "devices/param_schema.h"

#include "core/TLang.h"
#include "core/consts.h"
#include "core/helpers.h"
#include "devices/exec_messages.h"
#include "link/TProtocol.h"
#include "link/TSerialPort.h"
#include "misc/TNormCmdParam.h"
#include "misc/dev_misc.h"

#include <QtEndian>

namespace {

// Passed with __LINE__ to every getParam lookup in this file.
const QString SOURCE = QStringLiteral("devices\\TDev24_exec");

// Programmer request codes after a 24xx set-up record.
enum : quint8 {
    I2C24_LEAVE = 1,
    I2C24_SET_CLK = 2,
    I2C24_SET_ADDR = 3,
    I2C24_WRITE = 4,
    I2C24_READ = 5,
};

// Language-table messages of the executor.
constexpr int MSG_ADDR_SIZE = 428;     // %1 the address size
constexpr int MSG_ADDR_RANGE = 429;    // %1 last address, %2 highest reachable

// Fixed high bits of the control byte; addressBytes ORs the address bits above the word address
// into bits 1 to 3, which addressLimit keeps from reaching these.
constexpr quint8 CONTROL_BYTE = 0xA0;

// Returns the transaction result; on failure error takes the port's error string, and on success
// error is left as it was.
bool send(TSerialPort *port, quint8 code, QByteArray &payload, QString &error)
{
    if (port->transaction(code, payload))
        return true;
    error = port->errorString();
    return false;
}

} // namespace

TDev24Exec::TDev24Exec(const TData &params, QObject *parent) : TMemoryExec(params, Progress::Share, parent) {}

// Answers true without sending any request to the chip.
bool TDev24Exec::ident(TSerialPort *, QString &)
{
    return true;
}

// ---- Requests ---------------------------------------------------------------

bool TDev24Exec::i2c24Leave(TSerialPort *port, const QByteArray &pins, QString &error)
{
    QByteArray payload = pins;
    return send(port, I2C24_LEAVE, payload, error);
}

bool TDev24Exec::i2c24SetClk(TSerialPort *port, quint32 clock, QString &error)
{
    // The clock goes as four bytes, least significant first: 100000 (0x186A0) is sent as A0 86 01
    // 00.
    QByteArray payload(4, 0);
    qToLittleEndian<quint32>(clock, payload.data());
    return send(port, I2C24_SET_CLK, payload, error);
}

bool TDev24Exec::i2c24SetAddr(TSerialPort *port, quint8 address, QString &error)
{
    QByteArray payload(1, char(address));
    return send(port, I2C24_SET_ADDR, payload, error);
}

// Builds the head of a read or write: a control byte, then the word address, most significant byte
// first. Address bits above the word address ride shifted left one in the control byte. With
// addrSize 2 and address 0x12345, byteAt(2) is 0x01, so the head is 0xA2, 0x23, 0x45; with
// addrSize 1 and 0x3AB it is 0xA6, 0xAB. The head is thus addrSize + 1 bytes long.
QByteArray TDev24Exec::addressBytes(quint8 addrSize, qint64 address)
{
    const quint64 a = quint64(address);
    const auto byteAt = [a](int k) { return char((a >> (8 * k)) & 0xFF); };
    QByteArray head;
    head.append(char((CONTROL_BYTE | (quint8(byteAt(addrSize)) << 1)) & 0xFF));
    head.append(byteAt(addrSize - 1));
    if (addrSize > 1)
        head.append(byteAt(0));
    return head;
}

// The control byte carries three address bits, so size 1 reaches 0x800 (2048) bytes and size 2
// reaches 0x80000 (524288). Any other size gives 0, which areaCheck reports as an unsupported
// address size.
qint64 TDev24Exec::addressLimit(quint8 addrSize)
{
    return addrSize == 1 || addrSize == 2 ? qint64(1) << (8 * addrSize + 3) : 0;
}

bool TDev24Exec::i2c24Write(TSerialPort *port, quint8 addrSize, qint64 address,
                            const QByteArray &data, QString &error)
{
    QByteArray payload = addressBytes(addrSize, address) + data;
    return send(port, I2C24_WRITE, payload, error);
}

bool TDev24Exec::i2c24Read(TSerialPort *port, quint8 addrSize, qint64 address, quint16 count,
                           QByteArray &data, QString &error)
{
    // The payload is a little-endian 16-bit count followed by the address head, built in data
    // itself; data is then the buffer the transaction works on and what readChunk passes on as its
    // bytes.
    data.clear();
    data.resize(2);
    qToLittleEndian<quint16>(count, data.data());
    data += addressBytes(addrSize, address);
    return send(port, I2C24_READ, data, error);
}

// Only variant 0 has a request; any other variant returns false without sending anything or
// setting error.
bool TDev24Exec::i2c24WriteByAlg(quint8 alg, TSerialPort *port, quint8 addrSize,
                                 qint64 address, const QByteArray &data, QString &error)
{
    return alg == 0 && i2c24Write(port, addrSize, address, data, error);
}

bool TDev24Exec::i2c24ReadByAlg(quint8 alg, TSerialPort *port, quint8 addrSize, qint64 address,
                                quint16 count, QByteArray &data, QString &error)
{
    return alg == 0 && i2c24Read(port, addrSize, address, count, data, error);
}

// ---- Commands ---------------------------------------------------------------

bool TDev24Exec::execute(TSerialPort *port, bool *, int *, int *)
{
    QString error;
    // The command's id selects the pin states for the leave request.
    const int id = schema::cmdId(m_params);
    // Every lambda shares error, so the text handed to sent is the one from the request just made.
    return runCommand(port, {
        {CMD_SET_ADDR, [&] { return execSetAddr(port); }},
        {CMD_SET_CLK, [&] { return sent(i2c24SetClk(port, getClkCmdParams(m_params), error), error); }},
        {CMD_ERASE, [&] { return execErase(port); }},
        {CMD_LEAVE, [&] { return sent(i2c24Leave(port, pinStateBytes(id, false), error), error); }},
    });
}

bool TDev24Exec::execSetAddr(TSerialPort *port)
{
    // Nothing is sent unless lookUp succeeds.
    if (!lookUp(false))
        return false;
    const uint mask = devParam(DEV_ADDR_MASK).toUInt();
    const uint addr = uint(schema::integer(m_params, SET_ADDR_ADDR));
    QString error;
    // The address is masked by the description's mask, cut to seven bits and moved up one bit:
    // mask 0x07 with address 5 sends 0x0A.
    return sent(i2c24SetAddr(port, quint8(((mask & addr) & 0x7F) << 1), error), error);
}

bool TDev24Exec::execErase(TSerialPort *port)
{
    if (!lookUp(true))
        return false;
    const qint64 first = devParam(DEV_ADDR_BEGIN).toLongLong();
    // Erase fills the whole main area with 0xFF, from DEV_ADDR_BEGIN to begin + DEV_SIZE - 1;
    // begin 0 and size 256 fill 0 to 255.
    return fillRange(port, Main, first, first + devParam(DEV_SIZE).toLongLong() - 1, 0xFF, true);
}

// ---- The memory -------------------------------------------------------------

bool TDev24Exec::hasArea(Area area) const
{
    return area == Main;
}

// The checks run in order and the first failure is returned: address size, then a zero page size
// for a write, then the last address against addressLimit, then the read or write variant, where
// only 0 is served. An empty range (first > last) skips the address test.
TCheck TDev24Exec::areaCheck(const TData &dev, bool write, qint64 first, qint64 last)
{
    const quint8 addrSize = quint8(getParam(SOURCE, __LINE__, dev, QLatin1String(DEV_ADDR_SIZE)).toUInt());
    const qint64 limit = addressLimit(addrSize);
    if (limit == 0)
        return TCheck::described(QLatin1String(DEV_ADDR_SIZE), lang.text(MSG_ADDR_SIZE).arg(addrSize));
    if (write && quint16(getParam(SOURCE, __LINE__, dev, QLatin1String(DEV_PAGE_SIZE)).toUInt()) == 0)
        return TCheck::described(QLatin1String(DEV_PAGE_SIZE), lang.text(execmsg::BLOCK_ZERO));
    // One bit more than the control byte carries would change the
    // device-type code and reach another chip.
    if (first <= last && last >= limit)
        return TCheck::described(QLatin1String(DEV_ADDR_SIZE),
                               lang.text(MSG_ADDR_RANGE).arg(hexText64(last), hexText64(limit - 1)));
    const char *key = write ? DEV_ALG_WRITE : DEV_ALG_READ;
    const quint8 alg = quint8(getParam(SOURCE, __LINE__, dev, QLatin1String(key)).toUInt());
    if (alg != 0)
        return variantRefused(QLatin1String(key), alg);
    return TCheck::valid();
}

TCheck TDev24Exec::describedCheck(const TData &dev, const TData &params)
{
    // Erase is checked as a write over the whole main memory; a command that moves no memory
    // passes without checks.
    Transfer transfer;
    if (schema::cmdCode(params) == QLatin1String(CMD_ERASE))
        transfer = memoryOf(dev, Main, true);
    else if (!transferOf(params, dev, transfer))
        return TCheck::valid();
    if (TCheck range = describedRange(dev, transfer); !range)
        return range;
    return areaCheck(dev, transfer.write, transfer.first, transfer.last);
}

bool TDev24Exec::prepareArea(Area, bool write, qint64 first, qint64 last, TChunkRule &rule)
{
    // Checked again against the current description, since it may differ from the one seen before
    // the run.
    if (!passes(areaCheck(devParams(), write, first, last)))
        return false;
    m_addrSize = quint8(devParam(DEV_ADDR_SIZE).toUInt());
    m_algRead = quint8(devParam(DEV_ALG_READ).toUInt());
    m_algWrite = quint8(devParam(DEV_ALG_WRITE).toUInt());
    // The address bits above the word address ride in the control byte: a
    // chip may wrap its address counter at the end of the span the word
    // address reaches, as the chips with a block-select bit do. A write
    // wraps onto the start of its page.
    rule = TChunkRule(maxData()).within(qint64(1) << (8 * m_addrSize));
    // A write chunk must also stay within a page and leave room in the payload for the head of 1 +
    // addrSize bytes; with addrSize 2 that is at most MAX_PAYLOAD - 3 data bytes.
    if (write)
        rule.within(quint16(devParam(DEV_PAGE_SIZE).toUInt())).atMost(TProtocol::MAX_PAYLOAD - 1 - m_addrSize);
    return checkRule(rule);
}

bool TDev24Exec::readChunk(TSerialPort *port, Area, qint64 address, qint64 count, QByteArray &bytes)
{
    QString error;
    // count is narrowed to the 16 bits the read request carries.
    return sent(i2c24ReadByAlg(m_algRead, port, m_addrSize, address, quint16(count), bytes, error), error);
}

bool TDev24Exec::writeChunk(TSerialPort *port, Area, qint64 address, const QByteArray &bytes)
{
    QString error;
    return sent(i2c24WriteByAlg(m_algWrite, port, m_addrSize, address, bytes, error), error);
}
