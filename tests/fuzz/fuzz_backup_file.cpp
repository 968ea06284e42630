// The firmware backup end to end: a device on the loopback answers each request with the next piece of the
// input (each led by a 2-byte length), and the worker writes what it accepts to a file, or to a disk that is
// full (/dev/full) when the first byte says so. The file must hold exactly the bytes the worker says it wrote,
// and the outcome must match what happened.
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>

#include <cstddef>
#include <cstdint>

#include "BackupFireware.h"
#include "BaseProtocol.h"

namespace {
QTcpServer *server = nullptr;

// Serves the device side on this thread while the worker runs on its own.
void serve(QTcpSocket *peer, const uint8_t *data, size_t size, BackupFireware &worker)
{
    size_t at = 1;
    while (!worker.isFinished()) {
        if (peer->bytesAvailable() < BaseProtocol::kRequestSize && !peer->waitForReadyRead(20))
            continue;
        peer->read(BaseProtocol::kRequestSize);
        if (at + 2 > size) {
            peer->disconnectFromHost();
            break;
        }
        const size_t length = size_t(data[at]) | size_t(data[at + 1]) << 8;
        at += 2;
        const size_t take = length < size - at ? length : size - at;
        peer->write(reinterpret_cast<const char *>(data + at), qint64(take));
        peer->flush();
        at += take;
        // Nothing more to say: the device closes, so a cut answer fails at once instead of after its 3 s.
        if (at + 2 > size) {
            peer->disconnectFromHost();
            break;
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    if (!server) {
        server = new QTcpServer;
        if (!server->listen(QHostAddress::LocalHost, 6087))
            return 0; // the port is taken here: nothing to fuzz against
    }
    const bool fullDisk = data[0] & 1;
    const QString path = fullDisk ? QStringLiteral("/dev/full") : QStringLiteral("/tmp/vantari-fuzz-backup.bin");
    BackupFireware worker(QStringLiteral("127.0.0.1"), path);
    worker.start();
    if (server->waitForNewConnection(2000)) {
        QTcpSocket *peer = server->nextPendingConnection();
        serve(peer, data, size, worker);
        worker.wait();
        delete peer;
    }
    worker.wait();
    if (fullDisk) {
        if (worker.outcome() == BackupFireware::Complete && worker.bytesWritten() > 0)
            __builtin_trap(); // a refused write never passes for a complete backup
        return 0;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() != worker.bytesWritten())
        __builtin_trap();
    return 0;
}
