/*
 * Emulates a programmer on the master side of a pseudo-terminal. start opens the pair and runs
 * serve in its own thread, which polls the master and a stop pipe, gathers bytes in input and lets
 * takeFrames cut whole frames out of them. handleFrame logs each frame, picks at most one fault
 * that applies, builds the reply through carryOut or the fault, and passes it to send. The mutex
 * guards everything the test's thread reads or sets, and logChanged wakes waiters for new
 * requests, a held reply, its release and stop. stop joins the thread and closes every descriptor,
 * so start can run again afterwards.
 */
#include "support/FakeProgrammer.h"

#include "link/TProtocol.h"

#include <QtEndian>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {

// A request whose bytes stop arriving for this long is dropped, so that the
// next start byte begins a fresh frame.
constexpr int RESYNC_MS = 300;
// A reply that the host does not take within this time is given up.
constexpr int SEND_GIVE_UP_MS = 5000;

// Reads two bytes at `at` as little-endian; the callers check beforehand that b holds at least at
// + 2 bytes.
quint16 le16(const QByteArray &b, int at)
{
    return qFromLittleEndian<quint16>(reinterpret_cast<const uchar *>(b.constData()) + at);
}

quint32 le32(const QByteArray &b, int at)
{
    return qFromLittleEndian<quint32>(reinterpret_cast<const uchar *>(b.constData()) + at);
}

// Payload of an error reply: ERROR_CODE_SIZE bytes, zero except for the code written little-endian
// into the first two.
QByteArray errorPayload(quint16 code)
{
    QByteArray p(TProtocol::ERROR_CODE_SIZE, 0);
    qToLittleEndian<quint16>(code, reinterpret_cast<uchar *>(p.data()));
    return p;
}

// A success goes out with 0x00 as the frame's first argument and the chip's payload; a failure
// goes out with STATUS_ERROR and the error code as its payload.
QByteArray replyFrame(const ChipReply &reply)
{
    return reply.ok ? TProtocol::frame(0x00, reply.payload)
                    : TProtocol::frame(TProtocol::STATUS_ERROR, errorPayload(reply.error));
}

// Closes only an open descriptor and marks it -1, so stop can run after a failed start or twice in
// a row.
void closeFd(int &fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

} // namespace

const char *const FakeProgrammer::DEFAULT_IDENT = "Velkor emulated programmer 1.0";

FakeProgrammer::FakeProgrammer()
    : identification(DEFAULT_IDENT)
{
}

FakeProgrammer::~FakeProgrammer()
{
    stop();
}

// A second call while running returns true without opening a new pair. On a pipe failure both pty
// ends are closed again; on any failure errorString says which call failed.
bool FakeProgrammer::start()
{
    if (thread.joinable())
        return true;
    char name[256] = {};
    if (::openpty(&master, &slave, name, nullptr, nullptr) != 0) {
        error = QStringLiteral("openpty: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    // Raw bytes both ways: no echo, no line editing, no flow control.
    termios tio;
    if (::tcgetattr(master, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::tcsetattr(master, TCSANOW, &tio);
    }
    if (::tcgetattr(slave, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::tcsetattr(slave, TCSANOW, &tio);
    }
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    // The master was made non-blocking just above, so serve's read and send's write never block
    // the thread; the pipe is what lets stop wake a blocked poll.
    if (::pipe(stopPipe) != 0) {
        error = QStringLiteral("pipe: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        closeFd(master);
        closeFd(slave);
        return false;
    }
    // The slave path from openpty is what the host opens as its serial port.
    slaveName = QString::fromLocal8Bit(name);
    thread = std::thread(&FakeProgrammer::serve, this);
    return true;
}

// stopping is set first, so a handleFrame waiting on a held fault lets go; the pipe byte then
// wakes serve or a waiting send. Resetting stopping at the end lets a later start serve again; the
// log, faults and state are kept.
void FakeProgrammer::stop()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
        logChanged.notify_all();
    }
    if (thread.joinable()) {
        const char c = 'q';
        // Retries only on EINTR; one byte is enough because serve returns on any event on the
        // pipe.
        while (::write(stopPipe[1], &c, 1) < 0 && errno == EINTR) {
        }
        thread.join();
    }
    closeFd(stopPipe[0]);
    closeFd(stopPipe[1]);
    // The slave stays open as long as the master is served (the master
    // reads EIO once no slave descriptor is left).
    closeFd(master);
    closeFd(slave);
    std::lock_guard<std::mutex> lock(mutex);
    stopping = false;
}

bool FakeProgrammer::isRunning() const
{
    return thread.joinable();
}

QString FakeProgrammer::portName() const
{
    return slaveName;
}

QString FakeProgrammer::errorString() const
{
    return error;
}

void FakeProgrammer::setInterfaceCode(quint16 code)
{
    std::lock_guard<std::mutex> lock(mutex);
    interfaceCode = code;
}

void FakeProgrammer::setIdentification(const QByteArray &text)
{
    std::lock_guard<std::mutex> lock(mutex);
    identification = text;
}

// Replacing the chip forgets any earlier set-up: device-level requests fail with ERR_NO_DEVICE
// until the new model accepts a PROG_SETUP.
void FakeProgrammer::setChip(std::shared_ptr<ChipModel> model)
{
    std::lock_guard<std::mutex> lock(mutex);
    chip = std::move(model);
    chipReady = false;
}

FakeProgrammer::State FakeProgrammer::state() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return current;
}

QVector<FakeProgrammer::Request> FakeProgrammer::requests() const
{
    std::lock_guard<std::mutex> lock(mutex);
    // A copy of its own: one that shared the log's storage would be copied
    // again by the test's thread while this one appends to the log.
    QVector<Request> copy;
    copy.reserve(log.size());
    for (const Request &r : log)
        copy.append(r);
    return copy;
}

int FakeProgrammer::requestCount() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return log.size();
}

void FakeProgrammer::clearRequests()
{
    std::lock_guard<std::mutex> lock(mutex);
    log.clear();
}

QVector<FakeProgrammer::Request> FakeProgrammer::takeRequests()
{
    std::lock_guard<std::mutex> lock(mutex);
    QVector<Request> taken;
    taken.swap(log);
    return taken;
}

// Returns false if fewer than count requests are logged when timeoutMs runs out; handleFrame
// notifies after each append. A count of zero or below returns true at once.
bool FakeProgrammer::waitForRequests(int count, int timeoutMs)
{
    std::unique_lock<std::mutex> lock(mutex);
    return logChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                               [&] { return log.size() >= count; });
}

void FakeProgrammer::addFault(const FakeFault &fault)
{
    std::lock_guard<std::mutex> lock(mutex);
    faults.append(fault);
}

void FakeProgrammer::clearFaults()
{
    std::lock_guard<std::mutex> lock(mutex);
    faults.clear();
}

bool FakeProgrammer::waitHeld(int timeoutMs)
{
    std::unique_lock<std::mutex> lock(mutex);
    return logChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return holding; });
}

// handleFrame resets released when a hold begins, so a release called before any hold does not
// carry over to the next one.
void FakeProgrammer::releaseHeld()
{
    std::lock_guard<std::mutex> lock(mutex);
    released = true;
    logChanged.notify_all();
}

// The mutex is not recursive: fn must not call another member of this object that locks it, or the
// call deadlocks.
void FakeProgrammer::locked(const std::function<void()> &fn) const
{
    std::lock_guard<std::mutex> lock(mutex);
    fn();
}

void FakeProgrammer::serve()
{
    // Index 0 is the master and index 1 the stop pipe. poll waits without limit while no partial
    // request is buffered, and RESYNC_MS while one is, so a frame cut short is dropped after 300
    // ms of quiet.
    pollfd fds[2] = {{master, POLLIN, 0}, {stopPipe[0], POLLIN, 0}};
    char buffer[4096];
    for (;;) {
        const int wait = input.isEmpty() ? -1 : RESYNC_MS;
        const int n = ::poll(fds, 2, wait);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // Any event on the stop pipe ends the thread, even if host bytes are waiting too.
        if (fds[1].revents)
            return;
        if (n == 0) {
            input.clear();   // an incomplete request went quiet
            continue;
        }
        if (fds[0].revents & POLLIN) {
            // EAGAIN is a wake-up with nothing to read on the non-blocking master; any other read
            // error ends serving.
            const ssize_t got = ::read(master, buffer, sizeof buffer);
            if (got > 0) {
                input.append(buffer, int(got));
                takeFrames();
            } else if (got < 0 && errno != EAGAIN && errno != EINTR) {
                return;
            }
        } else if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) {
            return;
        }
    }
}

// Bytes before a start byte are dropped, and a buffer without any start byte is emptied. A frame's
// size is the little-endian length at offset 2 plus FRAME_OVERHEAD, so a length of 4 needs 4 +
// FRAME_OVERHEAD bytes. The loop handles every whole frame that one read delivered.
void FakeProgrammer::takeFrames()
{
    for (;;) {
        const int start = input.indexOf(char(TProtocol::FRAME_START));
        if (start < 0) {
            input.clear();
            return;
        }
        input.remove(0, start);
        // A partial header or body stays in input until more bytes come or RESYNC_MS passes.
        if (input.size() < TProtocol::HEADER_SIZE)
            return;
        const int size = le16(input, 2) + TProtocol::FRAME_OVERHEAD;
        if (input.size() < size)
            return;
        const QByteArray frame = input.left(size);
        input.remove(0, size);
        handleFrame(frame);
    }
}

void FakeProgrammer::handleFrame(const QByteArray &frame)
{
    // The checksum covers every byte but the last. A request with a wrong checksum is still
    // logged, and it is answered with ERR_CHECKSUM instead of being carried out.
    Request request;
    request.code = quint8(frame.at(1));
    request.payload = frame.mid(TProtocol::HEADER_SIZE, frame.size() - TProtocol::FRAME_OVERHEAD);
    request.frame = frame;
    request.checksumOk = TProtocol::checksum(frame.constData(), frame.size() - 1)
                         == quint8(frame.at(frame.size() - 1));

    QByteArray reply, late;
    {
        std::unique_lock<std::mutex> lock(mutex);
        log.append(request);
        logChanged.notify_all();
        // A reply kept back by a Late fault is taken now, so it goes out ahead of this request's
        // reply.
        late.swap(lateReply);

        FakeFault fault;
        bool faulty = false;
        // Faults are tried in the order they were added, and only the first one that applies is
        // used. Each matching fault that is still skipping has its skip counted down on the way,
        // even when a later fault applies. Example: after(2).times(1) on one code spoils the third
        // request with that code and is then removed; ALWAYS keeps a fault forever.
        for (int i = 0; i < faults.size(); ++i) {
            FakeFault &f = faults[i];
            if (f.code != FakeFault::ANY_CODE && f.code != request.code)
                continue;
            if (f.skip > 0) {
                --f.skip;
                continue;
            }
            fault = f;
            faulty = true;
            if (f.count != FakeFault::ALWAYS && --f.count <= 0)
                faults.remove(i);
            break;
        }

        // ErrorReply and RawReply replace the reply without calling carryOut, so state and the
        // chip model stay untouched.
        if (faulty && fault.kind == FakeFault::ErrorReply) {
            reply = replyFrame(ChipReply::failure(fault.errorCode));
        } else if (faulty && fault.kind == FakeFault::RawReply) {
            reply = fault.bytes;
        } else {
            // The other faults change the proper reply, so the request still takes effect on state
            // and on the chip, even under Silence.
            reply = replyFrame(request.checksumOk ? carryOut(request)
                                                  : ChipReply::failure(ERR_CHECKSUM));
            if (faulty) {
                switch (fault.kind) {
                case FakeFault::Silence:
                    reply.clear();
                    break;
                case FakeFault::BadChecksum:
                    // XOR with 0x5A changes the last byte, the checksum, whatever its value is.
                    reply[reply.size() - 1] = char(reply.at(reply.size() - 1) ^ 0x5A);
                    break;
                case FakeFault::LengthAbove:
                    // Keeps only the header and overwrites bytes 2 and 3, the little-endian
                    // length, so the header announces a body that is never sent. For example, a
                    // length of 0x0102 writes 0x02 and then 0x01.
                    reply = reply.left(TProtocol::HEADER_SIZE);
                    reply[2] = char(fault.length & 0xFF);
                    reply[3] = char(fault.length >> 8);
                    break;
                case FakeFault::Noise:
                    reply.prepend(fault.bytes);
                    break;
                case FakeFault::ShortReply:
                    reply.chop(1);
                    break;
                case FakeFault::Late:
                    // The reply waits in lateReply for the next request's handleFrame, and nothing
                    // is sent now.
                    lateReply = reply;
                    reply.clear();
                    break;
                case FakeFault::ErrorReply:
                case FakeFault::RawReply:
                case FakeFault::Held:
                    break;
                }
            }
        }
        // wait gives up the lock, so the test can read the log and call releaseHeld while this
        // thread stands still. stop also ends the wait, and the proper reply is then still passed
        // to send.
        if (faulty && fault.kind == FakeFault::Held) {
            holding = true;
            released = false;
            logChanged.notify_all();
            logChanged.wait(lock, [&] { return released || stopping; });
            holding = false;
        }
    }
    // Sent outside the lock, so a slow host does not stall the test's calls. A late reply and this
    // one go out as one byte string, late first.
    if (!late.isEmpty() || !reply.isEmpty())
        send(late + reply);
}

// Runs with the mutex held by handleFrame. Codes with a fixed payload size answer ERR_LENGTH on
// any other size; PROG_INTERFACE, PROG_IDENT, PROG_SETUP and PROG_PINS take any payload.
ChipReply FakeProgrammer::carryOut(const Request &request)
{
    const QByteArray &p = request.payload;
    const auto needs = [&](int size) { return p.size() == size; };
    switch (request.code) {
    case TProtocol::PROG_INTERFACE: {
        QByteArray code(2, 0);
        qToLittleEndian<quint16>(interfaceCode, reinterpret_cast<uchar *>(code.data()));
        return ChipReply::success(code);
    }
    case TProtocol::PROG_IDENT:
        return ChipReply::success(identification);
    case TProtocol::PROG_STATUS:
        if (!needs(1))
            return ChipReply::failure(ERR_LENGTH);
        current.status = qint8(p.at(0));
        return ChipReply::success();
    // A set-up clears chipReady first, so a record the chip rejects leaves device-level requests
    // failing with the chip's own reply. Without a chip, the record is accepted and only stored.
    case TProtocol::PROG_SETUP: {
        current.setupReceived = true;
        current.setup = p;
        chipReady = false;
        if (!chip)
            return ChipReply::success();
        const ChipReply r = chip->setup(p);
        chipReady = r.ok;
        return r.ok ? ChipReply::success() : r;
    }
    case TProtocol::PROG_FINISH:
        if (!needs(0))
            return ChipReply::failure(ERR_LENGTH);
        ++current.finishCount;
        return ChipReply::success();
    case TProtocol::PROG_RESET:
        if (!needs(2))
            return ChipReply::failure(ERR_LENGTH);
        current.resetReceived = true;
        // Read as signed so the sign is kept as sent: the bytes 0x18 0xFC give -1000.
        current.resetPulse = qint16(le16(p, 0));
        return ChipReply::success();
    case TProtocol::PROG_GENERATOR:
        if (!needs(6))
            return ChipReply::failure(ERR_LENGTH);
        current.frequency = le32(p, 0);
        current.duty = le16(p, 4);
        return ChipReply::success();
    case TProtocol::PROG_PINS:
        current.pinsReceived = true;
        current.pins = p;
        return ChipReply::success();
    case TProtocol::PROG_VCC:
        if (!needs(1))
            return ChipReply::failure(ERR_LENGTH);
        current.vcc = quint8(p.at(0));
        return ChipReply::success();
    case TProtocol::PROG_VPP:
        if (!needs(1))
            return ChipReply::failure(ERR_LENGTH);
        current.vpp = quint8(p.at(0));
        return ChipReply::success();
    case TProtocol::PROG_VICC:
        // Payload layout: one byte for vcc, four little-endian bytes for icc, then a flag byte
        // where any non-zero value counts as on.
        if (!needs(6))
            return ChipReply::failure(ERR_LENGTH);
        current.vcc = quint8(p.at(0));
        current.icc = le32(p, 1);
        current.iccProtect = p.at(5) != 0;
        return ChipReply::success();
    case TProtocol::PROG_VIPP:
        // Payload layout: one byte for vpp, two little-endian bytes for ipp, then a flag byte
        // where any non-zero value counts as on.
        if (!needs(4))
            return ChipReply::failure(ERR_LENGTH);
        current.vpp = quint8(p.at(0));
        current.ipp = le16(p, 1);
        current.ippProtect = p.at(3) != 0;
        return ChipReply::success();
    default:
        break;
    }
    // Device-level codes reach the chip only after an accepted set-up. Any other code outside the
    // programmer's own set gets ERR_UNKNOWN_CODE.
    if (request.code >= TProtocol::DEVICE_CODE_FIRST && request.code <= TProtocol::DEVICE_CODE_LAST) {
        if (!chip || !chipReady)
            return ChipReply::failure(ERR_NO_DEVICE);
        return chip->request(request.code, p);
    }
    return ChipReply::failure(ERR_UNKNOWN_CODE);
}

// Writes until every byte is out, waiting for room on the non-blocking master. Returns false on a
// write error, after SEND_GIVE_UP_MS without room, or on a stop signal; handleFrame does not look
// at the result.
bool FakeProgrammer::send(const QByteArray &bytes)
{
    int done = 0;
    pollfd fds[2] = {{master, POLLOUT, 0}, {stopPipe[0], POLLIN, 0}};
    while (done < bytes.size()) {
        const ssize_t n = ::write(master, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += int(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        // The host has not taken enough yet: wait for room, or for stop.
        const int ready = ::poll(fds, 2, SEND_GIVE_UP_MS);
        // The stop byte is left in the pipe, so serve also returns on its next poll.
        if (ready <= 0 || fds[1].revents)
            return false;
    }
    return true;
}
