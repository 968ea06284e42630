#pragma once

#include <QByteArray>
#include <QHostAddress>

class QUdpSocket;

// Sends one datagram from a socket bound to the wildcard address, with the given local address as its source,
// so one socket can answer for every device of the fleet. True when the datagram was sent whole.
bool sendFrom(QUdpSocket &socket, const QHostAddress &source, const QHostAddress &destination, quint16 port,
              const QByteArray &data);
