/*
 * Reads and writes raw chip bytes, where file offset addrFile stands for chip address addrDevice
 * and the window runs through endDevice. open validates the window, opens the file and records the
 * window's bytes as a part. read then takes blocks in sequence from filePos, and close reads that
 * part again so a file changed since open makes it fail. For writing, each write seeks to the
 * given offset and writes there. check runs the same validation and probe as open but leaves the
 * file closed.
 */
#include "formats/TFormatBIN.h"

#include "core/TLang.h"
#include "formats/TFormat.h"
#include "formats/TFormatHEX.h"
#include "formats/format_messages.h"
#include "misc/dev_misc.h"

// The format name is lowered so that a "BIN+" from the user still selects the bin+ writing mode.
TFormatBIN::TFormatBIN(const QString &formatName, const QString &fileName, qint64 addrFile,
                       qint64 addrDevice, qint64 endDevice, qint64 blockSize)
    : formatName(formatName.toLower()),
      fileName(fileName),
      addrFile(addrFile),
      addrDevice(addrDevice),
      endDevice(endDevice),
      blockSize(blockSize),
      filePos(addrFile),
      curAddr(addrDevice)
{
}

bool TFormatBIN::open(int openMode)
{
    if (file)
        return fail(lang.text(fmtmsg::ALREADY_OPEN));
    if (openMode != ModeRead && openMode != ModeWrite)
        return fail(lang.text(fmtmsg::OPEN_MODE).arg(openMode));
    if (!windowServed())
        return false;
    if (openMode == ModeWrite)
        return openForWriting(fileName, formatName == QLatin1String("bin+"));
    if (!openForWindow(false))
        return false;
    // The window's bytes as they are now: what every read is checked against.
    beginPart(addrFile, addrFile + (endDevice - addrDevice + 1));
    // The file is dropped on failure, so a later open is not refused as already open.
    if (!keepOpened()) {
        file.reset();
        return false;
    }
    windowLength = partLength();
    return true;
}

bool TFormatBIN::check()
{
    if (file)
        return fail(lang.text(fmtmsg::ALREADY_OPEN));
    return windowServed() && openForWindow(true);
}

bool TFormatBIN::windowServed()
{
    // endDevice may be addrDevice - 1, which gives an empty window: addrDevice 0x100 and endDevice
    // 0xFF give length 0.
    if (addrFile < 0 || addrDevice < 0 || endDevice < addrDevice - 1 || blockSize < 1)
        return fail(badWindowText(addrFile, addrDevice, endDevice, blockSize));
    return true;
}

bool TFormatBIN::openForWindow(bool checking)
{
    windowLength = 0;
    if (!openForReading(fileName))
        return false;
    if (file->size() < addrFile) {
        file.reset();
        return fail(message(fmtmsg::FILE_SHORT).arg(fileName, QStringLiteral("0x") + hexText64(addrFile)));
    }
    // A file whose name ends in .bin is never probed for hex text.
    if (hexTextRefused && TFormat::formatNamedBy(fileName) != QLatin1String("bin")
        && TFormatHEX::holdsHexText(*file)) {
        file.reset();
        return fail(message(fmtmsg::HEX_TEXT_AS_RAW).arg(fileName, formatName.toUpper()));
    }
    // The window is cut short by the file's end: a file of 0x80 bytes with addrFile 0x10 and a
    // window of 0x100 gives 0x70.
    windowLength = qMin(file->size() - addrFile, endDevice - addrDevice + 1);
    if (checking)
        file.reset();
    return true;
}

bool TFormatBIN::windowHasData() const
{
    return windowLength > 0;
}

bool TFormatBIN::write(qint64 address, const QByteArray &data)
{
    if (!file || !isWriting())
        return fail(lang.text(fmtmsg::NOT_OPEN_WRITE));
    if (address < 0)
        return fail(lang.text(fmtmsg::NEGATIVE_ADDRESS).arg(address));
    // The address is used directly as the file offset, not translated from a chip address.
    filePos = address;
    if (file->pos() != filePos && !file->seek(filePos))
        return failWithFileError();
    if (!writeAll(data))
        return false;
    filePos += data.size();
    return true;
}

bool TFormatBIN::read(qint64 &address, QByteArray &data)
{
    data.clear();
    if (!file || isWriting())
        return fail(lang.text(fmtmsg::NOT_OPEN_READ));
    curAddr = address;
    const qint64 length = chunkLength(curAddr, endDevice, blockSize);
    // A zero length is a success with empty data.
    if (length == 0)
        return true;
    data.resize(int(length));
    const qint64 got = readAsOpened(filePos, data.data(), length);
    // A short read shrinks data to the bytes actually read; a failed read leaves it empty.
    data.resize(int(qMax<qint64>(got, 0)));
    if (got < 0)
        return false;
    // Reading stays sequential: filePos moves only by what was read, and the caller's address is
    // not mapped to a file offset.
    filePos += got;
    curAddr += got;
    return true;
}

bool TFormatBIN::close()
{
    // A file read is read whole once more: one changed since fails.
    const bool ok = !file || isWriting() || partAsOpened();
    // finish runs even when the re-read fails, so the file is still released.
    return finish() && ok;
}

bool TFormatBIN::inAddressOrder() const
{
    return true;
}

qint64 TFormatBIN::lastDataAddress() const
{
    // The offset of the file's last byte; -1 when the file is closed or open for writing.
    return file && !isWriting() ? file->size() - 1 : -1;
}

bool TFormatBIN::restart()
{
    if (!file || isWriting())
        return fail(lang.text(fmtmsg::NOT_OPEN_READ));
    filePos = addrFile;
    curAddr = addrDevice;
    return true;
}
