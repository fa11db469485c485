/*
 * Picks the format object once, in the constructor: TFormatBIN for the raw-binary names,
 * TFormatHEX for every other name. Each instance call is then handed to that object unchanged, and
 * its result is returned, so all open, read and write state lives there. The static helpers serve
 * the file dialog and the choice of a format from a file's suffix.
 */
#include "formats/TFormat.h"

#include "formats/TFormatBIN.h"
#include "formats/TFormatHEX.h"

#include <QFileInfo>

TFormat::TFormat(const QString &formatName, const QString &fileName, qint64 addrFile,
                 qint64 addrDevice, qint64 endDevice, qint64 blockSize)
{
    // Only TFormatBIN is given the format name, because it tells "bin" and "bin+" apart when
    // opening for writing.
    if (isRawBinary(formatName))
        format = std::make_unique<TFormatBIN>(formatName, fileName, addrFile, addrDevice,
                                              endDevice, blockSize);
    else
        format = std::make_unique<TFormatHEX>(fileName, addrFile, addrDevice, endDevice,
                                              blockSize);
}

// Defined here rather than in the header, where IFormat is only declared, because the unique_ptr's
// deleter needs the complete type.
TFormat::~TFormat() = default;

bool TFormat::open(int mode)
{
    return format->open(mode);
}

bool TFormat::check()
{
    return format->check();
}

bool TFormat::windowHasData() const
{
    return format->windowHasData();
}

bool TFormat::write(qint64 address, const QByteArray &data)
{
    return format->write(address, data);
}

bool TFormat::read(qint64 &address, QByteArray &data)
{
    return format->read(address, data);
}

bool TFormat::close()
{
    return format->close();
}

QString TFormat::errorString() const
{
    return format->errorString();
}

bool TFormat::inAddressOrder() const
{
    return format->inAddressOrder();
}

qint64 TFormat::lastDataAddress() const
{
    return format->lastDataAddress();
}

bool TFormat::restart()
{
    return format->restart();
}

void TFormat::setDataOutsideWindow(bool allowed)
{
    format->setDataOutsideWindow(allowed);
}

void TFormat::setHexTextRefused(bool refused)
{
    format->setHexTextRefused(refused);
}

QString TFormat::writeProblem(const QString &fileName, TSaveFile::FolderAnswers *folders)
{
    return IFormat::writeProblem(fileName, folders);
}

QString TFormat::filter()
{
    return QStringLiteral("*.bin *.hex");
}

bool TFormat::isRawBinary(const QString &formatName)
{
    // The match is exact and case-sensitive, so a name such as "BIN" falls through to Intel HEX.
    return formatName == QLatin1String("bin") || formatName == QLatin1String("bin+");
}

QString TFormat::formatNamedBy(const QString &fileName)
{
    // Maps file suffixes to format names; the first matching row wins.
    static const struct
    {
        const char *suffix;
        const char *format;
    } named[] = {{"hex", "hex"}, {"ihx", "hex"}, {"bin", "bin"}};
    // QFileInfo::suffix() takes the text after the last dot, so "a.tar.ihx" gives "ihx"; a name
    // without a dot gives an empty suffix that matches no row.
    const QString suffix = QFileInfo(fileName).suffix();
    for (const auto &n : named)
        if (suffix.compare(QLatin1String(n.suffix), Qt::CaseInsensitive) == 0)
            return QLatin1String(n.format);
    return QString();
}

QStringList TFormat::formatList()
{
    return {QStringLiteral("HEX"), QStringLiteral("BIN"), QStringLiteral("BIN+")};
}
