// A slow link for the lab: two TUN devices joined by this program, which holds every packet for a fixed time
// (and drops a share of them when asked) before passing it to the other side. The kernel here has no netem.
//
//   delaylink NAME0 NAME1 DELAY_MS [DROP_PERCENT]
//
// Creates the two devices in the namespace it runs in, prints "ready" and relays until killed. The caller moves
// NAME1 into another namespace and gives both ends their addresses and routes.
#include <fcntl.h>
#include <linux/if.h>
#include <linux/if_tun.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <random>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Held
{
    Clock::time_point due;
    std::vector<char> bytes;
};

int openTun(const char *name)
{
    const int fd = ::open("/dev/net/tun", O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    ifreq request{};
    request.ifr_flags = IFF_TUN | IFF_NO_PI;
    std::strncpy(request.ifr_name, name, IFNAMSIZ - 1);
    if (::ioctl(fd, TUNSETIFF, &request) < 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: delaylink NAME0 NAME1 DELAY_MS [DROP_PERCENT]\n");
        return 2;
    }
    const int fds[2] = {openTun(argv[1]), openTun(argv[2])};
    if (fds[0] < 0 || fds[1] < 0) {
        std::perror("delaylink: /dev/net/tun");
        return 1;
    }
    const auto delay = std::chrono::milliseconds(std::atoi(argv[3]));
    const int dropPercent = argc > 4 ? std::atoi(argv[4]) : 0;
    std::mt19937 random(12345);
    std::deque<Held> queues[2]; // queues[i]: read from side i, to be written to the other side
    std::printf("ready\n");
    std::fflush(stdout);
    std::vector<char> buffer(65536);
    for (;;) {
        int timeout = -1;
        const Clock::time_point now = Clock::now();
        for (const auto &queue : queues) {
            if (!queue.empty()) {
                const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(queue.front().due - now);
                const int ms = wait.count() > 0 ? int(wait.count()) + 1 : 0;
                timeout = timeout < 0 ? ms : std::min(timeout, ms);
            }
        }
        pollfd watched[2] = {{fds[0], POLLIN, 0}, {fds[1], POLLIN, 0}};
        ::poll(watched, 2, timeout);
        for (int side = 0; side < 2; ++side) {
            for (;;) {
                const ssize_t n = ::read(fds[side], buffer.data(), buffer.size());
                if (n <= 0)
                    break;
                if (dropPercent > 0 && int(random() % 100) < dropPercent)
                    continue;
                queues[side].push_back({Clock::now() + delay, std::vector<char>(buffer.begin(), buffer.begin() + n)});
            }
        }
        const Clock::time_point later = Clock::now();
        for (int side = 0; side < 2; ++side) {
            while (!queues[side].empty() && queues[side].front().due <= later) {
                const std::vector<char> &bytes = queues[side].front().bytes;
                (void)::write(fds[1 - side], bytes.data(), bytes.size());
                queues[side].pop_front();
            }
        }
    }
}
