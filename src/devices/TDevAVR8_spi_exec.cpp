/*
 * Runs one AVR8 SPI command on an open port. execute maps fixed codes to handlers; each register
 * handler goes through prepareCmd (the lookUp, then a check of the algorithm variant from the
 * description), calls the avr*ByAlg helper for that variant, then reports through sent, failMisfit
 * or storeData. Memory transfers use the TMemoryExec hooks instead. prepareArea validates the area
 * and stores the area, the variant, the flash timing and a forgotten extended address in members,
 * and builds the chunk rule. readChunk and writeChunk then rely on those members, so prepareArea
 * must run first for each transfer. The static checks are shared with TDevAVR8_SPI, which lets
 * editing and running refuse the same descriptions.
 */
#include "devices/TDevAVR8_spi_exec.h"

#include "core/TLang.h"
#include "core/consts.h"
#include "core/helpers.h"
#include "devices/avr8_payload.h"
#include "devices/dev_lists.h"
#include "devices/param_schema.h"
#include "link/TProtocol.h"
#include "misc/TNormCmdParam.h"
#include "misc/dev_misc.h"

#include <QHash>

#include <algorithm>

using namespace avr8;

static const char SOURCE[] = "devices\\TDevAVR8_spi_exec";

#define PARAM(data, key) getParam(QLatin1String(SOURCE), __LINE__, data, QLatin1String(key))

namespace {

// An EEPROM write chunk never holds more than 32 bytes.
constexpr qint64 EEPROM_WRITE_BLOCK = 32;
// Codes 3 to 6 carry 16 address bits, and one extended address selects
// 64 KiB: no transfer crosses a multiple of it.
constexpr qint64 ADDRESS_SPAN = 0x10000;
constexpr qint64 REACH_16 = 0xFFFF;         // codes 3 to 6: 16 address bits
// The page-write limit is twice 0xFFFF plus one: the word address counts 16-bit words, so 0x1FFFF
// is the last byte it can reach.
constexpr qint64 REACH_PAGE = 0x1FFFF;      // page write: 16-bit word address
constexpr qint64 REACH_EXT = 0xFFFFFF;      // with the extended address byte

} // namespace

// Progress of this executor's transfers is given by address.
TDevAVR8_SPI_Exec::TDevAVR8_SPI_Exec(const TData &params) : TMemoryExec(params, Progress::Address) {}

TDevAVR8_SPI_Exec::~TDevAVR8_SPI_Exec() = default;

bool TDevAVR8_SPI_Exec::execute(TSerialPort *port, bool *stopRun, int *cfgId, int *lastCmdId)
{
    Q_UNUSED(stopRun)
    Q_UNUSED(cfgId)
    Q_UNUSED(lastCmdId)
    QString error;
    // The command id is used only for the pin states sent by the leave command. error is shared by
    // reference with the two lambdas that report it through sent.
    const int id = schema::cmdId(m_params);
    return runCommand(port, {
        {CMD_SET_CLK, [&] { return sent(avrSetClk(port, getClkCmdParams(m_params), error), error); }},
        {CMD_IDENT, [&] { return execIdent(port); }},
        {CMD_ERASE, [&] { return execErase(port); }},
        {CMD_FUSE_READ, [&] { return execFuseRead(port); }},
        {CMD_FUSE_WRITE, [&] { return execFuseWrite(port); }},
        {CMD_FUSE_VERIFY, [&] { return execFuseVerify(port); }},
        {CMD_LOCK_READ, [&] { return execLockRead(port); }},
        {CMD_LOCK_WRITE, [&] { return execLockWrite(port); }},
        {CMD_LOCK_VERIFY, [&] { return execLockVerify(port); }},
        {CMD_OSCCAL_READ, [&] { return execOsccalRead(port); }},
        {CMD_LEAVE, [&] { return sent(avrLeave(port, pinStateBytes(id, true), error), error); }},
    });
}

// ---- What the executor asks of the description ---------------------------------

quint8 TDevAVR8_SPI_Exec::variantOf(const TData &dev, const char *key)
{
    // Only the low byte of the stored variant is kept. Example: 258 becomes 2.
    return quint8(PARAM(dev, key).toUInt() & 0xFF);
}

TCheck TDevAVR8_SPI_Exec::algCheck(const TData &dev, const char *key)
{
    const quint8 alg = variantOf(dev, key);
    // highestAlg gives the largest variant known for this key; any variant above it is refused.
    // The value is unsigned, so no lower bound is needed.
    if (int(alg) <= highestAlg(QLatin1String(key)))
        return TCheck::valid();
    return variantRefused(QLatin1String(key), alg);
}

// The read flag matters only for variant 1 of the fuse read, which reads as many fuses as fuse_def
// lists.
TCheck TDevAVR8_SPI_Exec::fuseCountCheck(const TData &dev, bool read)
{
    QByteArray fuses;
    if (TCheck hex = wholeHexCheck(QLatin1String(DEV_FUSE_DEF), PARAM(dev, DEV_FUSE_DEF).toString(), fuses); !hex)
        return hex;
    // Variant 1 reads as many fuses as there are; variant 0 reads its one.
    if (fuses.size() <= MAX_FUSES && (!fuses.isEmpty() || !read || variantOf(dev, DEV_ALG_FUSE_READ) != 1))
        return TCheck::valid();
    return TCheck::described(QLatin1String(DEV_FUSE_DEF), lang.text(MSG_FUSE_COUNT, fuses.size()));
}

TCheck TDevAVR8_SPI_Exec::osccalCheck(const TData &dev)
{
    QByteArray cal;
    if (TCheck hex = wholeHexCheck(QLatin1String(DEV_OSCCAL_DEF), PARAM(dev, DEV_OSCCAL_DEF).toString(), cal); !hex)
        return hex;
    // osccal_def must be whole hex and hold at least one byte, because its length sets how many
    // calibration bytes are read.
    return cal.isEmpty() ? TCheck::described(QLatin1String(DEV_OSCCAL_DEF), lang.text(MSG_NO_OSCCAL)) : TCheck::valid();
}

// Checks that the variant exists, that paged flash writes have a page size, and that the range
// lies within the variant's address reach.
TCheck TDevAVR8_SPI_Exec::areaCheck(const TData &dev, Area area, bool write, qint64 first, qint64 last)
{
    const bool flash = area == Flash;
    const char *key = flash ? (write ? DEV_ALG_FLASH_WRITE : DEV_ALG_FLASH_READ)
                            : (write ? DEV_ALG_EEPROM_WRITE : DEV_ALG_EEPROM_READ);
    if (TCheck alg = algCheck(dev, key); !alg)
        return alg;
    const quint8 alg = variantOf(dev, key);
    // Unpaged flash (algorithm 0) needs no page; the page algorithms do.
    if (flash && write && alg != 0 && (PARAM(dev, DEV_FLASH_PAGE_SIZE).toUInt() & 0xFFFF) == 0)
        return TCheck::described(QLatin1String(DEV_FLASH_PAGE_SIZE), lang.text(MSG_NO_BLOCK));
    // EEPROM always reaches 16 bits. Flash reads reach 24 bits with variant 1. Flash writes reach
    // 24 bits with variant 2 and 0x1FFFF with variant 1. Example: a flash read of 0x10000..0x1FFFF
    // under variant 0 is refused, since last exceeds 0xFFFF.
    qint64 reach = REACH_16;
    if (flash && write)
        reach = alg == 2 ? REACH_EXT : alg == 1 ? REACH_PAGE : REACH_16;
    else if (flash)
        reach = alg == 1 ? REACH_EXT : REACH_16;
    // An empty range (first after last) is not checked against the reach.
    if (first <= last && (first < 0 || last > reach))
        return TCheck::described(QLatin1String(key),
                               lang.text(MSG_OUT_OF_REACH).arg(hexText64(first), hexText64(last)));
    return TCheck::valid();
}

TCheck TDevAVR8_SPI_Exec::describedCheck(const TData &dev, const TData &params)
{
    Transfer transfer;
    // Memory commands are recognised by transferOf; their range is checked against the description
    // before the area's variant and reach.
    if (transferOf(params, dev, transfer)) {
        if (TCheck range = describedRange(dev, transfer); !range)
            return range;
        return areaCheck(dev, transfer.area, transfer.write, transfer.first, transfer.last);
    }
    // Verify commands are listed under the read variant, because they read and compare. Codes
    // missing from this table, such as clock and leave, pass unchecked.
    static const QHash<QString, const char *> keys = {
        {CMD_IDENT, DEV_ALG_IDENT},          {CMD_ERASE, DEV_ALG_ERASE},
        {CMD_FUSE_READ, DEV_ALG_FUSE_READ},  {CMD_FUSE_VERIFY, DEV_ALG_FUSE_READ},
        {CMD_FUSE_WRITE, DEV_ALG_FUSE_WRITE}, {CMD_LOCK_READ, DEV_ALG_LOCK_READ},
        {CMD_LOCK_VERIFY, DEV_ALG_LOCK_READ}, {CMD_LOCK_WRITE, DEV_ALG_LOCK_WRITE},
        {CMD_OSCCAL_READ, DEV_ALG_OSCCAL_READ},
    };
    const QString code = schema::cmdCode(params);
    const char *key = keys.value(code, nullptr);
    if (!key)
        return TCheck::valid();
    if (TCheck alg = algCheck(dev, key); !alg)
        return alg;
    QByteArray signature;
    if (code == QLatin1String(CMD_IDENT))
        return wholeHexCheck(QLatin1String(DEV_SIGNATURE), PARAM(dev, DEV_SIGNATURE).toString(), signature);
    // The fuse codes are matched by their prefix. Only the read asks for a non-empty fuse list
    // under variant 1.
    if (code.startsWith(QLatin1String("fuse_")))
        return fuseCountCheck(dev, code == QLatin1String(CMD_FUSE_READ));
    if (code == QLatin1String(CMD_OSCCAL_READ))
        return osccalCheck(dev);
    return TCheck::valid();
}

// ---- Common frame ----------------------------------------------------------------

bool TDevAVR8_SPI_Exec::algorithm(const char *key, quint8 &alg)
{
    // alg is filled before the check, so a caller must go by the return value and not by alg.
    alg = variantOf(devParams(), key);
    return passes(algCheck(devParams(), key));
}

bool TDevAVR8_SPI_Exec::prepareCmd(const char *key, quint8 &alg)
{
    // The algorithm is checked only once lookUp(false) succeeds.
    return lookUp(false) && algorithm(key, alg);
}

qint8 TDevAVR8_SPI_Exec::timing(const char *pollingKey, const char *delayKey) const
{
    const bool polling = devParam(pollingKey).toBool();
    // With polling on, the delay parameter is not read and 0 is passed.
    return timingByte(polling, polling ? 0 : devParam(delayKey).toUInt());
}

bool TDevAVR8_SPI_Exec::readSignature(TSerialPort *port, quint8 alg, QByteArray &sig)
{
    QString error;
    return sent(avrReadSignatureByAlg(alg, port, sig, error), error);
}

bool TDevAVR8_SPI_Exec::ident(TSerialPort *port, QString &id)
{
    quint8 alg = 0;
    QByteArray sig;
    // The port is checked first, and the signature is read only once the variant has passed.
    if (!checkPort(port) || !prepareCmd(DEV_ALG_IDENT, alg) || !readSignature(port, alg, sig))
        return false;
    id = bytesToHexString(sig);
    return true;
}

bool TDevAVR8_SPI_Exec::execIdent(TSerialPort *port)
{
    quint8 alg = 0;
    // A signature that is not whole bytes would never match: say why at once.
    QByteArray expected, sig;
    // The expected signature is parsed before the port is used, so a malformed description fails
    // without any exchange with the chip.
    if (!prepareCmd(DEV_ALG_IDENT, alg)
        || !wholeHexBytes(QLatin1String(DEV_SIGNATURE), devParam(DEV_SIGNATURE).toString(), expected)
        || !readSignature(port, alg, sig))
        return false;
    if (sig == expected)
        return true;
    // On a mismatch, the name of the chip whose signature was read is looked up in the directory
    // of the device file and included in the message.
    const QString dir = dirOfFile(devParam(DEV_DEV_FILE).toString());
    const QString hex = bytesToHexString(sig);
    return failMisfit(port, signatureMismatchText(findSignatureName(dir, hex), hex));
}

bool TDevAVR8_SPI_Exec::execErase(TSerialPort *port)
{
    quint8 alg = 0;
    QString error;
    if (!prepareCmd(DEV_ALG_ERASE, alg))
        return false;
    // Erase is reported as one chip-wide change; changeUnits records 1 on success and 0 otherwise.
    beginChange(ChangeUnit::Chip, 0, 0);
    const bool ok = avrChipEraseByAlg(alg, port, timing(DEV_ERASE_POLLING, DEV_ERASE_DELAY), error);
    changeUnits(ok ? 1 : 0, ok);
    return sent(ok, error);
}

// ---- The memories --------------------------------------------------------------

bool TDevAVR8_SPI_Exec::hasArea(Area area) const
{
    // Only flash and EEPROM can be transferred; any other area is not offered.
    return area == Flash || area == Eeprom;
}

bool TDevAVR8_SPI_Exec::prepareArea(Area area, bool write, qint64 first, qint64 last, TChunkRule &rule)
{
    m_flash = area == Flash;
    // The cached extended address is forgotten for each transfer, so a value left from an earlier
    // one is not trusted.
    m_lastExt = EXT_UNKNOWN;
    if (!passes(areaCheck(devParams(), area, write, first, last)))
        return false;
    m_alg = variantOf(devParams(), m_flash ? (write ? DEV_ALG_FLASH_WRITE : DEV_ALG_FLASH_READ)
                                            : (write ? DEV_ALG_EEPROM_WRITE : DEV_ALG_EEPROM_READ));
    const bool flashWrite = m_flash && write;
    // The page size is masked to 16 bits and counts only for flash writes; every other case uses
    // 0.
    const qint64 page = flashWrite ? devParam(DEV_FLASH_PAGE_SIZE).toUInt() & 0xFFFF : 0;
    if (flashWrite)
        m_timing = timing(DEV_FLASH_POLLING, DEV_FLASH_DELAY);
    // A zero maxData could never give a chunk, so the transfer is refused before any rule is
    // built.
    if (maxData() == 0) {
        setErrorText(lang.text(MSG_NO_BLOCK));
        return false;
    }
    if (!write) {
        rule = TChunkRule(maxData()).within(ADDRESS_SPAN);
    } else if (!m_flash) {
        // 2 bytes of the payload are kept free of EEPROM data.
        rule = TChunkRule(maxData()).within(EEPROM_WRITE_BLOCK).within(ADDRESS_SPAN).atMost(TProtocol::MAX_PAYLOAD - 2);
    } else {
        // A flash load moves whole 16-bit words: with an odd block a chunk
        // would end inside a word and the next one load that word a second
        // time. A chunk stays inside one page (the page written is the one
        // of its first word) and under one extended address; its request
        // carries the address and up to two pad bytes.
        rule = TChunkRule(std::max<qint64>(2, maxData() & ~1));
        if (page > 0)
            rule.within(page);
        rule.within(ADDRESS_SPAN).atMost(TProtocol::MAX_PAYLOAD - 5);
    }
    return true;
}

bool TDevAVR8_SPI_Exec::readChunk(TSerialPort *port, Area, qint64 address, qint64 count, QByteArray &bytes)
{
    QString error;
    // The count is cut to 16 bits; the chunk rule keeps it far below that. m_lastExt and m_alg
    // come from prepareArea.
    return sent(m_flash ? avrReadFlashByAlg(m_alg, port, m_lastExt, address, quint16(count), bytes, error)
                        : avrReadEepromByAlg(m_alg, port, address, quint16(count), bytes, error),
                error);
}

bool TDevAVR8_SPI_Exec::writeChunk(TSerialPort *port, Area, qint64 address, const QByteArray &bytes)
{
    QString error;
    if (!m_flash)
        return sent(avrWriteEepromByAlg(m_alg, port, address, bytes, error), error);
    qint64 aligned = address;
    quint16 count = quint16(bytes.size());
    return sent(avrWriteFlashByAlg(m_alg, port, m_lastExt, aligned, count, bytes, m_timing, error), error);
}

// ---- Fuses, lock bits, calibration ---------------------------------------------

bool TDevAVR8_SPI_Exec::fuseCount(quint8 &count)
{
    QByteArray fuses;
    if (!wholeHexBytes(QLatin1String(DEV_FUSE_DEF), devParam(DEV_FUSE_DEF).toString(), fuses))
        return false;
    // The count is clamped to 255 so that it fits the byte it travels in.
    count = quint8(qMin(fuses.size(), 0xFF));
    const QString code = schema::cmdCode(m_params);
    // The command code decides whether the read rule of fuseCountCheck applies.
    return passes(fuseCountCheck(devParams(), code == QLatin1String(CMD_FUSE_READ)));
}

// The fuse or lock image a write or verify works on: whole bytes of hex
// digits, exactly as many as the chip has. A missing byte is never made up:
// a zero would program every bit of it.
bool TDevAVR8_SPI_Exec::regData(quint8 count, QByteArray &bytes)
{
    if (!wholeHexBytes(QLatin1String(REG_DATA), schema::text(m_params, REG_DATA), bytes))
        return false;
    // An image that parses to no bytes is refused even when count is 0. The message then reports
    // at least 1 expected byte: an empty image with count 0 reads as "0 of 1".
    if (!bytes.isEmpty() && bytes.size() == count)
        return true;
    setErrorText(lang.text(MSG_DATA_COUNT, bytes.size(), std::max<int>(count, 1)));
    return false;
}

bool TDevAVR8_SPI_Exec::readFuses(TSerialPort *port, quint8 alg, quint8 count, QByteArray &fuses)
{
    QString error;
    return sent(avrReadFusesByAlg(alg, port, fuses, count, error), error);
}

bool TDevAVR8_SPI_Exec::readLock(TSerialPort *port, quint8 alg, quint8 &value)
{
    QString error;
    return sent(avrReadLockByAlg(alg, port, value, error), error);
}

bool TDevAVR8_SPI_Exec::execFuseRead(TSerialPort *port)
{
    quint8 alg = 0, count = 0;
    QByteArray read;
    if (!prepareCmd(DEV_ALG_FUSE_READ, alg) || !fuseCount(count) || !readFuses(port, alg, count, read))
        return false;
    // The bytes read are stored as hex text, which becomes the command's image.
    storeData(bytesToHexString(read));
    return true;
}

bool TDevAVR8_SPI_Exec::execFuseWrite(TSerialPort *port)
{
    quint8 alg = 0, count = 0;
    QByteArray data;
    QString error;
    if (!prepareCmd(DEV_ALG_FUSE_WRITE, alg) || !fuseCount(count) || !regData(count, data))
        return false;
    // The variants 0 and 1 write every fuse bit in one request.
    int written = 0;
    // Progress counts each fuse byte under variant 2 and one unit otherwise; written is filled by
    // the helper, even on failure.
    beginChange(ChangeUnit::Registers, 1, alg == 2 ? data.size() : 1);
    const bool ok = avrWriteFusesByAlg(alg, port, data, timing(DEV_FUSE_POLLING, DEV_FUSE_DELAY), error, &written);
    changeUnits(written, ok);
    return sent(ok, error);
}

bool TDevAVR8_SPI_Exec::execFuseVerify(TSerialPort *port)
{
    quint8 alg = 0, count = 0;
    QByteArray expected, read;
    // Verify uses the read variant, and the expected image must pass the same length rule as a
    // write.
    if (!prepareCmd(DEV_ALG_FUSE_READ, alg) || !fuseCount(count) || !regData(count, expected)
        || !readFuses(port, alg, count, read))
        return false;
    // The bytes count, not the way the text writes them.
    if (read == expected)
        return true;
    return failMisfit(port, bitsMismatchText(Bits::Fuses, bytesToHexString(expected), bytesToHexString(read)));
}

bool TDevAVR8_SPI_Exec::execLockRead(TSerialPort *port)
{
    quint8 alg = 0, value = 0;
    if (!prepareCmd(DEV_ALG_LOCK_READ, alg) || !readLock(port, alg, value))
        return false;
    // The single lock byte is stored as hex text.
    storeData(hexText(value));
    return true;
}

bool TDevAVR8_SPI_Exec::execLockWrite(TSerialPort *port)
{
    quint8 alg = 0;
    QByteArray data;
    QString error;
    // A lock value of 0 would lock the part until it is erased: only the one
    // byte the user gave is written.
    if (!prepareCmd(DEV_ALG_LOCK_WRITE, alg) || !regData(LOCK_BYTES, data))
        return false;
    beginChange(ChangeUnit::Registers, 1, 1);
    // Only the first byte is written; regData has already ensured that there is exactly one.
    const bool ok = avrWriteLockByAlg(alg, port, quint8(data.at(0)), timing(DEV_LOCK_POLLING, DEV_LOCK_DELAY), error);
    changeUnits(ok ? 1 : 0, ok);
    return sent(ok, error);
}

bool TDevAVR8_SPI_Exec::execLockVerify(TSerialPort *port)
{
    quint8 alg = 0, value = 0;
    QByteArray data;
    // The expected byte is parsed and checked before the chip is read.
    if (!prepareCmd(DEV_ALG_LOCK_READ, alg) || !regData(LOCK_BYTES, data) || !readLock(port, alg, value))
        return false;
    const quint8 expected = quint8(data.at(0));
    if (value == expected)
        return true;
    return failMisfit(port, bitsMismatchText(Bits::Lock, hexText(expected), hexText(value)));
}

bool TDevAVR8_SPI_Exec::execOsccalRead(TSerialPort *port)
{
    quint8 alg = 0;
    QByteArray cal, read;
    QString error;
    // osccal_def is parsed here for its length and then checked by osccalCheck, which refuses an
    // empty list before the port is used.
    if (!prepareCmd(DEV_ALG_OSCCAL_READ, alg)
        || !wholeHexBytes(QLatin1String(DEV_OSCCAL_DEF), devParam(DEV_OSCCAL_DEF).toString(), cal)
        || !passes(osccalCheck(devParams())))
        return false;
    // One calibration byte is read for each byte of osccal_def, at most 255.
    const quint8 count = quint8(qMin(cal.size(), 0xFF));
    if (!sent(avrReadOsccalByAlg(alg, port, read, count, error), error))
        return false;
    storeData(bytesToHexString(read));
    return true;
}
