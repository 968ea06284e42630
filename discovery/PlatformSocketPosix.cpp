/*
 * Gives the platform socket layer its POSIX form: thin wrappers over BSD socket calls, setsockopt
 * and getifaddrs, each casting the shared SocketHandle back to an int descriptor. Adapter queries
 * walk the getifaddrs list through one visitor helper that skips loopback and non-IPv4 entries.
 * Sockets are opened non-blocking, so receiveDatagram returns at once when nothing is queued.
 * lastSocketError reads errno, so it must follow the failing call before any other call can change
 * it.
 */
#include "PlatformSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <QByteArray>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

bool startSockets()
{
    return true; // POSIX sockets need no start-up
}

void stopSockets() {}

bool parseIPv4(const QString &text, quint32 *networkOrder)
{
    in_addr address{};
    // inet_pton accepts only the four dotted decimals, so "10.1" is refused; its s_addr is already
    // in network order and is stored as is.
    if (::inet_pton(AF_INET, text.toLatin1().constData(), &address) != 1)
        return false;
    *networkOrder = address.s_addr;
    return true;
}

namespace {
// Calls visit(name, network-order address) for each IPv4, non-loopback entry in the system's list,
// in list order; visit returning false stops the walk. The list is freed in either case, and when
// getifaddrs fails visit is never called.
template <typename Visit>
void forEachIPv4(Visit visit)
{
    ifaddrs *list = nullptr;
    if (::getifaddrs(&list) != 0)
        return;
    for (ifaddrs *entry = list; entry; entry = entry->ifa_next) {
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET || (entry->ifa_flags & IFF_LOOPBACK))
            continue;
        const auto *address = reinterpret_cast<const sockaddr_in *>(entry->ifa_addr);
        if (!visit(QString::fromLocal8Bit(entry->ifa_name), address->sin_addr.s_addr))
            break;
    }
    ::freeifaddrs(list);
}

QString dotted(quint32 networkOrder)
{
    char text[INET_ADDRSTRLEN] = {};
    in_addr address{networkOrder};
    ::inet_ntop(AF_INET, &address, text, sizeof text);
    return QString::fromLatin1(text);
}
} // namespace

QStringList adapterAddresses()
{
    QStringList addresses;
    // An adapter with several addresses contributes each of them.
    forEachIPv4([&addresses](const QString &, quint32 address) {
        addresses.append(dotted(address));
        return true;
    });
    return addresses;
}

QString adapterOwning(quint32 networkOrder)
{
    QString owner;
    // The first entry whose address matches wins; its name may be a label rather than the device.
    forEachIPv4([&owner, networkOrder](const QString &name, quint32 address) {
        if (address != networkOrder)
            return true;
        owner = name;
        return false;
    });
    // An address may carry a label ("eth0:7"), under which the system lists it; sockets are held to the device
    // itself, whose name the label's index leads back to.
    const unsigned index = owner.isEmpty() ? 0 : ::if_nametoindex(owner.toLocal8Bit().constData());
    char device[IF_NAMESIZE] = {};
    // When the index lookup fails, the name found in the list is kept as it is.
    if (index != 0 && ::if_indextoname(index, device))
        owner = QString::fromLocal8Bit(device);
    return owner;
}

SocketHandle openUdpSocket()
{
    // Close-on-exec keeps the socket out of child processes; non-blocking makes every read and
    // write return at once.
    const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, IPPROTO_UDP);
    return s >= 0 ? s : kInvalidSocket;
}

void closeSocket(SocketHandle socket)
{
    if (socket != kInvalidSocket)
        ::close(int(socket));
}

bool setReuseAddress(SocketHandle socket)
{
    const int one = 1;
    return ::setsockopt(int(socket), SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) == 0;
}

bool bindToAdapter(SocketHandle socket, const QString &adapter)
{
    const QByteArray name = adapter.toLocal8Bit();
    return ::setsockopt(int(socket), SOL_SOCKET, SO_BINDTODEVICE, name.constData(), socklen_t(name.size())) == 0;
}

bool bindTo(SocketHandle socket, quint32 networkOrderAddress, quint16 port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = networkOrderAddress;
    address.sin_port = htons(port);
    return ::bind(int(socket), reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
}

bool setMulticastLoop(SocketHandle socket, bool on)
{
    // IP_MULTICAST_LOOP takes a single byte here, unlike IP_MULTICAST_ALL below, which takes an
    // int.
    const unsigned char value = on ? 1 : 0;
    return ::setsockopt(int(socket), IPPROTO_IP, IP_MULTICAST_LOOP, &value, sizeof value) == 0;
}

bool setMulticastAll(SocketHandle socket, bool on)
{
    const int value = on ? 1 : 0;
    return ::setsockopt(int(socket), IPPROTO_IP, IP_MULTICAST_ALL, &value, sizeof value) == 0;
}

bool setMulticastInterface(SocketHandle socket, quint32 localNetworkOrder)
{
    in_addr local{localNetworkOrder};
    return ::setsockopt(int(socket), IPPROTO_IP, IP_MULTICAST_IF, &local, sizeof local) == 0;
}

bool joinGroup(SocketHandle socket, quint32 groupNetworkOrder, quint32 localNetworkOrder)
{
    ip_mreq request{};
    request.imr_multiaddr.s_addr = groupNetworkOrder;
    request.imr_interface.s_addr = localNetworkOrder;
    return ::setsockopt(int(socket), IPPROTO_IP, IP_ADD_MEMBERSHIP, &request, sizeof request) == 0;
}

void setReceiveBuffer(SocketHandle socket, int bytes)
{
    // The forced form passes the system's ceiling when the process is allowed to; otherwise the ordinary one.
    if (::setsockopt(int(socket), SOL_SOCKET, SO_RCVBUFFORCE, &bytes, sizeof bytes) != 0)
        ::setsockopt(int(socket), SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
}

int receiveBufferSize(SocketHandle socket)
{
    int bytes = 0;
    socklen_t size = sizeof bytes;
    // Linux reports double the size asked for, counting its own bookkeeping, so this can exceed
    // what setReceiveBuffer was given; -1 when the query fails.
    return ::getsockopt(int(socket), SOL_SOCKET, SO_RCVBUF, &bytes, &size) == 0 ? bytes : -1;
}

bool sendTo(SocketHandle socket, const QByteArray &data, quint32 networkOrderAddress, quint16 port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = networkOrderAddress;
    address.sin_port = htons(port);
    // Retries only when a signal interrupts the call; a full send buffer on this non-blocking
    // socket, or a partial send, gives false.
    ssize_t sent;
    do {
        sent = ::sendto(int(socket), data.constData(), size_t(data.size()), 0,
                        reinterpret_cast<const sockaddr *>(&address), sizeof address);
    } while (sent < 0 && errno == EINTR);
    return sent == data.size();
}

bool receiveDatagram(SocketHandle socket, QByteArray *datagram)
{
    // One byte more than the largest datagram, so a whole datagram always fits; the array is then
    // cut to what arrived, and an empty datagram gives true with an empty array.
    constexpr int kLargest = 65536;
    datagram->resize(kLargest);
    for (;;) {
        const ssize_t got = ::recv(int(socket), datagram->data(), kLargest, MSG_DONTWAIT);
        if (got >= 0) {
            datagram->resize(int(got));
            return true;
        }
        // EAGAIN, meaning nothing is queued, lands here as well as real errors; the array is
        // emptied either way.
        if (errno != EINTR) {
            datagram->clear();
            return false;
        }
    }
}

quint16 localPort(SocketHandle socket)
{
    sockaddr_in address{};
    socklen_t size = sizeof address;
    if (::getsockname(int(socket), reinterpret_cast<sockaddr *>(&address), &size) != 0)
        return 0;
    // sin_port is in network order; an unbound socket reads as port 0.
    return ntohs(address.sin_port);
}

QString lastSocketError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace platform

namespace platform {

NetworkCategory systemNetworkCategory(quint32)
{
    // Linux has no network categories; its firewalls are the administrator's, not told apart here.
    return NetworkCategory::Unknown;
}

} // namespace platform
