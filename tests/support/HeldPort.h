#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// A UDP port held the way another program on the pc would hold it: bound on every address, not shared
// (no SO_REUSEADDR), until this object goes.
class HeldPort
{
public:
    explicit HeldPort(quint16 port) : m_socket(::socket(AF_INET, SOCK_DGRAM, 0))
    {
        sockaddr_in any{};
        any.sin_family = AF_INET;
        any.sin_port = htons(port);
        m_held = m_socket >= 0 && ::bind(m_socket, reinterpret_cast<const sockaddr *>(&any), sizeof any) == 0;
    }
    ~HeldPort()
    {
        if (m_socket >= 0)
            ::close(m_socket);
    }
    HeldPort(const HeldPort &) = delete;
    HeldPort &operator=(const HeldPort &) = delete;

    bool held() const { return m_held; }

private:
    int m_socket;
    bool m_held = false;
};
