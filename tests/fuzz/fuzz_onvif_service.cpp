// Every answer of the ONVIF device service the client reads, through the client's real path (KDSoap over HTTP):
// a "device" on the loopback address answers each call with the input as its SOAP body.
#include <cstddef>
#include <cstdint>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QStringList>

#include <atomic>
#include <mutex>
#include <thread>

#include "LoopbackListener.h"
#include "OnvifClient.h"

namespace {
// Accepts connections, reads a request (up to its envelope's end, or a short wait) and answers with the current
// input, until the process ends.
struct Device
{
    LoopbackListener listener;
    std::mutex lock;
    QByteArray body;

    void start()
    {
        listener.openOnce();
        std::thread([this]() { serve(); }).detach();
    }

    void serve()
    {
        for (;;) {
            const int connection = ::accept(listener.socket, nullptr, nullptr);
            if (connection < 0)
                continue;
            QByteArray request;
            char buffer[4096];
            pollfd wait{connection, POLLIN, 0};
            while (!request.contains("Envelope>") && ::poll(&wait, 1, 200) > 0) {
                const ssize_t got = ::read(connection, buffer, sizeof buffer);
                if (got <= 0)
                    break;
                request.append(buffer, int(got));
            }
            QByteArray answer;
            {
                std::lock_guard<std::mutex> guard(lock);
                answer = body;
            }
            const QByteArray reply = "HTTP/1.1 200 OK\r\nContent-Type: application/soap+xml; charset=utf-8\r\n"
                                     "Connection: close\r\nContent-Length: " +
                                     QByteArray::number(answer.size()) + "\r\n\r\n" + answer;
            (void)!::write(connection, reply.constData(), size_t(reply.size()));
            ::close(connection);
        }
    }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_onvif_service";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static Device device;
    if (device.listener.socket < 0)
        device.start();
    {
        std::lock_guard<std::mutex> guard(device.lock);
        device.body = QByteArray(reinterpret_cast<const char *>(data), int(size));
    }
    onvif::Client client(QStringLiteral("http://127.0.0.1:%1/onvif/device_service").arg(device.listener.port));
    client.setCredentials(QStringLiteral("admin"), QStringLiteral("Fuzz-Pass-2026"));
    client.setTimeout(2000);
    onvif::DeviceInformation information;
    (void)client.deviceInformation(&information);
    onvif::NetworkSettings network;
    (void)client.networkSettings(&network);
    QStringList scopes;
    (void)client.scopes(&scopes);
    // Whatever the answer, nothing the client says carries the password.
    if (client.error().contains(QLatin1String("Fuzz-Pass-2026")))
        __builtin_trap();
    return 0;
}
