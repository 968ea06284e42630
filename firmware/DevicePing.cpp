/*
 * pingIP connects to the ip it is given, not m_address, on port 80 within kConnectMs, leaving from
 * m_local.
 */
#include "DevicePing.h"

#include "TcpLink.h"

namespace tcp = ravelnet::tcp;

DevicePing::DevicePing(QString deviceAddress) : m_address(std::move(deviceAddress)), m_local(tcp::sourceAddress()) {}

bool DevicePing::pingIP(QString ip)
{
    tcp::Socket socket = tcp::kNoSocket;
    const bool up =
        tcp::connectWithTimeout(ip.toLatin1().constData(), 80, kConnectMs, &socket, m_stop, m_local.c_str()) == 0;
    tcp::closeSocket(socket, true);
    return up;
}
