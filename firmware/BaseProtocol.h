#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QObject>

#include <atomic>

class QTcpSocket;

// Client side of the device's framed command protocol, used blocking on a worker thread:
// a 14-byte request, a 22-byte answer header and its payload.
class BaseProtocol final : public QObject
{
    Q_OBJECT

public:
    BaseProtocol();
    ~BaseProtocol() override;

    // Starts connecting; the first wait of sendCommand completes it. Does nothing once a socket exists.
    void connectServer(const QString &address, quint16 port);
    // One request and its whole answer: 1 on success, -1 on failure.
    int sendCommand(quint8 command);
    QByteArray lastResponse() const { return m_lastAnswer; }
    // Safe from any thread: the wait in progress ends within kAbortSliceMs and every later request fails.
    void abort() { m_aborted = true; }

    static constexpr int kRequestSize = 14;
    static constexpr int kHeaderSize = 22;
    // A whole answer, header and payload, must arrive within this: a device that trickles gets no more time
    // than a silent one.
    static constexpr int kWaitMs = 3000;
    static constexpr int kAbortSliceMs = 50;

private:
    // Waits for more bytes until the deadline, looking at the abort flag between short waits.
    bool waitForMore(const QDeadlineTimer &deadline);
    // Reads until at least `size` bytes are in buffer, before the deadline.
    bool readAtLeast(QByteArray &buffer, int size, const QDeadlineTimer &deadline);

    QTcpSocket *m_socket = nullptr;
    QByteArray m_lastAnswer;
    QByteArray m_request;
    std::atomic<bool> m_aborted{false};
};
