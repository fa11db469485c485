#include "formats/IFormat.h"

#include "core/TLang.h"
#include "core/helpers.h"
#include "core/platform.h"
#include "core/TSaveFile.h"
#include "formats/format_messages.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>

IFormat::~IFormat() = default;

QString IFormat::message(int number)
{
    return lang.text(number);
}

QString IFormat::badWindowText(qint64 addrFile, qint64 addrDevice, qint64 endDevice,
                               qint64 blockSize)
{
    return lang.text(fmtmsg::BAD_WINDOW)
        .arg(addrFile).arg(addrDevice).arg(endDevice).arg(blockSize);
}

bool IFormat::fail(const QString &text)
{
    error = text;
    return false;
}

bool IFormat::failWithFileError()
{
    // A seek or write that had to empty a buffer the system cut short
    // reports no reason of its own; emptying the rest meets it.
    if (file && isWriting())
        file->flush();
    return fail(file ? file->errorString() : QString());
}

bool IFormat::openForReading(const QString &fileName)
{
    const QFileInfo info(fileName);
    if (!info.exists())
        return fail(message(fmtmsg::FILE_MISSING).arg(fileName));
    // A folder, a device or a pipe: nothing to read, or no end to it.
    if (!info.isFile())
        return fail(message(fmtmsg::NOT_A_FILE).arg(fileName));
    auto f = std::make_unique<QFile>(fileName);
    if (!f->open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return fail(message(fmtmsg::FILE_OPEN).arg(fileName, f->errorString()));
    file = std::move(f);
    return true;
}

QString IFormat::nameProblem(const QString &fileName)
{
    // The written file takes the name's place: never that of a folder or
    // a device.
    const QFileInfo info(fileName);
    return info.exists() && !info.isFile() ? message(fmtmsg::NOT_A_FILE).arg(fileName) : QString();
}

QString IFormat::writeProblem(const QString &fileName, TSaveFile::FolderAnswers *folders)
{
    const QString name = nameProblem(fileName);
    if (!name.isEmpty())
        return name;
    const QString save = TSaveFile::openProblem(fileName, folders);
    return save.isEmpty() ? QString() : message(fmtmsg::FILE_OPEN).arg(fileName, save);
}

bool IFormat::openForWriting(const QString &fileName, bool keepContents)
{
    platform::ignoreFileSizeSignal();
    // The save's open asks the rest of writeProblem.
    const QString problem = nameProblem(fileName);
    if (!problem.isEmpty())
        return fail(problem);
    // Never in place: where no work file can be made beside the target (a
    // folder without write access) the pass fails and the file stays whole.
    auto f = std::make_unique<TSaveFile>(fileName);
    if (!f->open(QIODevice::WriteOnly))
        return fail(message(fmtmsg::FILE_OPEN).arg(fileName, f->errorString()));
    file = std::move(f);
    if (keepContents && QFile::exists(fileName)) {
        QFile old(fileName);
        if (!old.open(QIODevice::ReadOnly)) {
            file.reset();
            return fail(message(fmtmsg::FILE_OPEN).arg(fileName, old.errorString()));
        }
        while (!old.atEnd()) {
            const QByteArray chunk = old.read(1 << 20);
            if (chunk.isEmpty() && old.error() != QFileDevice::NoError) {
                file.reset();
                return fail(old.errorString());
            }
            if (!writeAll(chunk)) {
                file.reset();
                return false;
            }
        }
    }
    return true;
}

bool IFormat::writeAll(const QByteArray &bytes)
{
    if (!writeBytes(*file, bytes))
        return failWithFileError();
    return true;
}

bool IFormat::isWriting() const
{
    return dynamic_cast<TSaveFile *>(file.get()) != nullptr;
}

bool IFormat::finish()
{
    if (!file)
        return true;
    bool ok = true;
    if (auto *save = dynamic_cast<TSaveFile *>(file.get())) {
        // Every byte must reach the work file before it replaces the old
        // one (a HEX file cut before its end record never does); a buffer
        // the system cut short names its reason when it is emptied again.
        if (!flushBytes(*save)) {
            ok = failWithFileError();
            save->cancelWriting();
        } else if (!save->commit()) {
            ok = fail(save->errorString());
        }
    } else {
        file->close();
    }
    file.reset();
    return ok;
}

// ---- Reading: the file as its checked open found it ----------------------------

namespace {
// The part of the file is compared in pieces of this size: a change is
// found at the latest when the reads reach its piece, and the digests take
// 8 bytes of memory for each (32 KiB for a 16 MiB file).
constexpr qint64 pieceSize = 4096;
// Pieces read at once where no byte is given on the way (the open's pass
// and the close's), so that a large file takes few system calls.
constexpr qint64 runPieces = 64;

// A 64-bit digest of a piece: four lanes of multiply-rotate rounds over
// 8-byte words, then the tail and a final mix. A change of any word changes
// its lane for certain; different pieces meet by chance at about 2^-64.
// It guards against a file written anew, not against a forger, and runs
// many times faster than a cryptographic hash.
constexpr quint64 mixA = 0x9E3779B185EBCA87ULL;
constexpr quint64 mixB = 0xC2B2AE3D27D4EB4FULL;
constexpr quint64 mixC = 0x165667B19E3779F9ULL;

inline quint64 rotl(quint64 x, int r)
{
    return (x << r) | (x >> (64 - r));
}

inline quint64 wordAt(const char *p)
{
    quint64 w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

inline quint64 mixRound(quint64 lane, quint64 word)
{
    return rotl(lane + word * mixB, 31) * mixA;
}

quint64 digestOf(const char *p, qint64 size)
{
    const char *const end = p + size;
    quint64 h = mixC + quint64(size);
    if (size >= 32) {
        quint64 lanes[4] = {mixA + mixB, mixB, 0, 0 - mixA};
        for (; end - p >= 32; p += 32)
            for (int i = 0; i < 4; ++i)
                lanes[i] = mixRound(lanes[i], wordAt(p + 8 * i));
        h = rotl(lanes[0], 1) + rotl(lanes[1], 7) + rotl(lanes[2], 12) + rotl(lanes[3], 18) + quint64(size);
        for (quint64 lane : lanes)
            h = (h ^ mixRound(0, lane)) * mixA + mixC;
    }
    for (; end - p >= 8; p += 8)
        h = rotl(h ^ mixRound(0, wordAt(p)), 27) * mixA + mixC;
    for (; p < end; ++p)
        h = rotl(h ^ (quint64(quint8(*p)) * mixC), 11) * mixA;
    h ^= h >> 33;
    h *= mixB;
    h ^= h >> 29;
    h *= mixC;
    return h ^ (h >> 32);
}
} // namespace

void IFormat::beginPart(qint64 from, qint64 limit)
{
    part = checkOnly ? Part::Plain : Part::Taking;
    partFrom = from;
    partLimit = limit;
    partBytes = 0;
    partDone = partToEnd = partUsed = false;
    digests.clear();
    dropHeld();
}

void IFormat::dropHeld()
{
    heldFirst = -1;
    held.resize(0);
}

bool IFormat::keepOpened()
{
    // The rest of the part, where the open's pass stopped short of it.
    while (!partDone)
        if (!loadPiece(pieces()))
            return false;
    dropHeld();
    part = Part::Kept;
    // What the open's own pass gave counts as nothing read. A write while
    // the open read the part needs no pass of its own: whatever the open
    // took that the file no longer holds fails the read of its piece, before
    // any byte of it is given, or the close.
    partUsed = false;
    return true;
}

bool IFormat::failChanged()
{
    dropHeld();
    return fail(message(fmtmsg::FILE_CHANGED).arg(file ? file->fileName() : QString()));
}

qint64 IFormat::readAt(qint64 start, char *to, qint64 want)
{
    if (want > 0 && file->pos() != start && !file->seek(start)) {
        failWithFileError();
        return -1;
    }
    qint64 got = 0;
    while (got < want) {
        const qint64 n = file->read(to + got, want - got);
        if (n < 0) {
            failWithFileError();
            return -1;
        }
        if (n == 0)
            break;
        got += n;
    }
    return got;
}

bool IFormat::loadPiece(qint64 index)
{
    if (heldFirst >= 0 && index >= heldFirst && (index - heldFirst) * pieceSize < held.size())
        return true;
    if (part == Part::Taking) {
        // The open's pass takes the part in order, each piece once, a run
        // of them at a time.
        if (!partDone && index != pieces())
            return fail(lang.text(fmtmsg::PIECE_ORDER).arg(index).arg(pieces()));
        dropHeld();
        if (partDone)
            return true;
        const qint64 start = partFrom + index * pieceSize, run = runPieces * pieceSize;
        const qint64 want = partLimit >= 0 ? qBound<qint64>(0, partLimit - start, run) : run;
        held.resize(int(want));
        const qint64 got = readAt(start, held.data(), want);
        if (got < 0)
            return false;
        held.resize(int(got));
        for (qint64 at = 0; at < got; at += pieceSize)
            digests.push_back(digestOf(held.constData() + at, qMin(pieceSize, got - at)));
        partBytes += got;
        partDone = got < run;
        partToEnd = got < want;
        heldFirst = index;
        return true;
    }
    // A read after the open: one piece, compared before any of it is given.
    dropHeld();
    if (index >= pieces())
        return true;
    const qint64 want = qMin(pieceSize, partBytes - index * pieceSize);
    held.resize(int(want));
    const qint64 got = readAt(partFrom + index * pieceSize, held.data(), want);
    if (got < 0)
        return false;
    if (got != want || digestOf(held.constData(), got) != digests[size_t(index)])
        return failChanged();
    heldFirst = index;
    return true;
}

qint64 IFormat::readAsOpened(qint64 at, char *to, qint64 count)
{
    if (part == Part::Plain)
        return readPlain(at, to, count);
    qint64 done = 0;
    while (done < count) {
        const qint64 offset = at + done - partFrom;
        if (offset < 0)
            break;
        if (!loadPiece(offset / pieceSize))
            return -1;
        if (heldFirst < 0)
            break;
        const qint64 inHeld = offset - heldFirst * pieceSize;
        const qint64 n = qMin(count - done, held.size() - inHeld);
        if (n <= 0)
            break;
        std::memcpy(to + done, held.constData() + inHeld, size_t(n));
        done += n;
    }
    partUsed = partUsed || done > 0;
    return done;
}

qint64 IFormat::readPlain(qint64 at, char *to, qint64 count)
{
    if (at < partFrom)
        return 0;
    if (partLimit >= 0)
        count = qBound<qint64>(0, partLimit - at, count);
    return readAt(at, to, count);
}

bool IFormat::partAsOpened()
{
    return part != Part::Kept || !partUsed || partReadsAsOpened();
}

bool IFormat::partReadsAsOpened()
{
    dropHeld();
    QByteArray run;
    for (qint64 index = 0; index < pieces(); index += runPieces) {
        const qint64 start = index * pieceSize, want = qMin(runPieces * pieceSize, partBytes - start);
        run.resize(int(want));
        const qint64 got = readAt(partFrom + start, run.data(), want);
        if (got < 0)
            return false;
        if (got != want)
            return failChanged();
        for (qint64 at = 0; at < got; at += pieceSize)
            if (digestOf(run.constData() + at, qMin(pieceSize, got - at)) != digests[size_t(index + at / pieceSize)])
                return failChanged();
    }
    if (!partToEnd)
        return true;
    // A part that ended with the file: the file ends there still.
    char next = 0;
    const qint64 n = readAt(partFrom + partBytes, &next, 1);
    return n == 0 || (n < 0 ? false : failChanged());
}
