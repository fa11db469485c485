#pragma once
// A tap on the line between the host and a programmer that serves a
// pseudo-terminal: the host opens portName() and every byte passes through,
// in the tap's own thread. The n-th request of the given codes calls the
// test's function as it goes on, before the programmer has it, and the
// programmer's answers wait from then on until release(): a test decides
// whether the answer comes at once, late, or after the host gave up.

#include <QByteArray>
#include <QString>
#include <QVector>
#include <QtGlobal>

#include <functional>
#include <mutex>
#include <thread>

class LinkTap
{
public:
    LinkTap() = default;
    ~LinkTap() { stop(); }
    LinkTap(const LinkTap &) = delete;
    LinkTap &operator=(const LinkTap &) = delete;

    bool start(const QString &programmerPort);
    void stop();
    QString portName() const { return m_name; }
    QString errorString() const { return m_error; }

    // n counts from 1.
    void holdAfter(const QVector<quint8> &codes, int n, std::function<void()> onRequest);
    bool held();                    // some bytes of the answer are held
    void release();                 // the held answer and all that follows

private:
    void serve();
    void takeRequests();
    void wake(char what);

    int m_master = -1, m_slave = -1, m_down = -1;
    int m_wake[2] = {-1, -1};
    QString m_name, m_error;
    std::thread m_thread;

    std::mutex m_mutex;
    QVector<quint8> m_codes;
    int m_left = 0;                 // matching requests until the one held up
    std::function<void()> m_onRequest;
    bool m_holding = false;
    QByteArray m_held;              // the programmer's bytes kept back
    QByteArray m_up;                // bytes of a request not yet whole
};
