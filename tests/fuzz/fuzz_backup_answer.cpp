// Whatever a device answers to a backup read, taken by the framed protocol client.
#include <cstddef>
#include <cstdint>
#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>

#include "BaseProtocol.h"

namespace {
QTcpServer *server = nullptr;

void listenOnce()
{
    if (server)
        return;
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    server = new QTcpServer;
    server->listen(QHostAddress::LocalHost, 0);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    listenOnce();
    BaseProtocol protocol;
    // The kernel completes the connection on the listening socket; the device's bytes are waiting before the
    // client's first request.
    if (!protocol.connectServer(QStringLiteral("127.0.0.1"), server->serverPort()) ||
        !server->waitForNewConnection(1000))
        return 0;
    QTcpSocket *device = server->nextPendingConnection();
    device->write(reinterpret_cast<const char *>(data), qint64(size));
    device->flush();
    device->disconnectFromHost();
    if (device->state() != QAbstractSocket::UnconnectedState)
        device->waitForDisconnected(100);
    int rounds = 0;
    while (protocol.sendCommand(0xC4) == 1 && ++rounds < 4) {
        const QByteArray answer = protocol.lastResponse();
        if (answer.size() < BaseProtocol::kHeaderSize)
            __builtin_trap(); // a successful answer always holds its whole header
    }
    delete device;
    return 0;
}
