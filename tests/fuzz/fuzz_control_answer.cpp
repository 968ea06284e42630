// Whatever a device answers on the control port, read by the library for each kind of reply it expects.
// The "device" is a socket on the loopback address that writes the input and closes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

#include "LoopbackListener.h"
#include "ProtocolControl.h"

namespace {
LoopbackListener listener;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    listener.openOnce();
    // The first byte picks the exchange; the rest is what the device sends.
    const int replyLengths[] = {0, 112, 47, -1};
    const unsigned char commands[] = {0x51, 0x49, 0x50, 0x74};
    const int pick = data[0] % 4;

    ProtocolControl control;
    const int device = listener.play(control, data + 1, size - 1);
    if (device < 0)
        return 0;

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
