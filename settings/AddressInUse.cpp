#include "AddressInUse.h"

#include <QStringList>

#include <future>

#include "TcpLink.h"

namespace {
constexpr int kLookMs = 1000;

// What one port says: accepted, refused, or nothing.
QString look(const QString &address, int port)
{
    namespace tcp = ravelnet::tcp;
    tcp::Socket socket = tcp::kNoSocket;
    const int result = tcp::connectWithTimeout(address.toLatin1().constData(), port, kLookMs, &socket);
    tcp::closeSocket(socket, true);
    if (result == 0)
        return QStringLiteral("port %1 accepts connections").arg(port);
    if (result == -2)
        return QStringLiteral("a host refuses connections on port %1").arg(port);
    return QString();
}
} // namespace

QString whoAnswersAt(const QString &address, bool askNeighbours)
{
    // Both ports at once: a silent address costs one bound, not two.
    auto control = std::async(std::launch::async, look, address, 6087);
    auto web = std::async(std::launch::async, look, address, 80);
    QStringList found;
    for (QString seen : {control.get(), web.get()}) {
        if (!seen.isEmpty())
            found.append(seen);
    }
    // A host that keeps every port closed to us still answers ARP on the link: the tries above asked for it.
    if (found.isEmpty() && askNeighbours && ravelnet::tcp::neighbourAnswered(address.toLatin1().constData()))
        found.append(QStringLiteral("a host answers ARP there"));
    return found.join(QStringLiteral(", "));
}
