#pragma once

#include <QThread>

class ProtocolControl;

// Upgrades one device's firmware on a thread of its own, waits for it to come back, and reports one verdict.
class UpgradeThread final : public QThread
{
    Q_OBJECT

public:
    UpgradeThread(QString deviceAddress, QString firmwarePath);
    ~UpgradeThread() override;

    void setIndex(int index) { m_index = index; }

signals:
    // 1 upgraded and back; 2 upgraded but not back within the reboot check; -1 failed.
    void updateFinishByIndex(int index, int state);

protected:
    void run() override;

private:
    int upgrade(ProtocolControl &control);

    QString m_address;
    QString m_firmwarePath;
    int m_index = 0;
};
