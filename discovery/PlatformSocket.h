#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The few socket and adapter calls the searchers need from the operating system, in one place. Two
// implementations, chosen when building: POSIX sockets and getifaddrs (PlatformSocketPosix.cpp), Winsock 2 and
// the IP Helper (PlatformSocketWin.cpp).
namespace platform {

// Wide enough for a Winsock SOCKET; a POSIX descriptor fits too.
using SocketHandle = qintptr;
constexpr SocketHandle kInvalidSocket = -1;

// The socket library's start and end; reference counted, as the platform's own calls are.
bool startSockets();
void stopSockets();

// Dotted IPv4 text to an address in network byte order; false for anything else.
bool parseIPv4(const QString &text, quint32 *networkOrder);

// The IPv4 addresses of the machine's adapters, adapter by adapter, without loopback.
QStringList adapterAddresses();
// The name of the adapter that owns the address, or empty when no adapter does.
QString adapterOwning(quint32 networkOrder);

SocketHandle openUdpSocket();
void closeSocket(SocketHandle socket);
bool setReuseAddress(SocketHandle socket);
// Restricts the socket to one adapter: it then receives only what arrives there. (Windows has no such call: there
// the membership joinGroup takes on the adapter's address is what holds the socket to it.)
bool bindToAdapter(SocketHandle socket, const QString &adapter);
bool bindTo(SocketHandle socket, quint32 networkOrderAddress, quint16 port);
bool setMulticastLoop(SocketHandle socket, bool on);
// Off: only groups this socket joined itself are delivered to it, not groups other sockets joined.
bool setMulticastAll(SocketHandle socket, bool on);
bool setMulticastInterface(SocketHandle socket, quint32 localNetworkOrder);
bool joinGroup(SocketHandle socket, quint32 groupNetworkOrder, quint32 localNetworkOrder);
// Asks for a receive buffer of at least bytes, beyond the ordinary limit where the process may.
void setReceiveBuffer(SocketHandle socket, int bytes);
int receiveBufferSize(SocketHandle socket);
bool sendTo(SocketHandle socket, const QByteArray &data, quint32 networkOrderAddress, quint16 port);
// Takes one datagram that has arrived, without waiting; false when none is there. A datagram can be at most
// 65535 bytes, and is taken whole.
bool receiveDatagram(SocketHandle socket, QByteArray *datagram);
// The local port the socket is bound to; 0 when it is not bound.
quint16 localPort(SocketHandle socket);
// The system's words for why the last socket call of this thread failed.
QString lastSocketError();

// How the system treats the network an adapter is on, where it says (Windows' network category, which decides
// which firewall profile applies); Unknown elsewhere.
enum class NetworkCategory
{
    Unknown,
    Public,
    Private,
    Domain,
};
NetworkCategory networkCategory(quint32 localNetworkOrder);
// A stand-in for the system call behind networkCategory (for tests); an empty function restores it.
void setNetworkCategoryProbe(std::function<NetworkCategory(quint32)> probe);

} // namespace platform
