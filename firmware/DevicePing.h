#pragma once

#include <QObject>
#include <QString>

#include <atomic>

// Tells whether a device is back after a reboot: a TCP connection to its port 80 within 800 ms, from the
// program's chosen adapter. Each check's connection is reset, not closed, so checking hundreds of devices for
// minutes leaves no ports waiting in TIME_WAIT.
class DevicePing final : public QObject
{
    Q_OBJECT

public:
    explicit DevicePing(QString deviceAddress);
    // Raising stop ends a check at once (false); stop must outlive this object.
    void setStopFlag(std::atomic<bool> *stop) { m_stop = stop; }
    // The adapter the checks leave from ("" for the routing table's choice); by default the program's.
    void setLocalAddress(const QString &localAddress) { m_local = localAddress.toStdString(); }

    static constexpr int kConnectMs = 800;

public slots:
    bool pingIP(QString ip);

private:
    QString m_address;
    std::string m_local;
    std::atomic<bool> *m_stop = nullptr;
};
