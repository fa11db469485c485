/*
 * Relays bytes between the host, which opens the slave of a new pty pair, and an existing
 * programmer port, in one thread that polls the master, the programmer port and a wake pipe. Host
 * bytes gather in m_up, and takeRequests forwards them frame by frame so it can spot the chosen
 * request by its code; bytes outside frames pass on unchanged. When that request comes, the test's
 * function runs before the frame is forwarded, and the programmer's bytes collect in m_held until
 * release wakes the thread with 'r' to flush them; 'q' ends the thread. m_mutex guards the hold
 * settings and the held bytes, which the test's thread shares.
 */
#include "support/LinkTap.h"

#include "link/TProtocol.h"

#include <QtEndian>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>
#include <utility>

namespace {

void makeRaw(int fd)
{
    termios tio;
    if (::tcgetattr(fd, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::tcsetattr(fd, TCSANOW, &tio);
    }
}

// Waits up to 5 s at a time for room.
void writeAll(int fd, const QByteArray &bytes)
{
    // Stops on a write error, or when poll finds no room for 5 s; the rest of the bytes are then
    // dropped.
    for (int done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += int(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return;
        pollfd p{fd, POLLOUT, 0};
        if (::poll(&p, 1, 5000) <= 0)
            return;
    }
}

} // namespace

// On failure, errorString names the step that failed. Descriptors opened so far stay open until
// stop closes them.
bool LinkTap::start(const QString &programmerPort)
{
    char name[256] = {};
    if (::openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0 || ::pipe(m_wake) != 0) {
        m_error = QStringLiteral("openpty: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    m_down = ::open(programmerPort.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (m_down < 0) {
        m_error = QStringLiteral("%1: %2").arg(programmerPort, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    // All three ends are made raw, so no byte is echoed, translated or taken as a control
    // character on either side of the tap.
    for (int fd : {m_master, m_slave, m_down})
        makeRaw(fd);
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    m_name = QString::fromLocal8Bit(name);
    m_thread = std::thread(&LinkTap::serve, this);
    return true;
}

// 'q' ends serve at its next poll. The descriptors are closed only after join, so the thread never
// polls a closed one.
void LinkTap::stop()
{
    if (m_thread.joinable()) {
        wake('q');
        m_thread.join();
    }
    for (int *fd : {&m_wake[0], &m_wake[1], &m_master, &m_slave, &m_down})
        if (*fd >= 0)
            ::close(std::exchange(*fd, -1));
}

// Arms one hold: the n-th request from now whose code is in codes triggers it, and an n of 0 or
// less never triggers. A later call replaces the earlier settings and restarts the count.
void LinkTap::holdAfter(const QVector<quint8> &codes, int n, std::function<void()> onRequest)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_codes = codes;
    m_left = n;
    m_onRequest = std::move(onRequest);
}

bool LinkTap::held()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_held.isEmpty();
}

// The release goes through the thread instead of writing directly, so the held bytes leave in
// order before any newer ones it reads.
void LinkTap::release()
{
    wake('r');
}

void LinkTap::wake(char what)
{
    while (::write(m_wake[1], &what, 1) < 0 && errno == EINTR) {
    }
}

void LinkTap::serve()
{
    pollfd fds[3] = {{m_master, POLLIN, 0}, {m_down, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
    char buffer[4096];
    for (;;) {
        if (::poll(fds, 3, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // The wake pipe is handled first, so held bytes go out before any new answer read in this
        // round. Releasing also ends holding, so later answers pass straight through until
        // holdAfter arms a new hold.
        if (fds[2].revents) {
            char what = 0;
            if (::read(m_wake[0], &what, 1) != 1 || what == 'q')
                return;
            std::lock_guard<std::mutex> lock(m_mutex);
            m_holding = false;
            writeAll(m_master, std::exchange(m_held, QByteArray()));
        }
        if (fds[0].revents & POLLIN) {
            const ssize_t got = ::read(m_master, buffer, sizeof buffer);
            if (got > 0) {
                m_up.append(buffer, int(got));
                takeRequests();
            }
        }
        // While holding, the programmer's bytes are appended instead of written, which keeps their
        // order for the flush.
        if (fds[1].revents & POLLIN) {
            const ssize_t got = ::read(m_down, buffer, sizeof buffer);
            if (got <= 0)
                continue;
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_holding)
                m_held.append(buffer, int(got));
            else
                writeAll(m_master, QByteArray(buffer, int(got)));
        } else if (fds[1].revents & (POLLERR | POLLHUP | POLLNVAL)) {
            return;   // the programmer is gone
        }
    }
}

// Bytes before a start byte, or all of m_up when it has none, go to the programmer unchanged
// instead of being dropped. A frame is forwarded only once it is whole; its size is the length at
// offset 2 plus FRAME_OVERHEAD.
void LinkTap::takeRequests()
{
    for (;;) {
        const int start = m_up.indexOf(char(TProtocol::FRAME_START));
        if (start != 0) {
            writeAll(m_down, start < 0 ? m_up : m_up.left(start));
            m_up.remove(0, start < 0 ? m_up.size() : start);
        }
        if (m_up.size() < TProtocol::HEADER_SIZE)
            return;
        const int size = qFromLittleEndian<quint16>(m_up.constData() + 2) + TProtocol::FRAME_OVERHEAD;
        if (m_up.size() < size)
            return;
        std::function<void()> onRequest;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // The countdown moves only on matching codes. At zero the function is taken out so it
            // runs once, and holding starts before this frame reaches the programmer, so the whole
            // answer to it is kept.
            if (m_left > 0 && m_codes.contains(quint8(m_up.at(1))) && --m_left == 0) {
                onRequest.swap(m_onRequest);
                m_holding = true;
            }
        }
        // Runs outside the lock, in the tap's thread, before the request is forwarded.
        if (onRequest)
            onRequest();
        writeAll(m_down, m_up.left(size));
        m_up.remove(0, size);
    }
}
