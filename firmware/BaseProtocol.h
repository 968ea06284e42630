#pragma once

#include <QByteArray>
#include <QObject>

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

    static constexpr int kRequestSize = 14;
    static constexpr int kHeaderSize = 22;
    static constexpr int kWaitMs = 3000;

private:
    // Reads until at least `size` bytes are in buffer, waiting up to kWaitMs for each arrival.
    bool readAtLeast(QByteArray &buffer, int size);

    QTcpSocket *m_socket = nullptr;
    QByteArray m_lastAnswer;
    QByteArray m_request;
};
