#pragma once

#include <QObject>
#include <QString>

#include <functional>

#include "PlatformSocket.h"

// The datagram socket a searcher multicasts its request through and reads the answers from, tied to the
// adapter that owns the chosen local address.
class UdpCast final : public QObject
{
    Q_OBJECT

public:
    UdpCast();
    ~UdpCast() override;

    void setGroup(const QString &address, int port);
    // 1: the local port is the group's port; anything else: the system chooses it.
    void setBindMode(int mode);
    // Opens the socket anew on localAddress. 0 open, -1 failed (no socket then).
    int rebind(const QString &localAddress);
    // One datagram to the group; nothing without an open socket.
    void send(const QByteArray &data);
    // Why the last rebind left no socket, in words (empty when it is open).
    QString problem() const { return m_problem; }
    // How many datagrams the last listening window took in, whatever they held.
    int datagramsReceived() const { return m_received; }
    // The open socket (kInvalidSocket when none) and the port it is bound to.
    platform::SocketHandle handle() const { return m_socket; }
    quint16 localPort() const;

    // Work a datagram's handler started that may still be running when the handler returns (queries on other
    // threads): its end counts as activity, and the window stays open while any of it is unfinished.
    struct PendingWork
    {
        std::function<int()> finished; // how many pieces have ended so far
        std::function<bool()> idle;    // nothing unfinished
    };

    // A search's listening window: hands every datagram that arrives to handle, and ends once quietMs have
    // passed since the last datagram was handled (or pending work ended), checked every 100 ms, or when stop
    // says so. It never lasts longer than kMaxWindowMs in all, so a group that never falls quiet cannot hold a
    // search for ever. Without a socket it just waits.
    void listen(int quietMs, const std::function<bool()> &stop, const std::function<void(const QByteArray &)> &handle,
                const PendingWork &pending = PendingWork());

    // Receive buffer asked for, so a burst of answers from hundreds of devices waits for the searcher.
    static constexpr int kReceiveBuffer = 4 * 1024 * 1024;
    // Longest listening window. 1000 devices answering within 2 s of each other and each queried in ~10 ms end
    // far sooner; only something that keeps talking on the group without end reaches it.
    static constexpr int kMaxWindowMs = 30000;

private:
    void close();
    int open();
    // Notes why the socket could not be opened, closes it and gives -1.
    int fail(const QString &problem);

    QString m_group = QStringLiteral("239.255.255.240");
    quint16 m_port = 8010;
    int m_bindMode = 0;
    QString m_localAddress;
    platform::SocketHandle m_socket = platform::kInvalidSocket;
    QString m_problem;
    int m_received = 0;
};
