#pragma once

#include <QThread>

class BaseProtocol;

// Saves a device's firmware image to a file on a thread of its own, block by block as the device sends it.
class BackupFireware final : public QThread
{
    Q_OBJECT

public:
    BackupFireware(QString address, QString destinationPath);
    ~BackupFireware() override;

protected:
    void run() override;

private:
    void receiveFile(QString address, QString destinationPath);

    QString m_address;
    QString m_destination;
    BaseProtocol *m_protocol = nullptr;
};
