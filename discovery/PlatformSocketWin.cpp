/*
 * Gives the platform socket layer its Windows form over Winsock 2, the IP Helper and the Network
 * List Manager. Winsock start-up is reference counted under a mutex, so any number of searchers
 * can start and stop it while only the first start and the last stop reach WSAStartup and
 * WSACleanup. Adapter lookups read the IP Helper's adapter list, which names adapters by their
 * GUID string. Sockets are made non-blocking when opened, and receiveDatagram passes over the
 * reset errors Windows attaches to later reads. systemNetworkCategory matches an address's adapter
 * GUID against the Network List Manager's connections to read the network's category.
 */
#include "PlatformSocket.h"

// winsock2.h before windows.h (which iphlpapi.h pulls in), or the old winsock.h gets in first.
// clang-format off
#include <winsock2.h>
#include <ws2tcpip.h>
#include <iphlpapi.h>
#include <objbase.h>
#include <initguid.h>
#include <netlistmgr.h>
// clang-format on

#include <mutex>
#include <QByteArray>
#include <vector>

#include "DeviceRecord.h"

namespace platform {

namespace {
// Guards started; both start and stop take it, so concurrent calls see one consistent count.
std::mutex startLock;
// How many startSockets calls succeeded and are not yet matched by stopSockets; 0 means Winsock is
// not started.
int started = 0;

SOCKET native(SocketHandle socket)
{
    return SOCKET(socket);
}
} // namespace

bool startSockets()
{
    std::lock_guard<std::mutex> lock(startLock);
    // Later starts only count, since WSAStartup has already run.
    if (started > 0) {
        ++started;
        return true;
    }
    WSADATA data{};
    // A failed start is not counted, so it needs no matching stop.
    if (::WSAStartup(MAKEWORD(2, 2), &data) != 0)
        return false;
    ++started;
    return true;
}

void stopSockets()
{
    std::lock_guard<std::mutex> lock(startLock);
    // WSACleanup runs only on the stop that brings the count back to 0; a stop with nothing
    // started does nothing.
    if (started > 0 && --started == 0)
        ::WSACleanup();
}

bool parseIPv4(const QString &text, quint32 *networkOrder)
{
    // inet_addr also takes forms such as "10.1" and "0x0a.1"; only the four dotted decimals are an address here.
    if (!isDottedAddress(text))
        return false;
    *networkOrder = ::inet_addr(text.toLatin1().constData());
    return true;
}

namespace {
// Every adapter's IPv4 addresses as the IP Helper lists them: adapter name, dotted address.
template <typename Visit>
void forEachIPv4(Visit visit)
{
    // GetAdaptersInfo writes the size it needs into size when the buffer is short, so the next try
    // resizes to it; after four short tries, or any other error, visit is never called.
    ULONG size = 16 * 1024;
    std::vector<unsigned char> buffer;
    ULONG result = ERROR_BUFFER_OVERFLOW;
    // The list may grow between the two calls; a few tries settle it.
    for (int attempt = 0; attempt < 4 && result == ERROR_BUFFER_OVERFLOW; ++attempt) {
        buffer.resize(size);
        result = ::GetAdaptersInfo(reinterpret_cast<IP_ADAPTER_INFO *>(buffer.data()), &size);
    }
    if (result != NO_ERROR)
        return;
    for (auto *adapter = reinterpret_cast<IP_ADAPTER_INFO *>(buffer.data()); adapter; adapter = adapter->Next) {
        for (IP_ADDR_STRING *entry = &adapter->IpAddressList; entry; entry = entry->Next) {
            const QString address =
                QString::fromLatin1(entry->IpAddress.String, int(qstrnlen(entry->IpAddress.String, 16)));
            // Empty entries and every 127.x address are skipped as loopback.
            if (address.isEmpty() || address.startsWith(QLatin1String("127.")))
                continue;
            // visit gets the adapter's AdapterName, the GUID string the IP Helper uses, and the
            // dotted text; false from visit ends the whole walk, not just this adapter.
            if (!visit(QString::fromLatin1(adapter->AdapterName), address))
                return;
        }
    }
}
} // namespace

QStringList adapterAddresses()
{
    QStringList addresses;
    forEachIPv4([&addresses](const QString &, const QString &address) {
        addresses.append(address);
        return true;
    });
    return addresses;
}

QString adapterOwning(quint32 networkOrder)
{
    QString owner;
    forEachIPv4([&owner, networkOrder](const QString &name, const QString &address) {
        quint32 parsed = 0;
        // Each listed text is parsed back so the comparison is on numbers; the first match gives
        // the adapter's GUID-form name.
        if (!parseIPv4(address, &parsed) || parsed != networkOrder)
            return true;
        owner = name;
        return false;
    });
    return owner;
}

SocketHandle openUdpSocket()
{
    // WSA_FLAG_NO_HANDLE_INHERIT keeps the socket out of child processes.
    const SOCKET s =
        ::WSASocketW(AF_INET, SOCK_DGRAM, IPPROTO_UDP, nullptr, 0, WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
    if (s == INVALID_SOCKET)
        return kInvalidSocket;
    // Reads never wait: the listening window looks for datagrams itself.
    u_long nonBlocking = 1;
    ::ioctlsocket(s, FIONBIO, &nonBlocking);
    return SocketHandle(s);
}

void closeSocket(SocketHandle socket)
{
    if (socket != kInvalidSocket)
        ::closesocket(native(socket));
}

bool setReuseAddress(SocketHandle socket)
{
    const BOOL one = TRUE;
    return ::setsockopt(native(socket), SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char *>(&one), sizeof one) ==
           0;
}

bool bindToAdapter(SocketHandle, const QString &)
{
    // Nothing to do: the group membership taken on the adapter's address holds the socket to that adapter.
    return true;
}

bool bindTo(SocketHandle socket, quint32 networkOrderAddress, quint16 port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = networkOrderAddress;
    address.sin_port = ::htons(port);
    return ::bind(native(socket), reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
}

bool setMulticastLoop(SocketHandle socket, bool on)
{
    const DWORD value = on ? 1 : 0;
    return ::setsockopt(native(socket), IPPROTO_IP, IP_MULTICAST_LOOP, reinterpret_cast<const char *>(&value),
                        sizeof value) == 0;
}

bool setMulticastAll(SocketHandle, bool)
{
    // Windows delivers to a socket only the groups it joined itself.
    return true;
}

bool setMulticastInterface(SocketHandle socket, quint32 localNetworkOrder)
{
    in_addr local{};
    local.s_addr = localNetworkOrder;
    return ::setsockopt(native(socket), IPPROTO_IP, IP_MULTICAST_IF, reinterpret_cast<const char *>(&local),
                        sizeof local) == 0;
}

bool joinGroup(SocketHandle socket, quint32 groupNetworkOrder, quint32 localNetworkOrder)
{
    ip_mreq request{};
    request.imr_multiaddr.s_addr = groupNetworkOrder;
    request.imr_interface.s_addr = localNetworkOrder;
    return ::setsockopt(native(socket), IPPROTO_IP, IP_ADD_MEMBERSHIP, reinterpret_cast<const char *>(&request),
                        sizeof request) == 0;
}

// Windows has no forced form, so only the ordinary option is asked for, and a refusal is passed
// over.
void setReceiveBuffer(SocketHandle socket, int bytes)
{
    ::setsockopt(native(socket), SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char *>(&bytes), sizeof bytes);
}

int receiveBufferSize(SocketHandle socket)
{
    int bytes = 0;
    int size = sizeof bytes;
    return ::getsockopt(native(socket), SOL_SOCKET, SO_RCVBUF, reinterpret_cast<char *>(&bytes), &size) == 0 ? bytes
                                                                                                             : -1;
}

bool sendTo(SocketHandle socket, const QByteArray &data, quint32 networkOrderAddress, quint16 port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = networkOrderAddress;
    address.sin_port = ::htons(port);
    // Unlike the POSIX form there is no retry; a would-block or a partial send gives false.
    const int sent = ::sendto(native(socket), data.constData(), data.size(), 0,
                              reinterpret_cast<const sockaddr *>(&address), sizeof address);
    return sent == data.size();
}

bool receiveDatagram(SocketHandle socket, QByteArray *datagram)
{
    // 65536 bytes holds the largest datagram whole; the array is then cut to its length.
    constexpr int kLargest = 65536;
    datagram->resize(kLargest);
    // Windows reports an ICMP "port unreachable" for an earlier send as an error of the next read; such errors
    // belong to no datagram and are passed over.
    for (int attempt = 0; attempt < 16; ++attempt) {
        const int got = ::recv(native(socket), datagram->data(), kLargest, 0);
        if (got >= 0) {
            datagram->resize(got);
            return true;
        }
        const int error = ::WSAGetLastError();
        if (error != WSAECONNRESET && error != WSAENETRESET)
            break;
    }
    datagram->clear();
    return false;
}

quint16 localPort(SocketHandle socket)
{
    sockaddr_in address{};
    int size = sizeof address;
    if (::getsockname(native(socket), reinterpret_cast<sockaddr *>(&address), &size) != 0)
        return 0;
    return ::ntohs(address.sin_port);
}

QString lastSocketError()
{
    // Read first, before any other call here can overwrite the thread's last error.
    const int error = ::WSAGetLastError();
    wchar_t *text = nullptr;
    // FORMAT_MESSAGE_ALLOCATE_BUFFER makes the system allocate text, which LocalFree releases;
    // trimmed drops the line break the message ends with.
    const DWORD length =
        ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, DWORD(error), 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    QString words = length ? QString::fromWCharArray(text, int(length)).trimmed() : QString();
    if (text)
        ::LocalFree(text);
    // Example: code 5 with no system text gives "error 5"; with text, it gives "<text> (5)".
    return words.isEmpty() ? QStringLiteral("error %1").arg(error) : QStringLiteral("%1 (%2)").arg(words).arg(error);
}

} // namespace platform

namespace platform {

namespace {

// The GUID name ("{...}") of the adapter that holds the address, from the IP Helper; empty when none does.
QString adapterGuidOwning(quint32 networkOrder)
{
    // Same sizing loop as forEachIPv4, but with three tries; the name returned here is what
    // systemNetworkCategory compares against each connection's adapter ID.
    ULONG size = 16 * 1024;
    std::vector<unsigned char> buffer;
    ULONG result = ERROR_BUFFER_OVERFLOW;
    for (int attempt = 0; attempt < 3 && result == ERROR_BUFFER_OVERFLOW; ++attempt) {
        buffer.resize(size);
        result = ::GetAdaptersAddresses(AF_INET, GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST, nullptr,
                                        reinterpret_cast<IP_ADAPTER_ADDRESSES *>(buffer.data()), &size);
    }
    if (result != NO_ERROR)
        return QString();
    for (auto *adapter = reinterpret_cast<IP_ADAPTER_ADDRESSES *>(buffer.data()); adapter; adapter = adapter->Next) {
        for (auto *unicast = adapter->FirstUnicastAddress; unicast; unicast = unicast->Next) {
            const sockaddr *address = unicast->Address.lpSockaddr;
            if (address && address->sa_family == AF_INET &&
                reinterpret_cast<const sockaddr_in *>(address)->sin_addr.s_addr == networkOrder)
                return QString::fromLatin1(adapter->AdapterName);
        }
    }
    return QString();
}

NetworkCategory fromNlm(NLM_NETWORK_CATEGORY category)
{
    switch (category) {
    case NLM_NETWORK_CATEGORY_PUBLIC:
        return NetworkCategory::Public;
    case NLM_NETWORK_CATEGORY_PRIVATE:
        return NetworkCategory::Private;
    case NLM_NETWORK_CATEGORY_DOMAIN_AUTHENTICATED:
        return NetworkCategory::Domain;
    }
    // Any category outside the three maps to Unknown.
    return NetworkCategory::Unknown;
}

} // namespace

NetworkCategory systemNetworkCategory(quint32 localNetworkOrder)
{
    // The Network List Manager knows each connection's network and its category; the connection is matched to
    // the adapter by the adapter's GUID. Any step that fails gives Unknown: the caller then says nothing of it.
    const QString guid = adapterGuidOwning(localNetworkOrder);
    if (guid.isEmpty())
        return NetworkCategory::Unknown;
    // CoInitializeEx succeeds with S_FALSE when COM is already set up on this thread, and that
    // call must still be balanced; when the thread is in another apartment it fails, and the calls
    // below run in the thread's existing apartment without CoUninitialize.
    const HRESULT com = ::CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    NetworkCategory found = NetworkCategory::Unknown;
    INetworkListManager *manager = nullptr;
    if (SUCCEEDED(::CoCreateInstance(CLSID_NetworkListManager, nullptr, CLSCTX_ALL, IID_INetworkListManager,
                                     reinterpret_cast<void **>(&manager)))) {
        IEnumNetworkConnections *connections = nullptr;
        if (SUCCEEDED(manager->GetNetworkConnections(&connections)) && connections) {
            INetworkConnection *connection = nullptr;
            ULONG fetched = 0;
            // Takes connections one at a time and stops once a category other than Unknown is
            // found.
            while (found == NetworkCategory::Unknown && connections->Next(1, &connection, &fetched) == S_OK) {
                GUID adapter{};
                wchar_t text[64] = {};
                INetwork *network = nullptr;
                NLM_NETWORK_CATEGORY category{};
                // StringFromGUID2 writes the braced "{...}" form, the form the IP Helper's name
                // has; letter case may differ, hence the case-insensitive compare.
                if (SUCCEEDED(connection->GetAdapterId(&adapter)) && ::StringFromGUID2(adapter, text, 64) > 0 &&
                    QString::fromWCharArray(text).compare(guid, Qt::CaseInsensitive) == 0 &&
                    SUCCEEDED(connection->GetNetwork(&network)) && network) {
                    if (SUCCEEDED(network->GetCategory(&category)))
                        found = fromNlm(category);
                    network->Release();
                }
                // Every fetched connection is released whether or not it matched.
                connection->Release();
            }
            connections->Release();
        }
        manager->Release();
    }
    if (SUCCEEDED(com))
        ::CoUninitialize();
    return found;
}

} // namespace platform
