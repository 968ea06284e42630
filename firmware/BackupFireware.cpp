#include "BackupFireware.h"

#include <QDebug>
#include <QFile>

#include "BaseProtocol.h"

namespace {
constexpr quint8 kBackupRead = 0xC4;
constexpr quint16 kControlPort = 6087;
constexpr int kFlagOffset = 15;
std::atomic<qint64> imageBound{BackupFireware::kMaxImageBytes};

const char *reason(BackupFireware::Outcome outcome)
{
    switch (outcome) {
    case BackupFireware::Complete:
        return "complete";
    case BackupFireware::DeviceFailed:
        return "the device's answer failed";
    case BackupFireware::CannotOpenFile:
        return "the file cannot be opened";
    case BackupFireware::WriteFailed:
        return "writing the file failed";
    case BackupFireware::TooLarge:
        return "no last block within the size bound";
    case BackupFireware::Stopped:
        return "stopped";
    case BackupFireware::Running:
        break;
    }
    return "running";
}
} // namespace

BackupFireware::BackupFireware(QString address, QString destinationPath)
    : m_address(std::move(address)), m_destination(std::move(destinationPath))
{}

BackupFireware::~BackupFireware() = default;

void BackupFireware::setMaxImageBytes(qint64 bytes)
{
    imageBound = bytes;
}

qint64 BackupFireware::maxImageBytes()
{
    return imageBound;
}

void BackupFireware::stop()
{
    m_stopped = true;
    if (BaseProtocol *live = m_live.load())
        live->abort();
}

void BackupFireware::run()
{
    m_protocol = new BaseProtocol;
    m_live = m_protocol;
    // A stop that came before the protocol existed still counts.
    if (m_stopped)
        m_protocol->abort();
    receiveFile(m_address, m_destination);
    m_live = nullptr;
    delete m_protocol;
    m_protocol = nullptr;
}

void BackupFireware::finish(Outcome outcome, const char *line)
{
    m_outcome = outcome;
    qDebug() << line;
    // What the window cannot show: how much reached the file, and why it ended.
    qDebug().noquote() << QStringLiteral("backup of %1 to %2: %3 bytes written, %4")
                              .arg(m_address, m_destination)
                              .arg(m_written)
                              .arg(QLatin1String(reason(outcome)));
}

void BackupFireware::receiveFile(QString address, QString destinationPath)
{
    m_protocol->connectServer(address, kControlPort);
    QFile file(destinationPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        finish(CannotOpenFile, "open file error");
        return;
    }
    int result = m_protocol->sendCommand(kBackupRead);
    while (result == 1) {
        const QByteArray answer = m_protocol->lastResponse();
        const quint8 flag = quint8(answer.at(kFlagOffset));
        const qint64 size = answer.size() - BaseProtocol::kHeaderSize;
        // A block the disk did not take ends the backup: the file must not pass for the device's image.
        if (file.write(answer.constData() + BaseProtocol::kHeaderSize, size) != size || !file.flush()) {
            file.close();
            finish(WriteFailed, "recve file error");
            return;
        }
        m_written += size;
        emit progress(m_written);
        if (flag == 8 || flag == 9) {
            file.close();
            finish(Complete, "file end");
            return;
        }
        if (m_written > imageBound) {
            file.close();
            finish(TooLarge, "recve file error");
            return;
        }
        result = m_protocol->sendCommand(kBackupRead);
    }
    file.close();
    finish(m_stopped ? Stopped : DeviceFailed, "recve file error");
}
