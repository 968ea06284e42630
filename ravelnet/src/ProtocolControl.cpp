#include "ProtocolControl.h"

#include <algorithm>
#include <cstring>
#include <sodium.h>
#include <string>
#include <vector>
#include <zlib.h>

#include "LocalFile.h"
#include "TcpLink.h"
#include "WireFormat.h"

using namespace ravelnet;

struct ProtocolControl::Connection
{
    tcp::Socket fd = tcp::kNoSocket;
    tcp::AbortFlag ownFlag{false};
    // The flag every wait looks at: the instance's own, or one its owner keeps (SetStopFlag).
    tcp::AbortFlag *flag = &ownFlag;
    std::string localAddress = tcp::sourceAddress();
    int connectTimeoutMs = wire::kConnectTimeoutMs;
    std::string host;
    LoginState loginState = LoginState::Unknown;
    // The password the challenge login uses instead of passwordFor(host), when not empty.
    std::string loginPassword;
    // The information block the last login read (empty when none).
    std::vector<uint8_t> information;
    UploadProgress progress;

    struct Answer
    {
        uint8_t status = 0;
        int length = 0;
    };

    // Sends one request frame. 0 or a negative result of SendAndRecvProtocolPacket.
    int send(uint8_t command, const void *payload, size_t length, uint32_t arg0 = 0, uint32_t arg1 = 0)
    {
        uint8_t header[wire::kRequestHeaderSize];
        wire::makeRequestHeader(header, command, uint32_t(length), arg0, arg1);
        switch (tcp::sendAll(fd, header, sizeof header, payload, length, wire::kSendStallMs, flag)) {
        case tcp::Io::Ok:
            return 0;
        case tcp::Io::Closed:
            return -5;
        default:
            return -2;
        }
    }

    // Reads one answer to command and its whole payload into body, all of it within timeoutMs (a device that
    // trickles its answer gets no more time than a silent one). 0 or a negative result.
    int receive(uint8_t command, int timeoutMs, Answer &answer, std::vector<uint8_t> &body)
    {
        const tcp::Clock::time_point deadline = tcp::deadlineAfter(timeoutMs);
        uint8_t header[wire::kAnswerHeaderSize];
        const tcp::Io io = tcp::recvExact(fd, header, sizeof header, deadline, flag);
        if (io != tcp::Io::Ok)
            return ioResult(io);
        if (header[0] != wire::kMarker || header[1] != command)
            return -4;
        answer.status = header[wire::kAnswerStatusOffset];
        answer.length = wire::getLe16Signed(header + wire::kAnswerLengthOffset);
        if (answer.length < 0)
            return -4;
        body.resize(size_t(answer.length));
        if (answer.length > 0) {
            const tcp::Io bodyIo = tcp::recvExact(fd, body.data(), body.size(), deadline, flag);
            if (bodyIo != tcp::Io::Ok)
                return ioResult(bodyIo);
        }
        return 0;
    }

    static int ioResult(tcp::Io io)
    {
        switch (io) {
        case tcp::Io::Ok:
            return 0;
        case tcp::Io::Timeout:
            return -3;
        case tcp::Io::Closed:
            return -5;
        default:
            return -4;
        }
    }

    void close() { tcp::closeSocket(fd); }
};

ProtocolControl::ProtocolControl() : replyStatus(0), connection(new Connection) {}

ProtocolControl::~ProtocolControl()
{
    SetLoginPassword(std::string());
    connection->close();
    delete connection;
}

int ProtocolControl::ConnectRemoteServer(const char *host, int port)
{
    connection->close();
    replyStatus = 0;
    connection->host = host ? host : "";
    connection->loginState = LoginState::Unknown;
    connection->information.clear();
    return tcp::connectWithTimeout(host, port, connection->connectTimeoutMs, &connection->fd, connection->flag,
                                   connection->localAddress.c_str());
}

int ProtocolControl::LoginRemoteServer(const char *user, const char *password)
{
    if (!user || !password || std::strlen(user) >= wire::kLoginFieldSize ||
        std::strlen(password) >= wire::kLoginFieldSize)
        return -1;
    uint8_t credentials[2 * wire::kLoginFieldSize] = {};
    std::memcpy(credentials, user, std::strlen(user));
    std::memcpy(credentials + wire::kLoginFieldSize, password, std::strlen(password));
    const int result = SendAndRecvProtocolPacket(wire::kCommandLogin, credentials, sizeof credentials, nullptr, 0);
    if (result == -1)
        return -1;
    if (result < 0)
        return -3;
    return replyStatus == wire::kStatusAccepted ? 0 : -2;
}

int ProtocolControl::LoginDevice(bool universalNeedsLogin)
{
    if (connection->fd == tcp::kNoSocket)
        return -1;
    const Exchange exchange = [this](uint8_t command, const std::vector<uint8_t> &payload, uint8_t *status,
                                     std::vector<uint8_t> *answer) {
        std::vector<uint8_t> reply(size_t(wire::kMaxVariableText) + 1);
        const int received = SendAndRecvProtocolPacket(command, payload.data(), int(payload.size()), reply.data(), -1);
        *status = replyStatus;
        answer->clear();
        if (received > 0)
            answer->assign(reply.begin(), reply.begin() + (received - int(wire::kAnswerHeaderSize)));
        if (command == wire::kCommandInformation && answer->size() >= wire::kInformationBlockSize)
            connection->information.assign(answer->begin(), answer->begin() + wire::kInformationBlockSize);
        // A refusal is an answer: the login judges it by its status.
        return received > 0 || received == -6 ? 0 : received;
    };
    return loginAsDeviceAsks(exchange, connection->host, universalNeedsLogin, &connection->loginState,
                             connection->loginPassword.empty() ? nullptr : &connection->loginPassword);
}

void ProtocolControl::SetLoginPassword(const std::string &password)
{
    if (!connection->loginPassword.empty())
        sodium_memzero(&connection->loginPassword[0], connection->loginPassword.size());
    connection->loginPassword = password;
}

LoginState ProtocolControl::LastLoginState() const
{
    return connection->loginState;
}

bool ProtocolControl::LastInformation(void *block) const
{
    if (connection->information.size() != wire::kInformationBlockSize)
        return false;
    std::memcpy(block, connection->information.data(), wire::kInformationBlockSize);
    return true;
}

int ProtocolControl::ReadDeviceInformation(void *block, LoginState *state)
{
    uint8_t reply[wire::kMaxVariableText + 1];
    const int received = SendAndRecvProtocolPacket(wire::kCommandInformation, nullptr, 0, reply, -1);
    if (received < 0)
        return received;
    const size_t length = size_t(received) - wire::kAnswerHeaderSize;
    if (length < wire::kInformationBlockSize)
        return -7;
    std::memcpy(block, reply, wire::kInformationBlockSize);
    connection->loginState = loginStateOf(reply, length);
    if (state)
        *state = connection->loginState;
    return received;
}

int ProtocolControl::SendAndRecvProtocolPacket(unsigned char command, const void *payload, int payloadLength,
                                               void *reply, int replyLength)
{
    replyStatus = 0;
    if (connection->fd == tcp::kNoSocket || payloadLength < 0 || payloadLength > wire::kMaxPayload ||
        (payloadLength > 0 && !payload) || replyLength < -1 || replyLength > wire::kMaxPayload ||
        (replyLength != 0 && !reply))
        return -1;

    Connection::Answer answer;
    std::vector<uint8_t> body;
    int result = connection->send(command, payload, size_t(payloadLength));
    if (result == 0)
        result = connection->receive(command, wire::kAnswerTimeoutMs, answer, body);
    if (result != 0) {
        // The stream can no longer be trusted to be in step with the device.
        connection->close();
        return result;
    }
    replyStatus = answer.status;
    const int received = int(wire::kAnswerHeaderSize) + answer.length;
    if (replyLength == 0)
        return received;
    if (answer.status != wire::kStatusAccepted)
        return -6;
    if (replyLength > 0) {
        if (answer.length != replyLength)
            return -7;
        std::memcpy(reply, body.data(), body.size());
        return received;
    }
    if (answer.length > wire::kMaxVariableText)
        return -7;
    // An empty text has no bytes to copy (and no buffer behind body.data()).
    if (!body.empty())
        std::memcpy(reply, body.data(), body.size());
    static_cast<uint8_t *>(reply)[body.size()] = 0;
    return received;
}

int ProtocolControl::CleanConnect()
{
    connection->close();
    return 0;
}

void ProtocolControl::Abort()
{
    *connection->flag = true;
}

void ProtocolControl::SetStopFlag(std::atomic<bool> *stop)
{
    connection->flag = stop ? stop : &connection->ownFlag;
}

void ProtocolControl::SetConnectTimeout(int ms)
{
    connection->connectTimeoutMs = ms > 0 ? ms : wire::kConnectTimeoutMs;
}

void ProtocolControl::SetLocalAddress(const char *localAddress)
{
    connection->localAddress = localAddress ? localAddress : "";
}

void ProtocolControl::SetUploadProgress(UploadProgress progress)
{
    connection->progress = std::move(progress);
}

int ProtocolControl::UpdateSystem(const char *firmwarePath)
{
    replyStatus = 0;
    if (connection->fd == tcp::kNoSocket)
        return -1;
    LocalFile file;
    if (!file.open(firmwarePath) || file.size() <= 0)
        return -2;
    const uint64_t size = uint64_t(file.size());

    uint8_t announce[8];
    wire::putLe64(announce, size);
    const int begin = SendAndRecvProtocolPacket(wire::kCommandUpgradeBegin, announce, sizeof announce, nullptr, 0);
    if (begin < 0 || replyStatus != wire::kStatusAccepted)
        return begin < 0 ? -4 : -3;

    // The image goes out block by block as it is read; only one block is ever held in memory.
    std::vector<uint8_t> block(static_cast<size_t>(wire::kMaxPayload));
    uLong crc = crc32(0L, Z_NULL, 0);
    uint64_t sent = 0;
    int result = 0;
    while (sent < size && result == 0) {
        const size_t want = size_t(std::min<uint64_t>(block.size(), size - sent));
        const int64_t got = file.read(block.data(), want);
        if (got <= 0) {
            result = -2; // the file shrank or failed while being read
            break;
        }
        crc = crc32(crc, block.data(), uInt(got));
        sent += uint64_t(got);
        const bool last = sent == size;
        if (connection->send(wire::kCommandUpgradeData, block.data(), size_t(got), last ? wire::kFlagLastBlock : 0,
                             last ? uint32_t(crc) : 0) != 0)
            result = -4;
        else if (connection->progress)
            connection->progress(sent, size);
    }
    if (result != 0) {
        connection->close();
        return result;
    }

    Connection::Answer verdict;
    std::vector<uint8_t> body;
    if (connection->receive(wire::kCommandUpgradeData, wire::kVerdictTimeoutMs, verdict, body) != 0) {
        connection->close();
        return -5;
    }
    replyStatus = verdict.status;
    return verdict.status == wire::kStatusAccepted ? 0 : -5;
}
