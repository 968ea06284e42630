/*
 * Answers discovery traffic on behalf of a list of simulated devices. start opens search.log in
 * the state directory and binds two multicast sockets. One carries a private text protocol whose
 * datagrams travel with every bit inverted; the other takes WS-Discovery Probes on the standard
 * group and port. readPrivate logs and decodes each datagram and dispatches SEARCH, ACTIVATE and
 * ASSIGN, while readProbes answers Probes with ProbeMatch documents. Devices that are down are
 * skipped, regular answers go through later so each device's searchDelayMs applies, and extra
 * ghost or hostile answers from the faults are sent at once.
 */
#include "DiscoveryResponder.h"

#include <QDir>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QTextCodec>
#include <QTimer>
#include <QUrl>
#include <QUuid>

#include "SimDevice.h"
#include "SourceAddress.h"

namespace {
// The MAC of the twin-th device sharing an address: the last byte counted up.
QString twinMac(const QString &mac, int twin)
{
    // Identity 0 is the device itself, and only the last byte changes, wrapping without carry. For
    // example, "00:1a:7d:00:00:fe" with twin 3 gives 0xfe + 3 = 0x101, masked to 0x01, so
    // "00:1a:7d:00:00:01". With no colon, or a last part that is not hex, the twin number is
    // appended to the whole text.
    if (twin == 0)
        return mac;
    const int colon = mac.lastIndexOf(QLatin1Char(':'));
    bool ok = false;
    const int last = mac.mid(colon + 1).toInt(&ok, 16);
    if (colon < 0 || !ok)
        return mac + QString::number(twin);
    return mac.left(colon + 1) + QStringLiteral("%1").arg((last + twin) & 0xff, 2, 16, QLatin1Char('0'));
}

const QHostAddress kPrivateGroup(QStringLiteral("239.255.255.240"));
constexpr quint16 kPrivatePort = 8010;
const QHostAddress kProbeGroup(QStringLiteral("239.255.255.250"));
constexpr quint16 kProbePort = 3702;
// kMaxRequest bounds how much of a datagram receiveDatagram reads; kMaxValue bounds each extracted
// header or element value.
constexpr int kMaxRequest = 8192;
constexpr int kMaxValue = 256;

// Value after key up to the line's end, bounded, or empty when the key is absent.
QByteArray headerValue(const QByteArray &text, const QByteArray &key)
{
    // key is found anywhere in the text, not only at a line start, and the first hit wins.
    // "CSeq:12\r\n" gives "12", a value with no line break runs to the end of text, and longer
    // values are cut to 256 bytes.
    const int at = text.indexOf(key);
    if (at < 0)
        return QByteArray();
    int end = at + key.size();
    while (end < text.size() && text.at(end) != '\r' && text.at(end) != '\n')
        ++end;
    return text.mid(at + key.size(), end - at - key.size()).left(kMaxValue);
}

// Text of the first start tag named localName, whatever its prefix and attributes.
QByteArray elementText(const QByteArray &xml, const QByteArray &localName)
{
    // A hit counts only when the name follows '<' or a prefix colon and is followed by '>', a
    // space or '/', so "<wsa:MessageID>urn:uuid:1</wsa:MessageID>" yields "urn:uuid:1". Closing
    // tags are passed over and the search goes on, and so are hits whose text from the nearest '<'
    // holds a space, since they are not the tag's name. A self-closing tag, or one with no later
    // '<', gives empty text.
    int at = 0;
    while ((at = xml.indexOf(localName, at)) >= 0) {
        const int nameEnd = at + localName.size();
        const char before = at > 0 ? xml.at(at - 1) : ' ';
        const char after = nameEnd < xml.size() ? xml.at(nameEnd) : ' ';
        at = nameEnd;
        if ((before != '<' && before != ':') || (after != '>' && after != ' ' && after != '/'))
            continue;
        const int open = xml.lastIndexOf('<', at);
        const int close = xml.indexOf('>', at);
        if (open < 0 || close < 0 || xml.at(open + 1) == '/' || xml.mid(open, at - open).contains(' '))
            continue;
        if (xml.at(close - 1) == '/')
            return QByteArray();
        const int end = xml.indexOf('<', close);
        if (end < 0)
            return QByteArray();
        return xml.mid(close + 1, end - close - 1).trimmed().left(kMaxValue);
    }
    return QByteArray();
}

QByteArray xmlEscaped(const QByteArray &text)
{
    // Decoding through QString lets toHtmlEscaped turn &, <, > and " into entities before the text
    // goes into an XML answer.
    return QString::fromUtf8(text).toHtmlEscaped().toUtf8();
}

QString endpointUuid(const SimDevice &device)
{
    return QStringLiteral("5f5a6e2c-1d0c-4f7b-8a51-%1")
        .arg(device.config().address.toIPv4Address(), 12, 16, QLatin1Char('0'));
}
} // namespace

// The readyRead connections are made here, but the sockets are bound only in start, so nothing is
// read before start succeeds.
DiscoveryResponder::DiscoveryResponder(const QList<SimDevice *> &devices, const QString &stateDir, QObject *parent)
    : QObject(parent), m_devices(devices), m_searchLog(QDir(stateDir).filePath(QStringLiteral("search.log")))
{
    connect(&m_private, &QUdpSocket::readyRead, this, &DiscoveryResponder::readPrivate);
    connect(&m_probe, &QUdpSocket::readyRead, this, &DiscoveryResponder::readProbes);
}

bool DiscoveryResponder::start(QString *error)
{
    // Truncate makes each run's log start empty. Failing to open it fails start before any socket
    // is bound.
    if (!m_searchLog.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *error = QStringLiteral("cannot write %1").arg(m_searchLog.fileName());
        return false;
    }
    // The first bind failure stops here with error set by bindAndJoin; if only the probe socket
    // fails, the private one stays bound.
    if (!bindAndJoin(m_private, kPrivatePort, kPrivateGroup, error) ||
        !bindAndJoin(m_probe, kProbePort, kProbeGroup, error))
        return false;
    // A chatty device talks on the search group without being asked, as another tool searching would.
    for (SimDevice *device : qAsConst(m_devices)) {
        // One timer per device with chattyMs above 0, owned by the responder. It sends a
        // complemented NOTIFY from the device's address each period for as long as the responder
        // exists.
        const int every = device->config().faults.chattyMs;
        if (every <= 0)
            continue;
        auto *timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this, device]() {
            sendFrom(m_private, device->config().address, kPrivateGroup, kPrivatePort,
                     complement("NOTIFY * IMAGE+/1.0\r\nCSeq:0\r\n"));
        });
        timer->start(every);
    }
    return true;
}

void DiscoveryResponder::later(const SimDevice &device, std::function<void()> send)
{
    // A zero or negative delay runs send at once, inside the caller. Otherwise it runs from the
    // event loop after the delay, and it is dropped if the responder is destroyed first, since the
    // responder is the single-shot's context.
    const int delay = device.config().searchDelayMs;
    if (delay <= 0)
        send();
    else
        QTimer::singleShot(delay, this, std::move(send));
}

bool DiscoveryResponder::bindAndJoin(QUdpSocket &socket, quint16 port, const QHostAddress &group, QString *error)
{
    // ShareAddress and ReuseAddressHint let other programs on this host bind the same discovery
    // port alongside the simulator.
    if (!socket.bind(QHostAddress::AnyIPv4, port, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint)) {
        *error = QStringLiteral("bind %1: %2").arg(port).arg(socket.errorString());
        return false;
    }
    // With loopback off, the responder does not receive its own multicast answers back as
    // requests.
    socket.setSocketOption(QAbstractSocket::MulticastLoopbackOption, 0);
    socket.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4 * 1024 * 1024);
    socket.setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, 4 * 1024 * 1024);
    // Joins the group on every interface that is up, can multicast and is not loopback.
    // setMulticastInterface runs after each successful join, so outgoing multicast uses the last
    // interface joined. start fails only when no join succeeded.
    bool joined = false;
    for (const QNetworkInterface &iface : QNetworkInterface::allInterfaces()) {
        const auto flags = iface.flags();
        if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::CanMulticast) ||
            (flags & QNetworkInterface::IsLoopBack))
            continue;
        if (socket.joinMulticastGroup(group, iface)) {
            joined = true;
            socket.setMulticastInterface(iface);
        }
    }
    if (!joined)
        *error = QStringLiteral("could not join %1 on any interface").arg(group.toString());
    return joined;
}

QByteArray DiscoveryResponder::complement(const QByteArray &bytes)
{
    // Inverting every bit is its own inverse, so the same call decodes requests and encodes
    // answers; 0x53 becomes 0xAC and back.
    QByteArray out = bytes;
    for (char &c : out)
        c = char(~quint8(c));
    return out;
}

QByteArray DiscoveryResponder::privateAnswer(const SimDevice &device, const QByteArray &cseq,
                                             const QByteArray &clientId, int twin)
{
    const DeviceConfig &c = device.config();
    // The status line carries two spaces; hostilePrivateAnswers uses a one-space line as a broken
    // answer. The address and MAC come from the twin, the other fields are shared by all twins,
    // and the login's search lines sit before the closing Content-Length line.
    const QString text = QStringLiteral("IMAGE+/1.0  200 OK\r\n"
                                        "CSeq:%1\r\n"
                                        "Client-ID:%2\r\n"
                                        "Content-Type:text/IMAGE+\r\n"
                                        "IP=%3\r\n"
                                        "MASK=%4\r\n"
                                        "Gateway=%5\r\n"
                                        "MAC=%6\r\n"
                                        "Platform-Message=%7\r\n"
                                        "SYS_VER=%8\r\n"
                                        "Device-Name=%9\r\n")
                             .arg(QString::fromLatin1(cseq), QString::fromLatin1(clientId),
                                  device.identityAddress(twin).toString(), c.mask.toString(), c.gateway.toString(),
                                  twinMac(c.mac, twin), c.platform, device.firmware(), device.name()) +
                         QString::fromLatin1(device.login(twin).searchLines()) + QStringLiteral("Content-Length:0\r\n");
    // Encoded as GBK when that codec is available, so non-ASCII names and platforms go out in it;
    // otherwise as UTF-8.
    QTextCodec *gbk = QTextCodec::codecForName("GBK");
    return gbk ? gbk->fromUnicode(text) : text.toUtf8();
}

QByteArray DiscoveryResponder::otherMakersMatch(const SimDevice &device, const QByteArray &relatesTo)
{
    // As WS-Discovery 2005/04 and ONVIF Core have it, in another stack's words: SOAP 1.2, the
    // discovery namespace bound to "wsdd", WS-Addressing 2004/08, no AppSequence.
    const DeviceConfig &c = device.config();
    // The device-service URL carries a port only when onvifPort is set. extraXAddrs precede it in
    // the space-separated XAddrs list.
    const QString own =
        c.onvifPort ? QStringLiteral("http://%1:%2/onvif/device_service").arg(c.address.toString()).arg(c.onvifPort)
                    : QStringLiteral("http://%1/onvif/device_service").arg(c.address.toString());
    const QString xaddrs = (c.extraXAddrs + QStringList{own}).join(QLatin1Char(' '));
    // Scope values are percent-encoded so a name with spaces stays one scope; XAddrs and RelatesTo
    // are escaped for XML instead.
    const auto scope = [](const QString &text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); };
    const QString xml = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\" "
        "xmlns:wsa=\"http://schemas.xmlsoap.org/ws/2004/08/addressing\" "
        "xmlns:wsdd=\"http://schemas.xmlsoap.org/ws/2005/04/discovery\" "
        "xmlns:tdn=\"http://www.onvif.org/ver10/network/wsdl\">"
        "<env:Header>"
        "<wsa:MessageID>urn:uuid:%1</wsa:MessageID>"
        "<wsa:RelatesTo>%2</wsa:RelatesTo>"
        "<wsa:To>http://schemas.xmlsoap.org/ws/2004/08/addressing/role/anonymous</wsa:To>"
        "<wsa:Action>http://schemas.xmlsoap.org/ws/2005/04/discovery/ProbeMatches</wsa:Action>"
        "</env:Header>"
        "<env:Body><wsdd:ProbeMatches><wsdd:ProbeMatch>"
        "<wsa:EndpointReference><wsa:Address>urn:uuid:%3</wsa:Address></wsa:EndpointReference>"
        "<wsdd:Types>tdn:NetworkVideoTransmitter</wsdd:Types>"
        "<wsdd:Scopes>onvif://www.onvif.org/type/video_encoder onvif://www.onvif.org/Profile/Streaming "
        "onvif://www.onvif.org/hardware/%4 onvif://www.onvif.org/name/%5 onvif://www.onvif.org/mfr/%6</wsdd:Scopes>"
        "<wsdd:XAddrs>%7</wsdd:XAddrs>"
        "<wsdd:MetadataVersion>1</wsdd:MetadataVersion>"
        "</wsdd:ProbeMatch></wsdd:ProbeMatches></env:Body></env:Envelope>");
    // Each answer gets a fresh random MessageID, whereas probeMatch derives its IDs from the
    // address and a counter.
    return xml
        .arg(QUuid::createUuid().toString(QUuid::WithoutBraces), QString::fromUtf8(xmlEscaped(relatesTo)),
             endpointUuid(device), scope(c.platform), scope(device.name()), scope(c.maker), xaddrs.toHtmlEscaped())
        .toUtf8();
}

QByteArray DiscoveryResponder::probeMatch(const SimDevice &device, const QByteArray &relatesTo, int messageNumber)
{
    const DeviceConfig &c = device.config();
    // Devices of another maker answer in that stack's format, without AppSequence or the login
    // scope.
    if (!c.maker.isEmpty())
        return otherMakersMatch(device, relatesTo);
    const QString host =
        c.onvifPort ? QStringLiteral("%1:%2").arg(c.address.toString()).arg(c.onvifPort) : c.address.toString();
    const QString scopeName = QString::fromLatin1(QUrl::toPercentEncoding(device.name()));
    const QString scopeHardware = QString::fromLatin1(QUrl::toPercentEncoding(c.platform));
    // Multi-argument arg replaces every occurrence of each number, so %1 fills both the MessageID
    // and the endpoint address, and %4 repeats the counter in AppSequence. The login scope (%8) is
    // added only when the login reports its state.
    const QString xml = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://www.w3.org/2003/05/soap-envelope\" "
        "xmlns:SOAP-ENC=\"http://www.w3.org/2003/05/soap-encoding\" "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
        "xmlns:wsa=\"http://schemas.xmlsoap.org/ws/2004/08/addressing\" "
        "xmlns:d=\"http://schemas.xmlsoap.org/ws/2005/04/discovery\" "
        "xmlns:dn=\"http://www.onvif.org/ver10/network/wsdl\" xmlns:tds=\"http://www.onvif.org/ver10/device/wsdl\">"
        "<SOAP-ENV:Header>"
        "<wsa:MessageID>uuid:%1-%2</wsa:MessageID>"
        "<wsa:RelatesTo>%3</wsa:RelatesTo>"
        "<wsa:To SOAP-ENV:mustUnderstand=\"true\">http://schemas.xmlsoap.org/ws/2004/08/addressing/role/anonymous"
        "</wsa:To>"
        "<wsa:Action SOAP-ENV:mustUnderstand=\"true\">http://schemas.xmlsoap.org/ws/2005/04/discovery/ProbeMatches"
        "</wsa:Action>"
        "<d:AppSequence SOAP-ENV:mustUnderstand=\"true\" MessageNumber=\"%4\" InstanceId=\"1\"/>"
        "</SOAP-ENV:Header>"
        "<SOAP-ENV:Body><d:ProbeMatches><d:ProbeMatch>"
        "<wsa:EndpointReference><wsa:Address>urn:uuid:%1</wsa:Address></wsa:EndpointReference>"
        "<d:Types>dn:NetworkVideoTransmitter tds:Device</d:Types>"
        "<d:Scopes>onvif://www.onvif.org/type/video_encoder onvif://www.onvif.org/Profile/Streaming "
        "onvif://www.onvif.org/name/%5 onvif://www.onvif.org/hardware/%6 "
        "onvif://www.onvif.org/location/country/lab%8</d:Scopes>"
        "<d:XAddrs>http://%7/onvif/device_service</d:XAddrs>"
        "<d:MetadataVersion>1</d:MetadataVersion>"
        "</d:ProbeMatch></d:ProbeMatches></SOAP-ENV:Body></SOAP-ENV:Envelope>");
    return xml
        .arg(endpointUuid(device), QString::number(messageNumber), QString::fromUtf8(xmlEscaped(relatesTo)),
             QString::number(messageNumber), scopeName, scopeHardware, host,
             device.login().reportsState()
                 ? QStringLiteral(" onvif://www.onvif.org/extension/login/") + device.login().stateName()
                 : QString())
        .toUtf8();
}

void DiscoveryResponder::record(const char *kind, const QNetworkDatagram &datagram)
{
    // One line per datagram: kind, sender address, port and the raw payload as hex, still
    // complemented for the private protocol. Flushing each time keeps the file readable while the
    // simulator runs.
    m_searchLog.write(QByteArray(kind) + ' ' + datagram.senderAddress().toString().toLatin1() + ' ' +
                      QByteArray::number(datagram.senderPort()) + ' ' + datagram.data().toHex() + '\n');
    m_searchLog.flush();
}

QList<QByteArray> DiscoveryResponder::hostilePrivateAnswers(const SimDevice &device, const QByteArray &cseq,
                                                            const QByteArray &clientId)
{
    // Six extra answers, each breaking one rule except the last, which keeps every field and only
    // adds bulk. The junk is a fixed 1200-byte pattern computed from the index, the same on every
    // search.
    const QByteArray good = privateAnswer(device, cseq, clientId);
    QByteArray junk(1200, '\0');
    for (int i = 0; i < junk.size(); ++i)
        junk[i] = char((i * 131 + 7) & 0xFF);
    QByteArray oversized = good;
    oversized.replace("Platform-Message=", "Platform-Message=" + QByteArray(20000, 'P'));
    oversized.append(QByteArray(40000, 'Z'));
    QByteArray longId = good;
    longId.replace("Client-ID:" + clientId, "Client-ID:" + clientId + QByteArray(80, 'x'));
    return {good.left(good.size() / 3),                                     // cut before its client ID
            junk,                                                           // not an answer at all
            "IMAGE+/1.0 200 OK\r\nCSeq:" + cseq + "\r\nIP=198.18.99.1\r\n", // one space in the status line
            longId,                                                         // a client ID over 63 characters
            QByteArray(1, '\0') + good,                                     // a NUL before everything
            oversized};                                                     // accepted: huge, but its own
}

QList<QByteArray> DiscoveryResponder::hostileProbeMatches(const SimDevice &device, const QByteArray &relatesTo)
{
    // Built from the device's real match, with message number 0.
    const QByteArray good = probeMatch(device, relatesTo, 0);
    const QByteArray address = device.config().address.toString().toLatin1();
    QByteArray longHost = good;
    longHost.replace("http://" + address, "http://" + QByteArray(30000, '9'));
    QByteArray https = good;
    https.replace("http://", "https://");
    QByteArray otherPrefix = good;
    // replace renames every occurrence, so both the opening and closing XAddrs tags take the other
    // prefix.
    otherPrefix.replace("d:XAddrs", "wsdd:XAddrs");
    // Cut just before "/onvif/device_service</d:XAddrs>", so neither the element nor the document
    // is closed.
    QByteArray noEnd = good.left(good.indexOf("/onvif/device_service</d:XAddrs>"));
    QByteArray binary(3000, '\xff');
    binary.prepend("<d:XAddrs>http://");
    // "<d:XAddrs>" is 10 bytes, so the last entry ends 4 bytes later, right after the "http" of
    // the address.
    return {longHost, https, otherPrefix, noEnd, binary, good.left(good.indexOf("<d:XAddrs>") + 14)};
}

bool DiscoveryResponder::findIdentity(const QByteArray &macText, SimDevice **found, int *twin) const
{
    // Matching ignores case and surrounding spaces. A device that is down is never found, so
    // requests for it get no answer. The first device and identity with the MAC win when MACs
    // repeat.
    const QByteArray mac = macText.trimmed().toLower();
    for (SimDevice *device : m_devices) {
        if (!device->isUp())
            continue;
        for (int identity = 0; identity < device->identities(); ++identity) {
            if (twinMac(device->config().mac, identity).toLatin1().toLower() == mac) {
                *found = device;
                *twin = identity;
                return true;
            }
        }
    }
    return false;
}

void DiscoveryResponder::activate(const QByteArray &text)
{
    // An unknown MAC is dropped with neither an answer nor a log line.
    const QByteArray mac = headerValue(text, "MAC=").trimmed().toLower();
    SimDevice *device = nullptr;
    int twin = 0;
    if (!findIdentity(mac, &device, &twin))
        return;
    QByteArray proof;
    // The login object decides the result text and hands its proof out through proof; loginChanged
    // runs whatever the result.
    const QByteArray result =
        device->login(twin).activate(headerValue(text, "MAC="), headerValue(text, "Client-Key="),
                                     headerValue(text, "Activation-Nonce="), headerValue(text, "Secret="), &proof);
    device->log(QStringLiteral("activation of %1: %2").arg(QString::fromLatin1(mac), QString::fromLatin1(result)));
    device->loginChanged();
    // A link that loses the first answer of an accepted activation: the client's retry is answered.
    if (result == "done" && device->config().faults.dropActivationAnswer && !m_droppedActivations.contains(mac)) {
        m_droppedActivations.insert(mac);
        device->log(QStringLiteral("activation answer of %1 dropped").arg(QString::fromLatin1(mac)));
        return;
    }
    // Firmware from before the proof answers "done" without it.
    const QByteArray proofLine =
        result == "done" && !device->config().faults.noActivationProof ? "\r\nProof=" + proof : QByteArray();
    const QByteArray answer = "IMAGE+/1.0  200 OK\r\nCSeq:" + headerValue(text, "CSeq:") +
                              "\r\nClient-ID:" + headerValue(text, "Client-ID:") +
                              "\r\nMAC=" + twinMac(device->config().mac, twin).toLatin1() + "\r\nActivation=" + result +
                              proofLine + "\r\nContent-Length:0\r\n";
    // Leaves from the identity's own address through later, complemented like every private
    // message.
    const QHostAddress from = device->identityAddress(twin);
    later(*device,
          [this, from, answer]() { sendFrom(m_private, from, kPrivateGroup, kPrivatePort, complement(answer)); });
}

namespace {
// What a device can live with: a contiguous mask, an address that is neither the subnet's network nor its broadcast
// address, a gateway in the subnet (or none).
bool usableAssignment(const QByteArray &ipText, const QByteArray &maskText, const QByteArray &gatewayText,
                      QHostAddress *ip, QHostAddress *mask, QHostAddress *gateway)
{
    if (!ip->setAddress(QString::fromLatin1(ipText)) || !mask->setAddress(QString::fromLatin1(maskText)) ||
        !gateway->setAddress(QString::fromLatin1(gatewayText)) || ip->protocol() != QAbstractSocket::IPv4Protocol ||
        mask->protocol() != QAbstractSocket::IPv4Protocol || gateway->protocol() != QAbstractSocket::IPv4Protocol)
        return false;
    const quint32 m = mask->toIPv4Address();
    const quint32 a = ip->toIPv4Address();
    const quint32 g = gateway->toIPv4Address();
    if (m == 0 || (~m & (~m + 1)) != 0)
        return false;
    if ((a & ~m) == 0 || (a & ~m) == ~m)
        return false;
    return g == 0 || (g & m) == (a & m);
}
} // namespace

void DiscoveryResponder::assign(const QByteArray &text)
{
    const QByteArray macText = headerValue(text, "MAC=");
    const QByteArray mac = macText.trimmed().toLower();
    SimDevice *device = nullptr;
    int twin = 0;
    if (!findIdentity(mac, &device, &twin))
        return;
    const QByteArray ipText = headerValue(text, "IP=");
    const QByteArray maskText = headerValue(text, "MASK=");
    const QByteArray gatewayText = headerValue(text, "Gateway=");
    // The login check runs first and returns empty text when it accepts. The address is checked
    // only then, so a refused login reports the login's reason even for an unusable address.
    QByteArray result = device->login(twin).checkAssign(
        macText, ipText, maskText, gatewayText, headerValue(text, "Assign-Nonce="), headerValue(text, "Digest="));
    QHostAddress ip, mask, gateway;
    if (result.isEmpty() && !usableAssignment(ipText, maskText, gatewayText, &ip, &mask, &gateway))
        result = "refused:address";
    if (result.isEmpty()) {
        result = "done";
        // The address is taken only when both checks passed.
        device->assignAddress(twin, ip, mask, gateway);
    }
    device->log(QStringLiteral("assignment of %1: %2").arg(QString::fromLatin1(mac), QString::fromLatin1(result)));
    // A link that loses the answer to the address taken: the client's resend finds the nonce spent.
    if (result == "done" && device->config().faults.dropAssignAnswer && !m_droppedAssignments.contains(mac)) {
        m_droppedAssignments.insert(mac);
        device->log(QStringLiteral("assignment answer of %1 dropped").arg(QString::fromLatin1(mac)));
        return;
    }
    // Read after assignAddress, so the IP line reports the identity's address as it stands once
    // the assignment is done.
    const QHostAddress from = device->identityAddress(twin);
    const QByteArray answer = "IMAGE+/1.0  200 OK\r\nCSeq:" + headerValue(text, "CSeq:") +
                              "\r\nClient-ID:" + headerValue(text, "Client-ID:") +
                              "\r\nMAC=" + twinMac(device->config().mac, twin).toLatin1() +
                              "\r\nIP=" + from.toString().toLatin1() + "\r\nAssign=" + result +
                              "\r\nContent-Length:0\r\n";
    // The new address is in place (the simulator added it before taking it): the answer leaves from it.
    later(*device,
          [this, from, answer]() { sendFrom(m_private, from, kPrivateGroup, kPrivatePort, complement(answer)); });
}

void DiscoveryResponder::readPrivate()
{
    while (m_private.hasPendingDatagrams()) {
        // Larger datagrams are read only up to 8192 bytes. Logging comes before decoding, so
        // unrecognised traffic is recorded too.
        const QNetworkDatagram datagram = m_private.receiveDatagram(kMaxRequest);
        record("private", datagram);
        const QByteArray text = complement(datagram.data());
        // The decoded start line alone picks the handler; any other verb is ignored.
        if (text.startsWith("ACTIVATE * IMAGE+/1.0\r\n")) {
            activate(text);
            continue;
        }
        if (text.startsWith("ASSIGN * IMAGE+/1.0\r\n")) {
            assign(text);
            continue;
        }
        if (!text.startsWith("SEARCH * IMAGE+/1.0\r\n"))
            continue;
        // The search's CSeq and Client-ID are echoed in every answer, twins and hostile ones
        // included.
        const QByteArray cseq = headerValue(text, "CSeq:");
        const QByteArray clientId = headerValue(text, "Client-ID:");
        for (SimDevice *device : qAsConst(m_devices)) {
            if (!device->isUp() || !device->config().answersPrivate)
                continue;
            // Answers are built now, so a delayed answer carries the name, firmware and login
            // lines as they were when the search arrived.
            const QByteArray reply = complement(privateAnswer(*device, cseq, clientId));
            const int copies = device->config().faults.searchTwice ? 2 : 1;
            QList<QPair<QHostAddress, QByteArray>> twins;
            // One extra answer per twin from 1 to twins, each from its own identity address with
            // its own MAC.
            for (int twin = 1; twin <= device->config().twins; ++twin)
                twins.append({device->identityAddress(twin), complement(privateAnswer(*device, cseq, clientId, twin))});
            later(*device, [this, device, reply, copies, twins]() {
                for (int i = 0; i < copies; ++i)
                    sendFrom(m_private, device->config().address, kPrivateGroup, kPrivatePort, reply);
                for (const auto &twin : twins)
                    sendFrom(m_private, twin.first, kPrivateGroup, kPrivatePort, twin.second);
            });
            // Hostile answers bypass later, so with a searchDelayMs they reach the client before
            // the real ones.
            if (device->config().faults.hostileSearch) {
                for (const QByteArray &hostile : hostilePrivateAnswers(*device, cseq, clientId))
                    sendFrom(m_private, device->config().address, kPrivateGroup, kPrivatePort, complement(hostile));
            }
        }
    }
}

void DiscoveryResponder::readProbes()
{
    while (m_probe.hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_probe.receiveDatagram(kMaxRequest);
        record("probe", datagram);
        const QByteArray xml = datagram.data();
        // A plain substring test: datagrams without "Probe" are skipped, and so are ProbeMatches
        // other devices multicast on the group.
        if (!xml.contains("Probe") || xml.contains("ProbeMatches"))
            continue;
        const QByteArray types = elementText(xml, "Types");
        // An absent or empty Types accepts the probe. Otherwise either word anywhere in it passes,
        // so "tds:Device" and "dn:NetworkVideoTransmitter" both match.
        if (!types.isEmpty() && !types.contains("NetworkVideoTransmitter") && !types.contains("Device"))
            continue;
        const QByteArray messageId = elementText(xml, "MessageID");
        // A Probe sent to one address (a range search from behind a router) is answered by that device alone.
        const QHostAddress addressed = datagram.destinationAddress();
        // A null destination is treated like multicast, and every device answers.
        const bool unicast = !addressed.isNull() && !addressed.isMulticast();
        for (SimDevice *device : qAsConst(m_devices)) {
            if (!device->isUp() || !device->config().answersWsDiscovery)
                continue;
            if (unicast && device->config().address != addressed)
                continue;
            const QHostAddress to = datagram.senderAddress();
            const quint16 port = quint16(datagram.senderPort());
            // m_messageNumber counts across all probes and devices, so each match carries a
            // distinct MessageID and MessageNumber.
            const QByteArray match = probeMatch(*device, messageId, ++m_messageNumber);
            later(*device,
                  [this, device, to, port, match]() { sendFrom(m_probe, device->config().address, to, port, match); });
            // Matches naming hosts that are on the link but answer nothing (a device that went away).
            const DeviceFaults &faults = device->config().faults;
            const QByteArray own = "http://" + device->config().address.toString().toLatin1() + '/';
            for (int i = 0; i < faults.ghostHosts; ++i) {
                const QHostAddress ghost(QHostAddress(faults.ghostFirst).toIPv4Address() + quint32(i));
                QByteArray ghostMatch = match;
                ghostMatch.replace(own, "http://" + ghost.toString().toLatin1() + '/');
                sendFrom(m_probe, device->config().address, to, port, ghostMatch);
            }
            // Sent straight to the prober without the device's delay, like the ghosts.
            if (device->config().faults.hostileSearch) {
                for (const QByteArray &hostile : hostileProbeMatches(*device, messageId))
                    sendFrom(m_probe, device->config().address, datagram.senderAddress(),
                             quint16(datagram.senderPort()), hostile);
            }
        }
    }
}
