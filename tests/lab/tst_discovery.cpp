#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>

#include "DeviceRecord.h"
#include "HeldPort.h"
#include "LabFleet.h"
#include "OnvifTool.h"
#include "PlatformSocket.h"
#include "SearchUtils.h"
#include "UdpCast.h"
#include "ZetaSearch.h"

// Searches against simulated devices on a pc with two adapters: what goes on the wire, what is found,
// and that a search stays on the adapter it was asked for.
class TestDiscovery : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void udpCastBinding();
    void nobodyAnswers();
    void portHeldByAnotherProgram();
    void requestsOnTheWire();
    void searchFindsEachDeviceOnce();
    void searchStaysOnItsAdapter();
    void socketsStayOnTheLink();
    void labelledAddressHoldsItsAdapter();
    void searchersAreReused();
    void lateDeviceIsFound();
    void silentHostsAreQueriedSideBySide();
    void stopSendsNothingMore();
    void chattyGroupCannotHoldASearch();

private:
    QStringList searchLog(const LabFleet &fleet) const;
    QStringList addressesOf(const QStringList &records) const;
    std::unique_ptr<LabFleet> linkA;
};

namespace {
const QString kPcA = QStringLiteral("198.18.0.1");
const QString kPcB = QStringLiteral("198.19.0.1");
} // namespace

void TestDiscovery::initTestCase()
{
    QString error;
    if (!LabFleet::inLab(&error))
        QFAIL(qPrintable(error));
    linkA = std::make_unique<LabFleet>("a");
    linkA->addDevice({{"address", "198.18.1.1"}, {"name", "Both"}});
    linkA->addDevice({{"address", "198.18.1.2"}, {"name", "Probe only"}, {"discovery", QJsonArray{"wsd"}}});
    linkA->addDevice({{"address", "198.18.1.3"}, {"platform", "ENC-4"}, {"discovery", QJsonArray{"private"}}});
    linkA->addDevice({{"address", "198.18.1.4"},
                      {"discovery", QJsonArray{"wsd"}},
                      {"faults", QJsonObject{{"refuseControl", true}}}});
    QVERIFY2(linkA->start(&error), qPrintable(error));
}

QStringList TestDiscovery::searchLog(const LabFleet &fleet) const
{
    QFile file(fleet.stateDir() + "/state/search.log");
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

QStringList TestDiscovery::addressesOf(const QStringList &records) const
{
    QStringList addresses;
    for (const QString &record : records)
        addresses.append(valueAfterKey(record, "IP="));
    return addresses;
}

void TestDiscovery::udpCastBinding()
{
    UdpCast privateSocket;
    privateSocket.setBindMode(1);
    QCOMPARE(privateSocket.rebind(kPcA), 0);
    QVERIFY(privateSocket.handle() != platform::kInvalidSocket);
    QCOMPARE(privateSocket.localPort(), quint16(8010));

    UdpCast probeSocket;
    probeSocket.setGroup("239.255.255.250", 3702);
    QCOMPARE(probeSocket.rebind(kPcA), 0);
    QVERIFY(probeSocket.localPort() != 0 && probeSocket.localPort() != 3702);

    for (const QString &bad : {QStringLiteral("198.18.9.9"), QStringLiteral("not an address"), QString()}) {
        UdpCast socket;
        QCOMPARE(socket.rebind(bad), -1);
        QCOMPARE(socket.handle(), platform::kInvalidSocket);
        socket.send("ignored");
    }
}

void TestDiscovery::nobodyAnswers()
{
    // Link b has no devices yet.
    SearchUtils search;
    QSignalSpy done(&search, &SearchUtils::done);
    QElapsedTimer timer;
    timer.start();
    search.Search(kPcB, 0);
    const qint64 elapsed = timer.elapsed();
    QCOMPARE(done.count(), 1);
    QVERIFY(search.results().isEmpty());
    QVERIFY2(elapsed >= 4000 && elapsed < 6000, qPrintable(QString::number(elapsed)));
    qInfo("empty search: %lld ms", elapsed);
    // It says why: both sockets listened, nothing arrived, and on which adapter.
    const SearchReport report = search.report();
    QCOMPARE(report.adapter, QString(kPcB));
    QVERIFY(report.couldListen());
    QCOMPARE(report.privateSearch.port, quint16(8010));
    QVERIFY(report.wsDiscovery.port != 0);
    QCOMPARE(report.wsDiscovery.datagrams + report.privateSearch.datagrams, 0);
    QVERIFY(!report.firewallMayBlock());
    QVERIFY(report.explain().last().startsWith("Nothing answered"));

    // The same search where the system calls the network Public: the firewall is named as the likely cause.
    platform::setNetworkCategoryProbe([](quint32) { return platform::NetworkCategory::Public; });
    search.Search(kPcB, 0);
    platform::setNetworkCategoryProbe({});
    QVERIFY(search.report().firewallMayBlock());
    QVERIFY(search.report().explain().last().contains("firewall"));
}

void TestDiscovery::portHeldByAnotherProgram()
{
    // Another program holds UDP 8010 without letting it be shared: the private search cannot listen, and says so.
    SearchUtils search;
    {
        HeldPort held(8010);
        QVERIFY(held.held());
        search.Search(kPcA, 0);
    }
    const SearchReport report = search.report();
    QVERIFY(report.wsDiscovery.listening);
    QVERIFY(!report.privateSearch.listening);
    QVERIFY2(report.privateSearch.problem.startsWith("cannot bind UDP port 8010 (another program may hold it)"),
             qPrintable(report.privateSearch.problem));
    // The probe still found its devices; the list may be short, and that is said.
    QVERIFY(!search.results().isEmpty());
    QVERIFY(!report.couldListen());
    QVERIFY(report.explain().first().startsWith("The search from 198.18.0.1 may have missed devices."));
}

void TestDiscovery::requestsOnTheWire()
{
    const int before = searchLog(*linkA).size();
    ZetaSearch zeta(kPcA);
    QVERIFY(zeta.runSearch());
    OnvifTool onvif(kPcA);
    QVERIFY(onvif.runSearch());

    const QStringList lines = searchLog(*linkA).mid(before);
    // The private request, then both probes, then both again after a short gap.
    QCOMPARE(lines.size(), 5);
    const QStringList privateRequest = lines.at(0).split(' ');
    QCOMPARE(privateRequest.value(0), QString("private"));
    QCOMPARE(privateRequest.value(1), kPcA);
    QCOMPARE(privateRequest.value(2), QString("8010"));
    const QByteArray wire = QByteArray::fromHex(privateRequest.value(3).toLatin1());
    QCOMPARE(wire.size(), 114);
    QCOMPARE(wire.left(6), QByteArray::fromHex("acbabeadbcb7"));
    const QRegularExpression request(
        "^SEARCH \\* IMAGE\\+/1\\.0\r\nCSeq:1\r\nClient-ID:UUxNTkVUREVWSUNFUUw=[a-yA-Y]{10}"
        "\r\nAccept-Type:text/IMAGE\\+\r\nContent-Length:0\r\n$");
    QVERIFY(request.match(QString::fromLatin1(zeta::complement(wire))).hasMatch());

    const QStringList probe1 = lines.at(1).split(' ');
    const QStringList probe2 = lines.at(2).split(' ');
    QVERIFY(probe1.value(2) != "3702" && probe2.value(2) == probe1.value(2));
    QCOMPARE(probe1.value(0), QString("probe"));
    QCOMPARE(probe1.value(1), kPcA);
    QCOMPARE(QByteArray::fromHex(probe1.value(3).toLatin1()), onvif::probeForDevices());
    QCOMPARE(QByteArray::fromHex(probe2.value(3).toLatin1()), onvif::probeForTransmitters());
    QCOMPARE(QByteArray::fromHex(probe1.value(3).toLatin1()).size(), 789);
    QCOMPARE(QByteArray::fromHex(probe2.value(3).toLatin1()).size(), 805);
    QCOMPARE(lines.at(3), lines.at(1));
    QCOMPARE(lines.at(4), lines.at(2));

    // A second search counts on: its answers must carry the new sequence number.
    QVERIFY(zeta.runSearch());
    const QStringList again = searchLog(*linkA);
    QVERIFY(QString::fromLatin1(zeta::complement(QByteArray::fromHex(again.last().split(' ').value(3).toLatin1())))
                .contains("\r\nCSeq:2\r\n"));
    QCOMPARE(zeta.results().size(), 2);
}

void TestDiscovery::searchFindsEachDeviceOnce()
{
    SearchUtils search;
    search.Search(kPcA, 0);
    const QStringList results = search.results();
    // Probe answers first, in order, each once though both probes (and their repeats) were answered; the device
    // that answers WS-Discovery but not our query is listed as an ONVIF device; then the private-only device.
    const QStringList expected = {"198.18.1.1", "198.18.1.2", "198.18.1.4", "198.18.1.3"};
    QCOMPARE(addressesOf(results), expected);
    QCOMPARE(results.at(0), makeDeviceRecordText("198.18.1.1", "Both"));
    QVERIFY(!isOnvifRecord(results.at(1)));
    QVERIFY2(isOnvifRecord(results.at(2)), qPrintable(results.at(2)));
    QCOMPARE(results.at(3), makeDeviceRecordText("198.18.1.3", "ENC-4"));

    // The same address reuses the searchers; the results are replaced, not added to.
    search.Search(kPcA, 0);
    QCOMPARE(addressesOf(search.results()), expected);
}

void TestDiscovery::searchStaysOnItsAdapter()
{
    LabFleet linkB("b");
    linkB.addDevice({{"address", "198.19.1.1"}, {"name", "Far"}});
    QString error;
    QVERIFY2(linkB.start(&error), qPrintable(error));

    const int seenOnA = searchLog(*linkA).size();
    SearchUtils search;
    search.Search(kPcB, 0);
    QCOMPARE(addressesOf(search.results()), QStringList({"198.19.1.1"}));
    QCOMPARE(searchLog(*linkA).size(), seenOnA);
    QCOMPARE(searchLog(linkB).size(), 5);

    search.Search(kPcA, 0);
    QCOMPARE(addressesOf(search.results()), QStringList({"198.18.1.1", "198.18.1.2", "198.18.1.4", "198.18.1.3"}));
    QCOMPARE(searchLog(linkB).size(), 5);
    QCOMPARE(searchLog(*linkA).size(), seenOnA + 5);
}

namespace {
int intOption(platform::SocketHandle socket, int level, int name)
{
    unsigned char small[4] = {};
    socklen_t size = sizeof small;
    if (::getsockopt(int(socket), level, name, small, &size) != 0)
        return -1;
    return size == 1 ? small[0] : *reinterpret_cast<int *>(small);
}

// Runs a script of ip commands in the pc namespace the test runs in.
bool ip(const QStringList &arguments)
{
    return QProcess::execute("ip", arguments) == 0;
}
} // namespace

void TestDiscovery::socketsStayOnTheLink()
{
    // Requests go out on the chosen link only (probes twice, as WS-Discovery repeats them): no copy looped back to our
    // own sockets, no hop past the first router, and probes from a port of the system's choosing (3702 is the devices'
    // port).
    ZetaSearch zeta(kPcA);
    OnvifTool onvif(kPcA);
    for (UdpCast *cast : {&zeta.socket(), &onvif.socket()}) {
        QVERIFY(cast->handle() != platform::kInvalidSocket);
        QCOMPARE(intOption(cast->handle(), IPPROTO_IP, IP_MULTICAST_LOOP), 0);
        QCOMPARE(intOption(cast->handle(), IPPROTO_IP, IP_MULTICAST_TTL), 1);
    }
    QCOMPARE(zeta.socket().localPort(), quint16(8010));
    QVERIFY(onvif.socket().localPort() != 3702);

    const int before = searchLog(*linkA).size();
    QVERIFY(onvif.runSearch());
    const QStringList probes = searchLog(*linkA).mid(before);
    QCOMPARE(probes.size(), 4);
    for (const QString &line : probes)
        QCOMPARE(line.split(' ').value(2).toUShort(), onvif.socket().localPort());
}

void TestDiscovery::labelledAddressHoldsItsAdapter()
{
    // The system lists a labelled address under its label, which names no device a socket can be held to.
    const QString labelled = QStringLiteral("198.18.0.77");
    QVERIFY(ip({"addr", "add", labelled + "/16", "dev", "eth0", "label", "eth0:7"}));
    UdpCast socket;
    socket.setBindMode(1);
    const int opened = socket.rebind(labelled);
    char device[32] = {};
    socklen_t size = sizeof device;
    const bool held =
        opened == 0 && ::getsockopt(int(socket.handle()), SOL_SOCKET, SO_BINDTODEVICE, device, &size) == 0;
    ip({"addr", "del", labelled + "/16", "dev", "eth0"});
    QCOMPARE(opened, 0);
    QVERIFY(held);
    QCOMPARE(QString::fromLatin1(device), QString("eth0"));
}

void TestDiscovery::searchersAreReused()
{
    const int before = searchLog(*linkA).size();
    const int queriesBefore = linkA->log("198.18.1.1").filter("cmd=0x49").size();
    SearchUtils search;
    search.Search(kPcA, 0);
    search.Search(kPcA, 0);
    QStringList requests;
    for (const QString &line : searchLog(*linkA).mid(before)) {
        if (line.startsWith("private "))
            requests.append(
                QString::fromLatin1(zeta::complement(QByteArray::fromHex(line.split(' ').value(3).toLatin1()))));
    }
    QCOMPARE(requests.size(), 2);
    QVERIFY(requests.at(0).contains("\r\nCSeq:1\r\n"));
    QVERIFY(requests.at(1).contains("\r\nCSeq:2\r\n"));
    const QRegularExpression id("Client-ID:(\\S+)\r\n");
    QCOMPARE(id.match(requests.at(1)).captured(1), id.match(requests.at(0)).captured(1));
    // Each host the probe matches name is queried once a search, though it answered both probes and their
    // repeats, and without a login.
    QCOMPARE(linkA->log("198.18.1.1").filter("cmd=0x49").size(), queriesBefore + 2);
    QVERIFY(linkA->log("198.18.1.1").filter("cmd=0x01").isEmpty());
}

void TestDiscovery::lateDeviceIsFound()
{
    // A device whose information query goes unanswered (3 s), then one that answers the probe 4 s late: the
    // listening window counts from the end of the slow query, so the late one still gets in.
    LabFleet linkB("b");
    linkB.addDevice({{"address", "198.19.2.1"},
                     {"discovery", QJsonArray{"wsd"}},
                     {"faults", QJsonObject{{"silent", QJsonArray{"0x49"}}}}});
    linkB.addDevice(
        {{"address", "198.19.2.2"}, {"name", "Late"}, {"discovery", QJsonArray{"wsd"}}, {"searchDelayMs", 4000}});
    QString error;
    QVERIFY2(linkB.start(&error), qPrintable(error));
    OnvifTool onvif(kPcB);
    QElapsedTimer timer;
    timer.start();
    onvif.runSearch();
    const qint64 elapsed = timer.elapsed();
    // The host that takes our connection but never answers 0x49 still holds its ONVIF service's port: listed as
    // an ONVIF device, first, as it answered first.
    QCOMPARE(addressesOf(onvif.results()), QStringList({"198.19.2.1", "198.19.2.2"}));
    QVERIFY(isOnvifRecord(onvif.results().first()));
    QVERIFY2(elapsed >= 5900 && elapsed < 7500, qPrintable(QString::number(elapsed)));
}

void TestDiscovery::silentHostsAreQueriedSideBySide()
{
    // 50 matches name hosts that are on the link but silent (no one answers for their addresses), and the
    // devices' own answers come in the order slow-to-query first: the result keeps that order, and the search
    // costs one connect time-out, not fifty.
    LabFleet linkB("b");
    linkB.addDevice({{"address", "198.19.3.1"},
                     {"name", "Slow"},
                     {"discovery", QJsonArray{"wsd"}},
                     {"faults", QJsonObject{{"slowMs", 800}, {"ghostHosts", 50}, {"ghostFirst", "198.19.9.1"}}}});
    linkB.addDevice(
        {{"address", "198.19.3.2"}, {"name", "Quick"}, {"discovery", QJsonArray{"wsd"}}, {"searchDelayMs", 300}});
    QString error;
    QVERIFY2(linkB.start(&error), qPrintable(error));
    OnvifTool onvif(kPcB);
    QElapsedTimer timer;
    timer.start();
    onvif.runSearch();
    const qint64 elapsed = timer.elapsed();
    QCOMPARE(addressesOf(onvif.results()), QStringList({"198.19.3.1", "198.19.3.2"}));
    QVERIFY2(elapsed >= 2900 && elapsed < 4500, qPrintable(QString::number(elapsed)));
}

void TestDiscovery::stopSendsNothingMore()
{
    LabFleet linkB("b");
    linkB.addDevice({{"address", "198.19.4.1"}, {"faults", QJsonObject{{"silent", QJsonArray{"0x49"}}}}});
    QString error;
    QVERIFY2(linkB.start(&error), qPrintable(error));
    SearchUtils search;
    std::thread stopper([&search]() {
        QThread::msleep(800); // the device's query is under way by now, and would take 3 s
        search.requestStop();
    });
    QElapsedTimer timer;
    timer.start();
    search.Search(kPcB, 0);
    const qint64 elapsed = timer.elapsed();
    stopper.join();
    QVERIFY(search.results().isEmpty());
    QVERIFY2(elapsed >= 800 && elapsed < 1100, qPrintable(QString::number(elapsed)));
    // Neither the private request of that search nor anything of a later one went out.
    QCOMPARE(searchLog(linkB).filter("private ").size(), 0);
    const int probes = searchLog(linkB).size();
    search.Search(kPcB, 0);
    QCOMPARE(searchLog(linkB).size(), probes);
}

void TestDiscovery::chattyGroupCannotHoldASearch()
{
    LabFleet linkB("b");
    linkB.addDevice({{"address", "198.19.5.1"}, {"faults", QJsonObject{{"chattyMs", 1500}}}});
    QString error;
    QVERIFY2(linkB.start(&error), qPrintable(error));
    ZetaSearch zeta(kPcB);
    QElapsedTimer timer;
    timer.start();
    zeta.runSearch();
    const qint64 elapsed = timer.elapsed();
    QCOMPARE(zeta.results().size(), 1);
    QVERIFY2(elapsed >= UdpCast::kMaxWindowMs && elapsed < UdpCast::kMaxWindowMs + 1500,
             qPrintable(QString::number(elapsed)));
}

QTEST_GUILESS_MAIN(TestDiscovery)
#include "tst_discovery.moc"
