#include "OnvifClient.h"

#include <QDateTime>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <KDSoapClient/KDSoapAuthentication.h>
#include <KDSoapClient/KDSoapClientInterface.h>
#include <KDSoapClient/KDSoapMessage.h>

#include "OnvifAnswers.h"

namespace onvif {
namespace {
const QString kDeviceNs = QStringLiteral("http://www.onvif.org/ver10/device/wsdl");

// The schemes a 401 answer offers, upper case ("BASIC", "DIGEST").
QStringList challengeSchemes(const QNetworkReply *reply)
{
    QStringList schemes;
    for (const auto &header : reply->rawHeaderPairs()) {
        if (header.first.toLower() != "www-authenticate")
            continue;
        // Several challenges may share one header, joined by commas; a scheme is a token followed by a blank.
        for (const QByteArray &part : header.second.split(',')) {
            const QByteArray token = part.trimmed().split(' ').value(0).toUpper();
            if (!token.isEmpty() && !token.contains('='))
                schemes.append(QString::fromLatin1(token));
        }
    }
    return schemes;
}
} // namespace

struct Client::Call
{
    KDSoapMessage response;
};

Client::Client(const QString &xaddr) : m_xaddr(xaddr) {}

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

bool Client::checkChallenge()
{
    if (m_challengeChecked)
        return true;
    // One request without credentials tells how the device asks for them: a device that asks for HTTP Basic alone
    // over plain http would get the password in clear, which it does not unless allowed.
    QNetworkAccessManager manager;
    QNetworkRequest request{QUrl(m_xaddr)};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/soap+xml; charset=utf-8"));
    // A call that needs a login, made without one (a fixed text: nothing of it is the device's or the operator's).
    static const QByteArray unsignedCall =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><s:Envelope xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\">"
        "<s:Body><GetDeviceInformation xmlns=\"http://www.onvif.org/ver10/device/wsdl\"/></s:Body></s:Envelope>";
    QNetworkReply *reply = manager.post(request, unsignedCall);
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(m_timeoutMs);
    loop.exec();
    if (!reply->isFinished()) {
        reply->abort();
        delete reply;
        m_failure = Failure::NoAnswer;
        m_error = QStringLiteral("%1 did not answer within %2 s").arg(host()).arg(m_timeoutMs / 1000);
        return false;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QStringList schemes = status == 401 ? challengeSchemes(reply) : QStringList();
    const bool noAnswer = status == 0;
    delete reply;
    if (noAnswer) {
        m_failure = Failure::NoAnswer;
        m_error = QStringLiteral("%1 does not answer on its ONVIF address").arg(host());
        return false;
    }
    const bool clearOnly = !schemes.isEmpty() && !schemes.contains(QLatin1String("DIGEST"));
    if (clearOnly && QUrl(m_xaddr).scheme() == QLatin1String("http") && !m_allowClearText) {
        m_failure = Failure::ClearText;
        m_error = QStringLiteral("%1 asks for its password in clear (HTTP Basic over http): nothing was sent; allow it "
                                 "for this device by name to go on")
                      .arg(host());
        return false;
    }
    m_challengeChecked = true;
    return true;
}

bool Client::call(const QString &method, bool signedCall, Call *result)
{
    m_failure = Failure::None;
    m_error.clear();
    if (signedCall && !checkChallenge())
        return false;
    KDSoapClientInterface soap(m_xaddr, kDeviceNs);
    soap.setSoapVersion(KDSoapClientInterface::SOAP1_2);
    soap.setTimeout(m_timeoutMs);
    if (signedCall) {
        KDSoapAuthentication authentication;
        authentication.setUser(m_user);
        authentication.setPassword(m_password);
        authentication.setUseWSUsernameToken(true);
        // The token's time is the device's: a device whose clock is off refuses a token dated by ours.
        authentication.setOverrideWSUsernameCreatedTime(QDateTime::currentDateTimeUtc().addSecs(m_offsetSeconds));
        soap.setAuthentication(authentication);
    }
    KDSoapMessage message;
    message.setUse(KDSoapMessage::LiteralUse);
    message.setQualified(true);
    result->response = soap.call(method, message, kDeviceNs + QLatin1Char('/') + method);
    if (!result->response.isFault())
        return true;
    const QString fault = result->response.faultAsString();
    if (isLoginRefusal(result->response)) {
        m_failure = Failure::LoginRefused;
        m_error = QStringLiteral("login refused by %1").arg(host());
    } else if (isTransportFailure(fault)) {
        m_failure = Failure::NoAnswer;
        m_error = QStringLiteral("%1 did not answer %2 (%3)").arg(host(), method, fault.left(200));
    } else {
        m_failure = Failure::Fault;
        m_error = QStringLiteral("%1 refused %2: %3").arg(host(), method, fault.left(200));
    }
    return false;
}

bool Client::readClock()
{
    Call result;
    if (!call(QStringLiteral("GetSystemDateAndTime"), false, &result))
        return false;
    QDateTime deviceTime;
    if (!readSystemDateAndTime(result.response, &deviceTime)) {
        m_failure = Failure::BadAnswer;
        m_error = QStringLiteral("%1 gave no time in its GetSystemDateAndTime answer").arg(host());
        return false;
    }
    m_offsetSeconds = QDateTime::currentDateTimeUtc().secsTo(deviceTime);
    m_clockRead = true;
    return true;
}

bool Client::deviceInformation(DeviceInformation *information)
{
    if (!m_clockRead && !readClock())
        return false;
    Call result;
    if (!call(QStringLiteral("GetDeviceInformation"), true, &result))
        return false;
    if (!readDeviceInformation(result.response, information)) {
        m_failure = Failure::BadAnswer;
        m_error = QStringLiteral("%1 gave no device information").arg(host());
        return false;
    }
    return true;
}

bool Client::networkSettings(NetworkSettings *settings)
{
    if (!m_clockRead && !readClock())
        return false;
    Call interfaces, dns, gateway, hostname;
    if (!call(QStringLiteral("GetNetworkInterfaces"), true, &interfaces))
        return false;
    if (!readNetworkInterfaces(interfaces.response, settings)) {
        m_failure = Failure::BadAnswer;
        m_error = QStringLiteral("%1 named no network interface").arg(host());
        return false;
    }
    // The rest is told where the device tells it; a device without a hostname or DNS still has its address.
    if (call(QStringLiteral("GetDNS"), true, &dns))
        readDns(dns.response, settings);
    if (call(QStringLiteral("GetNetworkDefaultGateway"), true, &gateway))
        readGateway(gateway.response, settings);
    if (call(QStringLiteral("GetHostname"), true, &hostname))
        readHostname(hostname.response, settings);
    m_failure = Failure::None;
    m_error.clear();
    return true;
}

bool Client::scopes(QStringList *scopes)
{
    if (!m_clockRead && !readClock())
        return false;
    Call result;
    if (!call(QStringLiteral("GetScopes"), true, &result))
        return false;
    *scopes = readScopes(result.response);
    return true;
}

} // namespace onvif
