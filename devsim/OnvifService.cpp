/*
 * Serves the ONVIF device service of one simulated device over HTTP/1.1 on an accepted socket.
 * readRequest splits the byte stream into requests, possibly after the configured slow delay, and
 * hands each to answer. answer either serves a plain page, takes a firmware upload, or parses a
 * SOAP 1.2 envelope for its operation, checks the login the device's fault settings call for, then
 * tries applySetting and falls back to the read-only operationAnswer. The upload path is kept on
 * the SimDevice, not here, so a StartFirmwareUpgrade on one connection and the POST of the image
 * on another meet.
 */
#include "OnvifService.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QTimer>
#include <QUrl>
#include <QXmlStreamReader>

#include "SimDevice.h"

#include <zlib.h>

namespace {
// A header block longer than this with no blank line yet ends the connection.
constexpr int kMaxHead = 16 * 1024;
// Bodies are capped at 1 MiB, except a POST to the current upload path, which may carry up to 256
// MiB.
constexpr int kMaxBody = 1024 * 1024;
constexpr int kMaxImage = 256 * 1024 * 1024;
const QByteArray kRealm = "onvif";
const QString kSoap12 = QStringLiteral("http://www.w3.org/2003/05/soap-envelope");
const QString kDevice = QStringLiteral("http://www.onvif.org/ver10/device/wsdl");
const QString kSecurity =
    QStringLiteral("http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-secext-1.0.xsd");
const QString kUtility =
    QStringLiteral("http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-utility-1.0.xsd");

// Wraps an operation's body in a SOAP 1.2 envelope that declares the env, tds, tt and ter prefixes
// every answer and fault here uses.
QByteArray envelope(const QByteArray &body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\" "
           "xmlns:tds=\"http://www.onvif.org/ver10/device/wsdl\" xmlns:tt=\"http://www.onvif.org/ver10/schema\" "
           "xmlns:ter=\"http://www.onvif.org/ver10/error\"><env:Body>" +
           body + "</env:Body></env:Envelope>\n";
}

QByteArray fault(const QByteArray &code, const QByteArray &subcode, const QByteArray &reason)
{
    return envelope("<env:Fault><env:Code><env:Value>" + code + "</env:Value><env:Subcode><env:Value>" + subcode +
                    "</env:Value></env:Subcode></env:Code><env:Reason><env:Text xml:lang=\"en\">" + reason +
                    "</env:Text></env:Reason></env:Fault>");
}

QByteArray escaped(const QString &text)
{
    return text.toHtmlEscaped().toUtf8();
}

// Looks up an HTTP header by a lower-case name, matching the name case-insensitively. The first
// line with that name wins, and the value is trimmed. Returns an empty array when it is absent.
QByteArray header(const QByteArray &head, const QByteArray &name)
{
    for (const QByteArray &line : head.split('\n')) {
        const int colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == name)
            return line.mid(colon + 1).trimmed();
    }
    return QByteArray();
}

// name="value" or name=value parameters of a Digest authorization.
QByteArray parameter(const QByteArray &authorization, const QByteArray &name)
{
    // Only a match at the start or after a space or comma counts. When looking up "nonce" in
    // 'cnonce="x", nonce="y"', the hit inside "cnonce=" follows 'c', so the search skips past it
    // and returns y.
    int at = 0;
    while ((at = authorization.indexOf(name + '=', at)) >= 0) {
        if (at == 0 || authorization.at(at - 1) == ' ' || authorization.at(at - 1) == ',') {
            int start = at + name.size() + 1;
            // A quoted value runs to the next quote, and an unclosed quote gives an empty value.
            // An unquoted one runs to the next comma or the end: nc=00000001, qop gives 00000001.
            if (start < authorization.size() && authorization.at(start) == '"') {
                const int end = authorization.indexOf('"', start + 1);
                return end < 0 ? QByteArray() : authorization.mid(start + 1, end - start - 1);
            }
            int end = authorization.indexOf(',', start);
            return authorization.mid(start, end < 0 ? -1 : end - start).trimmed();
        }
        at += name.size();
    }
    return QByteArray();
}

QByteArray md5Hex(const QByteArray &text)
{
    return QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex();
}

// Counts the leading one bits of a mask: 0xFFFFFF00 gives 24. Counting stops at the first zero
// bit.
int prefixLength(quint32 mask)
{
    int bits = 0;
    while (mask & 0x80000000u) {
        ++bits;
        mask <<= 1;
    }
    return bits;
}
} // namespace

// The service is a child of the socket, so the socket's deleteLater on disconnect also destroys
// the service.
OnvifService::OnvifService(SimDevice *device, QTcpSocket *socket) : QObject(socket), m_device(device), m_socket(socket)
{
    // One nonce for the simulator's run: a client may send its answer to a challenge on another connection.
    static const QByteArray nonce = QByteArray::number(QRandomGenerator::global()->generate64(), 16);
    m_nonce = nonce;
    connect(socket, &QTcpSocket::readyRead, this, &OnvifService::readRequest);
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
}

void OnvifService::readRequest()
{
    // The loop consumes every complete request already buffered, so pipelined requests are all
    // answered from one readyRead.
    m_buffer += m_socket->readAll();
    for (;;) {
        const int end = m_buffer.indexOf("\r\n\r\n");
        if (end < 0) {
            if (m_buffer.size() > kMaxHead)
                m_socket->abort();
            return;
        }
        const QByteArray head = m_buffer.left(end);
        const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
        bool ok = true;
        const QByteArray length = header(head, "content-length");
        // A missing Content-Length means no body. A non-number, a negative value or one over the
        // limit gets 400 and the connection is closed.
        const int bodySize = length.isEmpty() ? 0 : length.toInt(&ok);
        // The upload path is checked before the body arrives, so that an image may exceed the 1
        // MiB body limit.
        const bool upload = requestLine.size() == 3 && !uploadPath().isEmpty() && requestLine.at(1) == uploadPath();
        if (!ok || bodySize < 0 || bodySize > (upload ? kMaxImage : kMaxBody) || requestLine.size() != 3) {
            send(400, "Bad Request", QByteArray(), "Connection: close\r\n", "text/plain");
            m_socket->disconnectFromHost();
            return;
        }
        // When the body is incomplete, nothing is removed from the buffer; the next readyRead
        // parses the same head again.
        if (m_buffer.size() < end + 4 + bodySize)
            return;
        const QByteArray body = m_buffer.mid(end + 4, bodySize);
        m_buffer.remove(0, end + 4 + bodySize);
        const int slow = m_device->config().faults.onvifSlowMs;
        if (slow > 0) {
            const QByteArray method = requestLine.at(0), path = requestLine.at(1);
            // The lambda holds copies of the request. The QPointer check skips the answer if the
            // socket went away during the delay.
            QTimer::singleShot(slow, this, [this, head, method, path, body]() {
                if (m_socket)
                    answer(head, method, path, body);
            });
        } else {
            answer(head, requestLine.at(0), requestLine.at(1), body);
        }
    }
}

void OnvifService::send(int status, const QByteArray &reason, const QByteArray &body, const QByteArray &extraHeaders,
                        const QByteArray &type)
{
    if (!m_socket)
        return;
    // Content-Length always matches the body. A connection stays open unless extraHeaders asks to
    // close it.
    m_socket->write("HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\nContent-Type: " + type +
                    "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n" + extraHeaders + "\r\n" + body);
}

bool OnvifService::digestHolds(const QByteArray &head, const QByteArray &method) const
{
    const QByteArray authorization = header(head, "authorization");
    if (!authorization.startsWith("Digest "))
        return false;
    const DeviceConfig &c = m_device->config();
    const QByteArray user = parameter(authorization, "username");
    const QByteArray uri = parameter(authorization, "uri");
    // An empty ONVIF password falls back to the device's control password. The same rule holds for
    // Basic and for UsernameToken.
    const QByteArray password = (c.onvifPassword.isEmpty() ? c.password : c.onvifPassword).toUtf8();
    // This is RFC 2617 with qop=auth: response = MD5(HA1:nonce:nc:cnonce:auth:HA2), where HA1 =
    // MD5(user:onvif:password) and HA2 = MD5(method:uri). The client's values are used as sent.
    const QByteArray ha1 = md5Hex(user + ':' + kRealm + ':' + password);
    const QByteArray ha2 = md5Hex(method + ':' + uri);
    const QByteArray expected =
        md5Hex(ha1 + ':' + parameter(authorization, "nonce") + ':' + parameter(authorization, "nc") + ':' +
               parameter(authorization, "cnonce") + ":auth:" + ha2);
    // The nonce must be the process-wide one handed out in the 401 challenge, so a challenge
    // answered on a new connection still holds.
    return user == c.onvifUser.toUtf8() && parameter(authorization, "nonce") == m_nonce &&
           parameter(authorization, "qop") == "auth" && parameter(authorization, "response") == expected;
}

bool OnvifService::basicHolds(const QByteArray &head) const
{
    const QByteArray authorization = header(head, "authorization");
    const DeviceConfig &c = m_device->config();
    const QByteArray password = (c.onvifPassword.isEmpty() ? c.password : c.onvifPassword).toUtf8();
    // This is an exact comparison with "Basic " followed by base64 of "user:password". Any other
    // spacing or an extra parameter fails.
    return authorization == "Basic " + (c.onvifUser.toUtf8() + ':' + password).toBase64();
}

bool OnvifService::tokenHolds(const QByteArray &envelopeText) const
{
    QXmlStreamReader xml(envelopeText);
    QString user, password, type, nonce, created;
    // The whole envelope is scanned. If an element appears more than once, the last occurrence is
    // the one kept.
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.namespaceUri() == kSecurity && xml.name() == QLatin1String("Username")) {
            user = xml.readElementText().trimmed();
        } else if (xml.namespaceUri() == kSecurity && xml.name() == QLatin1String("Password")) {
            type = xml.attributes().value(QLatin1String("Type")).toString();
            password = xml.readElementText().trimmed();
        } else if (xml.namespaceUri() == kSecurity && xml.name() == QLatin1String("Nonce")) {
            nonce = xml.readElementText().trimmed();
        } else if (xml.namespaceUri() == kUtility && xml.name() == QLatin1String("Created")) {
            created = xml.readElementText().trimmed();
        }
    }
    const DeviceConfig &c = m_device->config();
    if (user != c.onvifUser || !type.endsWith(QLatin1String("#PasswordDigest")))
        return false;
    // The token is dated by the client; the device takes it when that is near its own clock.
    QDateTime when = QDateTime::fromString(created, Qt::ISODateWithMs);
    if (!when.isValid())
        when = QDateTime::fromString(created, Qt::ISODate);
    const QDateTime deviceNow = QDateTime::currentDateTimeUtc().addSecs(c.faults.clockOffsetSec);
    // The window is 300 seconds either way, measured against the device's clock including the
    // configured offset. A token created 6 minutes early or late is refused.
    if (!when.isValid() || qAbs(when.secsTo(deviceNow)) > 300)
        return false;
    const QByteArray secret = (c.onvifPassword.isEmpty() ? c.password : c.onvifPassword).toUtf8();
    // PasswordDigest = Base64(SHA-1(nonce bytes + Created text + password)). The Nonce is
    // base64-decoded first, and the result is compared as base64 text.
    const QByteArray digest =
        QCryptographicHash::hash(QByteArray::fromBase64(nonce.toLatin1()) + created.toUtf8() + secret,
                                 QCryptographicHash::Sha1)
            .toBase64();
    return digest == password.toLatin1();
}

void OnvifService::answer(const QByteArray &head, const QByteArray &method, const QByteArray &path,
                          const QByteArray &body)
{
    if (method == "GET") {
        send(200, "OK", "<html>device</html>\n", "Connection: close\r\n", "text/html");
        m_socket->disconnectFromHost();
        return;
    }
    // The path is cleared before the image is examined, so each StartFirmwareUpgrade admits one
    // image whether it is accepted or rejected.
    if (method == "POST" && !uploadPath().isEmpty() && path == uploadPath()) {
        uploadPath().clear();
        takeImage(body);
        return;
    }
    if (method != "POST" || !path.endsWith("/onvif/device_service")) {
        send(404, "Not Found", QByteArray(), QByteArray(), "text/plain");
        return;
    }
    // The operation: the first element of the body, in the device service's namespace.
    QXmlStreamReader xml(body);
    QByteArray operation;
    bool soap12 = false, inBody = false;
    // The scan stops at the first element inside a SOAP 1.2 Body, so SOAP Header elements are
    // never taken for the operation. A first element outside the device namespace becomes "?".
    while (!xml.atEnd() && operation.isEmpty()) {
        xml.readNext();
        // Any DTD is refused as a fault before anything inside the envelope is read.
        if (xml.tokenType() == QXmlStreamReader::DTD) {
            send(400, "Bad Request", fault("env:Sender", "ter:InvalidArgVal", "DTD not allowed"));
            return;
        }
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("Envelope"))
            soap12 = xml.namespaceUri() == kSoap12;
        else if (xml.name() == QLatin1String("Body") && xml.namespaceUri() == kSoap12)
            inBody = true;
        else if (inBody)
            operation = xml.namespaceUri() == kDevice ? xml.name().toLatin1() : QByteArray("?");
    }
    // An Envelope in any other namespace, or no Envelope at all, gets the version-mismatch fault.
    if (!soap12) {
        // SOAP 1.2 is what the device service speaks (ONVIF Core 5.1).
        send(500, "Internal Server Error", fault("env:VersionMismatch", "ter:WrongSOAPVersion", "SOAP 1.2 only"));
        return;
    }
    if (operation.isEmpty() || operation == "?") {
        send(400, "Bad Request", fault("env:Sender", "ter:ActionNotSupported", "unknown operation"));
        return;
    }
    const DeviceFaults &faults = m_device->config().faults;
    m_device->log(QStringLiteral("onvif %1").arg(QString::fromLatin1(operation)));
    // GetSystemDateAndTime needs no login (ONVIF Core: the clock is read before any login, to sign it).
    const bool open = operation == "GetSystemDateAndTime";
    if (!open && faults.httpBasicOnly && !basicHolds(head)) {
        send(401, "Unauthorized", QByteArray(), "WWW-Authenticate: Basic realm=\"" + kRealm + "\"\r\n", "text/plain");
        return;
    }
    if (!open && faults.httpDigestOnly && !digestHolds(head, method)) {
        send(401, "Unauthorized", QByteArray(),
             "WWW-Authenticate: Digest realm=\"" + kRealm + "\", qop=\"auth\", nonce=\"" + m_nonce +
                 "\", algorithm=MD5\r\n",
             "text/plain");
        return;
    }
    if (!open && !faults.httpDigestOnly && !faults.httpBasicOnly && !tokenHolds(body)) {
        m_device->log(QStringLiteral("onvif %1 refused: not authorized").arg(QString::fromLatin1(operation)));
        send(400, "Bad Request", fault("env:Sender", "ter:NotAuthorized", "Sender not Authorized"));
        return;
    }
    // The busy fault is only given after the login has passed, so a client sees its credentials
    // accepted first.
    if (!open && faults.onvifFaults) {
        send(500, "Internal Server Error", fault("env:Receiver", "ter:Action", "The device is busy"));
        return;
    }
    int status = 200;
    // A setting's fault already is a whole envelope with status 400. Success keeps status 200 and
    // only its body is wrapped here.
    const QByteArray setting = applySetting(operation, body, &status);
    if (!setting.isEmpty()) {
        send(status, status == 200 ? "OK" : "Bad Request", status == 200 ? envelope(setting) : setting);
        return;
    }
    const QByteArray answerBody = operationAnswer(*m_device, operation);
    if (answerBody.isEmpty()) {
        send(400, "Bad Request", fault("env:Sender", "ter:ActionNotSupported", "Optional Action Not Implemented"));
        return;
    }
    send(200, "OK", envelope(answerBody));
}

namespace {
// The texts of every element of the body with that local name, in order (the schema's namespaces are the
// client's to get right; the device reads the names).
QStringList texts(const QByteArray &body, const QString &name)
{
    QStringList found;
    QXmlStreamReader xml(body);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == name)
            found.append(xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed());
    }
    return found;
}

bool ipv4(const QString &text, quint32 *address)
{
    QHostAddress parsed;
    // Only an IPv4 literal passes; an IPv6 address or a hostname is refused.
    if (!parsed.setAddress(text) || parsed.protocol() != QAbstractSocket::IPv4Protocol)
        return false;
    *address = parsed.toIPv4Address();
    return true;
}
} // namespace

QByteArray OnvifService::applySetting(const QByteArray &operation, const QByteArray &body, int *status)
{
    const QByteArray invalid = fault("env:Sender", "ter:InvalidArgVal", "Invalid argument");
    if (operation == "SetNetworkInterfaces") {
        quint32 ip = 0;
        bool prefixOk = false;
        const int prefix = texts(body, QStringLiteral("PrefixLength")).value(0).toInt(&prefixOk);
        const QStringList dhcp = texts(body, QStringLiteral("DHCP"));
        const bool useDhcp = dhcp.value(0) == QLatin1String("true");
        const QString token = texts(body, QStringLiteral("InterfaceToken")).value(0);
        // Only interface eth0 is accepted. A manual setting needs an IPv4 Address and a
        // PrefixLength from 1 to 30. With DHCP=true, address and prefix are not read.
        if (token != QLatin1String("eth0") ||
            (!useDhcp &&
             (!ipv4(texts(body, QStringLiteral("Address")).value(0), &ip) || !prefixOk || prefix < 1 || prefix > 30))) {
            *status = 400;
            return invalid;
        }
        // A manual prefix becomes a mask: 24 gives ~((1 << 8) - 1) = 0xFFFFFF00. DHCP keeps the
        // device's current address and mask and only switches the mode.
        const quint32 mask = useDhcp ? m_device->mask() : (prefix >= 32 ? 0xffffffffu : ~((1u << (32 - prefix)) - 1));
        m_device->log(QStringLiteral("onvif set address %1/%2 dhcp=%3")
                          .arg(QHostAddress(ip).toString())
                          .arg(prefix)
                          .arg(useDhcp));
        m_device->setIPv4(useDhcp ? m_device->ipv4() : ip, mask, useDhcp);
        return "<tds:SetNetworkInterfacesResponse><tds:RebootNeeded>false</tds:RebootNeeded>"
               "</tds:SetNetworkInterfacesResponse>";
    }
    if (operation == "SetNetworkDefaultGateway") {
        quint32 gateway = 0;
        if (!ipv4(texts(body, QStringLiteral("IPv4Address")).value(0), &gateway)) {
            *status = 400;
            return invalid;
        }
        m_device->setGateway(gateway);
        return "<tds:SetNetworkDefaultGatewayResponse/>";
    }
    if (operation == "SetDNS") {
        quint32 dns = 0;
        if (!ipv4(texts(body, QStringLiteral("IPv4Address")).value(0), &dns)) {
            *status = 400;
            return invalid;
        }
        m_device->setDns(dns);
        return "<tds:SetDNSResponse/>";
    }
    if (operation == "SetHostname") {
        const QString name = texts(body, QStringLiteral("Name")).value(0);
        if (name.isEmpty() || name.size() > 63) {
            *status = 400;
            return fault("env:Sender", "ter:InvalidHostname", "Invalid hostname");
        }
        m_device->setDeviceName(name);
        return "<tds:SetHostnameResponse/>";
    }
    if (operation == "SetScopes") {
        // The name scope among the configurable ones is the device's name.
        const QString prefix = QStringLiteral("onvif://www.onvif.org/name/");
        // Every name scope in the request renames the device, so the last one wins. Its tail is
        // percent-decoded: ".../name/Lobby%20Cam" gives "Lobby Cam". Other scopes are accepted and
        // ignored.
        for (const QString &scope : texts(body, QStringLiteral("Scopes"))) {
            if (scope.startsWith(prefix))
                m_device->setDeviceName(QUrl::fromPercentEncoding(scope.mid(prefix.size()).toUtf8()));
        }
        return "<tds:SetScopesResponse/>";
    }
    if (operation == "StartFirmwareUpgrade") {
        // ONVIF Core 8.3.11: where to POST the image, after how long, and how long the device will be away.
        uploadPath() = "/onvif/upgrade/" + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
        const QByteArray host =
            QHostAddress(m_device->ipv4()).toString().toLatin1() +
            (m_device->webPort() == 80 ? QByteArray() : ':' + QByteArray::number(m_device->webPort()));
        m_device->log(QStringLiteral("onvif start firmware upgrade"));
        // The host omits the port when the web port is 80. The down time is rebootMs in whole
        // seconds, at least 1: 2500 ms gives PT2S, 500 ms gives PT1S.
        return "<tds:StartFirmwareUpgradeResponse><tds:UploadUri>http://" + host + uploadPath() +
               "</tds:UploadUri><tds:UploadDelay>PT0S</tds:UploadDelay><tds:ExpectedDownTime>PT" +
               QByteArray::number(qMax(1, m_device->config().rebootMs / 1000)) +
               "S</tds:ExpectedDownTime></tds:StartFirmwareUpgradeResponse>";
    }
    if (operation == "SystemReboot") {
        m_device->log(QStringLiteral("onvif reboot"));
        // reboot only schedules the device going down, so this response still goes out.
        m_device->reboot();
        return "<tds:SystemRebootResponse><tds:Message>Rebooting in 1 second</tds:Message>"
               "</tds:SystemRebootResponse>";
    }
    if (operation == "SetSystemFactoryDefault") {
        const QString kind = texts(body, QStringLiteral("FactoryDefault")).value(0);
        // Only Soft and Hard are accepted, and both perform the same factoryReset.
        if (kind != QLatin1String("Soft") && kind != QLatin1String("Hard")) {
            *status = 400;
            return invalid;
        }
        m_device->log(QStringLiteral("onvif factory default %1").arg(kind));
        m_device->factoryReset();
        return "<tds:SetSystemFactoryDefaultResponse/>";
    }
    return QByteArray();
}

QByteArray &OnvifService::uploadPath()
{
    return m_device->onvifUploadPath();
}

void OnvifService::takeImage(const QByteArray &image)
{
    // The device checks the image before it takes it; one it rejects is answered 415 and changes nothing.
    if (m_device->config().faults.rejectImage || image.isEmpty()) {
        m_device->log(QStringLiteral("onvif image rejected size=%1").arg(image.size()));
        send(415, "Unsupported Media Type", QByteArray(), QByteArray(), "text/plain");
        return;
    }
    // The 200 goes out before installImage, whose timers later close the ports.
    send(200, "OK", QByteArray(), QByteArray(), "text/plain");
    // This is a zlib CRC-32 of the whole image, seeded with crc32(0, Z_NULL, 0). The first 64
    // bytes are passed on for a version line.
    const quint32 crc = quint32(
        ::crc32(::crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef *>(image.constData()), uInt(image.size())));
    m_device->installImage(image.size(), crc, image.left(64));
}

QByteArray OnvifService::response(const SimDevice &device, const QByteArray &operation)
{
    const QByteArray body = operationAnswer(device, operation);
    return body.isEmpty() ? QByteArray() : envelope(body);
}

// This function is static and reads only the device, so it also builds the answers for response.
// Any operation not listed gives an empty result.
QByteArray OnvifService::operationAnswer(const SimDevice &device, const QByteArray &operation)
{
    const DeviceConfig &c = device.config();
    const SimDevice &d = device;
    if (operation == "GetSystemDateAndTime") {
        // The clock is the device's, so the clock offset fault shows here just as it does in the
        // token check.
        const QDateTime now = QDateTime::currentDateTimeUtc().addSecs(c.faults.clockOffsetSec);
        return "<tds:GetSystemDateAndTimeResponse><tds:SystemDateAndTime><tt:DateTimeType>Manual</tt:DateTimeType>"
               "<tt:DaylightSavings>false</tt:DaylightSavings><tt:TimeZone><tt:TZ>UTC0</tt:TZ></tt:TimeZone>"
               "<tt:UTCDateTime><tt:Time><tt:Hour>" +
               QByteArray::number(now.time().hour()) + "</tt:Hour><tt:Minute>" +
               QByteArray::number(now.time().minute()) + "</tt:Minute><tt:Second>" +
               QByteArray::number(now.time().second()) + "</tt:Second></tt:Time><tt:Date><tt:Year>" +
               QByteArray::number(now.date().year()) + "</tt:Year><tt:Month>" + QByteArray::number(now.date().month()) +
               "</tt:Month><tt:Day>" + QByteArray::number(now.date().day()) +
               "</tt:Day></tt:Date></tt:UTCDateTime></tds:SystemDateAndTime></tds:GetSystemDateAndTimeResponse>";
    }
    if (operation == "GetDeviceInformation")
        return "<tds:GetDeviceInformationResponse><tds:Manufacturer>" +
               escaped(c.maker.isEmpty() ? QStringLiteral("Ravel") : c.maker) + "</tds:Manufacturer><tds:Model>" +
               escaped(c.platform) + "</tds:Model><tds:FirmwareVersion>" + escaped(d.firmware()) +
               "</tds:FirmwareVersion><tds:SerialNumber>" + escaped(d.serial()) +
               "</tds:SerialNumber><tds:HardwareId>" + escaped(c.platform) +
               "-HW</tds:HardwareId></tds:GetDeviceInformationResponse>";
    // The address is always reported under Manual, with the DHCP flag given separately. The prefix
    // is the count of the mask's leading ones.
    if (operation == "GetNetworkInterfaces")
        return "<tds:GetNetworkInterfacesResponse><tds:NetworkInterfaces token=\"eth0\"><tt:Enabled>true</tt:Enabled>"
               "<tt:Info><tt:Name>eth0</tt:Name><tt:HwAddress>" +
               escaped(d.mac()) +
               "</tt:HwAddress><tt:MTU>1500</tt:MTU></tt:Info><tt:IPv4><tt:Enabled>true</tt:Enabled><tt:Config>"
               "<tt:Manual><tt:Address>" +
               QHostAddress(d.ipv4()).toString().toLatin1() + "</tt:Address><tt:PrefixLength>" +
               QByteArray::number(prefixLength(d.mask())) + "</tt:PrefixLength></tt:Manual><tt:DHCP>" +
               (d.dhcp() ? "true" : "false") +
               "</tt:DHCP></tt:Config></tt:IPv4></tds:NetworkInterfaces></tds:GetNetworkInterfacesResponse>";
    if (operation == "GetDNS")
        return "<tds:GetDNSResponse><tds:DNSInformation><tt:FromDHCP>false</tt:FromDHCP><tt:DNSManual><tt:Type>IPv4"
               "</tt:Type><tt:IPv4Address>" +
               QHostAddress(d.dns()).toString().toLatin1() +
               "</tt:IPv4Address></tt:DNSManual></tds:DNSInformation></tds:GetDNSResponse>";
    if (operation == "GetNetworkDefaultGateway")
        return "<tds:GetNetworkDefaultGatewayResponse><tds:NetworkGateway><tt:IPv4Address>" +
               QHostAddress(d.gateway()).toString().toLatin1() +
               "</tt:IPv4Address></tds:NetworkGateway></tds:GetNetworkDefaultGatewayResponse>";
    if (operation == "GetHostname")
        return "<tds:GetHostnameResponse><tds:HostnameInformation><tt:FromDHCP>false</tt:FromDHCP><tt:Name>" +
               escaped(d.name()) + "</tt:Name></tds:HostnameInformation></tds:GetHostnameResponse>";
    if (operation == "GetScopes") {
        QByteArray scopes;
        // Platform and name are percent-encoded into the scope URIs, then XML-escaped.
        const QStringList items = {QStringLiteral("onvif://www.onvif.org/type/video_encoder"),
                                   QStringLiteral("onvif://www.onvif.org/hardware/") +
                                       QString::fromLatin1(QUrl::toPercentEncoding(c.platform)),
                                   QStringLiteral("onvif://www.onvif.org/name/") +
                                       QString::fromLatin1(QUrl::toPercentEncoding(d.name()))};
        // The name is the operator's to change; type and hardware are the device's.
        for (const QString &item : items)
            scopes += "<tds:Scopes><tt:ScopeDef>" +
                      QByteArray(item.contains(QLatin1String("/name/")) ? "Configurable" : "Fixed") +
                      "</tt:ScopeDef><tt:ScopeItem>" + escaped(item) + "</tt:ScopeItem></tds:Scopes>";
        return "<tds:GetScopesResponse>" + scopes + "</tds:GetScopesResponse>";
    }
    return QByteArray();
}
