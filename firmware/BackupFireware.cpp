#include "BackupFireware.h"

#include <QDebug>
#include <QFile>

#include "BaseProtocol.h"

namespace {
constexpr quint8 kBackupRead = 0xC4;
constexpr quint16 kControlPort = 6087;
constexpr int kFlagOffset = 15;
} // namespace

BackupFireware::BackupFireware(QString address, QString destinationPath)
    : m_address(std::move(address)), m_destination(std::move(destinationPath))
{}

BackupFireware::~BackupFireware() = default;

void BackupFireware::run()
{
    m_protocol = new BaseProtocol;
    receiveFile(m_address, m_destination);
    delete m_protocol;
    m_protocol = nullptr;
}

void BackupFireware::receiveFile(QString address, QString destinationPath)
{
    m_protocol->connectServer(address, kControlPort);
    QFile file(destinationPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qDebug() << "open file error";
        return;
    }
    int result = m_protocol->sendCommand(kBackupRead);
    while (result == 1) {
        const QByteArray answer = m_protocol->lastResponse();
        const quint8 flag = quint8(answer.at(kFlagOffset));
        file.write(answer.constData() + BaseProtocol::kHeaderSize, answer.size() - BaseProtocol::kHeaderSize);
        if (flag == 8 || flag == 9) {
            qDebug() << "file end";
            file.close();
            return;
        }
        result = m_protocol->sendCommand(kBackupRead);
    }
    qDebug() << "recve file error";
    file.close();
}
