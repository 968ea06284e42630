#include "UdpCast.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QThread>

UdpCast::UdpCast()
{
    platform::startSockets();
}

UdpCast::~UdpCast()
{
    close();
    platform::stopSockets();
}

void UdpCast::setGroup(const QString &address, int port)
{
    m_group = address;
    m_port = quint16(port);
}

void UdpCast::setBindMode(int mode)
{
    m_bindMode = mode;
}

int UdpCast::rebind(const QString &localAddress)
{
    m_localAddress = localAddress;
    close();
    return open();
}

quint16 UdpCast::localPort() const
{
    return m_socket == platform::kInvalidSocket ? 0 : platform::localPort(m_socket);
}

void UdpCast::close()
{
    platform::closeSocket(m_socket);
    m_socket = platform::kInvalidSocket;
}

int UdpCast::fail(const QString &problem)
{
    m_problem = problem;
    qDebug().noquote() << "UdpCast:" << problem;
    close();
    return -1;
}

int UdpCast::open()
{
    m_problem.clear();
    quint32 local = 0;
    quint32 group = 0;
    if (!platform::parseIPv4(m_localAddress, &local) || !platform::parseIPv4(m_group, &group))
        return fail(QStringLiteral("'%1' is not an IPv4 address").arg(m_localAddress.left(64)));
    // Searching from an address means searching on the adapter that owns it; an address no adapter owns
    // has nothing to search on.
    const QString adapter = platform::adapterOwning(local);
    if (adapter.isEmpty())
        return fail(QStringLiteral("no adapter has the address %1").arg(m_localAddress));

    m_socket = platform::openUdpSocket();
    if (m_socket == platform::kInvalidSocket)
        return fail(QStringLiteral("cannot open a socket: %1").arg(platform::lastSocketError()));
    platform::setReuseAddress(m_socket);

    bool bound;
    if (m_bindMode == 1) {
        // A socket bound to a unicast address receives no group datagrams, so the port is bound on the wildcard
        // address and the socket is held to the chosen adapter instead.
        if (!platform::bindToAdapter(m_socket, adapter))
            qDebug() << "UdpCast: cannot hold the socket to" << adapter << "- answers of other adapters may arrive";
        bound = platform::bindTo(m_socket, 0, m_port);
    } else {
        bound = platform::bindTo(m_socket, local, 0);
    }
    if (!bound) {
        const QString error = platform::lastSocketError();
        return fail(
            m_bindMode == 1
                ? QStringLiteral("cannot bind UDP port %1 (another program may hold it): %2").arg(m_port).arg(error)
                : QStringLiteral("cannot bind a UDP port on %1: %2").arg(m_localAddress, error));
    }
    platform::setMulticastLoop(m_socket, false);
    platform::setMulticastAll(m_socket, false);
    platform::setMulticastInterface(m_socket, local);
    platform::setReceiveBuffer(m_socket, kReceiveBuffer);
    if (!platform::joinGroup(m_socket, group, local))
        return fail(QStringLiteral("cannot join the group %1 on %2: %3")
                        .arg(m_group, m_localAddress, platform::lastSocketError()));
    return 0;
}

void UdpCast::send(const QByteArray &data)
{
    quint32 group = 0;
    if (m_socket == platform::kInvalidSocket || !platform::parseIPv4(m_group, &group))
        return;
    platform::sendTo(m_socket, data, group, m_port);
}

void UdpCast::listen(int quietMs, const std::function<bool()> &stop,
                     const std::function<void(const QByteArray &)> &handle, const PendingWork &pending)
{
    m_received = 0;
    QElapsedTimer window;
    window.start();
    QElapsedTimer quiet;
    quiet.start();
    int finishedSeen = pending.finished ? pending.finished() : 0;
    // Work that ended since the last look counts as activity, looked at before the window may close.
    const auto settledNow = [&]() {
        if (pending.finished) {
            const int finished = pending.finished();
            if (finished != finishedSeen) {
                finishedSeen = finished;
                quiet.restart();
            }
        }
        return !pending.idle || pending.idle();
    };
    for (;;) {
        if (stop())
            break;
        const bool settled = settledNow();
        if (settled && quiet.elapsed() >= quietMs)
            break;
        if (window.elapsed() >= kMaxWindowMs) {
            qDebug() << "UdpCast: listening window closed after" << window.elapsed() << "ms of steady traffic";
            break;
        }
        QByteArray datagram;
        while (m_socket != platform::kInvalidSocket && !stop() && window.elapsed() < kMaxWindowMs &&
               platform::receiveDatagram(m_socket, &datagram)) {
            ++m_received;
            if (!datagram.isEmpty())
                handle(datagram);
            // Any datagram keeps the window open, whatever it held, counted from when its handling ended: a
            // slow answer must not eat the time a later device has to answer in.
            quiet.restart();
        }
        QThread::msleep(100);
    }
}
