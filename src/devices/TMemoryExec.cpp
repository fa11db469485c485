/*
 * Carries out the memory commands shared by a family of devices: test empty, char write and
 * verify, data read, write and verify, and file read, write and verify, over the main, flash,
 * EEPROM, security and SFDP areas. A table maps each code to an operation and an area; runCommand
 * runs those whose area the device has and hands any other code to the handlers a derived executor
 * passes in. Each command first calls lookUp for the project record, device and programmer, gets a
 * TChunkRule from prepareArea and walks its range in chunks with walkRange or walkFile, reporting
 * progress through progressOver. Writes are bracketed by beginChange and endChange, with each
 * chunk requested and confirmed, so that a stopped or failed write leaves its change open. Static
 * helpers answer the same range and file questions for the parameter check, with no port.
 */
#include "devices/TMemoryExec.h"

#include "core/TLang.h"
#include "core/consts.h"
#include "core/helpers.h"
#include "data/TDataCmd.h"
#include "data/TDataPrj.h"
#include "devices/IDevice.h"
#include "devices/check_messages.h"
#include "devices/exec_messages.h"
#include "devices/param_schema.h"
#include "formats/TFormat.h"
#include "link/TProg.h"
#include "misc/dev_misc.h"

namespace {

// Names this file to getParam, which PARAM calls with the line where a parameter is read.
const QString SOURCE = QStringLiteral("devices\\TMemoryExec");

#define PARAM(data, key) getParam(SOURCE, __LINE__, data, QLatin1String(key))

// An empty test expects every byte to read 0xFF.
constexpr char BLANK = char(0xFF);

// The standard range of a memory: its begin and size keys.
struct Bounds
{
    const char *begin;
    const char *size;
};

} // namespace

// The last percentage starts at -1 with Progress::ShareFromZero and at 0 with any other scale.
TMemoryExec::TMemoryExec(const TData &params, Progress progress, QObject *parent)
    : IDeviceExec(params, parent), m_scale(progress), m_lastPercent(progress == Progress::ShareFromZero ? -1 : 0)
{
}

TMemoryExec::~TMemoryExec() = default;

// ---- Dispatch -------------------------------------------------------------------

const TMemoryExec::MemoryCmd *TMemoryExec::memoryCmd(const QString &code)
{
    // Codes are matched in order and the first one wins; the file operations rely on FileRead,
    // FileWrite and FileVerify being the last values of Op, since later code tests op >= FileRead.
    // The security area has only file commands and SFDP only a read.
    static const MemoryCmd memory[] = {
        {CMD_TEST_EMPTY, TestEmpty, Main},
        {CMD_CHAR_WRITE, CharWrite, Main},
        {CMD_CHAR_VERIFY, CharVerify, Main},
        {CMD_DATA_READ, DataRead, Main},
        {CMD_DATA_WRITE, DataWrite, Main},
        {CMD_DATA_VERIFY, DataVerify, Main},
        {CMD_FILE_READ, FileRead, Main},
        {CMD_FILE_WRITE, FileWrite, Main},
        {CMD_FILE_VERIFY, FileVerify, Main},
        {CMD_TEST_EMPTY_FLASH, TestEmpty, Flash},
        {CMD_FLASH_CHAR_WRITE, CharWrite, Flash},
        {CMD_FLASH_CHAR_VERIFY, CharVerify, Flash},
        {CMD_FLASH_DATA_READ, DataRead, Flash},
        {CMD_FLASH_DATA_WRITE, DataWrite, Flash},
        {CMD_FLASH_DATA_VERIFY, DataVerify, Flash},
        {CMD_FLASH_FILE_READ, FileRead, Flash},
        {CMD_FLASH_FILE_WRITE, FileWrite, Flash},
        {CMD_FLASH_FILE_VERIFY, FileVerify, Flash},
        {CMD_TEST_EMPTY_EEPROM, TestEmpty, Eeprom},
        {CMD_EEPROM_CHAR_WRITE, CharWrite, Eeprom},
        {CMD_EEPROM_CHAR_VERIFY, CharVerify, Eeprom},
        {CMD_EEPROM_DATA_READ, DataRead, Eeprom},
        {CMD_EEPROM_DATA_WRITE, DataWrite, Eeprom},
        {CMD_EEPROM_DATA_VERIFY, DataVerify, Eeprom},
        {CMD_EEPROM_FILE_READ, FileRead, Eeprom},
        {CMD_EEPROM_FILE_WRITE, FileWrite, Eeprom},
        {CMD_EEPROM_FILE_VERIFY, FileVerify, Eeprom},
        {CMD_SEC_REG_READ, FileRead, Security},
        {CMD_SEC_REG_WRITE, FileWrite, Security},
        {CMD_SEC_REG_VERIFY, FileVerify, Security},
        {CMD_SFDP_REG_READ, FileRead, Sfdp},
    };
    for (const MemoryCmd &m : memory)
        if (code == QLatin1String(m.code))
            return &m;
    return nullptr;
}

TMemoryExec::FileUse TMemoryExec::fileUseOf(const QString &code)
{
    const MemoryCmd *m = memoryCmd(code);
    // Non-file operations and unknown codes use no file; a read makes one, a write or verify reads
    // one.
    if (!m || m->op < FileRead)
        return FileUse::None;
    return m->op == FileRead ? FileUse::Makes : FileUse::Reads;
}

bool TMemoryExec::runCommand(TSerialPort *port, std::initializer_list<Command> own)
{
    const QString code = PARAM(m_params, REC_CMD).toString();
    // A table code whose area this device lacks is not run here: it falls to the own handlers and
    // then fails as not carried out.
    if (const MemoryCmd *m = memoryCmd(code); m && hasArea(m->area)) {
        if (!checkPort(port))
            return false;
        if (m->op == TestEmpty)
            return execTestEmpty(port, m->area);
        if (m->op == CharWrite || m->op == CharVerify)
            return execChar(port, m->area, m->op == CharWrite);
        return m->op >= FileRead ? execFile(port, m->area, m->op) : execData(port, m->area, m->op);
    }
    for (const Command &c : own)
        if (code == QLatin1String(c.first))
            return checkPort(port) && c.second();
    return failNotCarriedOut(code);
}

// ---- What the family uses ------------------------------------------------------------

bool TMemoryExec::lookUp(bool withProg)
{
    // Must run before devParam and maxData are used; m_dev is a copy of the device's parameters,
    // so later reads need no project record.
    m_cmd = dataPrj.cmdById(PARAM(m_params, REC_ID_CMD).toInt());
    m_device = m_cmd ? m_cmd->device() : nullptr;
    m_prog = m_cmd ? m_cmd->prog() : nullptr;
    // A missing command, device, or, when asked for, programmer all fail as no device.
    if (!m_device || (withProg && !m_prog))
        return failNoDevice();
    m_dev = m_device->params();
    return true;
}

QVariant TMemoryExec::devParam(const char *key) const
{
    return PARAM(m_dev, key);
}

quint16 TMemoryExec::maxData() const
{
    // 0 when no programmer was found.
    return m_prog ? m_prog->maxData() : 0;
}

bool TMemoryExec::checkRule(const TChunkRule &rule)
{
    // A rule that is not valid is refused with the message of a zero block.
    if (rule.valid())
        return true;
    setErrorText(lang.text(execmsg::BLOCK_ZERO));
    return false;
}

// Passes ok through and sets the error only on failure, so it can sit inside a condition.
bool TMemoryExec::sent(bool ok, const QString &error)
{
    if (!ok)
        setErrorText(error);
    return ok;
}

void TMemoryExec::storeData(const QString &text)
{
    const int id = PARAM(m_params, REC_ID_CMD).toInt();
    // The read is stored on the command's project record, not in this executor's parameters.
    dataPrj.setCmdResult(id, DATA_DATA, text);
    setStoredRead();
}

TProgressStep TMemoryExec::progressOver(qint64 first, qint64 last)
{
    // With Progress::Address the next address itself is set against last; otherwise the offset
    // from first against the size: first 0x100, last 0x1FF and next 0x180 give 128 of 256.
    if (m_scale == Progress::Address)
        return [this, last](qint64 next) { return stepProgress(next, last); };
    return [this, first, total = last - first + 1](qint64 next) { return stepProgress(next - first, total); };
}

bool TMemoryExec::stepProgress(qint64 done, qint64 total)
{
    return progress(m_counter, m_lastPercent, done, total);
}

// ---- Walks ---------------------------------------------------------------------------

bool TMemoryExec::readExactly(TSerialPort *port, Area area, qint64 address, qint64 count, QByteArray &bytes)
{
    // Any reply size other than count fails, a long one as well as a short one, so compare may
    // index read up to expected's size.
    return readChunk(port, area, address, count, bytes)
           && (bytes.size() == count || failShortReply(port, bytes.size(), count));
}

bool TMemoryExec::compare(TSerialPort *port, qint64 address, const QByteArray &expected, const QByteArray &read)
{
    // Fails at the first differing byte, with its address and both values.
    for (int i = 0; i < expected.size(); ++i) {
        if (expected.at(i) != read.at(i))
            return failMisfit(port, verifyMismatchText(address + i, quint8(expected.at(i)), quint8(read.at(i))));
    }
    return true;
}

TWalkEnd TMemoryExec::writeRange(TSerialPort *port, Area area, const TChunkRule &rule, qint64 first,
                                 qint64 last, const Bytes &bytes, const TProgressStep &step)
{
    // Every chunk the programmer confirms is part of the chip's new contents.
    return walkRange(
        rule, first, last,
        [&](qint64 a, qint64 n) {
            // Each chunk is requested before it is sent and confirmed only once the programmer
            // accepted it, so a failed chunk stays requested but unconfirmed.
            changeRequest(a, a + n - 1);
            if (!writeChunk(port, area, a, bytes(a, n)))
                return false;
            changeConfirmed();
            return true;
        },
        step);
}

TWalkEnd TMemoryExec::verifyRange(TSerialPort *port, Area area, const TChunkRule &rule, qint64 first,
                                  qint64 last, const Bytes &expected, const TProgressStep &step)
{
    // One buffer is reused for every chunk of the walk.
    QByteArray read;
    return walkRange(
        rule, first, last,
        [&](qint64 a, qint64 n) { return readExactly(port, area, a, n, read) && compare(port, a, expected(a, n), read); },
        step);
}

TWalkEnd TMemoryExec::readRange(TSerialPort *port, Area area, const TChunkRule &rule, qint64 first,
                                qint64 last, const Sink &sink, const TProgressStep &step)
{
    QByteArray read;
    return walkRange(
        rule, first, last, [&](qint64 a, qint64 n) { return readExactly(port, area, a, n, read) && sink(a, read); },
        step);
}

bool TMemoryExec::fillRange(TSerialPort *port, Area area, qint64 first, qint64 last, quint8 fill, bool write)
{
    // An empty range is refused before the area is prepared.
    if (last < first)
        return failEmptyRange(first);
    TChunkRule rule;
    if (!prepareArea(area, write, first, last, rule) || !checkRule(rule))
        return false;
    // Each chunk is n copies of the fill byte, whatever its address.
    const Bytes bytes = [fill](qint64, qint64 n) { return QByteArray(int(n), char(fill)); };
    const TProgressStep step = progressOver(first, last);
    // A stopped verify still returns true; only a failed one returns false.
    if (!write)
        return verifyRange(port, area, rule, first, last, bytes, step) != TWalkEnd::Failed;
    return changeRange(first, last, [&] { return writeRange(port, area, rule, first, last, bytes, step); });
}

bool TMemoryExec::changeRange(qint64 first, qint64 last, const std::function<TWalkEnd()> &write)
{
    // endChange runs only when the walk is done, so a stop leaves the change open while still
    // returning true.
    beginChange(ChangeUnit::Addresses, first, last);
    const TWalkEnd end = write();
    if (end == TWalkEnd::Done)
        endChange();
    return end != TWalkEnd::Failed;
}

bool TMemoryExec::testEmpty(TSerialPort *port, Area area, qint64 first, qint64 last)
{
    return fillRange(port, area, first, last, quint8(BLANK), false);
}

// ---- Refusals and the log ------------------------------------------------------------------

bool TMemoryExec::failEmptyRange(qint64 first)
{
    setErrorText(lang.text(execmsg::RANGE_EMPTY).arg(hexText64(first)));
    return false;
}

QString TMemoryExec::emptyFileRangeText(const QString &file, qint64 first)
{
    return lang.text(execmsg::FILE_RANGE_EMPTY).arg(file, hexText64(first));
}

// Gives the empty-range message a command's parameters would make, and sets key to the parameter
// to blame; empty when the range is not empty, the data text cannot be read, or the code has none
// of these keys, in which case key is unchanged.
QString TMemoryExec::emptyRangeText(const TData &params, QString &key)
{
    const QString code = schema::cmdCode(params);
    int id = 0;
    qint64 first = 0, last = 0;
    if (schema::hasKey(code, QLatin1String(BLOCKS_BEGIN))) {
        key = QLatin1String(BLOCKS_COUNT);
        // Blocks start at begin times size; a count of 0 or less makes last one before first:
        // begin 2, size 512, count 0 give first 1024 and last 1023, an empty range.
        first = schema::integer(params, BLOCKS_BEGIN) * schema::integer(params, BLOCKS_SIZE);
        last = schema::integer(params, BLOCKS_COUNT) > 0 ? first : first - 1;
    } else if (schema::hasKey(code, QLatin1String(CHAR_FILL_CHAR))) {
        key = QLatin1String(CHAR_COUNT);
        quint8 fill = 0;
        getCharCmdParams(params, id, first, last, fill);
    } else if (schema::hasKey(code, QLatin1String(FILE_ADDR_FILE))) {
        key = QLatin1String(FILE_COUNT);
        // The file's name is made only for a range that is none.
        getFileCmdRange(params, first, last);
        if (last < first) {
            qint64 addrFile = 0;
            QString file, format;
            getFileCmdParams(params, id, addrFile, first, last, file, format);
            return emptyFileRangeText(file, first);
        }
    } else if (schema::hasKey(code, QLatin1String(DATA_ADDR_DEVICE))) {
        key = QLatin1String(DATA_DATA);
        QByteArray bytes;
        QString text;
        if (!getDataCmdParams(params, id, first, last, bytes, text))
            return QString();
    } else {
        return QString();
    }
    return last < first ? lang.text(execmsg::RANGE_EMPTY).arg(hexText64(first)) : QString();
}

// Opens the file for the range (check: checked without reading), and closes it again when its
// window holds no data, with that message as the error.
bool TMemoryExec::openFileData(TFormat &format, bool check, const QString &file, qint64 first, qint64 last,
                               QString &error)
{
    // The text of an Intel HEX file never reaches a chip as its data.
    format.setHexTextRefused(true);
    // check runs the format's check; otherwise the file is opened with mode 0, the mode for
    // reading it.
    if (!(check ? format.check() : format.open(0))) {
        error = format.errorString();
        return false;
    }
    if (format.windowHasData())
        return true;
    format.close();
    error = fileNoDataText(file, first, last);
    return false;
}

QString TMemoryExec::fileDataProblem(const TData &params)
{
    int id = 0;
    qint64 addrFile = 0, first = 0, last = 0;
    QString file, format;
    getFileCmdParams(params, id, addrFile, first, last, file, format);
    // An empty range is left to the range check, so no file message is made for it.
    if (last < first)
        return QString();
    // The block does not matter to the check: nothing is read in blocks.
    TFormat data(format, file, addrFile, first, last, 1);
    QString error;
    return openFileData(data, true, file, first, last, error) ? QString() : error;
}

// Gives the whole memory of an area from the device's description; bounds is indexed by area, so
// Main, Flash and Eeprom must be 0, 1 and 2. Any later area gets no keys and the default first and
// last. Begin 0x1000 and size 0x800 give last 0x17FF.
TMemoryExec::Transfer TMemoryExec::memoryOf(const TData &dev, Area area, bool write)
{
    static const Bounds bounds[] = {{DEV_ADDR_BEGIN, DEV_SIZE},
                                    {DEV_FLASH_ADDR_BEGIN, DEV_FLASH_SIZE},
                                    {DEV_EEPROM_ADDR_BEGIN, DEV_EEPROM_SIZE}};
    Transfer t;
    t.area = area;
    t.write = write;
    t.whole = true;
    if (area > Eeprom)
        return t;
    t.beginKey = bounds[area].begin;
    t.sizeKey = bounds[area].size;
    t.first = PARAM(dev, t.beginKey).toLongLong();
    t.last = t.first + PARAM(dev, t.sizeKey).toLongLong() - 1;
    return t;
}

// A test empty covers the whole memory; every other command narrows the transfer to its own range,
// and data that cannot be parsed returns false.
bool TMemoryExec::transferOf(const TData &params, const TData &dev, Transfer &transfer)
{
    const MemoryCmd *m = memoryCmd(schema::cmdCode(params));
    if (!m)
        return false;
    const bool write = m->op == CharWrite || m->op == DataWrite || m->op == FileWrite;
    transfer = memoryOf(dev, m->area, write);
    if (m->op == TestEmpty)
        return true;
    transfer.whole = false;
    int id = 0;
    if (m->op == CharWrite || m->op == CharVerify) {
        quint8 fill = 0;
        getCharCmdParams(params, id, transfer.first, transfer.last, fill);
    } else if (m->op >= FileRead) {
        qint64 addrFile = 0;
        QString file, format;
        getFileCmdParams(params, id, addrFile, transfer.first, transfer.last, file, format);
    } else {
        QByteArray bytes;
        QString text;
        if (!getDataCmdParams(params, id, transfer.first, transfer.last, bytes, text))
            return false;
    }
    return true;
}

// Without a begin key there is nothing described to check.
TCheck TMemoryExec::describedRange(const TData &dev, const Transfer &t)
{
    if (!t.beginKey)
        return TCheck::valid();
    const qint64 begin = PARAM(dev, t.beginKey).toLongLong();
    // A negative begin is blamed only when the transfer covers at least one address; a whole
    // memory whose size gives no address is blamed on the size key.
    if (begin < 0 && (t.whole || t.first <= t.last))
        return TCheck::described(QLatin1String(t.beginKey), lang.text(checkmsg::NEGATIVE).arg(begin));
    if (t.whole && t.last < t.first)
        return TCheck::described(QLatin1String(t.sizeKey),
                               lang.text(checkmsg::NO_MEMORY, PARAM(dev, t.sizeKey).toLongLong()));
    return TCheck::valid();
}

QString TMemoryExec::fileNoDataText(const QString &file, qint64 first, qint64 last)
{
    return lang.text(execmsg::FILE_NO_DATA).arg(file, hexText64(first), hexText64(last));
}

void TMemoryExec::logNotStored(const QString &file)
{
    // An empty name says the read was not stored; otherwise that the named file was kept.
    emit signalEventText(EXEC_TEXT_NEXT, file.isEmpty() ? lang.text(execmsg::READ_NOT_STORED)
                                                        : lang.text(execmsg::READ_FILE_KEPT).arg(file));
}

// ---- The commands --------------------------------------------------------------------------

bool TMemoryExec::execTestEmpty(TSerialPort *port, Area area)
{
    if (!lookUp(true))
        return false;
    // Tests the whole area as the device describes it.
    const Transfer memory = memoryOf(m_dev, area, false);
    return testEmpty(port, area, memory.first, memory.last);
}

bool TMemoryExec::execChar(TSerialPort *port, Area area, bool write)
{
    int id = 0;
    qint64 first = 0, last = 0;
    quint8 fill = 0;
    getCharCmdParams(m_params, id, first, last, fill);
    // The parameters are read first; the lookup and the range then run in that order, stopping at
    // the first failure.
    return lookUp(true) && fillRange(port, area, first, last, fill, write);
}

bool TMemoryExec::execData(TSerialPort *port, Area area, Op op)
{
    int id = 0;
    qint64 first = 0, last = 0;
    QByteArray data;
    QString text;
    if (!getDataCmdParams(m_params, id, first, last, data, text))
        return refuseHexText(QLatin1String(DATA_DATA), text);
    if (last < first)
        return failEmptyRange(first);
    TChunkRule rule;
    // The empty-range refusal comes before the lookup, so it names the range whatever the device.
    if (!lookUp(true) || !prepareArea(area, op == DataWrite, first, last, rule) || !checkRule(rule))
        return false;
    const TProgressStep step = progressOver(first, last);
    // Each chunk is the slice of the command's data at its offset from first.
    const Bytes bytes = [&data, first](qint64 a, qint64 n) { return data.mid(int(a - first), int(n)); };
    if (op == DataWrite)
        return changeRange(first, last, [&] { return writeRange(port, area, rule, first, last, bytes, step); });
    if (op == DataVerify)
        return verifyRange(port, area, rule, first, last, bytes, step) != TWalkEnd::Failed;
    // A read is stored whole or not at all.
    QByteArray result;
    const TWalkEnd end = readRange(
        port, area, rule, first, last,
        [&result](qint64, const QByteArray &chunk) {
            result += chunk;
            return true;
        },
        step);
    if (end != TWalkEnd::Done) {
        logNotStored();
        // A stopped read returns true but stores nothing, as a failed one.
        return end == TWalkEnd::Stopped;
    }
    // The read is stored in the same text form as the command's data.
    storeData(bytesToHexStringLike(text, result));
    return true;
}

bool TMemoryExec::execFile(TSerialPort *port, Area area, Op op)
{
    int id = 0;
    qint64 addrFile = 0, first = 0, last = 0;
    QString file, format;
    getFileCmdParams(m_params, id, addrFile, first, last, file, format);
    TChunkRule rule;
    // sent(false, ...) returns false, so an empty range sets its message and ends the command
    // before the lookup.
    if ((last < first && !sent(false, emptyFileRangeText(file, first))) || !lookUp(true)
        || !prepareArea(area, op == FileWrite, first, last, rule) || !checkRule(rule))
        return false;
    // The format reads and writes in the rule's block.
    TFormat data(format, file, addrFile, first, last, rule.block());
    QString error;
    // A read opens the file to be made, with mode 1; a write or verify opens it through
    // openFileData, which also demands data in the range.
    if (op == FileRead ? !data.open(1) : !openFileData(data, false, file, first, last, error))
        return sent(false, op == FileRead ? data.errorString() : error);
    const TProgressStep step = progressOver(first, last);
    if (op == FileRead) {
        const TWalkEnd end = readRange(
            port, area, rule, first, last,
            [&](qint64 a, const QByteArray &chunk) {
                // Chunks go to the file at their offset from first past addrFile: addrFile 0,
                // first 0x2000 and chunk 0x2100 write at file address 0x100.
                return data.write(addrFile + (a - first), chunk) || sent(false, data.errorString());
            },
            step);
        // A read that failed or was stopped leaves the earlier file as it
        // was: the format puts its new file in place only on close.
        if (end != TWalkEnd::Done) {
            logNotStored(file);
            return end == TWalkEnd::Stopped;
        }
        if (!closeFile(data))
            return false;
        // dataEnd is passed as last, so a read never adds the message of data ending first.
        logMoved(execmsg::FILE_READ_INTO, last - first + 1, last, last);
        return true;
    }
    // Each piece of the file is moved in the rule's chunks. Its open found
    // data for the range; one that has none by the first piece (changed
    // since) reaches no chip either.
    qint64 moved = 0, dataEnd = first - 1;
    if (op == FileWrite)
        beginChange(ChangeUnit::Addresses, first, last);
    const TWalkEnd end = walkFile(
        data, first,
        [&](qint64 a, const QByteArray &piece) {
            // Each chunk is the slice of the piece at its offset from the piece's address.
            const Bytes bytes = [&piece, a](qint64 at, qint64 n) { return piece.mid(int(at - a), int(n)); };
            const qint64 z = a + piece.size() - 1;
            // Any piece not done, stopped ones included, ends the walk; the inner walks report no
            // progress of their own.
            if ((op == FileWrite ? writeRange(port, area, rule, a, z, bytes)
                                 : verifyRange(port, area, rule, a, z, bytes))
                != TWalkEnd::Done)
                return false;
            moved += piece.size();
            dataEnd = qMax(dataEnd, z);
            return true;
        },
        step, error);
    if (end == TWalkEnd::Failed) {
        // The error may be empty when the inner walk already set its own text.
        if (!error.isEmpty())
            setErrorText(error);
        return false;
    }
    // No byte moved means the file had no data for the range by the time it was walked.
    if (moved == 0) {
        endChange();
        return sent(false, fileNoDataText(file, first, last));
    }
    // Every byte moved is the file as its open found it. The close reads
    // the file once more: one changed since fails the command, after the
    // log has said what was written or compared (of the file as opened).
    const bool closed = data.close();
    // A stop leaves the change open: the log says which parts are new.
    if (end == TWalkEnd::Done) {
        endChange();
        logMoved(op == FileWrite ? execmsg::FILE_WRITTEN : execmsg::FILE_COMPARED, moved, dataEnd, last);
    }
    // A close that finds the file changed fails the command with the format's error, even after a
    // stop.
    return closed || sent(false, data.errorString());
}

void TMemoryExec::logMoved(int message, qint64 bytes, qint64 dataEnd, qint64 last)
{
    emit signalEventText(EXEC_RESULT, lang.text(message, bytes));
    // A second line says where the data ended when it ended before the range: dataEnd 0x3FFF with
    // last 0x7FFF.
    if (dataEnd < last)
        emit signalEventText(EXEC_RESULT, lang.text(execmsg::FILE_ENDED_FIRST).arg(hexText64(dataEnd), hexText64(last)));
}
