#include "BaseProtocol.h"

#include <QTcpSocket>
#include <QtEndian>

namespace {
constexpr char kMarker = char(0x81);
constexpr int kStatusOffset = 14;
constexpr int kLengthOffset = 20;
constexpr int kRequestBuffer = 10000;
} // namespace

BaseProtocol::BaseProtocol() : QObject(nullptr), m_request(kRequestBuffer, '\0') {}

BaseProtocol::~BaseProtocol()
{
    if (m_socket) {
        m_socket->abort();
        m_socket->disconnect();
        delete m_socket;
    }
}

void BaseProtocol::connectServer(const QString &address, quint16 port)
{
    if (m_socket)
        return;
    m_socket = new QTcpSocket(this);
    m_socket->connectToHost(address, port, QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
}

bool BaseProtocol::waitForMore(const QDeadlineTimer &deadline)
{
    while (!m_aborted) {
        const qint64 left = deadline.remainingTime();
        if (left <= 0)
            return false;
        if (m_socket->waitForReadyRead(int(qMin<qint64>(left, kAbortSliceMs))))
            return true;
        // A wait that failed at once for another reason than time (a closed connection) stays failed.
        if (m_socket->error() != QAbstractSocket::SocketTimeoutError &&
            m_socket->state() == QAbstractSocket::UnconnectedState)
            return false;
    }
    return false;
}

bool BaseProtocol::readAtLeast(QByteArray &buffer, int size, const QDeadlineTimer &deadline)
{
    while (buffer.size() < size) {
        if (!m_socket->bytesAvailable() && !waitForMore(deadline))
            return false;
        buffer.append(m_socket->readAll());
    }
    return true;
}

int BaseProtocol::sendCommand(quint8 command)
{
    if (!m_socket || m_aborted)
        return -1;
    m_request.fill('\0');
    m_request[0] = kMarker;
    m_request[1] = char(command);
    qToLittleEndian<quint32>(kRequestSize, m_request.data() + 2);
    m_socket->write(m_request.constData(), kRequestSize);

    // A header may arrive in pieces like any other bytes of the stream; only one that never completes fails.
    const QDeadlineTimer deadline(kWaitMs);
    QByteArray answer;
    if (!waitForMore(deadline))
        return -1;
    answer = m_socket->readAll();
    if (!readAtLeast(answer, 2, deadline) || answer.at(0) != kMarker || answer.at(1) != char(command))
        return -1;
    m_lastAnswer.clear();
    if (!readAtLeast(answer, kHeaderSize, deadline) || answer.at(kStatusOffset) != 1)
        return -1;

    const int length = qFromLittleEndian<qint16>(answer.constData() + kLengthOffset);
    qint64 received = answer.size() - kHeaderSize;
    m_lastAnswer.append(answer);
    while (received < length) {
        if (!waitForMore(deadline))
            return -1;
        const QByteArray more = m_socket->readAll();
        m_lastAnswer.append(more);
        received += more.size();
    }
    return received == length ? 1 : -1;
}
