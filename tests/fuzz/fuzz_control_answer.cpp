// Whatever a device answers on the control port, read by the library for each kind of reply it expects.
// The "device" is a socket on the loopback address that writes the input and closes.
#include <arpa/inet.h>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "ProtocolControl.h"

namespace {
int listener = -1;
int port = 0;

void listenOnce()
{
    if (listener >= 0)
        return;
    listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address);
    ::listen(listener, 16);
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr *>(&address), &length);
    port = ntohs(address.sin_port);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    listenOnce();
    // The first byte picks the exchange; the rest is what the device sends.
    const int replyLengths[] = {0, 112, 47, -1};
    const unsigned char commands[] = {0x51, 0x49, 0x50, 0x74};
    const int pick = data[0] % 4;

    ProtocolControl control;
    if (control.ConnectRemoteServer("127.0.0.1", port) != 0)
        return 0;
    const int device = ::accept(listener, nullptr, nullptr);
    if (size > 1)
        (void)!::write(device, data + 1, size - 1);
    ::shutdown(device, SHUT_WR);

    unsigned char reply[1024];
    std::memset(reply, 0xEE, sizeof reply);
    const int result = control.SendAndRecvProtocolPacket(commands[pick], nullptr, 0,
                                                         replyLengths[pick] == 0 ? nullptr : reply, replyLengths[pick]);
    if (result > 0 && replyLengths[pick] == -1 && std::memchr(reply, 0, sizeof reply) == nullptr)
        __builtin_trap(); // a text reply always ends inside the buffer
    control.CleanConnect();
    ::close(device);
    return 0;
}
