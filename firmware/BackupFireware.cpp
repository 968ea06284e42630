#include "BackupFireware.h"

#include <QDebug>
#include <QFile>

#include "BaseProtocol.h"
#include "DeviceLock.h"
#include "LoginWords.h"

namespace {
constexpr quint8 kBackupRead = 0xC4;
constexpr quint16 kControlPort = 6087;
constexpr int kFlagOffset = 15;
constexpr int kLoginRequired = 2;
constexpr int kNotActivated = 5;

const char *reason(BackupFireware::Outcome outcome)
{
    switch (outcome) {
    case BackupFireware::Complete:
        return "complete";
    case BackupFireware::DeviceFailed:
        return "the device's answer failed";
    case BackupFireware::LoginFailed:
        return "login refused";
    case BackupFireware::CannotOpenFile:
        return "the file cannot be opened";
    case BackupFireware::WriteFailed:
        return "writing the file failed";
    case BackupFireware::TooLarge:
        return "no last block within the size bound";
    case BackupFireware::Stopped:
        return "stopped";
    case BackupFireware::Busy:
        return "busy: another program works on the device";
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

void BackupFireware::stop()
{
    // Only the flag, which lives as long as this object: stop() never touches the connection, which run() may be
    // destroying at this very moment.
    m_stopped = true;
}

void BackupFireware::run()
{
    m_protocol = new BaseProtocol;
    // A stop that came before the protocol existed still counts: the flag was raised already.
    m_protocol->setStopFlag(&m_stopped);
    const Outcome outcome = receiveFile(m_address, m_destination);
    delete m_protocol;
    m_protocol = nullptr;
    // Last: whoever reads the outcome sees everything this thread did before it.
    m_outcome.store(outcome, std::memory_order_release);
}

BackupFireware::Outcome BackupFireware::finish(Outcome outcome, const char *line)
{
    qDebug() << line;
    // What the window cannot show: how much reached the file, and why it ended.
    qDebug().noquote() << QStringLiteral("backup of %1 to %2: %3 bytes written, %4")
                              .arg(m_address, m_destination)
                              .arg(m_written)
                              .arg(QLatin1String(reason(outcome)));
    return outcome;
}

BackupFireware::Outcome BackupFireware::receiveFile(QString address, QString destinationPath)
{
    // Read while nothing else works on the device (an upgrade rewriting its image, an assignment moving it), and
    // asked before the file is touched.
    DeviceLock lock(address, QStringLiteral("backing up its firmware"));
    if (!lock.tryLock()) {
        m_busyWith = lock.holder();
        return finish(Busy, "device busy");
    }
    QFile file(destinationPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return finish(CannotOpenFile, "open file error");
    }
    if (!m_protocol->connectServer(address, kControlPort)) {
        file.close();
        return finish(m_stopped ? Stopped : DeviceFailed, "recve file error");
    }
    int result = m_protocol->sendCommand(kBackupRead);
    // A device with its own password answers "login required" (or "not activated"): log in as it asks, then ask
    // again. Older devices send their backup without a login, and are asked nothing more than before.
    if (result != 1 && (m_protocol->lastStatus() == kLoginRequired || m_protocol->lastStatus() == kNotActivated)) {
        const int login = m_protocol->login(address);
        if (login != 0) {
            qDebug().noquote() << QStringLiteral("backup of %1: %2")
                                      .arg(address, login::describeFailure(login, ravelnet::LoginState::OwnPassword));
            m_loginResult = login;
            file.close();
            return finish(login == ravelnet::LoginBroken ? DeviceFailed : LoginFailed, "recve file error");
        }
        result = m_protocol->sendCommand(kBackupRead);
    }
    while (result == 1) {
        const QByteArray answer = m_protocol->lastResponse();
        const quint8 flag = quint8(answer.at(kFlagOffset));
        const qint64 size = answer.size() - BaseProtocol::kHeaderSize;
        // A block the disk did not take ends the backup: the file must not pass for the device's image.
        if (file.write(answer.constData() + BaseProtocol::kHeaderSize, size) != size || !file.flush()) {
            file.close();
            return finish(WriteFailed, "recve file error");
        }
        m_written += size;
        emit progress(m_written);
        if (flag == 8 || flag == 9) {
            file.close();
            return finish(Complete, "file end");
        }
        if (m_written > m_maxImageBytes) {
            file.close();
            return finish(TooLarge, "recve file error");
        }
        result = m_protocol->sendCommand(kBackupRead);
    }
    file.close();
    return finish(m_stopped ? Stopped : DeviceFailed, "recve file error");
}
