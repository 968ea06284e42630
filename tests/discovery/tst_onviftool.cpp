/*
 * Checks the ONVIF side of discovery: the two fixed WS-Discovery probes, onvif::answersOf reading
 * ProbeMatches datagrams as namespaced XML, the XAddr chosen per match, the record built from
 * scopes, the cap of wsdiscovery::kMaxMatches matches per datagram, and the exact-IP duplicate
 * check of onvif::alreadyListed. Elements are found by namespace, whatever the prefix, under
 * either SOAP version and either discovery namespace. A datagram that is not an envelope, carries
 * a DTD, is cut short or is empty yields nothing. Among XAddrs, an IPv4 address in the adapter's
 * subnet comes first, then any other IPv4, then link-local, then IPv6; host names and schemes
 * other than http and https are skipped.
 */
#include <QtTest>

#include "DeviceRecord.h"
#include "OnvifTool.h"
#include "ProbeMatch.h"

// The fixed probes, WS-Discovery answers read as XML, the address chosen of their XAddrs, and the duplicate rule.
class TestOnvifTool : public QObject
{
    Q_OBJECT

private slots:
    void probes();
    void answers_data();
    void answers();
    void recordFromScopes();
    void severalMatchesBounded();
    void alreadyListed_data();
    void alreadyListed();
};

void TestOnvifTool::probes()
{
    const QByteArray devices = onvif::probeForDevices();
    const QByteArray transmitters = onvif::probeForTransmitters();
    // Exact byte lengths pin both probes, so any edit to their text shows here.
    QCOMPARE(devices.size(), 789);
    QCOMPARE(transmitters.size(), 805);
    QVERIFY(devices.startsWith("<?xml version=\"1.0\" encoding=\"utf - 8\"?><Envelope xmlns:tds="));
    QVERIFY(devices.contains("<wsa:MessageID xmlns:wsa=\"http://schemas.xmlsoap.org/ws/2004/08/addressing\">"
                             "nxnv:v7w1231k-60e1-88gg-e77o-ra98h79s52yv</wsa:MessageID>"));
    QVERIFY(devices.endsWith("<Types>tds:Device</Types><Scopes /></Probe></Body></Envelope>"));
    QVERIFY(transmitters.contains("oglu:jm24b689-lyay-5eeu-xq2b-83l8i29491y8"));
    QVERIFY(transmitters.endsWith("<Types>dn:NetworkVideoTransmitter</Types><Scopes /></Probe></Body></Envelope>"));
    // The message is one line: no newline anywhere and no space before a tag.
    QVERIFY(!devices.contains(' ' + QByteArray("<")) && !devices.contains('\n'));
}

namespace {
// A ProbeMatches answer as devices of several makers write it: prefixes, envelope and discovery namespace vary.
QByteArray answer(const QString &xaddrs, const QString &scopes = QString(),
                  const QString &soap = QStringLiteral("http://www.w3.org/2003/05/soap-envelope"),
                  const QString &prefix = QStringLiteral("wsdd"),
                  const QString &discovery = QStringLiteral("http://schemas.xmlsoap.org/ws/2005/04/discovery"))
{
    // An empty prefix puts the discovery elements in the default namespace, bound by a plain xmlns
    // attribute.
    const QString p = prefix.isEmpty() ? QString() : prefix + QLatin1Char(':');
    const QString bind = prefix.isEmpty() ? QStringLiteral("xmlns") : QStringLiteral("xmlns:") + prefix;
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                          "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"%1\" %2=\"%3\" "
                          "xmlns:wsa=\"http://schemas.xmlsoap.org/ws/2004/08/addressing\">"
                          "<SOAP-ENV:Header><wsa:RelatesTo>x</wsa:RelatesTo></SOAP-ENV:Header>"
                          "<SOAP-ENV:Body><%4ProbeMatches><%4ProbeMatch>"
                          "<wsa:EndpointReference><wsa:Address>urn:uuid:1-2</wsa:Address></wsa:EndpointReference>"
                          "<%4Types>dn:NetworkVideoTransmitter</%4Types><%4Scopes>%5</%4Scopes>"
                          "<%4XAddrs>%6</%4XAddrs><%4MetadataVersion>1</%4MetadataVersion>"
                          "</%4ProbeMatch></%4ProbeMatches></SOAP-ENV:Body></SOAP-ENV:Envelope>")
        .arg(soap, bind, discovery, p, scopes, xaddrs)
        .toUtf8();
}
constexpr quint32 kAdapter = 0xc6120101u; // 198.18.1.1
constexpr quint32 kMask = 0xffffff00u;
} // namespace

void TestOnvifTool::answers_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("xaddr");

    const QString service = QStringLiteral("http://198.18.1.5/onvif/device_service");
    QTest::newRow("prefix wsdd") << answer(service) << "198.18.1.5" << service;
    QTest::newRow("prefix d") << answer(service, {}, "http://www.w3.org/2003/05/soap-envelope", "d") << "198.18.1.5"
                              << service;
    QTest::newRow("default namespace") << answer(service, {}, "http://www.w3.org/2003/05/soap-envelope", "")
                                       << "198.18.1.5" << service;
    QTest::newRow("SOAP 1.1") << answer(service, {}, "http://schemas.xmlsoap.org/soap/envelope/") << "198.18.1.5"
                              << service;
    QTest::newRow("discovery 2009/01") << answer(service, {}, "http://www.w3.org/2003/05/soap-envelope", "wsdd",
                                                 "http://docs.oasis-open.org/ws-dd/ns/discovery/2009/01")
                                       << "198.18.1.5" << service;
    QTest::newRow("port and https") << answer("https://198.18.1.5:8443/onvif/device_service") << "198.18.1.5"
                                    << "https://198.18.1.5:8443/onvif/device_service";
    QTest::newRow("link-local first, the subnet's wins")
        << answer("http://169.254.3.4/onvif/device_service http://[fe80::1]/onvif/device_service  "
                  "http://10.9.9.9/onvif/device_service http://198.18.1.5:8080/onvif/device_service")
        << "198.18.1.5"
        << "http://198.18.1.5:8080/onvif/device_service";
    // With no subnet address, another IPv4 beats link-local and IPv6 wherever it stands in the
    // list.
    QTest::newRow("another IPv4 over link-local and IPv6")
        << answer("http://[2001:db8::5]/onvif/device_service http://169.254.3.4/x http://10.9.9.9/x") << "10.9.9.9"
        << "http://10.9.9.9/x";
    QTest::newRow("link-local over IPv6") << answer("http://[2001:db8::5]/x http://169.254.3.4/x") << "169.254.3.4"
                                          << "http://169.254.3.4/x";
    // The host comes without brackets, while the xaddr keeps the URL as written, brackets and port
    // included.
    QTest::newRow("IPv6 alone") << answer("http://[2001:db8::5]:80/onvif/device_service") << "2001:db8::5"
                                << "http://[2001:db8::5]:80/onvif/device_service";
    QTest::newRow("tabs and line ends between addresses")
        << answer("\thttp://10.9.9.9/x\r\n http://198.18.1.6/y\n") << "198.18.1.6"
        << "http://198.18.1.6/y";
    QTest::newRow("no usable scheme") << answer("ftp://198.18.1.5/x soap.udp://198.18.1.5:3702") << ""
                                      << "";
    QTest::newRow("host names are not followed") << answer("http://camera.example/onvif/device_service") << ""
                                                 << "";
    // The prefix is bound to a foreign namespace, so no XAddrs element is recognised and no answer
    // comes out.
    QTest::newRow("XAddrs of another namespace")
        << answer(service, {}, "http://www.w3.org/2003/05/soap-envelope", "wsdd", "urn:not-discovery") << ""
        << "";
    QTest::newRow("not an envelope") << QByteArray("<wsdd:XAddrs xmlns:wsdd=\"http://schemas.xmlsoap.org/ws/2005/04/"
                                                   "discovery\">http://198.18.1.5/</wsdd:XAddrs>")
                                     << ""
                                     << "";
    QByteArray withDtd = answer(service);
    // Inserted right after the XML declaration. The entity is never used, yet the DTD alone makes
    // the datagram refused.
    withDtd.insert(withDtd.indexOf("?>") + 2, "<!DOCTYPE x [<!ENTITY a \"198.18.1.5\">]>");
    QTest::newRow("a DTD") << withDtd << ""
                           << "";
    const QByteArray whole = answer(service);
    // The cut falls after "198.18.1", leaving the XML unclosed, so nothing is taken from it rather
    // than a partial address.
    QTest::newRow("cut short inside the address") << whole.left(whole.indexOf("198.18.1.5") + 8) << ""
                                                  << "";
    QTest::newRow("empty") << QByteArray() << ""
                           << "";
}

void TestOnvifTool::answers()
{
    QFETCH(QByteArray, datagram);
    QFETCH(QString, host);
    QFETCH(QString, xaddr);
    const QList<onvif::Answer> answers = onvif::answersOf(datagram, kAdapter, kMask);
    QCOMPARE(answers.size(), host.isEmpty() ? 0 : 1);
    if (!host.isEmpty()) {
        QCOMPARE(answers.first().host, host);
        QCOMPARE(answers.first().xaddr, xaddr);
        // The record carries the chosen URL on an XAddr= line, readable with the same key lookup
        // as search records.
        QCOMPARE(valueAfterKey(answers.first().record, QStringLiteral("XAddr=")), xaddr);
        QVERIFY(isOnvifRecord(answers.first().record));
    }
}

void TestOnvifTool::recordFromScopes()
{
    // Maker, model and name from the scopes, percent-decoded; a line end in a name stays inside its line.
    const QList<onvif::Answer> answers = onvif::answersOf(
        answer(QStringLiteral("http://198.18.1.5/onvif/device_service"),
               QStringLiteral("onvif://www.onvif.org/type/video_encoder onvif://www.onvif.org/hardware/IPC%20200 "
                              "onvif://www.onvif.org/name/Gate%0ALogin=own onvif://www.onvif.org/mfr/Acme%20Vision")),
        kAdapter, kMask);
    QCOMPARE(answers.size(), 1);
    const QString record = answers.first().record;
    QCOMPARE(valueAfterKey(record, QStringLiteral("IP=")), QString("198.18.1.5"));
    QCOMPARE(valueAfterKey(record, QStringLiteral("Platform-Message=")), QString("IPC 200"));
    QCOMPARE(valueAfterKey(record, QStringLiteral("Maker=")), QString("Acme Vision"));
    // %0A decodes to a line break that ends up as a space, so "Login=own" stays inside the name
    // and no Login= line appears, as the last check confirms.
    QCOMPARE(valueAfterKey(record, QStringLiteral("Device-Name=")), QString("Gate Login=own"));
    // Endpoint= holds the wsa:Address of the match's EndpointReference.
    QCOMPARE(valueAfterKey(record, QStringLiteral("Endpoint=")), QString("urn:uuid:1-2"));
    QVERIFY(valueAfterKey(record, QStringLiteral("Login=")).isEmpty());
}

void TestOnvifTool::severalMatchesBounded()
{
    // One datagram may carry several matches; a flood of them is cut, never kept whole.
    QByteArray many = answer(QStringLiteral("http://198.18.1.5/x"));
    const int from = many.indexOf("<wsdd:ProbeMatch>");
    const int to = many.indexOf("</wsdd:ProbeMatch>") + int(qstrlen("</wsdd:ProbeMatch>"));
    const QByteArray one = many.mid(from, to - from);
    QByteArray repeated;
    for (int i = 0; i < 100; ++i)
        repeated += QByteArray(one).replace("198.18.1.5", "198.18.1." + QByteArray::number(i + 2));
    many.replace(from, to - from, repeated);
    const QList<onvif::Answer> answers = onvif::answersOf(many, kAdapter, kMask);
    // Only the first kMaxMatches are kept, in document order, so the second answer is the copy
    // with .3.
    QCOMPARE(answers.size(), wsdiscovery::kMaxMatches);
    QCOMPARE(answers.at(1).host, QString("198.18.1.3"));
}

void TestOnvifTool::alreadyListed_data()
{
    QTest::addColumn<QStringList>("results");
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("listed");
    QTest::newRow("empty list") << QStringList() << "192.168.1.1" << false;
    QTest::newRow("same address") << QStringList{"IP=192.168.1.1\n"} << "192.168.1.1" << true;
    // Addresses compare whole, so .1 and .10 never match each other in either direction.
    QTest::newRow("prefix of a listed address") << QStringList{"IP=192.168.1.10\n"} << "192.168.1.1" << false;
    QTest::newRow("among several") << QStringList{"IP=192.168.1.25\n", "IP=192.168.1.2\n"} << "192.168.1.2" << true;
    QTest::newRow("longer than the listed one") << QStringList{"IP=192.168.1.1\n"} << "192.168.1.10" << false;
}

void TestOnvifTool::alreadyListed()
{
    QFETCH(QStringList, results);
    QFETCH(QString, host);
    QFETCH(bool, listed);
    QCOMPARE(onvif::alreadyListed(results, host), listed);
}

QTEST_APPLESS_MAIN(TestOnvifTool)
#include "tst_onviftool.moc"
