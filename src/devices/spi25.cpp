/*
 * Turns SPI 25-series flash commands into byte requests for the programmer behind a serial port,
 * each sent as one port transaction. Reads go with CODE_WRITE_READ: a 16-bit reply length comes
 * first, then the instruction and its address bytes, and the reply replaces the request in the
 * caller's buffer. Writes, erases and register writes go with CODE_WRITE and expect no reply. Any
 * failure returns false with the port's error text, and the ByAlg functions pass only variant 0 on
 * to these builders.
 */
#include "devices/spi25.h"

#include "link/TSerialPort.h"

namespace spi25 {

namespace {

// One request; the reply (if any is wanted) replaces the payload.
bool send(TSerialPort *port, quint8 code, QByteArray &payload, QString &errorText)
{
    // The payload is both the request and, for a write-read, the reply, so a caller's buffer holds
    // the chip's bytes only after a true return.
    if (port->transaction(code, payload))
        return true;
    return spi25TakeError(port, errorText);
}

// The reply length as two bytes, low byte first: a count of 300 (0x012C) gives 2C 01.
QByteArray readHeader(quint16 count)
{
    QByteArray p;
    p.append(char(count & 0xFF));
    p.append(char(count >> 8));
    return p;
}

// R of a security-register address: the register index (bits 8-15) plus one,
// in the upper nibble of A1.
quint8 securityByteOf(qint64 address)
{
    // Bits 8-15 pick the register and the low byte is the offset inside it: address 0x0210 gives
    // index 2, so this byte is 0x30.
    return securityIndexByte(int((address >> 8) & 0xFF));
}

} // namespace

// Big-endian, most significant byte first: 0x012345 gives 01 23 45. Any bits above bit 23 are
// dropped.
QByteArray address3(qint64 address)
{
    QByteArray a(3, 0);
    a[0] = char((address >> 16) & 0xFF);
    a[1] = char((address >> 8) & 0xFF);
    a[2] = char(address & 0xFF);
    return a;
}

quint8 securityIndexByte(int index)
{
    // Index 2 gives (2 + 1) << 4 = 0x30.
    return quint8(((index + 1) << 4) & 0xFF);
}

bool spi25TakeError(TSerialPort *port, QString &errorText)
{
    errorText = port->errorString();
    return false;
}

// The clock goes as four bytes, low byte first: 1000000 (0x000F4240) gives 40 42 0F 00.
bool spi25SetClk(TSerialPort *port, quint32 clock, QString &errorText)
{
    QByteArray p;
    for (int i = 0; i < 4; ++i)
        p.append(char((clock >> (8 * i)) & 0xFF));
    return send(port, CODE_CLK, p, errorText);
}

bool spi25Leave(TSerialPort *port, const QByteArray &pins, QString &errorText)
{
    QByteArray p = pins;
    return send(port, CODE_LEAVE, p, errorText);
}

bool spi25ReadJedecId(TSerialPort *port, QByteArray &buffer, QString &errorText)
{
    // The request asks for JEDEC_ID_SIZE reply bytes, and a true return leaves the identification
    // in the buffer.
    buffer = readHeader(JEDEC_ID_SIZE);
    buffer.append(char(INS_READ_JEDEC_ID));
    return send(port, CODE_WRITE_READ, buffer, errorText);
}

bool spi25Erase(TSerialPort *port, quint8 instruction, qint64 address, QString &errorText)
{
    QByteArray p(1, char(instruction));
    p.append(address3(address));
    return send(port, CODE_WRITE, p, errorText);
}

bool spi25Read(TSerialPort *port, qint64 address, quint16 count, QByteArray &buffer, QString &errorText)
{
    buffer = readHeader(count);
    buffer.append(char(INS_FAST_READ));
    buffer.append(address3(address));
    // A zero byte follows the three address bytes before the data is clocked out.
    buffer.append(char(0));
    return send(port, CODE_WRITE_READ, buffer, errorText);
}

bool spi25PageProgram(TSerialPort *port, qint64 address, const QByteArray &data, QString &errorText)
{
    QByteArray p(1, char(INS_PAGE_PROGRAM));
    p.append(address3(address));
    p.append(data);
    return send(port, CODE_WRITE, p, errorText);
}

bool spi25ReadStatus(TSerialPort *port, QByteArray &output, QString &errorText)
{
    // Each register is read with its own transaction, and the bytes are appended to output, which
    // is not cleared first. After a failure, output keeps the registers read before it.
    for (quint8 ins : {INS_READ_STATUS1, INS_READ_STATUS2, INS_READ_STATUS3}) {
        QByteArray p = readHeader(1);
        p.append(char(ins));
        if (!send(port, CODE_WRITE_READ, p, errorText))
            return false;
        // A reply of another length is no register value: stop without a
        // byte for it.
        if (p.size() != 1) {
            errorText = port->sizeMisfit(p.size(), 1);
            return false;
        }
        output.append(p.at(0));
    }
    return true;
}

bool spi25WriteStatus(TSerialPort *port, const QByteArray &bytes, QString &errorText, int *written)
{
    // A wrong byte count fails before anything is sent and leaves errorText as it was.
    if (bytes.size() != STATUS_REGISTERS)
        return false;
    const quint8 ins[STATUS_REGISTERS] = {INS_WRITE_STATUS1, INS_WRITE_STATUS2, INS_WRITE_STATUS3};
    for (int i = 0; i < STATUS_REGISTERS; ++i) {
        QByteArray p;
        p.append(char(ins[i]));
        p.append(bytes.at(i));
        if (!send(port, CODE_WRITE, p, errorText))
            return false;
        // written is set only after a register is sent, so after a failure it counts the registers
        // that went through. If the first register fails, written is left untouched.
        if (written)
            *written = i + 1;
    }
    return true;
}

bool spi25ReadSfdp(TSerialPort *port, qint64 address, quint16 count, QByteArray &buffer, QString &errorText)
{
    buffer = readHeader(count);
    buffer.append(char(INS_READ_SFDP));
    buffer.append(char(0));
    buffer.append(char(0));
    // Only the low byte of the address is sent, between two zero bytes in front and one zero byte
    // after it.
    buffer.append(char(address & 0xFF));
    buffer.append(char(0));
    return send(port, CODE_WRITE_READ, buffer, errorText);
}

bool spi25EraseSecurityReg(TSerialPort *port, quint8 index, QString &errorText)
{
    QByteArray p;
    p.append(char(INS_ERASE_SECURITY));
    p.append(char(0));
    // The register is chosen by the index byte alone. The zero bytes around it fill the rest of
    // the address.
    p.append(char(securityIndexByte(index)));
    p.append(char(0));
    return send(port, CODE_WRITE, p, errorText);
}

bool spi25ReadSecurityReg(TSerialPort *port, qint64 address, quint16 count, QByteArray &buffer,
                          QString &errorText)
{
    buffer = readHeader(count);
    buffer.append(char(INS_READ_SECURITY));
    buffer.append(char(0));
    // The register comes from bits 8-15 of the address and the offset from its low byte, with one
    // zero byte after it, as in the read of the SFDP table.
    buffer.append(char(securityByteOf(address)));
    buffer.append(char(address & 0xFF));
    buffer.append(char(0));
    return send(port, CODE_WRITE_READ, buffer, errorText);
}

bool spi25ProgramSecurityReg(TSerialPort *port, qint64 address, const QByteArray &data, QString &errorText)
{
    QByteArray p;
    p.append(char(INS_PROGRAM_SECURITY));
    p.append(char(0));
    p.append(char(securityByteOf(address)));
    p.append(char(address & 0xFF));
    // Unlike the read, no zero byte comes between the address and the data.
    p.append(data);
    return send(port, CODE_WRITE, p, errorText);
}

bool spi25ReadUniqueId(TSerialPort *port, QByteArray &buffer, QString &errorText)
{
    buffer = readHeader(UNIQUE_ID_SIZE);
    buffer.append(char(INS_READ_UNIQUE_ID));
    // Four zero bytes follow the instruction before the UNIQUE_ID_SIZE reply bytes.
    buffer.append(QByteArray(4, 0));
    return send(port, CODE_WRITE_READ, buffer, errorText);
}

// ---- Variants: only variant 0 exists ---------------------------------------

bool spi25ReadJedecIdByAlg(int alg, TSerialPort *port, QByteArray &buffer, QString &errorText)
{
    // Any variant other than 0 returns false without sending a request or setting errorText. Each
    // ByAlg function below works the same way.
    return alg == 0 && spi25ReadJedecId(port, buffer, errorText);
}

bool spi25EraseByAlg(int alg, TSerialPort *port, quint8 instruction, qint64 address, QString &errorText)
{
    return alg == 0 && spi25Erase(port, instruction, address, errorText);
}

bool spi25ReadByAlg(int alg, TSerialPort *port, qint64 address, quint16 count, QByteArray &buffer,
                    QString &errorText)
{
    return alg == 0 && spi25Read(port, address, count, buffer, errorText);
}

bool spi25PageProgramByAlg(int alg, TSerialPort *port, qint64 address, const QByteArray &data,
                           QString &errorText)
{
    return alg == 0 && spi25PageProgram(port, address, data, errorText);
}

bool spi25ReadStatusByAlg(int alg, TSerialPort *port, QByteArray &output, QString &errorText)
{
    return alg == 0 && spi25ReadStatus(port, output, errorText);
}

bool spi25WriteStatusByAlg(int alg, TSerialPort *port, const QByteArray &bytes, QString &errorText, int *written)
{
    return alg == 0 && spi25WriteStatus(port, bytes, errorText, written);
}

bool spi25ReadSfdpByAlg(int alg, TSerialPort *port, qint64 address, quint16 count, QByteArray &buffer,
                        QString &errorText)
{
    return alg == 0 && spi25ReadSfdp(port, address, count, buffer, errorText);
}

bool spi25EraseSecurityRegByAlg(int alg, TSerialPort *port, quint8 index, QString &errorText)
{
    return alg == 0 && spi25EraseSecurityReg(port, index, errorText);
}

bool spi25ReadSecurityRegByAlg(int alg, TSerialPort *port, qint64 address, quint16 count,
                               QByteArray &buffer, QString &errorText)
{
    return alg == 0 && spi25ReadSecurityReg(port, address, count, buffer, errorText);
}

bool spi25ProgramSecurityRegByAlg(int alg, TSerialPort *port, qint64 address, const QByteArray &data,
                                  QString &errorText)
{
    return alg == 0 && spi25ProgramSecurityReg(port, address, data, errorText);
}

bool spi25ReadUniqueIdByAlg(int alg, TSerialPort *port, QByteArray &buffer, QString &errorText)
{
    return alg == 0 && spi25ReadUniqueId(port, buffer, errorText);
}

} // namespace spi25
