#pragma once
// A tap on the line between the host and a programmer that serves a
// pseudo-terminal (the fake programmer, or the emulator as a process of its
// own). start() opens a pty pair of its own; the host opens portName() and
// every byte goes through to the programmer's port and back, in a thread of
// the tap's own.
//
// One request can be singled out: the n-th whose code is among the given
// ones. As it goes on to the programmer the tap calls the test's function
// (in the tap's thread, before the programmer has the request), and every
// byte the programmer answers from then on waits until release(), so a
// test decides when the answer comes: at once, late, or after the host has
// given up.

#include <QByteArray>
#include <QString>
#include <QVector>
#include <QtGlobal>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class LinkTap
{
public:
    LinkTap() = default;
    ~LinkTap();
    LinkTap(const LinkTap &) = delete;
    LinkTap &operator=(const LinkTap &) = delete;

    // Opens the pair and the programmer's port (a pty slave path).
    bool start(const QString &programmerPort);
    void stop();
    QString portName() const { return m_name; }
    QString errorString() const { return m_error; }

    // The n-th request (from 1) of one of the codes: onRequest runs as it
    // goes on, and the answers wait from then on.
    void holdAfter(const QVector<quint8> &codes, int n, std::function<void()> onRequest);
    // Waits until some bytes of the answer are held.
    bool waitHeld(int timeoutMs);
    // Lets the held answer (and all that follows) through.
    void release();

private:
    void serve();
    void takeRequests();
    void wake(char what);

    int m_master = -1, m_slave = -1, m_down = -1;
    int m_wake[2] = {-1, -1};
    QString m_name, m_error;
    std::thread m_thread;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    QVector<quint8> m_codes;
    int m_left = 0;                 // matching requests until the one held up
    std::function<void()> m_onRequest;
    bool m_holding = false;
    QByteArray m_held;              // the programmer's bytes kept back
    QByteArray m_up;                // bytes of a request not yet whole
};
