/*
 * Serves one simulated device's control connection. readFrames cuts the socket's bytes into
 * request frames. handle checks activation, login and the configured faults, then passes each
 * command to the SimDevice. answer builds the reply frame, which faults may alter, and send writes
 * it at once or queues it for pumpSegments to release in timed pieces. The login flag, the pending
 * challenge nonce, the backup position and an upload's running size, CRC and first bytes all live
 * in the session. The session deletes itself once the socket disconnects or is aborted.
 */
#include "ControlSession.h"

#include <QTcpSocket>
#include <QtEndian>
#include <zlib.h>

#include "SimDevice.h"

namespace {
constexpr quint8 kMarker = 0x81;
// A request header is marker, command, a 32-bit little-endian total length that includes the
// header, then two 32-bit arguments; an answer's header also holds a status at byte 14, a flag at
// 15 and a 16-bit body size at 20.
constexpr int kRequestHeader = 14;
constexpr int kAnswerHeader = 22;
// The answer header stores the body size in a signed 16-bit field, which this limit fits.
constexpr int kMaxPayload = 32767;

constexpr quint8 kStatusRefused = 0;
constexpr quint8 kStatusOk = 1;
constexpr quint8 kStatusLoginRequired = 2;
constexpr quint8 kStatusUnknownCommand = 3;
constexpr quint8 kStatusBadPayload = 4;
constexpr quint8 kStatusNotActivated = 5;
// A challenge's nonce answers one response, within this.
constexpr int kChallengeLifeMs = 10000;

// Set in a request's arg0 on the last upload block, and in an answer's flag byte on the last
// backup block.
constexpr quint8 kLastBlock = 8;

enum Command : quint8
{
    Login = 0x01,
    LoginChallenge = 0x02,
    LoginResponse = 0x03,
    SetAccount = 0x48,
    GetInfo = 0x49,
    SetSerial = 0x4A,
    SetName = 0x4B,
    GetNetwork = 0x50,
    SetNetwork = 0x51,
    UpgradeBegin = 0x60,
    UpgradeData = 0x61,
    GetParams = 0x74,
    SetParams = 0x75,
    BackupRead = 0xC4,
    FactoryReset = 0xC5,
};

const QByteArray kUser = QByteArrayLiteral("admin");
const QByteArray kPassword = QByteArrayLiteral("52730419");

QByteArray textField(const QByteArray &field)
{
    const int end = field.indexOf('\0');
    return end < 0 ? field : field.left(end);
}
} // namespace

ControlSession::ControlSession(SimDevice *device, QTcpSocket *socket)
    : QObject(device), m_device(device), m_socket(socket)
{
    // With the socket as its child, the session's deleteLater takes the socket with it.
    socket->setParent(this);
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // A bounded read buffer keeps one fast uploader from starving the other connections of the fleet.
    socket->setReadBufferSize(256 * 1024);
    connect(socket, &QTcpSocket::readyRead, this, &ControlSession::readFrames);
    connect(socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    connect(&m_segmentTimer, &QTimer::timeout, this, &ControlSession::pumpSegments);
    m_segmentTimer.setInterval(device->config().faults.splitDelayMs);
}

void ControlSession::abort()
{
    m_socket->abort();
    deleteLater();
}

void ControlSession::readFrames()
{
    m_input.append(m_socket->readAll());
    // Frames are taken from a moving position and the buffer is compacted once, so a burst of firmware
    // blocks costs no repeated moves of what is left behind them.
    int position = 0;
    // m_closing stops parsing once an answer has asked to close, so requests queued behind it go
    // unanswered.
    while (!m_closing && m_input.size() - position >= kRequestHeader) {
        const auto *header = reinterpret_cast<const uchar *>(m_input.constData() + position);
        const quint32 total = qFromLittleEndian<quint32>(header + 2);
        // A wrong marker or a length outside 14 to 14+32767 closes the connection, since no later
        // frame boundary could be found.
        if (header[0] != kMarker || total < quint32(kRequestHeader) || total > quint32(kRequestHeader + kMaxPayload)) {
            m_device->log(QStringLiteral("bad frame, closing"));
            abort();
            return;
        }
        if (quint32(m_input.size() - position) < total)
            break;
        const quint8 command = header[1];
        const quint32 arg0 = qFromLittleEndian<quint32>(header + 6);
        const quint32 arg1 = qFromLittleEndian<quint32>(header + 10);
        // Firmware blocks are only read, so they are looked at in place; everything else may be kept.
        const char *data = m_input.constData() + position + kRequestHeader;
        const int length = int(total) - kRequestHeader;
        const QByteArray payload =
            command == UpgradeData ? QByteArray::fromRawData(data, length) : QByteArray(data, length);
        position += int(total);
        handle(command, arg0, arg1, payload);
    }
    m_input.remove(0, position);
}

void ControlSession::handle(quint8 command, quint32 arg0, quint32 arg1, const QByteArray &payload)
{
    // Upload blocks skip the log line and every check below; handleUploadData makes its own.
    if (command == UpgradeData) {
        handleUploadData(arg0, arg1, payload);
        return;
    }
    QString line = QStringLiteral("cmd=0x%1 arg0=%2 arg1=%3 len=%4")
                       .arg(command, 2, 16, QLatin1Char('0'))
                       .arg(arg0)
                       .arg(arg1)
                       .arg(payload.size());
    // The record keeps what a test compares, but no login: neither a password nor a digest is written down.
    if (command == LoginResponse || command == Login)
        line += QStringLiteral(" data=withheld");
    else if (payload.size() <= 4096)
        line += QStringLiteral(" data=") + QString::fromLatin1(payload.toHex());
    m_device->log(line);

    const DeviceFaults &faults = m_device->config().faults;
    // A silenced command, or an info request during flashing with that fault set, gets no answer
    // at all.
    if (DeviceFaults::matches(faults.silent, command) ||
        (command == GetInfo && faults.quietWhileFlashing && m_device->isFlashing()))
        return;
    LoginGuard &guard = m_device->login();
    // Until activation, every command but GetInfo, the login included, is answered not-activated.
    if (guard.state() == LoginGuard::Inactive && command != GetInfo) {
        answer(command, kStatusNotActivated);
        return;
    }
    if (command == Login) {
        // The plain login is two 32-byte zero-padded fields, user then password, and needs the
        // guard to accept the universal password; a failed attempt also logs out a session that
        // was logged in.
        const bool right = payload.size() == 64 && textField(payload.left(32)) == kUser &&
                           textField(payload.mid(32)) == kPassword && guard.acceptsUniversal() && !faults.refuseLogin;
        m_loggedIn = right;
        answer(command, right ? kStatusOk : kStatusRefused);
        return;
    }
    // When the guard does not report its state, challenge commands fall through to the login check
    // and, once logged in, to unknown-command.
    if ((command == LoginChallenge || command == LoginResponse) && guard.reportsState()) {
        handleChallengeLogin(command, payload);
        return;
    }
    const bool backupNeedsLogin = guard.state() == LoginGuard::Own;
    // GetInfo never needs a login; BackupRead needs one only when the device has its own password.
    if (command != GetInfo && (command != BackupRead || backupNeedsLogin) && !m_loggedIn) {
        answer(command, kStatusLoginRequired);
        return;
    }
    if (DeviceFaults::matches(faults.refuse, command)) {
        answer(command, kStatusRefused);
        return;
    }

    // expectSize sends the bad-payload answer itself, so each case only acts when it returns true.
    auto expectSize = [&](int size) {
        if (payload.size() == size)
            return true;
        answer(command, kStatusBadPayload);
        return false;
    };

    switch (command) {
    case GetInfo:
        answer(command, kStatusOk,
               guard.reportsState() ? m_device->infoBlock() + guard.informationByte() : m_device->infoBlock());
        break;
    case GetNetwork:
        answer(command, kStatusOk, m_device->networkBlock());
        break;
    case SetNetwork:
        if (expectSize(47)) {
            m_device->setNetworkBlock(payload);
            answer(command, kStatusOk);
        }
        break;
    case SetSerial:
        if (expectSize(16)) {
            m_device->setSerial(payload);
            answer(command, kStatusOk);
        }
        break;
    case SetName:
        if (expectSize(32)) {
            m_device->setName(payload);
            answer(command, kStatusOk);
        }
        break;
    case SetAccount:
        if (expectSize(17)) {
            m_device->setAccount(payload);
            answer(command, kStatusOk);
        }
        break;
    case GetParams:
        answer(command, kStatusOk, m_device->params().left(kMaxPayload));
        break;
    case SetParams:
        answer(command, m_device->setParams(payload) ? kStatusOk : kStatusRefused);
        break;
    case FactoryReset:
        if (expectSize(1)) {
            // The single payload byte must be 1; any other value is answered bad-payload and
            // resets nothing.
            const bool valid = payload.at(0) == 1;
            if (valid)
                m_device->factoryReset();
            answer(command, valid ? kStatusOk : kStatusBadPayload);
        }
        break;
    case BackupRead: {
        const FirmwareImage &image = m_device->image();
        // m_backupBlocksServed counts blocks over the whole connection, not per backup, so a limit
        // of 2 refuses the third BackupRead ever made on it.
        if (faults.backupFailAfterBlocks >= 0 && m_backupBlocksServed >= faults.backupFailAfterBlocks) {
            answer(command, kStatusRefused);
            break;
        }
        const int blockSize = m_device->config().backupBlockSize;
        // With a 1000-byte image and a block size of 400, successive requests get offsets 0, 400
        // and 800 with 400, 400 and 200 bytes; the last is flagged and the position returns to 0
        // for the next backup.
        const qint64 offset = m_backupBlock * blockSize;
        const int length = int(qBound<qint64>(0, image.size() - offset, blockSize));
        QByteArray block(length, Qt::Uninitialized);
        image.read(offset, block.data(), length);
        const bool last = offset + length >= image.size();
        m_backupBlock = last ? 0 : m_backupBlock + 1;
        ++m_backupBlocksServed;
        answer(command, kStatusOk, block, last ? kLastBlock : 0);
        break;
    }
    case UpgradeBegin: {
        // The size must be an 8-byte little-endian number; any other payload gives -1, which is
        // refused, as are 0 and sizes above 4 GiB.
        const qint64 size = payload.size() == 8 ? qFromLittleEndian<qint64>(payload.constData()) : -1;
        const bool ok = size > 0 && size <= (qint64(1) << 32);
        m_uploading = ok;
        m_uploadExpected = size;
        m_uploadReceived = 0;
        m_uploadCrc = quint32(crc32(0L, Z_NULL, 0));
        m_uploadHead.clear();
        answer(command, ok ? kStatusOk : kStatusRefused);
        break;
    }
    default:
        answer(command, kStatusUnknownCommand);
        break;
    }
}

void ControlSession::handleChallengeLogin(quint8 command, const QByteArray &payload)
{
    if (command == LoginChallenge) {
        if (payload.size() != 32) {
            answer(command, kStatusBadPayload);
            return;
        }
        // The 32-byte challenge payload is only checked for size. A new challenge replaces any
        // unanswered nonce and restarts its life.
        m_challenge = LoginGuard::freshNonce();
        m_challengeAge.start();
        answer(command, kStatusOk, m_challenge);
        return;
    }
    // The nonce is spent by any response, right or wrong.
    const QByteArray nonce =
        m_challengeAge.isValid() && m_challengeAge.elapsed() < kChallengeLifeMs ? m_challenge : QByteArray();
    m_challenge.clear();
    m_challengeAge.invalidate();
    const bool right = payload.size() == 64 && textField(payload.left(32)) == kUser && !nonce.isEmpty() &&
                       m_device->login().checkDigest(nonce, payload.left(32), payload.mid(32)) &&
                       !m_device->config().faults.refuseLogin;
    m_loggedIn = right;
    m_device->log(QStringLiteral("challenge login %1").arg(right ? "accepted" : "refused"));
    answer(command, right ? kStatusOk : kStatusRefused);
}

void ControlSession::handleUploadData(quint32 flags, quint32 crc, const QByteArray &payload)
{
    const DeviceFaults &faults = m_device->config().faults;
    // A block sent without login or UpgradeBegin, one that would pass the announced size, or one
    // refused by fault ends the upload and closes the connection after the answer.
    if (!m_loggedIn || !m_uploading || m_uploadReceived + payload.size() > m_uploadExpected ||
        DeviceFaults::matches(faults.refuse, UpgradeData)) {
        m_device->log(QStringLiteral("upload refused at %1 bytes").arg(m_uploadReceived));
        m_uploading = false;
        answer(UpgradeData, kStatusRefused);
        closeAfterWritten();
        return;
    }
    m_uploadCrc =
        quint32(::crc32(m_uploadCrc, reinterpret_cast<const Bytef *>(payload.constData()), uInt(payload.size())));
    m_uploadReceived += payload.size();
    // Keeps the image's first 64 bytes, however the blocks split them, for installImage.
    if (m_uploadHead.size() < 64)
        m_uploadHead.append(payload.left(64 - m_uploadHead.size()));
    if (!(flags & kLastBlock))
        return;

    m_uploading = false;
    // Accepted only when the byte count equals UpgradeBegin's size and the last block's arg1
    // equals the CRC-32 of all the data.
    const bool complete = m_uploadReceived == m_uploadExpected && crc == m_uploadCrc;
    const bool accepted = complete && !faults.rejectImage;
    m_device->log(QStringLiteral("upload size=%1 crc=0x%2 announced-crc=0x%3 verdict=%4")
                      .arg(m_uploadReceived)
                      .arg(m_uploadCrc, 8, 16, QLatin1Char('0'))
                      .arg(crc, 8, 16, QLatin1Char('0'))
                      .arg(accepted ? 1 : 0));
    // A silenced upload is still logged, but it is neither installed nor answered.
    if (DeviceFaults::matches(faults.silent, UpgradeData))
        return;
    // The device records the installation before its verdict leaves, so whoever hears the verdict finds it
    // recorded; the verdict then goes to the kernel at once, as the reboot that follows drops what is queued.
    if (accepted)
        m_device->installImage(m_uploadReceived, m_uploadCrc, m_uploadHead);
    answer(UpgradeData, accepted ? kStatusOk : kStatusRefused);
    m_socket->flush();
}

void ControlSession::answer(quint8 command, quint8 status, const QByteArray &payload, quint8 flag)
{
    const DeviceFaults &faults = m_device->config().faults;
    QByteArray body = payload;
    if (DeviceFaults::matches(faults.oversize, command))
        body.append(QByteArray(qMax(body.size() + 100, 2048), 'X').left(kMaxPayload - body.size()));

    QByteArray frame(kAnswerHeader, '\0');
    auto *header = reinterpret_cast<uchar *>(frame.data());
    header[0] = kMarker;
    header[1] = command;
    qToLittleEndian<quint32>(quint32(kAnswerHeader + body.size()), header + 2);
    header[14] = status;
    header[15] = flag;
    // The size fields are written before truncation, so a truncated answer announces more body
    // than it carries.
    qToLittleEndian<qint16>(qint16(body.size()), header + 20);
    if (DeviceFaults::matches(faults.garble, command)) {
        header[0] = 0x18;
        header[1] = quint8(command ^ 0x5A);
    }
    bool closeAfter = false;
    if (DeviceFaults::matches(faults.truncate, command)) {
        body = body.left(body.size() / 2);
        closeAfter = true;
    }
    frame.append(body);

    if (faults.slowMs > 0) {
        // The frame is captured by value, and the session is the timer's context, so a frame still
        // waiting when the session is deleted is never sent.
        QTimer::singleShot(faults.slowMs, this, [this, frame, closeAfter]() { send(frame, closeAfter); });
        return;
    }
    send(frame, closeAfter);
}

void ControlSession::send(const QByteArray &bytes, bool closeAfter)
{
    const int segment = m_device->config().faults.splitBytes;
    if (segment <= 0) {
        m_socket->write(bytes);
        if (closeAfter)
            closeAfterWritten();
        return;
    }
    m_outbox.append(bytes);
    // A requested close holds until the outbox is empty, even when later frames do not ask for
    // one.
    m_closeWhenFlushed = m_closeWhenFlushed || closeAfter;
    if (!m_segmentTimer.isActive())
        m_segmentTimer.start();
}

void ControlSession::pumpSegments()
{
    const int segment = m_device->config().faults.splitBytes;
    m_socket->write(m_outbox.left(segment));
    m_socket->flush();
    m_outbox.remove(0, qMin(segment, m_outbox.size()));
    if (m_outbox.isEmpty()) {
        m_segmentTimer.stop();
        if (m_closeWhenFlushed)
            closeAfterWritten();
    }
}

void ControlSession::closeAfterWritten()
{
    // Unlike abort, disconnectFromHost first lets pending writes go out; the disconnected signal
    // then deletes the session.
    m_closing = true;
    m_socket->disconnectFromHost();
}
