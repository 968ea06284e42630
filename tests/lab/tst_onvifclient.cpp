/*
 * Drives onvif::Client against a lab fleet of simulated devices and checks what the client reads,
 * which failure it names and what crosses the wire. Each device is set up in initTestCase with one
 * difference from the others. initTestCase must run first: it stops outside the lab and starts the
 * fleet that every later slot talks to. The two data-driven slots take one host per row.
 * passwordNeverInClear records port 80 with tcpdump while clients log in, then searches the
 * capture for the password in plain and base64 forms.
 */
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "LabFleet.h"
#include "OnvifClient.h"

// The ONVIF device service asked of devices of several makers, as they differ: a clock an hour off, HTTP Digest
// only, HTTP Basic only, SOAP faults, a refused login, nobody there. The password never crosses the link in clear.
class TestOnvifClient : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readsWhatTheDeviceSays_data();
    void readsWhatTheDeviceSays();
    void failuresAreNamed_data();
    void failuresAreNamed();
    void passwordNeverInClear();
    void basicAllowedOnlyForTheDeviceNamed();

private:
    // Created in initTestCase and held for the whole run, so the simulated devices stay up between
    // slots.
    std::unique_ptr<LabFleet> fleet;
    // Holds the packet capture; a QTemporaryDir removes itself and its contents when the test
    // object is destroyed.
    QTemporaryDir files;
};

namespace {
const char *const kPassword = "Site-Pass-2026";
const char *const kAcme = "198.18.1.50";
const char *const kLateClock = "198.18.1.51";
const char *const kDigestOnly = "198.18.1.52";
const char *const kBasicOnly = "198.18.1.53";
const char *const kFaulty = "198.18.1.54";
const char *const kOurs = "198.18.1.40";

// Builds the device service URL with no port, so it only reaches services on the default HTTP
// port.
QString service(const QString &host)
{
    return QStringLiteral("http://%1/onvif/device_service").arg(host);
}
} // namespace

void TestOnvifClient::initTestCase()
{
    QString error;
    if (!LabFleet::inLab(&error))
        QFAIL(qPrintable(error));
    fleet = std::make_unique<LabFleet>();
    // Fields shared by the other-maker devices. with() copies them, sets the address and then lays
    // each extra field over the copy, so an extra key of the same name replaces the shared value.
    const QJsonObject other{{"maker", "Acme Vision"}, {"platform", "AV-200"}, {"password", kPassword}};
    auto with = [&](const char *address, const QJsonObject &extra) {
        QJsonObject device = other;
        device.insert("address", address);
        for (auto it = extra.begin(); it != extra.end(); ++it)
            device.insert(it.key(), it.value());
        fleet->addDevice(device);
    };
    with(kAcme, {{"mac", "00:40:8c:00:00:50"}, {"serial", "AV50"}, {"name", "Gate"}, {"firmware", "2.4.1"}});
    // Each of these devices differs from the shared record only by its faults object, so a failing
    // row points at a single behaviour.
    with(kLateClock, {{"faults", QJsonObject{{"clockOffsetSec", 3600}}}});
    with(kDigestOnly, {{"faults", QJsonObject{{"httpDigestOnly", true}}}});
    with(kBasicOnly, {{"faults", QJsonObject{{"httpBasicOnly", true}}}});
    with(kFaulty, {{"faults", QJsonObject{{"onvifFaults", true}}}});
    // This device has no maker or platform fields, and it is the row in readsWhatTheDeviceSays
    // that expects a different manufacturer.
    fleet->addDevice({{"address", kOurs}, {"login", "own"}, {"password", kPassword}, {"mac", "00:1a:7d:40:00:01"}});
    QVERIFY2(fleet->start(&error), qPrintable(error));
}

void TestOnvifClient::readsWhatTheDeviceSays_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("maker");
    QTest::addColumn<int>("offset"); // the device's clock against ours, in seconds
    // Each row expects its device's own clock offset. The late-clock device was given 3600 seconds
    // in initTestCase, and the others were given none, so they expect 0.
    QTest::newRow("another maker") << kAcme << "Acme Vision" << 0;
    QTest::newRow("its clock an hour late") << kLateClock << "Acme Vision" << 3600;
    QTest::newRow("HTTP Digest only") << kDigestOnly << "Acme Vision" << 0;
    QTest::newRow("one of ours, on port 80") << kOurs << "Ravel" << 0;
}

void TestOnvifClient::readsWhatTheDeviceSays()
{
    QFETCH(QString, host);
    QFETCH(QString, maker);
    QFETCH(int, offset);
    // The offset is checked straight after deviceInformation, so that first call alone must have
    // measured the device's clock.
    onvif::Client client(service(host));
    client.setCredentials(QStringLiteral("admin"), QString::fromLatin1(kPassword));
    onvif::DeviceInformation information;
    QVERIFY2(client.deviceInformation(&information), qPrintable(client.error()));
    // The 2-second tolerance absorbs the round trip and rounding. For the late row, a reading of
    // 3601 passes and 3603 fails; the message prints the reading.
    QVERIFY2(qAbs(client.clockOffsetSeconds() - offset) <= 2, qPrintable(QString::number(client.clockOffsetSeconds())));
    QCOMPARE(information.manufacturer, maker);
    QVERIFY(!information.model.isEmpty() && !information.firmware.isEmpty() && !information.serial.isEmpty());
    onvif::NetworkSettings network;
    QVERIFY2(client.networkSettings(&network), qPrintable(client.error()));
    QCOMPARE(network.address, host);
    // Prefix length, gateway and the single DNS server are expected to be the same for every row,
    // whatever the maker.
    QCOMPARE(network.prefixLength, 16);
    QCOMPARE(network.gateway, QString("198.18.0.1"));
    QCOMPARE(network.dns, QStringList{"198.18.0.1"});
    QVERIFY(!network.dhcp);
    QVERIFY(!network.mac.isEmpty());
    QVERIFY(!network.hostname.isEmpty());
    QCOMPARE(network.interfaceToken, QString("eth0"));
    QStringList scopes;
    QVERIFY2(client.scopes(&scopes), qPrintable(client.error()));
    // Exactly one hardware scope must appear; none or a duplicate fails, and the message prints
    // the whole list.
    QVERIFY2(scopes.filter("onvif://www.onvif.org/hardware/").size() == 1, qPrintable(scopes.join(' ')));
    // Only kAcme was given a fixed MAC, serial, name and firmware, so only its values are compared
    // exactly. Its name comes back as the hostname and its platform as the model.
    if (host == QLatin1String(kAcme)) {
        QCOMPARE(information.model, QString("AV-200"));
        QCOMPARE(information.firmware, QString("2.4.1"));
        QCOMPARE(information.serial, QString("AV50"));
        QCOMPARE(network.mac, QString("00:40:8c:00:00:50"));
        QCOMPARE(network.hostname, QString("Gate"));
    }
}

void TestOnvifClient::failuresAreNamed_data()
{
    QTest::addColumn<QString>("xaddr");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("allowClearText");
    QTest::addColumn<int>("failure");
    QTest::addColumn<QString>("said");
    // A wrong password must be named LoginRefused both for the token-based device and for the HTTP
    // Digest one, with the host in the message.
    QTest::newRow("wrong password") << service(kAcme) << "Wrong-Pass-1" << false << int(onvif::Failure::LoginRefused)
                                    << "login refused by 198.18.1.50";
    QTest::newRow("wrong password, HTTP Digest") << service(kDigestOnly) << "Wrong-Pass-1" << false
                                                 << int(onvif::Failure::LoginRefused) << "login refused by 198.18.1.52";
    // Without permission, a device that only takes HTTP Basic must fail as ClearText rather than
    // be sent the password.
    QTest::newRow("Basic over http, not allowed")
        << service(kBasicOnly) << kPassword << false << int(onvif::Failure::ClearText)
        << "198.18.1.53 asks for its password in clear";
    // With allowClearText(true), the same device succeeds and the error text must be empty.
    QTest::newRow("Basic over http, allowed by name")
        << service(kBasicOnly) << kPassword << true << int(onvif::Failure::None) << "";
    QTest::newRow("SOAP fault") << service(kFaulty) << kPassword << false << int(onvif::Failure::Fault)
                                << "198.18.1.54 refused GetDeviceInformation";
    // For an unreachable host, only the address is required as a prefix, so any wording after it
    // passes.
    QTest::newRow("nobody there") << service("198.18.1.99") << kPassword << false << int(onvif::Failure::NoAnswer)
                                  << "198.18.1.99";
}

void TestOnvifClient::failuresAreNamed()
{
    QFETCH(QString, xaddr);
    QFETCH(QString, password);
    QFETCH(bool, allowClearText);
    QFETCH(int, failure);
    QFETCH(QString, said);
    onvif::Client client(xaddr);
    client.setCredentials(QStringLiteral("admin"), password);
    client.allowClearText(allowClearText);
    // The 7000 ms bound below is 3.5 times this timeout. It catches a wait that ignores the
    // timeout without depending on exact timing.
    client.setTimeout(2000);
    QElapsedTimer clock;
    clock.start();
    onvif::DeviceInformation information;
    // The call must return true only on the row that expects Failure::None. The failure is
    // compared as an int because the data column carries it as one.
    QCOMPARE(client.deviceInformation(&information), failure == int(onvif::Failure::None));
    QCOMPARE(int(client.failure()), failure);
    // An expected message is matched as a prefix; an empty one demands an empty error.
    QVERIFY2(said.isEmpty() ? client.error().isEmpty() : client.error().startsWith(said), qPrintable(client.error()));
    // Holds for the wrong password too: whichever password was set must never show in the error
    // text.
    QVERIFY2(!client.error().contains(password), qPrintable(client.error()));
    // Every wait is bounded: a host that is not there costs the timeout, not more.
    QVERIFY2(clock.elapsed() < 7000, qPrintable(QString::number(clock.elapsed())));
}

void TestOnvifClient::passwordNeverInClear()
{
    const QString capture = files.filePath("onvif.pcap");
    QProcess tcpdump;
    // Captures on every interface, whole packets (-s 0), written without buffering (-U,
    // --immediate-mode), so the file is complete once tcpdump stops. Only TCP port 80 is recorded.
    tcpdump.start(QStringLiteral("tcpdump"),
                  {"-i", "any", "--immediate-mode", "-U", "-s", "0", "-w", capture, "tcp port 80"});
    QVERIFY2(tcpdump.waitForStarted(5000), "tcpdump is needed (Debian package tcpdump)");
    // A non-empty file shows tcpdump has opened it; the extra second after it covers the filter.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(capture).size() > 0, 10000);
    // The file's header is written before the capture has its filter in place.
    QTest::qWait(1000);
    // kBasicOnly must fail because clear text is not allowed by default. Its attempt still lands
    // in the capture, so the secret checks below cover it as well.
    for (const char *host : {kAcme, kDigestOnly, kLateClock, kBasicOnly}) {
        onvif::Client client(service(host));
        client.setCredentials(QStringLiteral("admin"), QString::fromLatin1(kPassword));
        onvif::DeviceInformation information;
        QCOMPARE(client.deviceInformation(&information), host != kBasicOnly);
    }
    // Gives the last packets time to reach the file before terminate stops tcpdump.
    QTest::qWait(500);
    tcpdump.terminate();
    QVERIFY(tcpdump.waitForFinished(5000));
    QFile file(capture);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray wire = file.readAll();
    // These three checks prove the capture holds real exchanges: the request name, a WS-Security
    // digest token and an HTTP Digest header. Without them, an empty capture would pass the secret
    // checks.
    QVERIFY2(wire.contains("GetDeviceInformation"), qPrintable(QString::number(wire.size())));
    QVERIFY(wire.contains("PasswordDigest"));
    QVERIFY(wire.contains("Authorization: Digest"));
    // Looks for the password itself, its base64, and the base64 of "admin:" plus the password,
    // which is the form an HTTP Basic header carries.
    for (const QByteArray &secret :
         {QByteArray(kPassword), QByteArray(kPassword).toBase64(), QByteArray("admin:").append(kPassword).toBase64()})
        QVERIFY2(!wire.contains(secret), secret.constData());
}

void TestOnvifClient::basicAllowedOnlyForTheDeviceNamed()
{
    // Named for this run: that device alone may be sent the password in clear.
    qputenv("VANTARI_ONVIF_ALLOW_BASIC", "198.18.1.99, 198.18.1.53");
    // Built while the variable is set. The device's address is second in a list separated by a
    // comma and a space, so it must still be found there.
    onvif::Client named(service(kBasicOnly));
    qunsetenv("VANTARI_ONVIF_ALLOW_BASIC");
    // Built after the variable is cleared. The same host must then fail with ClearText, which
    // shows the permission is fixed when a client is constructed.
    onvif::Client unnamed(service(kBasicOnly));
    onvif::DeviceInformation information;
    for (onvif::Client *client : {&named, &unnamed}) {
        client->setCredentials(QStringLiteral("admin"), QString::fromLatin1(kPassword));
        client->setTimeout(2000);
    }
    QVERIFY2(named.deviceInformation(&information), qPrintable(named.error()));
    QVERIFY(!unnamed.deviceInformation(&information));
    QCOMPARE(int(unnamed.failure()), int(onvif::Failure::ClearText));
}

QTEST_MAIN(TestOnvifClient)
#include "tst_onvifclient.moc"
