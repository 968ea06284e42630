#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

// The few TCP socket calls the control client, the backup and the reachability check need, each bounded by a
// timeout. Two implementations, chosen when
// building: POSIX sockets (TcpLinkPosix.cpp) and Winsock 2 (TcpLinkWin.cpp).
namespace ravelnet::tcp {

// A POSIX descriptor or a Winsock SOCKET; kNoSocket when there is none.
using Socket = std::intptr_t;
constexpr Socket kNoSocket = -1;

enum class Io
{
    Ok,
    Timeout,
    Closed,
    Error
};

using Clock = std::chrono::steady_clock;

// Raised from any thread to end every wait of a connection at once (the waits look at it every few
// milliseconds); the calls then fail as if the peer had gone silent.
using AbortFlag = std::atomic<bool>;

inline Clock::time_point deadlineAfter(int ms)
{
    return Clock::now() + std::chrono::milliseconds(ms);
}

// What both implementations' waits share: how often a wait looks at its abort flag, how long is left, and
// whether it was raised.
constexpr int kAbortSliceMs = 20;

inline int remainingMs(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? int(left) : 0;
}

inline bool aborted(const AbortFlag *abort)
{
    return abort && abort->load(std::memory_order_relaxed);
}

// The adapter connections leave from unless they name one: the local address the operator chose (empty: the
// routing table decides). Safe from any thread; connections already made keep theirs.
void setSourceAddress(const std::string &localAddress);
std::string sourceAddress();

// 0 connected (fd set, non-blocking); -1 bad address or port; -2 refused; -3 timed out or aborted;
// -4 other error; -5 the local address is on no adapter (or cannot be bound).
// localAddress: the adapter to leave from; nullptr for sourceAddress(), "" for whatever the routing table says.
// A connection held to an adapter goes out through that adapter even where another adapter is on the same
// subnet (a laptop with Ethernet and Wi-Fi both on 192.168.1.0/24).
int connectWithTimeout(const char *host, int port, int timeoutMs, Socket *fd, const AbortFlag *abort = nullptr,
                       const char *localAddress = nullptr);

// Sends two buffers as one write where possible (header and payload), waiting at most timeoutMs for the peer to
// take each part of them.
Io sendAll(Socket fd, const void *first, size_t firstLength, const void *second, size_t secondLength, int timeoutMs,
           const AbortFlag *abort = nullptr);

// Reads exactly length bytes before the deadline.
Io recvExact(Socket fd, void *buffer, size_t length, Clock::time_point deadline, const AbortFlag *abort = nullptr);

// Reads what has arrived, at least one byte and at most capacity, waiting until the deadline for the first.
Io recvSome(Socket fd, void *buffer, size_t capacity, size_t *received, Clock::time_point deadline,
            const AbortFlag *abort = nullptr);

// Closes the socket. reset: end the connection with a reset instead of a close handshake, so this side keeps no
// TIME_WAIT entry (for checks that open many short connections: each would otherwise hold an ephemeral port for
// one to four minutes).
void closeSocket(Socket &fd, bool reset = false);

// Whether the system has learnt a link-layer address for host (an ARP reply came), which tells of a host that
// answers nothing else. Linux reads the neighbour table; Windows asks with SendARP (waiting up to about a second).
bool neighbourAnswered(const char *host);

} // namespace ravelnet::tcp
