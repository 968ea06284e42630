#include "OnvifClient.h"

#include <QtGlobal>
#include <QUrl>

namespace onvif {

// What every build of the client shares, with a SOAP library or without.
Client::Client(const QString &xaddr) : m_xaddr(xaddr)
{
    // The operator allows HTTP Basic over plain http for this run, naming each device it may be sent to.
    const QStringList named =
        qEnvironmentVariable("VANTARI_ONVIF_ALLOW_BASIC").split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &address : named)
        m_allowClearText = m_allowClearText || (!host().isEmpty() && address.trimmed() == host());
}

Client::~Client()
{
    m_password.fill(QLatin1Char(' '));
}

QString Client::host() const
{
    return QUrl(m_xaddr).host();
}

void Client::setCredentials(const QString &user, const QString &password)
{
    m_user = user;
    m_password = password;
}

QString serviceAddress(const QString &host)
{
    return QStringLiteral("http://%1/onvif/device_service").arg(host);
}

bool serviceAnswers(const QString &address)
{
    Client client(serviceAddress(address));
    client.setTimeout(2000);
    return client.readClock();
}

QString offersNo(const QString &what)
{
    return QStringLiteral("no answer on the control port; it answers ONVIF, which offers no %1").arg(what);
}

QString userName()
{
    const QString user = qEnvironmentVariable("VANTARI_ONVIF_USER").trimmed();
    return user.isEmpty() ? QStringLiteral("admin") : user.left(64);
}

} // namespace onvif
