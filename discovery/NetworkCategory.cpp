#include <mutex>

#include "PlatformSocket.h"

namespace platform {

// The system's own answer; PlatformSocketWin.cpp asks Windows, PlatformSocketPosix.cpp has nothing to ask.
NetworkCategory systemNetworkCategory(quint32 localNetworkOrder);

namespace {
std::mutex probeLock;
std::function<NetworkCategory(quint32)> standIn;
} // namespace

NetworkCategory networkCategory(quint32 localNetworkOrder)
{
    std::function<NetworkCategory(quint32)> probe;
    {
        std::lock_guard<std::mutex> lock(probeLock);
        probe = standIn;
    }
    return probe ? probe(localNetworkOrder) : systemNetworkCategory(localNetworkOrder);
}

void setNetworkCategoryProbe(std::function<NetworkCategory(quint32)> probe)
{
    std::lock_guard<std::mutex> lock(probeLock);
    standIn = std::move(probe);
}

} // namespace platform
