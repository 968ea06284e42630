#include "UpgradeThread.h"

#include <QDebug>

#include "DevicePing.h"
#include "ProtocolControl.h"

namespace {
constexpr int kRebootAttempts = 30;
}

UpgradeThread::UpgradeThread(QString deviceAddress, QString firmwarePath)
    : m_address(std::move(deviceAddress)), m_firmwarePath(std::move(firmwarePath))
{}

UpgradeThread::~UpgradeThread() = default;

void UpgradeThread::run()
{
    QThread::msleep(500);
    qDebug().noquote() << QStringLiteral("index:%1  enter update").arg(m_index);
    ProtocolControl control;
    const int state = upgrade(control);
    emit updateFinishByIndex(m_index, state);
    qDebug().noquote() << QStringLiteral("index:%1  update state:%2").arg(m_index).arg(state);
    control.CleanConnect();
}

int UpgradeThread::upgrade(ProtocolControl &control)
{
    int state = -1;
    if (control.ConnectRemoteServer(m_address.toLatin1().constData(), 6087) == 0 &&
        control.LoginRemoteServer("admin", "52730419") == 0 &&
        control.UpdateSystem(m_firmwarePath.toLocal8Bit().constData()) >= 0) {
        qDebug().noquote() << QStringLiteral("index:%1  update finish").arg(m_index);
        qDebug().noquote() << QStringLiteral("index:%1  start to check reboot").arg(m_index);
        QThread::sleep(5);
        DevicePing ping(m_address);
        state = 2;
        for (int attempt = 0; attempt < kRebootAttempts; ++attempt) {
            if (ping.pingIP(m_address)) {
                qDebug().noquote() << QStringLiteral("index:%1 reboot success").arg(m_index);
                state = 1;
                break;
            }
            QThread::sleep(1);
            qDebug().noquote() << QStringLiteral("index:%1 Fail ping count:%2 ").arg(m_index).arg(attempt);
        }
    }
    return state;
}
