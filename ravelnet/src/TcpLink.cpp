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

} // namespace ravelnet::tcp
