#pragma once

#include <arpa/inet.h>
#include <cstddef>
#include <cstdint>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "ProtocolControl.h"

// A listening socket on the loopback address, made once per fuzz process, that plays a device's control port.
struct LoopbackListener
{
    int socket = -1;
    int port = 0;

    void openOnce()
    {
        if (socket >= 0)
            return;
        socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(socket, reinterpret_cast<sockaddr *>(&address), sizeof address);
        ::listen(socket, 16);
        socklen_t length = sizeof address;
        ::getsockname(socket, reinterpret_cast<sockaddr *>(&address), &length);
        port = ntohs(address.sin_port);
    }

    // Connects control to the "device", which sends bytes and ends its side. The device's socket, or -1 when
    // the connection failed.
    int play(ProtocolControl &control, const uint8_t *bytes, size_t size)
    {
        if (control.ConnectRemoteServer("127.0.0.1", port) != 0)
            return -1;
        const int device = ::accept(socket, nullptr, nullptr);
        if (size > 0)
            (void)!::write(device, bytes, size);
        ::shutdown(device, SHUT_WR);
        return device;
    }
};
