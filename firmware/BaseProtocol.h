#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <atomic>

#include "DeviceLogin.h"
#include "TcpLink.h"

// Client side of the device's framed command protocol, used blocking on a worker thread:
// a 14-byte request, a 22-byte answer header and its payload.
class BaseProtocol final : public QObject
{
    Q_OBJECT

public:
    BaseProtocol();
    ~BaseProtocol() override;

    // Connects from the program's chosen adapter, waiting at most kConnectMs (or until stopped); true when
    // connected. Only the first call tries; later ones say how it went.
    bool connectServer(const QString &address, quint16 port);
    // One request and its whole answer: 1 on success (the device accepted it), -1 on failure.
    int sendCommand(quint8 command);
    // Logs in where the device needs it (one with its own password; see ProtocolControl::LoginDevice, whose
    // results this gives); a device on the universal password reads its backup without a login.
    int login(const QString &address);
    QByteArray lastResponse() const { return m_lastAnswer; }
    // The status byte of the last answer that arrived whole (-1 when none did).
    int lastStatus() const { return m_lastAnswer.size() >= kHeaderSize ? quint8(m_lastAnswer.at(14)) : -1; }
    // Safe from any thread: the wait in progress ends within a few milliseconds and every later request fails.
    void abort() { *m_flag = true; }
    // Looks at stop instead of a flag of its own (see ProtocolControl::SetStopFlag); stop must outlive this.
    void setStopFlag(std::atomic<bool> *stop) { m_flag = stop ? stop : &m_ownFlag; }

    static constexpr int kRequestSize = 14;
    static constexpr int kHeaderSize = 22;
    static constexpr int kMaxPayload = 32767;
    // The connection must be made within this, and a whole answer, header and payload, must arrive within it
    // too: a device that trickles gets no more time than a silent one.
    static constexpr int kConnectMs = 3000;
    static constexpr int kWaitMs = 3000;

private:
    // Sends command with payload and reads its whole answer, whatever its status, into m_lastAnswer.
    bool transact(quint8 command, const QByteArray &payload);
    // Appends what has arrived to buffer, waiting until the deadline for at least one byte.
    bool readMore(QByteArray &buffer, ravelnet::tcp::Clock::time_point deadline);
    // Reads until at least `size` bytes are in buffer, before the deadline.
    bool readAtLeast(QByteArray &buffer, int size, ravelnet::tcp::Clock::time_point deadline);

    bool m_connectTried = false;
    ravelnet::tcp::Socket m_socket = ravelnet::tcp::kNoSocket;
    QByteArray m_lastAnswer;
    QByteArray m_request;
    std::atomic<bool> m_ownFlag{false};
    std::atomic<bool> *m_flag = &m_ownFlag;
};
