/*
 * Runs one command of a 25xx SPI flash chip, picked by its code in execute, over the serial link
 * through the spi25 helpers. The TMemoryExec base walks the main, security-register and SFDP
 * memories in chunks, through hasArea, prepareArea, readChunk and writeChunk, while this class
 * adds block erase, status-register, security-register and ID commands. Before sending, most
 * commands first call lookUp, check parameters against the device record through TDev25's static
 * rules, and make sure the configured algorithm variant is offered. The algorithm that prepareArea
 * stores in m_alg is the one the following chunk calls use, so prepareArea must come before them
 * for each area.
 */
#include "devices/TDev25Exec.h"

#include "core/TCmdCode.h"
#include "core/TLang.h"
#include "core/consts.h"
#include "core/helpers.h"
#include "devices/TDev25.h"
#include "devices/dev25_messages.h"
#include "devices/exec_messages.h"
#include "devices/dev_lists.h"
#include "devices/param_schema.h"
#include "devices/spi25.h"
#include "link/TProtocol.h"
#include "misc/TNormCmdParam.h"
#include "misc/dev_misc.h"

using namespace spi25;

TDev25Exec::TDev25Exec(const TData &params, QObject *parent)
    : TMemoryExec(params, Progress::ShareFromZero, parent)
{
}

TDev25Exec::~TDev25Exec() = default;

bool TDev25Exec::execute(TSerialPort *port, bool *stopRun, int *cfgId, int *lastCmdId)
{
    Q_UNUSED(stopRun)
    Q_UNUSED(cfgId)
    Q_UNUSED(lastCmdId)
    QString e;
    // Only the leave command uses the id, to pick its pin-state bytes.
    const int id = schema::cmdId(m_params);
    return runCommand(port, {
        {CMD_SET_CLK, [&] { return sent(spi25SetClk(port, getClkCmdParams(m_params), e), e); }},
        {CMD_IDENT, [&] { return execIdent(port); }},
        {CMD_ERASE, [&] { return execErase(port); }},
        {CMD_ERASE_BLOCKS, [&] { return execEraseBlocks(port); }},
        {CMD_TEST_EMPTY_BLOCKS, [&] { return execTestEmptyBlocks(port); }},
        {CMD_STATUS_REG_READ, [&] { return execStatusRegRead(port); }},
        {CMD_STATUS_REG_WRITE, [&] { return execStatusRegWrite(port); }},
        {CMD_STATUS_REG_VERIFY, [&] { return execStatusRegVerify(port); }},
        {CMD_SEC_REG_ERASE, [&] { return execSecRegErase(port); }},
        {CMD_SEC_REG_TEST_EMPTY, [&] { return execSecRegTestEmpty(port); }},
        {CMD_UNIQUE_ID_READ, [&] { return execUniqueIdRead(port); }},
        {CMD_LEAVE, [&] { return sent(spi25Leave(port, pinStateBytes(id, false), e), e); }},
    });
}

// ---- Shared steps ------------------------------------------------------------

int TDev25Exec::alg(const char *key) const
{
    // The device record stores which algorithm variant a step uses, under the given key.
    return devParam(key).toInt();
}

bool TDev25Exec::offered(const char *key)
{
    // Variant 0 counts as offered without further check; any other variant is decided by
    // failVariant.
    const int variant = alg(key);
    return variant == 0 || failVariant(QLatin1String(key), variant);
}

bool TDev25Exec::checkRange(Area area, qint64 first, qint64 last)
{
    // An empty range (last before first) is accepted here, so that empty case is left to the
    // caller.
    if (last < first)
        return true;
    qint64 limit = ADDRESS_LIMIT;
    int message = dev25msg::RANGE_PAST_3_BYTES;
    if (area == Security) {
        // The security area is only as long as the registers the chip has: with 3 registers,
        // addresses 0 to 3 * SECURITY_REG_SIZE - 1 pass.
        limit = securityRegCount() * SECURITY_REG_SIZE;
        message = dev25msg::SECURITY_OUTSIDE;
    } else if (area == Sfdp) {
        limit = SFDP_LIMIT;
        message = dev25msg::SFDP_PAST_LIMIT;
    }
    if (first >= 0 && last < limit)
        return true;
    setErrorText(lang.text(message).arg(hexText64(first), hexText64(last)));
    return false;
}

TChunkRule TDev25Exec::ruleOf(Area area, bool write) const
{
    // 3 address bytes wrap at 16 Mbyte, a read wraps inside its security
    // register, the SFDP address travels as A0 alone.
    TChunkRule rule(maxData());
    // Every chunk first stays inside its area's wrap span, so no single request crosses an address
    // that the 3 address bytes, a security register or the A0 byte cannot carry.
    rule.within(area == Main ? ADDRESS_LIMIT : area == Security ? SECURITY_REG_SIZE : SFDP_LIMIT);
    // A program wraps inside its page (a security register is one page).
    // Its request carries the instruction and three address bytes.
    if (write)
        rule.within(area == Main ? TDev25::pageSize(devParams()) : SECURITY_REG_SIZE)
            .atMost(TProtocol::MAX_PAYLOAD - 4);
    return rule;
}

// ---- The memories ----------------------------------------------------------------

bool TDev25Exec::hasArea(Area area) const
{
    return area == Main || area == Security || area == Sfdp;
}

bool TDev25Exec::prepareArea(Area area, bool write, qint64 first, qint64 last, TChunkRule &rule)
{
    // SFDP has only a read key, whatever the direction.
    const char *key = area == Main ? (write ? DEV_ALG_FLASH_WRITE : DEV_ALG_FLASH_READ)
                      : area == Security ? (write ? DEV_ALG_SECURITY_REG_WRITE : DEV_ALG_SECURITY_REG_READ)
                                         : DEV_ALG_FSDP_READ;
    // The rule and m_alg are set even when a check below fails.
    rule = ruleOf(area, write);
    m_alg = alg(key);
    return checkRange(area, first, last) && checkRule(rule) && offered(key);
}

bool TDev25Exec::readChunk(TSerialPort *port, Area area, qint64 address, qint64 count, QByteArray &bytes)
{
    QString e;
    // The count is narrowed to the 16 bits that the spi25 read calls take.
    const quint16 n = quint16(count);
    return sent(area == Main       ? spi25ReadByAlg(m_alg, port, address, n, bytes, e)
                : area == Security ? spi25ReadSecurityRegByAlg(m_alg, port, address, n, bytes, e)
                                   : spi25ReadSfdpByAlg(m_alg, port, address, n, bytes, e),
                e);
}

bool TDev25Exec::writeChunk(TSerialPort *port, Area area, qint64 address, const QByteArray &bytes)
{
    QString e;
    return sent(area == Main ? spi25PageProgramByAlg(m_alg, port, address, bytes, e)
                             : spi25ProgramSecurityRegByAlg(m_alg, port, address, bytes, e),
                e);
}

// ---- Identification ----------------------------------------------------------------

bool TDev25Exec::readId(TSerialPort *port, QByteArray &id)
{
    QString e;
    // The JEDEC ID is read only after the configured variant has been accepted.
    return offered(DEV_ALG_IDENT) && sent(spi25ReadJedecIdByAlg(alg(DEV_ALG_IDENT), port, id, e), e);
}

bool TDev25Exec::execIdent(TSerialPort *port)
{
    // A signature that is not whole bytes would never match: say why at once.
    QByteArray signature, id;
    // lookUp runs first, and the signature must parse as whole hex bytes before the chip is asked.
    if (!lookUp(false)
        || !wholeHexBytes(QLatin1String(DEV_SIGNATURE), devParam(DEV_SIGNATURE).toString(), signature)
        || !readId(port, id))
        return false;
    if (id == signature)
        return true;
    const QString text = bytesToHexString(id);
    // A mismatching ID is looked up among the signatures kept beside the device file, so the error
    // can name the chip that was found.
    const QString name = findSignatureName(dirOfFile(devParam(DEV_DEV_FILE).toString()), text);
    return failMisfit(port, signatureMismatchText(name, text));
}

bool TDev25Exec::ident(TSerialPort *port, QString &text)
{
    QByteArray id;
    // Unlike execIdent, the port is checked here and no signature is compared: the caller only
    // gets the ID as hex text.
    if (!checkPort(port) || !lookUp(false) || !readId(port, id))
        return false;
    text = bytesToHexString(id);
    return true;
}

// ---- Erase and empty test by blocks ------------------------------------------------------

bool TDev25Exec::eraseBlocks(TSerialPort *port, quint8 instruction, qint64 size, qint64 begin, qint64 count)
{
    // An erase algorithm is required only when at least one block is to be erased, so a zero count
    // with an empty range passes without an offered variant.
    if (!checkRange(Main, begin * size, (begin + count) * size - 1) || (count > 0 && !offered(DEV_ALG_ERASE)))
        return false;
    // Progress is reported in addresses: with size 4096, begin 2 and count 3, the span is
    // 0x2000..0x4FFF and the erases go to 0x2000, 0x3000 and 0x4000.
    beginChange(ChangeUnit::Addresses, begin * size, (begin + count) * size - 1);
    for (qint64 i = 0; i < count; ++i) {
        QString e;
        changeRequest((begin + i) * size, (begin + i + 1) * size - 1);
        // Each block is erased by the address of its first byte; the first failure ends the loop
        // without endChange.
        if (!sent(spi25EraseByAlg(alg(DEV_ALG_ERASE), port, instruction, (begin + i) * size, e), e))
            return false;
        changeConfirmed();
        // When stepProgress returns true before the last block, the loop leaves with success and
        // without endChange.
        if (stepProgress(i, count) && i + 1 < count)
            return true;
    }
    endChange();
    return true;
}

bool TDev25Exec::execErase(TSerialPort *port)
{
    if (!lookUp(false))
        return false;
    TDev25::EraseEntry entry;
    if (!TDev25::parseEraseEntry(devParam(DEV_ERASE).toString(), entry)) {
        setErrorText(lang.text(execmsg::ERASE_ENTRY).arg(devParam(DEV_ERASE).toString()));
        return false;
    }
    // The block size from the entry must pass the same chunk rule checks as any other chunk.
    if (!checkRule(TChunkRule(entry.size)))
        return false;
    // Only a chip that its blocks cover whole is erased: never nothing or
    // a part of it reported as an erase.
    const qint64 size = devParam(DEV_SIZE).toLongLong();
    // The chip's size must be a positive whole number of blocks: 98304 bytes with 65536-byte
    // blocks leaves 32768 over and is refused with the text that eraseCheck gives.
    if (size <= 0 || size % entry.size != 0) {
        const QString erase = QLatin1String(CMD_ERASE);
        setErrorText(TDev25::eraseCheck(devParams()).text(cmdCode.name(erase), erase));
        return false;
    }
    // The whole chip is erased as blocks 0 to size / block - 1; eraseBlocks still refuses any part
    // that lies beyond what 3 address bytes reach.
    return eraseBlocks(port, entry.instruction, entry.size, 0, size / entry.size);
}

bool TDev25Exec::blocksInside(qint64 size, qint64 begin, qint64 count)
{
    if (TDev25::blocksInside(devParams(), size, begin, count))
        return true;
    // The message gives the requested span in addresses, from begin * size to the end of the last
    // block.
    setErrorText(lang.text(dev25msg::BLOCKS_OUTSIDE).arg(hexText64(begin * size), hexText64((begin + count) * size - 1)));
    return false;
}

bool TDev25Exec::execEraseBlocks(TSerialPort *port)
{
    const qint64 size = schema::integer(m_params, BLOCKS_SIZE);
    const qint64 begin = schema::integer(m_params, BLOCKS_BEGIN);
    const qint64 count = schema::integer(m_params, BLOCKS_COUNT);
    TDev25::EraseEntry entry;
    if (!lookUp(false))
        return false;
    // The block size must be one that "erase_blocks" lists, since that entry supplies the erase
    // instruction.
    if (!TDev25::findEraseBlock(devParams(), size, entry)) {
        setErrorText(lang.text(dev25msg::NO_ERASE_FOR_SIZE).arg(size));
        return false;
    }
    // A zero count is not erased silently; failEmptyRange decides it, given the start address.
    return blocksInside(size, begin, count) && (count > 0 || failEmptyRange(begin * size))
           && eraseBlocks(port, entry.instruction, size, begin, count);
}

bool TDev25Exec::execTestEmptyBlocks(TSerialPort *port)
{
    const qint64 size = schema::integer(m_params, BLOCKS_SIZE);
    const qint64 begin = schema::integer(m_params, BLOCKS_BEGIN);
    const qint64 count = schema::integer(m_params, BLOCKS_COUNT);
    // The empty test reads the same address span that the erase would cover, with the main-memory
    // read algorithm that prepareArea chooses.
    return lookUp(true) && blocksInside(size, begin, count)
           && testEmpty(port, Main, begin * size, (begin + count) * size - 1);
}

// ---- Status registers -----------------------------------------------------------

bool TDev25Exec::statusRegCount(int least, int &count)
{
    QByteArray image;
    // The number of status registers is the number of bytes in the default status image, for
    // example 2 for "0000".
    if (!wholeHexBytes(QLatin1String(DEV_STATUS_REG_DEF), devParam(DEV_STATUS_REG_DEF).toString(), image))
        return false;
    count = image.size() & 0xFF;
    // Accepted counts run from least up to STATUS_REGISTERS.
    if (count >= least && count <= STATUS_REGISTERS)
        return true;
    setErrorText(lang.text(execmsg::STATUS_COUNT, count));
    return false;
}

int TDev25Exec::securityRegCount() const
{
    return TDev25::securityRegCount(devParams());
}

bool TDev25Exec::selectedSecurityRegs(uint &mask)
{
    mask = TDev25::selectedSecurityRegs(devParams(), m_params);
    if (mask != 0)
        return true;
    // An empty selection is refused with the number of registers the chip has.
    setErrorText(lang.text(dev25msg::NO_SECURITY_SELECTED).arg(securityRegCount()));
    return false;
}

bool TDev25Exec::statusData(QByteArray &bytes)
{
    int n = 0;
    // The data must hold exactly one byte per register of the default image: with a 2-byte image,
    // data of 3 bytes is refused.
    if (!lookUp(false) || !statusRegCount(1, n)
        || !wholeHexBytes(QLatin1String(REG_DATA), schema::text(m_params, REG_DATA), bytes))
        return false;
    if (bytes.size() == n)
        return true;
    setErrorText(lang.text(execmsg::DATA_COUNT, bytes.size(), n));
    return false;
}

bool TDev25Exec::readStatus(TSerialPort *port, QByteArray &bytes)
{
    if (!offered(DEV_ALG_STATUS_REG_READ))
        return false;
    QString e;
    const bool ok = spi25ReadStatusByAlg(alg(DEV_ALG_STATUS_REG_READ), port, bytes, e);
    if (!ok && !e.isEmpty())
        return sent(false, e);
    // A failed read says why (the link's text, or a reply that was not one
    // byte); one of fewer registers than three without a word is short too.
    return (ok && bytes.size() == STATUS_REGISTERS) || failShortReply(port, bytes.size(), STATUS_REGISTERS);
}

bool TDev25Exec::execStatusRegRead(TSerialPort *port)
{
    int n = 0;
    QByteArray bytes;
    // A count of 0 is allowed here, so this only checks that the default image parses; all three
    // registers that the read returns are stored.
    if (!lookUp(false) || !statusRegCount(0, n) || !readStatus(port, bytes))
        return false;
    storeData(bytesToHexString(bytes));
    return true;
}

bool TDev25Exec::execStatusRegWrite(TSerialPort *port)
{
    QByteArray bytes;
    // The order matters: the data is checked and the variant accepted before any status read or
    // write touches the chip.
    if (!statusData(bytes) || !offered(DEV_ALG_STATUS_REG_WRITE))
        return false;
    // The write sends one instruction per register, all three of them: a
    // chip with fewer registers is refused before anything is sent.
    if (bytes.size() != STATUS_REGISTERS) {
        setErrorText(lang.text(execmsg::STATUS_WRITE_THREE).arg(bytes.size()));
        return false;
    }
    // This may read the chip first and change bytes in place before they are written.
    if (!keepStatusBits(port, bytes))
        return false;
    QString e;
    int written = 0;
    beginChange(ChangeUnit::Registers, 1, STATUS_REGISTERS);
    const bool ok = spi25WriteStatusByAlg(alg(DEV_ALG_STATUS_REG_WRITE), port, bytes, e, &written);
    // The registers that were written are reported even when the write fails part way.
    changeUnits(written, ok);
    return sent(ok, e);
}

bool TDev25Exec::keepStatusBits(TSerialPort *port, QByteArray &bytes)
{
    const QByteArray kept = TDev25::keptStatusBits(devParams());
    // With no kept bits, the chip is not read at all.
    if (kept.isEmpty())
        return true;
    QByteArray chip;
    if (!readStatus(port, chip))
        return false;
    const QByteArray asked = bytes;
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char((bytes.at(i) & ~kept.at(i)) | (chip.at(i) & kept.at(i)));
    if (bytes != asked)
        emit signalEventText(EXEC_RESULT, lang.text(dev25msg::STATUS_BITS_KEPT, bytesToHexString(kept),
                                                    bytesToHexString(bytes), bytesToHexString(asked)));
    return true;
}

bool TDev25Exec::execStatusRegVerify(TSerialPort *port)
{
    QByteArray bytes, read;
    if (!statusData(bytes) || !readStatus(port, read))
        return false;
    // The three registers are always read; a chip with fewer is compared
    // on the ones it has. The registers are compared as bytes, so blanks
    // and lower-case digits in the stored text do not matter.
    read.truncate(bytes.size());
    if (read == bytes)
        return true;
    // The mismatch text shows the stored data text beside the hex of what was read.
    return failMisfit(port,
                      bitsMismatchText(Bits::Registers, schema::text(m_params, REG_DATA), bytesToHexString(read)));
}

// ---- Security registers and unique ID -----------------------------------------------

bool TDev25Exec::execSecRegErase(TSerialPort *port)
{
    uint selection = 0;
    // The selection comes only from registers the chip has and is never empty past this point, so
    // firstSelected below is always set.
    if (!lookUp(false) || !selectedSecurityRegs(selection))
        return false;
    const int count = securityRegCount();
    if (!offered(DEV_ALG_SECURITY_REG_ERASE))
        return false;
    // Counted in the registers' linear addresses, as their file commands are.
    int firstSelected = -1, lastSelected = 0;
    // The span covers the first through the last selected register: selection 0b0101 of 4
    // registers gives registers 0..2, and only 0 and 2 are erased.
    for (int i = 0; i < count; ++i) {
        if (selection & (1u << i)) {
            firstSelected = firstSelected < 0 ? i : firstSelected;
            lastSelected = i;
        }
    }
    beginChange(ChangeUnit::Addresses, firstSelected * SECURITY_REG_SIZE, (lastSelected + 1) * SECURITY_REG_SIZE - 1);
    for (int i = 0; i < count; ++i) {
        if (!(selection & (1u << i)))
            continue;
        QString e;
        changeRequest(i * SECURITY_REG_SIZE, (i + 1) * SECURITY_REG_SIZE - 1);
        // A register is named to the erase by its index, not by its address.
        if (!sent(spi25EraseSecurityRegByAlg(alg(DEV_ALG_SECURITY_REG_ERASE), port, quint8(i), e), e))
            return false;
        changeConfirmed();
        // Progress counts register indexes out of all registers, and a true result before the last
        // selected register ends the loop with success and without endChange.
        if (stepProgress(i, count) && i < lastSelected)
            return true;
    }
    endChange();
    return true;
}

bool TDev25Exec::execSecRegTestEmpty(TSerialPort *port)
{
    uint selection = 0;
    // The security read rule is checked once before the loop, so a bad rule fails before any
    // register is read.
    if (!lookUp(true) || !checkRule(ruleOf(Security, false)) || !selectedSecurityRegs(selection))
        return false;
    const int count = securityRegCount();
    // Progress is measured against the whole security size from the device record.
    const qint64 total = devParam(DEV_SECURITY_REG_SIZE).toLongLong();
    // The expected content of an empty register is 0xFF in every byte, made to the length of each
    // chunk compared.
    const Bytes blank = [](qint64, qint64 n) { return QByteArray(int(n), char(0xFF)); };
    for (int i = 0; i < count; ++i) {
        const qint64 first = i * SECURITY_REG_SIZE, last = first + SECURITY_REG_SIZE - 1;
        TChunkRule rule;
        if (!(selection & (1u << i)))
            continue;
        // prepareArea is repeated for each register so that its range and read variant are checked
        // and m_alg is set before verifyRange.
        if (!prepareArea(Security, false, first, last, rule))
            return false;
        const TWalkEnd end = verifyRange(port, Security, rule, first, last, blank,
                                         [&](qint64 next) { return stepProgress(next, total); });
        // Any end other than Done finishes the command: Stopped counts as success and every other
        // end as failure.
        if (end != TWalkEnd::Done)
            return end == TWalkEnd::Stopped;
    }
    return true;
}

bool TDev25Exec::execUniqueIdRead(TSerialPort *port)
{
    QByteArray id;
    QString e;
    if (!lookUp(false) || !offered(DEV_ALG_UNIQUE_ID_READ)
        || !sent(spi25ReadUniqueIdByAlg(alg(DEV_ALG_UNIQUE_ID_READ), port, id, e), e))
        return false;
    // An ID of any other length is reported as a short reply.
    if (id.size() != UNIQUE_ID_SIZE)
        return failShortReply(port, id.size(), UNIQUE_ID_SIZE);
    storeData(bytesToHexString(id));
    return true;
}
