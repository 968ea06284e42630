#pragma once

#include <QObject>
#include <QTcpSocket>

// Tells whether a device is back after a reboot: a TCP connection to its port 80 within 800 ms.
class DevicePing final : public QObject
{
    Q_OBJECT

public:
    explicit DevicePing(QString deviceAddress);

public slots:
    bool pingIP(QString ip);

private:
    QString m_address;
    QTcpSocket m_socket;
};
