#pragma once
// The only road to the programmer: one serial port and one synchronous
// request-and-reply operation, transaction(). It frames a request, sends it,
// reads the reply frame byte by byte under a per-byte time-out, checks it and
// hands back its payload. Used only by the thread that created it.
//
// Failures: a link failure (nothing written in time, no reply byte in time,
// a reply longer than maxData, a wrong checksum) sets isFailed(); an error
// reply of the programmer leaves it clear, since the programmer is still
// reachable. Either way errorString() tells what happened.
//
// A request given up on before its answer began may still be answered,
// and the programmer answers in order: its answer is owed, and is taken off
// the line before the port's next request goes out, by this link or a later
// one of the program (a new run), so that no request is ever confirmed by
// the answer to an earlier one. An owed answer that does not come within a
// time-out counts as lost; but it may still come, in place of the answer to
// a later request of the port. The protocol numbers no request, so the link
// cannot tell; from then on an answer that a caller's check finds is not
// what its request asks for is reported as one that may be owed to an
// earlier request (misfitText), and so is one of a size no answer to its
// request has (sizeMisfitText): the programmer answered late or out of
// step, and the run can be started again.

#include <QByteArray>
#include <QIODevice>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QStringList>

struct TPortSettings;

class TSerialPort : public QObject
{
    Q_OBJECT
public:
    // Language-table messages of the link.
    static constexpr int MSG_LINK_FAILED = 389;
    static constexpr int MSG_NOT_OPEN = 392;
    static constexpr int MSG_NO_SUCH_PORT = 393;
    static constexpr int MSG_PROG_ERROR_FIRST = 406;   // error code 0; codes up to 11 follow
    static constexpr int MSG_PORT_IN_USE = 478;            // by a link that names nobody
    static constexpr int MSG_PORT_IN_USE_BY = 479;         // %1 who holds the port
    static constexpr int MSG_PORT_IN_USE_ELSEWHERE = 480;  // by another program
    static constexpr int MSG_OUT_OF_STEP = 615;        // an answer that may be an earlier request's
    static constexpr int MSG_ANSWER_SIZE = 616;        // %1 bytes came where %2 belong

    TSerialPort();
    ~TSerialPort() override;

    // Sends `payload` with `code`; on success replaces it with the reply's
    // payload. On failure `payload` stays as it was.
    bool transaction(quint8 code, QByteArray &payload);
    bool isFailed() const;
    QString errorString() const;

    // Text of an error reply with this payload (the code in its first two
    // bytes, little-endian).
    static QString programmerErrorText(const QByteArray &payload);

    // The failure text of a check that refuses an answer for what it says
    // (another interface code, signature or echo than the request asks
    // for, other bytes than those written): `reason`, the check's own word,
    // unless the answer may be one owed to an earlier request (the link, or
    // the port's link before it whose owed answers it took over, gave up
    // waiting for an owed answer; so for as long as the link lives); then
    // that the programmer answered late or out of step and that the run can
    // be started again.
    QString misfitText(const QString &reason) const;
    // The failure text of an answer of `received` bytes to a request whose
    // answer has `asked`: no answer to that request, so it may be one owed
    // to an earlier request, whatever the link knows.
    static QString sizeMisfitText(qint64 received, qint64 asked);

    // A port that another link of this program holds open is refused before
    // anything reaches it: errorString() then names the holder. A port that
    // another program holds says so too, instead of the platform's text.
    bool openPort(const QString &name, QIODevice::OpenMode mode);
    bool open(QIODevice::OpenMode mode);
    void close();
    // Who uses this link, as the other links that find the port taken name
    // it (for example the configuration of a run); empty: nobody in
    // particular.
    void setHolder(const QString &holder);
    QString holder() const;
    // The holder of the port among the open links of this program, for a
    // port name as openPort() takes it; a null string when none holds it.
    static QString holderOf(const QString &name);
    bool isOpen() const;
    void setPortName(const QString &name);
    QString portName() const;
    bool clear(bool input, bool output);
    bool setRequestToSend(bool set);
    bool isRequestToSend();
    bool setDataTerminalReady(bool set);
    bool isDataTerminalReady();

    // Line settings. Position setters take a position in the option lists
    // below; a position outside its list returns false and changes nothing,
    // and so does a name that is not in its list.
    bool setBaudRate(qint32 rate);
    qint32 baudRate() const;
    bool setDataBits(quint8 position);
    QSerialPort::DataBits dataBits() const;
    bool setParity(QSerialPort::Parity parity);
    bool setParity(quint8 position);
    bool setParityByName(const QString &name);
    QSerialPort::Parity parity() const;
    bool setStopBits(QSerialPort::StopBits stopBits);
    bool setStopBits(quint8 position);
    bool setStopBitsByName(const QString &name);
    QSerialPort::StopBits stopBits() const;
    bool setFlowControl(QSerialPort::FlowControl flow);
    bool setFlowControl(quint8 position);
    bool setFlowControlByName(const QString &name);
    QSerialPort::FlowControl flowControl() const;
    bool setTimeout(qint32 ms);
    qint32 timeout() const;
    void setMaxData(quint16 size);
    quint16 maxData() const;

    // The line settings of a programmer description, which gives data bits
    // and stop bits as counts (8, 1) and parity and flow control by name
    // (empty: none), plus its time-out. True when every setting was taken.
    bool applyPortSettings(const TPortSettings &settings);

    static QStringList baudRateList();
    static QStringList dataBitsList();
    static QStringList parityList();
    static QStringList stopBitsList();
    static QStringList flowControlList();

    // One entry per serial port of the platform, as portEntry() builds it.
    static QStringList availablePorts();
    // Tests put their own list in place of the platform's (null restores).
    static void setPortLister(QStringList (*lister)());
    static QString portEntry(const QString &name, const QString &manufacturer,
                             const QString &description);
    // The port name inside such an entry.
    static QString portNameOf(const QString &entry);

private:
    bool linkFailure();
    // A link failure after which the request's answer may still come.
    bool owe();
    // Takes the answers owed off the line (see the source).
    void settle();
    void setOwed(int count);
    bool writeRequest(const QByteArray &frame);
    bool readByte(char *byte);
    // started: set once the frame's start byte came.
    bool readReply(QByteArray *frame, bool *started = nullptr);
    bool claim(const QString &key);
    void release();

    QSerialPort *port;
    qint32 timeoutMs;
    quint16 maxDataSize;
    bool failed = false;
    QString errorText;
    QString holderText;
    QString claimedKey;    // the port this link holds open, in the program's table
    int owed = 0;          // answers to requests given up on that may still come
    bool outOfStep = false;   // an owed answer was given up on (see misfitText)
};
