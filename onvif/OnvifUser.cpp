/*
 * Probes a host's device service with a 2-second clock read, words a refusal, and picks the ONVIF
 * user name.
 */
#include "OnvifClient.h"

#include <QtGlobal>

namespace onvif {

bool serviceAnswers(const QString &address)
{
    Client client(QStringLiteral("http://%1/onvif/device_service").arg(address));
    client.setTimeout(2000);
    return client.readClock();
}

QString offersNo(const QString &what)
{
    return QStringLiteral("an ONVIF device of another maker: ONVIF offers no %1").arg(what);
}

QString userName()
{
    const QString user = qEnvironmentVariable("VANTARI_ONVIF_USER").trimmed();
    // A set name is trimmed and cut to 64 characters; a blank one gives "admin".
    return user.isEmpty() ? QStringLiteral("admin") : user.left(64);
}

} // namespace onvif
