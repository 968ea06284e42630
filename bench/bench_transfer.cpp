// Transfer benchmarks for the lab: an upload through the control library against a plain TCP copy of the same
// file over the same link. Prints one line of figures per run, with the process's peak resident memory.
//
//   vantari-bench-transfer upload ADDRESS FILE     log in and upload FILE as firmware
//   vantari-bench-transfer sink ADDRESS PORT       accept connections and read each to its end, until killed
//   vantari-bench-transfer copy ADDRESS PORT FILE  send FILE over a plain TCP connection
#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "ProtocolControl.h"

namespace {

using Clock = std::chrono::steady_clock;

// Peak resident memory in KiB, read from the VmHWM line of /proc/self/status; strtol skips the
// spaces after the colon and stops at the unit, so "VmHWM:   51234 kB" gives 51234. It stays -1
// when the file cannot be opened or has no such line.
long peakKiB()
{
    FILE *status = std::fopen("/proc/self/status", "r");
    char line[256];
    long kib = -1;
    while (status && std::fgets(line, sizeof line, status))
        if (std::strncmp(line, "VmHWM:", 6) == 0)
            kib = std::strtol(line + 6, nullptr, 10);
    if (status)
        std::fclose(status);
    return kib;
}

// Returns -1 when stat fails.
long long fileSize(const char *path)
{
    struct stat info
    {};
    return ::stat(path, &info) == 0 ? (long long)info.st_size : -1;
}

void report(const char *what, long long bytes, Clock::time_point start, int result)
{
    // Throughput is bytes over wall seconds since start: 20971520 bytes in 4.0 s prints 5.0 MiB/s.
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("%s bytes=%lld seconds=%.3f MiB/s=%.1f peak_rss_kib=%ld result=%d\n", what, bytes, seconds,
                bytes / seconds / (1024.0 * 1024.0), peakKiB(), result);
}

sockaddr_in address(const char *host, int port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    // An unparsable host ends the process with status 2, the same status main gives for bad usage.
    if (::inet_pton(AF_INET, host, &a.sin_addr) != 1) {
        std::fprintf(stderr, "bad address %s\n", host);
        std::exit(2);
    }
    return a;
}

int upload(const char *host, const char *path)
{
    const auto start = Clock::now();
    ProtocolControl control;
    int result = control.ConnectRemoteServer(host, 6087);
    // Each step runs only when the previous one returned 0, so result is the first non-zero code;
    // CleanConnect runs either way, and connect and login count in the time.
    if (result == 0)
        result = control.LoginRemoteServer("admin", "52730419");
    if (result == 0)
        result = control.UpdateSystem(path);
    control.CleanConnect();
    report("upload", fileSize(path), start, result);
    return result == 0 ? 0 : 1;
}

int sink(const char *host, int port)
{
    const sockaddr_in a = address(host, port);
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    // SO_REUSEADDR lets a restarted sink bind the port again while the previous run's connections
    // are still closing.
    const int one = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (::bind(listener, reinterpret_cast<const sockaddr *>(&a), sizeof a) != 0 || ::listen(listener, 1) != 0) {
        std::perror("sink");
        return 1;
    }
    // Flushed so a script reading stdout through a pipe sees the line as soon as the socket
    // listens.
    std::printf("sink ready\n");
    std::fflush(stdout);
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const int peer = ::accept(listener, nullptr, nullptr);
        if (peer < 0)
            return 1;
        // Data is read and dropped; the loop ends when the sender shuts down its side (read
        // returns 0) or on error, and the next connection is then accepted.
        while (::read(peer, buffer.data(), buffer.size()) > 0) {
        }
        ::close(peer);
    }
}

int copy(const char *host, int port, const char *path)
{
    const auto start = Clock::now();
    const sockaddr_in a = address(host, port);
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (::connect(s, reinterpret_cast<const sockaddr *>(&a), sizeof a) != 0) {
        std::perror("copy");
        return 1;
    }
    const int file = ::open(path, O_RDONLY);
    std::vector<char> buffer(32767);
    ssize_t n;
    long long total = 0;
    while ((n = ::read(file, buffer.data(), buffer.size())) > 0) {
        // send may take only part of the buffer, so the rest is resent from offset sent;
        // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE that would
        // end the process.
        for (ssize_t sent = 0; sent < n;) {
            const ssize_t w = ::send(s, buffer.data() + sent, size_t(n - sent), MSG_NOSIGNAL);
            if (w <= 0) {
                std::perror("send");
                return 1;
            }
            sent += w;
        }
        total += n;
    }
    ::shutdown(s, SHUT_WR);
    // The sink closes only after reading everything, so waiting for that close makes the time
    // cover delivery, not just handing bytes to the kernel.
    char byte;
    while (::read(s, &byte, 1) > 0) {
    }
    ::close(s);
    ::close(file);
    report("copy", total, start, 0);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // Empty when no argument is given, so it falls through to the usage line; each mode also needs
    // its exact argument count.
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "upload" && argc == 4)
        return upload(argv[2], argv[3]);
    if (mode == "sink" && argc == 4)
        return sink(argv[2], std::atoi(argv[3]));
    if (mode == "copy" && argc == 5)
        return copy(argv[2], std::atoi(argv[3]), argv[4]);
    std::fprintf(stderr, "usage: %s upload ADDRESS FILE | sink ADDRESS PORT | copy ADDRESS PORT FILE\n", argv[0]);
    return 2;
}
