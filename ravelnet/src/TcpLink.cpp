#include "TcpLink.h"

#include <mutex>

namespace ravelnet::tcp {

namespace {
std::mutex sourceLock;
std::string source;
} // namespace

void setSourceAddress(const std::string &localAddress)
{
    std::lock_guard<std::mutex> lock(sourceLock);
    source = localAddress;
}

std::string sourceAddress()
{
    std::lock_guard<std::mutex> lock(sourceLock);
    return source;
}

Io recvExact(Socket fd, void *buffer, size_t length, Clock::time_point deadline, const AbortFlag *abort)
{
    auto *at = static_cast<char *>(buffer);
    size_t got = 0;
    while (got < length) {
        size_t received = 0;
        const Io io = recvSome(fd, at + got, length - got, &received, deadline, abort);
        if (io != Io::Ok)
            return io;
        got += received;
    }
    return Io::Ok;
}

} // namespace ravelnet::tcp
