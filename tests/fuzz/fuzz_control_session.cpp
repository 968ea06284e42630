// Several exchanges on one connection, as the settings dialog makes them (login, 0x50, 0x49), and an upload
// (begin, data blocks, verdict), against a device whose whole stream is the input: answers of any shape, bytes
// left over between them, a stream cut anywhere. The first byte picks the session.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

#include "LoopbackListener.h"
#include "ProtocolControl.h"

namespace {
LoopbackListener listener;
char image[64] = {};

void prepareOnce()
{
    if (listener.socket >= 0)
        return;
    listener.openOnce();
    // A small image of three blocks' worth of data is enough to walk the upload.
    std::snprintf(image, sizeof image, "/tmp/vantari-fuzz-image-%d.bin", int(::getpid()));
    if (FILE *file = std::fopen(image, "wb")) {
        static char block[70000];
        std::memset(block, 'i', sizeof block);
        std::fwrite(block, 1, sizeof block, file);
        std::fclose(file);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    prepareOnce();
    ProtocolControl control;
    const int device = listener.play(control, data + 1, size - 1);
    if (device < 0)
        return 0;

    if (data[0] & 1) {
        unsigned char network[47];
        unsigned char info[112];
        const int login = control.LoginRemoteServer("admin", "52730419");
        const int read50 = control.SendAndRecvProtocolPacket(0x50, nullptr, 0, network, sizeof network);
        const int read49 = control.SendAndRecvProtocolPacket(0x49, nullptr, 0, info, sizeof info);
        // A well-formed answer has at least its header; a failed exchange leaves nothing usable behind.
        if ((read50 > 0 && read50 < 22 + 47) || (read49 > 0 && read49 < 22 + 112) || login > 0)
            __builtin_trap();
    } else {
        const int result = control.UpdateSystem(image);
        if (result > 0 || result < -5)
            __builtin_trap();
        if (result == 0 && control.replyStatus != 1)
            __builtin_trap();
    }
    control.CleanConnect();
    ::close(device);
    return 0;
}
