/*
 * Speaks to one device's ONVIF device service: it reads the clock, device information, network
 * settings and scopes, changes them, reboots or resets the device, and uploads a firmware image.
 * Each signed request goes through call, which first runs checkChallenge once to learn which HTTP
 * login the device asks for, then signs a WS-UsernameToken dated by the device's clock. So
 * readClock, an unsigned GetSystemDateAndTime, must succeed before any signed call, and each
 * public method runs it lazily. call clears m_failure and m_error at its start and sets them on
 * failure, so they describe the last request. Setting methods build their bodies with element and
 * send them through signedSetting.
 */
#include "OnvifClient.h"

#include <QAuthenticator>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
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
// Request elements are qualified with this namespace, and the SOAPAction is this namespace
// followed by a slash and the method name.
const QString kDeviceNs = QStringLiteral("http://www.onvif.org/ver10/device/wsdl");

// The schemes a 401 answer offers, upper case ("BASIC", "DIGEST").
QStringList challengeSchemes(const QNetworkReply *reply)
{
    // For a header Digest realm="a", nonce="b", Basic realm="c", the comma parts give DIGEST, then
    // a parameter skipped because its first word holds '=', then BASIC. Header names are matched
    // in any case.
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
    // The whole answer, a fault included; call inspects it, and callers read it only after call
    // returned true.
    KDSoapMessage response;
};

// A request's elements: those of the message in the device service's namespace, their contents in the schema's.
struct Client::Arguments
{
    KDSoapValueList values;
};

namespace {
const QString kSchemaNs = QStringLiteral("http://www.onvif.org/ver10/schema");

KDSoapValue element(const QString &name, const QVariant &value, const QString &ns)
{
    // Every element carries its namespace explicitly and is qualified; this overload holds a
    // single value, the one below holds child elements.
    KDSoapValue made(name, value);
    made.setNamespaceUri(ns);
    made.setQualified(true);
    return made;
}

KDSoapValue element(const QString &name, const KDSoapValueList &children, const QString &ns)
{
    KDSoapValue made(name, children);
    made.setNamespaceUri(ns);
    made.setQualified(true);
    return made;
}
} // namespace

bool Client::checkChallenge()
{
    // m_challengeChecked is set only on success, so a failed check runs again on the next signed
    // call.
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
    // The reply is deleted on every path; the loop ends when the reply finishes or when the
    // single-shot timer fires after m_timeoutMs.
    QNetworkReply *reply = manager.post(request, unsignedCall);
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(m_timeoutMs);
    loop.exec();
    // An unfinished reply means the timer fired, so the request is aborted. The message gives
    // whole seconds, so 2500 ms reads as 2 s.
    if (!reply->isFinished()) {
        reply->abort();
        delete reply;
        m_failure = Failure::NoAnswer;
        m_error = QStringLiteral("%1 did not answer within %2 s").arg(host()).arg(m_timeoutMs / 1000);
        return false;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Schemes are read only on a 401; a device answering the unsigned call with any other status
    // passes with no schemes.
    const QStringList schemes = status == 401 ? challengeSchemes(reply) : QStringList();
    // Status 0 means no HTTP status was received at all, as when the connection failed.
    const bool noAnswer = status == 0;
    delete reply;
    if (noAnswer) {
        m_failure = Failure::NoAnswer;
        m_error = QStringLiteral("%1 does not answer on its ONVIF address").arg(host());
        return false;
    }
    // Clear text means the device offered schemes and Digest is not among them, such as BASIC
    // alone. A 401 without WWW-Authenticate gives no schemes and passes, and so does Basic alone
    // over https or with m_allowClearText set.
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

bool Client::call(const QString &method, bool signedCall, Call *result, const Arguments *arguments)
{
    // Cleared first so that a success leaves no error from an earlier request.
    m_failure = Failure::None;
    m_error.clear();
    if (signedCall && !checkChallenge())
        return false;
    // A fresh KDSoap interface per request, using SOAP 1.2 and bounded by m_timeoutMs.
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
    if (arguments)
        message.childValues() = arguments->values;
    // The SOAPAction is the namespace followed by a slash and the method name, for example ending
    // in /GetDeviceInformation.
    result->response = soap.call(method, message, kDeviceNs + QLatin1Char('/') + method);
    if (!result->response.isFault())
        return true;
    const QString fault = result->response.faultAsString();
    // A refused login is checked first, so a NotAuthorized fault is never reported as no answer;
    // the fault text in messages is cut to 200 characters.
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
    // Unsigned, because the date every later token carries depends on the time this reads.
    if (!call(QStringLiteral("GetSystemDateAndTime"), false, &result))
        return false;
    QDateTime deviceTime;
    if (!readSystemDateAndTime(result.response, &deviceTime)) {
        m_failure = Failure::BadAnswer;
        m_error = QStringLiteral("%1 gave no time in its GetSystemDateAndTime answer").arg(host());
        return false;
    }
    // The offset is device time minus local time: a device reading 10:00:30 while this machine
    // reads 10:00:00 gives +30, which is added to every token's creation time.
    m_offsetSeconds = QDateTime::currentDateTimeUtc().secsTo(deviceTime);
    // Set only on success, so the next method that needs the clock retries a failed read.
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
    // Only GetNetworkInterfaces must succeed. If any of the other three calls fails, the fields it
    // would fill keep whatever settings held before.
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
    // A failed optional call has set m_failure and m_error, so both are cleared and the overall
    // success reports no error.
    m_failure = Failure::None;
    m_error.clear();
    return true;
}

bool Client::signedSetting(const QString &method, const Arguments &arguments, Call *result)
{
    // The common path for changes: the clock is read if needed, then a signed call carries the
    // arguments.
    if (!m_clockRead && !readClock())
        return false;
    return call(method, true, result, &arguments);
}

bool Client::setNetwork(const NetworkSettings &current, const NetworkSettings &wanted, bool *rebootNeeded)
{
    *rebootNeeded = false;
    Call result;
    // Only what differs from current is sent, in the order interface, gateway, DNS. The first
    // failure returns at once, leaving earlier changes applied. The interface change uses
    // current.interfaceToken, so current must hold the token networkSettings read.
    if (wanted.address != current.address || wanted.prefixLength != current.prefixLength ||
        wanted.dhcp != current.dhcp) {
        KDSoapValueList ipv4;
        ipv4.append(element(QStringLiteral("Enabled"), true, kSchemaNs));
        // With DHCP wanted, no Manual block is sent, so wanted.address and wanted.prefixLength are
        // not used.
        if (!wanted.dhcp) {
            KDSoapValueList manual;
            manual.append(element(QStringLiteral("Address"), wanted.address, kSchemaNs));
            manual.append(element(QStringLiteral("PrefixLength"), wanted.prefixLength, kSchemaNs));
            ipv4.append(element(QStringLiteral("Manual"), manual, kSchemaNs));
        }
        ipv4.append(element(QStringLiteral("DHCP"), wanted.dhcp, kSchemaNs));
        KDSoapValueList configuration;
        configuration.append(element(QStringLiteral("Enabled"), true, kSchemaNs));
        configuration.append(element(QStringLiteral("IPv4"), ipv4, kSchemaNs));
        Arguments arguments;
        arguments.values.append(element(QStringLiteral("InterfaceToken"), current.interfaceToken, kDeviceNs));
        arguments.values.append(element(QStringLiteral("NetworkInterface"), configuration, kDeviceNs));
        // *rebootNeeded comes only from this answer; gateway and DNS changes never set it.
        if (!signedSetting(QStringLiteral("SetNetworkInterfaces"), arguments, &result))
            return false;
        *rebootNeeded = readRebootNeeded(result.response);
    }
    // An empty wanted gateway or DNS list means leave it as it is, so neither can be cleared this
    // way.
    if (!wanted.gateway.isEmpty() && wanted.gateway != current.gateway) {
        Arguments arguments;
        arguments.values.append(element(QStringLiteral("IPv4Address"), wanted.gateway, kDeviceNs));
        if (!signedSetting(QStringLiteral("SetNetworkDefaultGateway"), arguments, &result))
            return false;
    }
    if (!wanted.dns.isEmpty() && wanted.dns != current.dns) {
        Arguments arguments;
        // DNS is always set by hand: FromDHCP false, then one DNSManual per server in the order
        // given.
        arguments.values.append(element(QStringLiteral("FromDHCP"), false, kDeviceNs));
        for (const QString &dns : wanted.dns) {
            KDSoapValueList address;
            address.append(element(QStringLiteral("Type"), QStringLiteral("IPv4"), kSchemaNs));
            address.append(element(QStringLiteral("IPv4Address"), dns, kSchemaNs));
            arguments.values.append(element(QStringLiteral("DNSManual"), address, kDeviceNs));
        }
        if (!signedSetting(QStringLiteral("SetDNS"), arguments, &result))
            return false;
    }
    return true;
}

bool Client::setName(const QString &name)
{
    if (!m_clockRead && !readClock())
        return false;
    Call current;
    if (!call(QStringLiteral("GetScopes"), true, &current))
        return false;
    // Every configurable scope without this prefix is sent back unchanged, and old name scopes are
    // dropped. The new name is appended percent-encoded, so Gate 1 ends in name/Gate%201. Scopes
    // the device does not mark Configurable are not sent.
    const QString namePrefix = QStringLiteral("onvif://www.onvif.org/name/");
    Arguments arguments;
    for (const QString &scope : readConfigurableScopes(current.response)) {
        if (!scope.startsWith(namePrefix))
            arguments.values.append(element(QStringLiteral("Scopes"), scope, kDeviceNs));
    }
    arguments.values.append(
        element(QStringLiteral("Scopes"), namePrefix + QString::fromLatin1(QUrl::toPercentEncoding(name)), kDeviceNs));
    Call result;
    return call(QStringLiteral("SetScopes"), true, &result, &arguments);
}

bool Client::reboot()
{
    Call result;
    // No arguments; success means the device accepted the request without a fault.
    return signedSetting(QStringLiteral("SystemReboot"), Arguments(), &result);
}

bool Client::factoryReset()
{
    Arguments arguments;
    // Only a Soft reset is ever requested here.
    arguments.values.append(element(QStringLiteral("FactoryDefault"), QStringLiteral("Soft"), kDeviceNs));
    Call result;
    return signedSetting(QStringLiteral("SetSystemFactoryDefault"), arguments, &result);
}

bool Client::startFirmwareUpgrade(QString *uploadUri, int *expectedDownSeconds)
{
    Call result;
    if (!signedSetting(QStringLiteral("StartFirmwareUpgrade"), Arguments(), &result))
        return false;
    if (!readFirmwareUpgrade(result.response, uploadUri, expectedDownSeconds)) {
        m_failure = Failure::BadAnswer;
        m_error = QStringLiteral("%1 gave no address to send the image to").arg(host());
        return false;
    }
    // The image goes to the device it came from, never elsewhere.
    if (QUrl(*uploadUri).host() != host()) {
        m_failure = Failure::BadAnswer;
        m_error = QStringLiteral("%1 names another host to send the image to (%2): nothing was sent")
                      .arg(host(), QUrl(*uploadUri).host().left(64));
        return false;
    }
    return true;
}

bool Client::uploadFirmware(const QString &uploadUri, const QString &imagePath,
                            const std::function<void(qint64, qint64)> &progress, const std::atomic<bool> *stop)
{
    m_failure = Failure::None;
    m_error.clear();
    // The open file is the request body, which the reply reads while the loop runs, so it stays
    // open until the reply is deleted.
    QFile image(imagePath);
    if (!image.open(QIODevice::ReadOnly)) {
        m_failure = Failure::Fault;
        m_error = QStringLiteral("cannot read %1: %2").arg(imagePath, image.errorString());
        return false;
    }
    QNetworkAccessManager manager;
    bool clearTextAsked = false;
    // Runs when the upload is challenged. Credentials are given unless the device offers no Digest
    // over plain http and m_allowClearText is unset; then none are set and the flag records why.
    QObject::connect(&manager, &QNetworkAccessManager::authenticationRequired,
                     [this, &clearTextAsked, uploadUri](QNetworkReply *reply, QAuthenticator *authenticator) {
                         const QStringList schemes = challengeSchemes(reply);
                         if (!schemes.contains(QLatin1String("DIGEST")) &&
                             QUrl(uploadUri).scheme() == QLatin1String("http") && !m_allowClearText) {
                             clearTextAsked = true;
                             return;
                         }
                         authenticator->setUser(m_user);
                         authenticator->setPassword(m_password);
                     });
    QNetworkRequest request{QUrl(uploadUri)};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/octet-stream"));
    request.setHeader(QNetworkRequest::ContentLengthHeader, image.size());
    QNetworkReply *reply = manager.post(request, &image);
    QEventLoop loop;
    QTimer watch;
    // sinceMoved starts before the post and restarts only when the sent count changes. kStallMs
    // without progress therefore ends the loop, and that includes the wait for the device's answer
    // after the last byte.
    qint64 lastSent = -1;
    QElapsedTimer sinceMoved;
    sinceMoved.start();
    QObject::connect(reply, &QNetworkReply::uploadProgress, [&](qint64 sent, qint64 total) {
        if (sent != lastSent) {
            lastSent = sent;
            sinceMoved.restart();
        }
        // When Qt reports the total as 0 or -1, the file's size is passed instead.
        if (progress)
            progress(sent, total > 0 ? total : image.size());
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&watch, &QTimer::timeout, [&]() {
        if ((stop && stop->load()) || sinceMoved.elapsed() >= kStallMs)
            loop.quit();
    });
    // Every 100 ms the watch checks stop and the stall time; either one quits the loop while the
    // reply is still unfinished.
    watch.start(100);
    loop.exec();
    if (!reply->isFinished()) {
        const bool stopped = stop && stop->load();
        reply->abort();
        delete reply;
        m_failure = Failure::NoAnswer;
        m_error = stopped ? QStringLiteral("upload to %1 stopped").arg(host())
                          : QStringLiteral("upload to %1 stalled for %2 s").arg(host()).arg(kStallMs / 1000);
        return false;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError error = reply->error();
    delete reply;
    // Checked before the status, so a withheld clear-text login is reported as ClearText rather
    // than LoginRefused.
    if (clearTextAsked) {
        m_failure = Failure::ClearText;
        m_error = QStringLiteral("%1 asks for its password in clear (HTTP Basic over http) to take the image: "
                                 "nothing was sent")
                      .arg(host());
        return false;
    }
    if (status == 401) {
        m_failure = Failure::LoginRefused;
        m_error = QStringLiteral("login refused by %1").arg(host());
        return false;
    }
    // Any 2xx status accepts the image. Status 0 means no HTTP answer and reports Qt's network
    // error number; any other status reports its HTTP code as a rejection.
    if (status >= 200 && status < 300)
        return true;
    m_failure = status == 0 ? Failure::NoAnswer : Failure::Fault;
    m_error = status == 0 ? QStringLiteral("upload to %1 failed (network error %2)").arg(host()).arg(int(error))
                          : QStringLiteral("image rejected by %1 (HTTP %2)").arg(host()).arg(status);
    return false;
}

bool Client::scopes(QStringList *scopes)
{
    // Returns all scopes, fixed and configurable alike, whereas setName keeps only the
    // configurable ones.
    if (!m_clockRead && !readClock())
        return false;
    Call result;
    if (!call(QStringLiteral("GetScopes"), true, &result))
        return false;
    *scopes = readScopes(result.response);
    return true;
}

} // namespace onvif
