#pragma once

#include <cstddef>

// The few POSIX socket calls the control client needs, each bounded by a timeout.
namespace ravelnet::tcp {

enum class Io
{
    Ok,
    Timeout,
    Closed,
    Error
};

// 0 connected (fd set, non-blocking); -1 bad address or port; -2 refused; -3 timed out; -4 other error.
int connectWithTimeout(const char *host, int port, int timeoutMs, int *fd);

// Sends two buffers as one write where possible (header and payload), waiting at most timeoutMs for the peer to
// take each part of them.
Io sendAll(int fd, const void *first, size_t firstLength, const void *second, size_t secondLength, int timeoutMs);

// Reads exactly length bytes, within timeoutMs in all.
Io recvExact(int fd, void *buffer, size_t length, int timeoutMs);

void closeSocket(int &fd);

} // namespace ravelnet::tcp
