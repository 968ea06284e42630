/*
 * Opens IPv4 TCP connections on Winsock under time bounds and moves data on them.
 * connectWithTimeout starts Winsock once, makes a non-blocking socket, may bind it to a local
 * adapter address, and turns the outcome into a code. sendAll and recvSome then use that socket;
 * whenever Winsock would block, they wait in waitFor, which polls with select in slices so an
 * abort flag is noticed. neighbourAnswered asks ARP about an address, and closeSocket ends a
 * connection, abortively on request.
 */
#include "TcpLink.h"

// winsock2.h before anything that pulls in windows.h.
#include <winsock2.h>
#include <ws2tcpip.h>
// After the Winsock headers, whose types it uses.
#include <iphlpapi.h>

#include <algorithm>
#include <mutex>
#include <string>

namespace ravelnet::tcp {

namespace {

// Winsock is started once for the process, the first time a connection is made, and left to the process's end.
bool startWinsock()
{
    // A failed start is remembered: started stays false and later calls never retry.
    static std::once_flag once;
    static bool started = false;
    std::call_once(once, []() {
        WSADATA data{};
        started = ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
    });
    return started;
}

enum class Wait
{
    Ready,
    Failed, // the socket reported an error (a refused connect lands here)
    Timeout,
};

// Waits until the socket can be written (or read) before the deadline, in slices that look at the abort flag.
Wait waitFor(Socket fd, bool forWriting, Clock::time_point deadline, const AbortFlag *abort)
{
    const SOCKET s = SOCKET(fd);
    for (;;) {
        // An abort is reported as Timeout, so callers treat it like an expired bound.
        if (aborted(abort))
            return Wait::Timeout;
        const int left = remainingMs(deadline);
        // With an abort flag, no select outlasts kAbortSliceMs, so the flag is checked again
        // between slices; without one, a single select covers all that remains.
        const int slice = abort ? std::min(left, kAbortSliceMs) : left;
        fd_set ready;
        fd_set failed;
        FD_ZERO(&ready);
        FD_ZERO(&failed);
        FD_SET(s, &ready);
        FD_SET(s, &failed);
        timeval timeout{slice / 1000, (slice % 1000) * 1000};
        // Winsock ignores the first argument. A failed non-blocking connect shows in the except
        // set, which is why it is always watched. A slice of 1500 ms becomes {1, 500000}.
        const int n = ::select(0, forWriting ? nullptr : &ready, forWriting ? &ready : nullptr, &failed, &timeout);
        if (n == SOCKET_ERROR)
            return Wait::Failed;
        if (n > 0)
            return FD_ISSET(s, &failed) ? Wait::Failed : Wait::Ready;
        if (Clock::now() >= deadline)
            return Wait::Timeout;
    }
}

// Binds s to the adapter with that local address. Windows sends from the adapter that holds the source address
// (its strong host model), so the bind alone keeps the connection on that adapter.
bool holdToAdapter(SOCKET s, const std::string &local)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    if (::inet_pton(AF_INET, local.c_str(), &address.sin_addr) != 1)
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
    // Only a numeric IPv4 address is accepted. The codes are -1 bad input, -2 refused, -3 timeout
    // or abort, -4 system error, -5 local bind failed and 0 connected.
    if (!host || port <= 0 || port > 65535 || ::inet_pton(AF_INET, host, &address.sin_addr) != 1)
        return -1;
    address.sin_port = ::htons(u_short(port));

    if (aborted(abort))
        return -3;
    if (!startWinsock())
        return -4;
    const SOCKET s =
        ::WSASocketW(AF_INET, SOCK_STREAM, IPPROTO_TCP, nullptr, 0, WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
    if (s == INVALID_SOCKET)
        return -4;
    // Non-blocking, so connect returns at once and waitFor applies the bound; TCP_NODELAY sends
    // small requests without Nagle's delay.
    u_long nonBlocking = 1;
    const BOOL one = TRUE;
    ::ioctlsocket(s, FIONBIO, &nonBlocking);
    ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char *>(&one), sizeof one);
    // An explicit local address wins over sourceAddress(); an empty one leaves the choice of
    // adapter to the system.
    const std::string local = localAddress ? std::string(localAddress) : sourceAddress();
    if (!local.empty() && !holdToAdapter(s, local)) {
        ::closesocket(s);
        return -5;
    }

    int result = 0;
    if (::connect(s, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        const int error = ::WSAGetLastError();
        if (error == WSAECONNREFUSED) {
            result = -2;
        } else if (error != WSAEWOULDBLOCK) {
            result = -4;
        } else {
            const Wait wait = waitFor(Socket(s), true, deadlineAfter(timeoutMs), abort);
            if (wait == Wait::Timeout) {
                result = -3;
            } else {
                int socketError = 0;
                int size = sizeof socketError;
                // SO_ERROR holds the connect's result: refused gives -2 and a system timeout -3;
                // any other error, or a Failed wait with no error recorded, gives -4.
                if (::getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char *>(&socketError), &size) != 0)
                    result = -4;
                else if (socketError == WSAECONNREFUSED)
                    result = -2;
                else if (socketError == WSAETIMEDOUT)
                    result = -3;
                else if (socketError != 0 || wait == Wait::Failed)
                    result = -4;
            }
        }
    }
    // Every failure closes the socket, leaving *fd at kNoSocket, so the caller owns a socket only
    // on 0.
    if (result != 0) {
        ::closesocket(s);
        return result;
    }
    *fd = Socket(s);
    return 0;
}

Io sendAll(Socket fd, const void *first, size_t firstLength, const void *second, size_t secondLength, int timeoutMs,
           const AbortFlag *abort)
{
    WSABUF parts[2] = {{ULONG(firstLength), static_cast<char *>(const_cast<void *>(first))},
                       {ULONG(secondLength), static_cast<char *>(const_cast<void *>(second))}};
    int index = 0;
    // Leading empty parts are skipped; two empty parts send nothing and return Ok.
    while (index < 2 && parts[index].len == 0)
        ++index;
    while (index < 2) {
        DWORD sent = 0;
        if (::WSASend(SOCKET(fd), parts + index, DWORD(2 - index), &sent, 0, nullptr, nullptr) != 0) {
            const int error = ::WSAGetLastError();
            if (error != WSAEWOULDBLOCK)
                return error == WSAECONNRESET || error == WSAECONNABORTED || error == WSAESHUTDOWN ? Io::Closed
                                                                                                   : Io::Error;
            // Each stall gets a fresh timeoutMs, so the bound limits one wait for room, not the
            // whole send; a Failed wait also returns Timeout.
            if (waitFor(fd, true, deadlineAfter(timeoutMs), abort) != Wait::Ready)
                return Io::Timeout;
            continue;
        }
        // Parts of 10 and 20 bytes with 15 sent leave index 1, its pointer moved 5 and 15 bytes to
        // go. An empty second part is passed once the first is done, as 0 >= 0.
        size_t left = sent;
        while (index < 2 && left >= parts[index].len) {
            left -= parts[index].len;
            ++index;
        }
        if (index < 2) {
            parts[index].buf += left;
            parts[index].len -= ULONG(left);
        }
    }
    return Io::Ok;
}

Io recvSome(Socket fd, void *buffer, size_t capacity, size_t *received, Clock::time_point deadline,
            const AbortFlag *abort)
{
    *received = 0;
    for (;;) {
        // Capped at 2^30 to fit recv's int; the call returns as soon as any bytes arrive, and 0
        // means the peer closed.
        const int n = ::recv(SOCKET(fd), static_cast<char *>(buffer), int(std::min<size_t>(capacity, 1 << 30)), 0);
        if (n > 0) {
            *received = size_t(n);
            return Io::Ok;
        }
        if (n == 0)
            return Io::Closed;
        const int error = ::WSAGetLastError();
        if (error != WSAEWOULDBLOCK)
            return error == WSAECONNRESET || error == WSAECONNABORTED ? Io::Closed : Io::Error;
        // The deadline is shared by every round; a Failed wait goes round again so that recv
        // reports the socket's error.
        if (waitFor(fd, false, deadline, abort) == Wait::Timeout)
            return Io::Timeout;
    }
}

bool neighbourAnswered(const char *host)
{
    in_addr address{};
    if (inet_pton(AF_INET, host, &address) != 1)
        return false;
    ULONG mac[2] = {};
    ULONG length = sizeof mac;
    // A non-zero length means a link-layer address came back.
    return SendARP(IPAddr(address.s_addr), 0, mac, &length) == NO_ERROR && length > 0;
}

void closeSocket(Socket &fd, bool reset)
{
    if (fd == kNoSocket)
        return;
    if (reset) {
        // A zero linger time makes closesocket reset the connection: no TIME_WAIT, no port held for minutes.
        const linger abortive{1, 0};
        ::setsockopt(SOCKET(fd), SOL_SOCKET, SO_LINGER, reinterpret_cast<const char *>(&abortive), sizeof abortive);
    }
    ::closesocket(SOCKET(fd));
    fd = kNoSocket;
}

} // namespace ravelnet::tcp
