#include "DevicePing.h"

DevicePing::DevicePing(QString deviceAddress) : m_address(std::move(deviceAddress)) {}

bool DevicePing::pingIP(QString ip)
{
    m_socket.abort();
    m_socket.connectToHost(ip, 80, QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
    return m_socket.waitForConnected(800);
}
