#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>

// The few socket calls the control client needs, each bounded by a timeout. Two implementations, chosen when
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

// 0 connected (fd set, non-blocking); -1 bad address or port; -2 refused; -3 timed out or aborted;
// -4 other error.
int connectWithTimeout(const char *host, int port, int timeoutMs, Socket *fd, const AbortFlag *abort = nullptr);

// Sends two buffers as one write where possible (header and payload), waiting at most timeoutMs for the peer to
// take each part of them.
Io sendAll(Socket fd, const void *first, size_t firstLength, const void *second, size_t secondLength, int timeoutMs,
           const AbortFlag *abort = nullptr);

// Reads exactly length bytes before the deadline.
Io recvExact(Socket fd, void *buffer, size_t length, Clock::time_point deadline, const AbortFlag *abort = nullptr);

void closeSocket(Socket &fd);

} // namespace ravelnet::tcp
