#include "OnvifClient.h"

#include <QtGlobal>

namespace onvif {

QString userName()
{
    const QString user = qEnvironmentVariable("VANTARI_ONVIF_USER").trimmed();
    return user.isEmpty() ? QStringLiteral("admin") : user.left(64);
}

} // namespace onvif
