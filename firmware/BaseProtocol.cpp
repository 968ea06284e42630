#include "BaseProtocol.h"

#include <QtEndian>

namespace tcp = ravelnet::tcp;

namespace {
constexpr char kMarker = char(0x81);
constexpr int kStatusOffset = 14;
constexpr int kLengthOffset = 20;
constexpr int kRequestBuffer = 10000;
constexpr size_t kReadChunk = 65536;
} // namespace

BaseProtocol::BaseProtocol() : QObject(nullptr), m_request(kRequestBuffer, '\0') {}

BaseProtocol::~BaseProtocol()
{
    tcp::closeSocket(m_socket);
}

bool BaseProtocol::connectServer(const QString &address, quint16 port)
{
    if (m_connectTried)
        return m_socket != tcp::kNoSocket;
    m_connectTried = true;
    // One attempt, waited for whole: a connect cut short by an early time-out would be dropped, and a slow link
    // (Wi-Fi, a router) must get the full bound.
    return tcp::connectWithTimeout(address.toLatin1().constData(), port, kConnectMs, &m_socket, m_flag) == 0;
}

bool BaseProtocol::readMore(QByteArray &buffer, tcp::Clock::time_point deadline)
{
    char chunk[kReadChunk];
    size_t received = 0;
    if (tcp::recvSome(m_socket, chunk, sizeof chunk, &received, deadline, m_flag) != tcp::Io::Ok)
        return false;
    buffer.append(chunk, int(received));
    return true;
}

bool BaseProtocol::readAtLeast(QByteArray &buffer, int size, tcp::Clock::time_point deadline)
{
    while (buffer.size() < size) {
        if (!readMore(buffer, deadline))
            return false;
    }
    return true;
}

int BaseProtocol::sendCommand(quint8 command)
{
    return transact(command, QByteArray()) && m_lastAnswer.at(kStatusOffset) == 1 ? 1 : -1;
}

int BaseProtocol::login(const QString &address)
{
    const ravelnet::Exchange exchange = [this](uint8_t command, const std::vector<uint8_t> &payload, uint8_t *status,
                                               std::vector<uint8_t> *answer) {
        if (!transact(command, QByteArray(reinterpret_cast<const char *>(payload.data()), int(payload.size()))))
            return -3;
        *status = quint8(m_lastAnswer.at(kStatusOffset));
        answer->assign(m_lastAnswer.constBegin() + kHeaderSize, m_lastAnswer.constEnd());
        return 0;
    };
    ravelnet::LoginState state = ravelnet::LoginState::Unknown;
    // Only a device that asked for a login gets here: one on the universal password is sent it too.
    const int result = ravelnet::loginAsDeviceAsks(exchange, address.toStdString(), true, &state);
    m_lastAnswer.clear();
    return result;
}

bool BaseProtocol::transact(quint8 command, const QByteArray &payload)
{
    m_lastAnswer.clear();
    if (m_socket == tcp::kNoSocket || tcp::aborted(m_flag) || payload.size() > kMaxPayload)
        return false;
    m_request.fill('\0');
    m_request[0] = kMarker;
    m_request[1] = char(command);
    qToLittleEndian<quint32>(quint32(kRequestSize + payload.size()), m_request.data() + 2);
    if (tcp::sendAll(m_socket, m_request.constData(), kRequestSize, payload.constData(), size_t(payload.size()),
                     kWaitMs, m_flag) != tcp::Io::Ok)
        return false;

    // A header may arrive in pieces like any other bytes of the stream; only one that never completes fails.
    const tcp::Clock::time_point deadline = tcp::deadlineAfter(kWaitMs);
    QByteArray answer;
    if (!readAtLeast(answer, 2, deadline) || answer.at(0) != kMarker || answer.at(1) != char(command))
        return false;
    if (!readAtLeast(answer, kHeaderSize, deadline))
        return false;

    const int length = qFromLittleEndian<qint16>(answer.constData() + kLengthOffset);
    if (length < 0)
        return false;
    // Bytes beyond the payload that came with it are a broken answer, not the start of the next one.
    if (!readAtLeast(answer, kHeaderSize + length, deadline) || answer.size() != kHeaderSize + length)
        return false;
    m_lastAnswer = answer;
    return true;
}
