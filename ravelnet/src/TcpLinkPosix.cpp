#include "TcpLink.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

namespace ravelnet::tcp {

namespace {

// Waits for events on fd until the deadline; false on time-out, abort or error.
bool waitFor(Socket fd, short events, Clock::time_point deadline, const AbortFlag *abort)
{
    for (;;) {
        if (aborted(abort))
            return false;
        const int left = remainingMs(deadline);
        pollfd p{int(fd), events, 0};
        const int n = ::poll(&p, 1, abort ? std::min(left, kAbortSliceMs) : left);
        if (n > 0)
            return true;
        if (n < 0 && errno != EINTR)
            return false;
        if (n == 0 && Clock::now() >= deadline)
            return false;
    }
}

// The name of the interface that holds address; empty when none does.
std::string interfaceOf(const in_addr &address)
{
    std::string name;
    ifaddrs *list = nullptr;
    if (::getifaddrs(&list) != 0)
        return name;
    for (const ifaddrs *entry = list; entry && name.empty(); entry = entry->ifa_next) {
        if (entry->ifa_addr && entry->ifa_addr->sa_family == AF_INET && entry->ifa_name &&
            reinterpret_cast<const sockaddr_in *>(entry->ifa_addr)->sin_addr.s_addr == address.s_addr)
            name = entry->ifa_name;
    }
    ::freeifaddrs(list);
    return name;
}

// Holds s to the adapter with that local address: bound to the address, and to its interface, because Linux
// otherwise sends by the routing table whatever the source address (two adapters on one subnet share a route).
bool holdToAdapter(int s, const std::string &local)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    if (::inet_pton(AF_INET, local.c_str(), &address.sin_addr) != 1)
        return false;
    const std::string device = interfaceOf(address.sin_addr);
    if (device.empty())
        return false;
    if (::setsockopt(s, SOL_SOCKET, SO_BINDTODEVICE, device.c_str(), socklen_t(device.size())) != 0)
        return false;
    return ::bind(s, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
}

} // namespace

int connectWithTimeout(const char *host, int port, int timeoutMs, Socket *fd, const AbortFlag *abort,
                       const char *localAddress)
{
    *fd = kNoSocket;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    if (!host || port <= 0 || port > 65535 || ::inet_pton(AF_INET, host, &address.sin_addr) != 1)
        return -1;
    address.sin_port = htons(uint16_t(port));

    if (aborted(abort))
        return -3;
    int s = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (s < 0)
        return -4;
    const int one = 1;
    ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    const std::string local = localAddress ? std::string(localAddress) : sourceAddress();
    if (!local.empty() && !holdToAdapter(s, local)) {
        ::close(s);
        return -5;
    }

    int result = 0;
    if (::connect(s, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        if (errno == ECONNREFUSED) {
            result = -2;
        } else if (errno != EINPROGRESS) {
            result = -4;
        } else if (!waitFor(s, POLLOUT, deadlineAfter(timeoutMs), abort)) {
            result = -3;
        } else {
            int error = 0;
            socklen_t size = sizeof error;
            if (::getsockopt(s, SOL_SOCKET, SO_ERROR, &error, &size) != 0)
                result = -4;
            else if (error == ECONNREFUSED)
                result = -2;
            else if (error == ETIMEDOUT || error == EHOSTUNREACH || error == ENETUNREACH)
                result = error == ETIMEDOUT ? -3 : -4;
            else if (error != 0)
                result = -4;
        }
    }
    if (result != 0) {
        ::close(s);
        return result;
    }
    *fd = s;
    return 0;
}

Io sendAll(Socket fd, const void *first, size_t firstLength, const void *second, size_t secondLength, int timeoutMs,
           const AbortFlag *abort)
{
    iovec parts[2] = {{const_cast<void *>(first), firstLength}, {const_cast<void *>(second), secondLength}};
    int index = 0;
    while (index < 2 && parts[index].iov_len == 0)
        ++index;
    while (index < 2) {
        msghdr message{};
        message.msg_iov = parts + index;
        message.msg_iovlen = size_t(2 - index);
        const ssize_t sent = ::sendmsg(int(fd), &message, MSG_NOSIGNAL);
        if (sent < 0) {
            if (errno == EINTR)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK)
                return errno == EPIPE || errno == ECONNRESET ? Io::Closed : Io::Error;
            if (!waitFor(fd, POLLOUT, deadlineAfter(timeoutMs), abort))
                return Io::Timeout;
            continue;
        }
        size_t left = size_t(sent);
        while (index < 2 && left >= parts[index].iov_len) {
            left -= parts[index].iov_len;
            ++index;
        }
        if (index < 2) {
            parts[index].iov_base = static_cast<char *>(parts[index].iov_base) + left;
            parts[index].iov_len -= left;
        }
    }
    return Io::Ok;
}

Io recvSome(Socket fd, void *buffer, size_t capacity, size_t *received, Clock::time_point deadline,
            const AbortFlag *abort)
{
    *received = 0;
    for (;;) {
        const ssize_t n = ::recv(int(fd), buffer, capacity, 0);
        if (n > 0) {
            *received = size_t(n);
            return Io::Ok;
        }
        if (n == 0)
            return Io::Closed;
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return errno == ECONNRESET ? Io::Closed : Io::Error;
        if (!waitFor(fd, POLLIN, deadline, abort))
            return Io::Timeout;
    }
}

bool neighbourAnswered(const char *host)
{
    // /proc/net/arp: "IP address  HW type  Flags  HW address  Mask  Device"; flag 0x2 marks a complete entry.
    FILE *table = std::fopen("/proc/net/arp", "r");
    if (!table)
        return false;
    char line[256];
    bool found = false;
    while (!found && std::fgets(line, sizeof line, table)) {
        char address[64] = {};
        unsigned type = 0, flags = 0;
        if (std::sscanf(line, "%63s 0x%x 0x%x", address, &type, &flags) == 3 && std::strcmp(address, host) == 0)
            found = (flags & 0x2) != 0;
    }
    std::fclose(table);
    return found;
}

void closeSocket(Socket &fd, bool reset)
{
    if (fd == kNoSocket)
        return;
    if (reset) {
        const linger abortive{1, 0};
        ::setsockopt(int(fd), SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
    }
    ::close(int(fd));
    fd = kNoSocket;
}

} // namespace ravelnet::tcp
