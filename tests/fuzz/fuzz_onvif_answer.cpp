// A WS-Discovery answer: the host its XAddrs name and the duplicate test.
#include <cstddef>
#include <cstdint>
#include <QByteArray>
#include <QString>

#include "OnvifTool.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray datagram(reinterpret_cast<const char *>(data), int(size));
    const int nul = datagram.indexOf('\0');
    const QString answer = QString::fromLocal8Bit(nul < 0 ? datagram : datagram.left(nul));
    const QString host = onvif::hostOfAnswer(answer);
    (void)onvif::alreadyListed({QStringLiteral("IP=198.18.1.10\n")}, host);
    (void)host.toLatin1();
    return 0;
}
