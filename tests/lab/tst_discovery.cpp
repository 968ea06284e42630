#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>
#include <QUdpSocket>

#include <memory>

#include "DeviceRecord.h"
#include "LabFleet.h"
#include "OnvifTool.h"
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
    void requestsOnTheWire();
    void searchFindsEachDeviceOnce();
    void searchStaysOnItsAdapter();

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
    QVERIFY(privateSocket.reader());
    QCOMPARE(privateSocket.reader()->localPort(), quint16(8010));

    UdpCast probeSocket;
    probeSocket.setGroup("239.255.255.250", 3702);
    QCOMPARE(probeSocket.rebind(kPcA), 0);
    QVERIFY(probeSocket.reader()->localPort() != 0 && probeSocket.reader()->localPort() != 3702);

    for (const QString &bad : {QStringLiteral("198.18.9.9"), QStringLiteral("not an address"), QString()}) {
        UdpCast socket;
        QCOMPARE(socket.rebind(bad), -1);
        QVERIFY(!socket.reader());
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
}

void TestDiscovery::requestsOnTheWire()
{
    const int before = searchLog(*linkA).size();
    ZetaSearch zeta(kPcA);
    QVERIFY(zeta.runSearch());
    OnvifTool onvif(kPcA);
    QVERIFY(onvif.runSearch());

    const QStringList lines = searchLog(*linkA).mid(before);
    QCOMPARE(lines.size(), 3);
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
    QCOMPARE(probe1.value(0), QString("probe"));
    QCOMPARE(probe1.value(1), kPcA);
    QCOMPARE(QByteArray::fromHex(probe1.value(3).toLatin1()), onvif::probeForDevices());
    QCOMPARE(QByteArray::fromHex(probe2.value(3).toLatin1()), onvif::probeForTransmitters());
    QCOMPARE(QByteArray::fromHex(probe1.value(3).toLatin1()).size(), 789);
    QCOMPARE(QByteArray::fromHex(probe2.value(3).toLatin1()).size(), 805);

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
    // Probe answers first, in order, each once though both probes were answered; the device that refuses its
    // control port is left out; then the private-only device.
    QCOMPARE(addressesOf(results), QStringList({"198.18.1.1", "198.18.1.2", "198.18.1.3"}));
    QCOMPARE(results.at(0), makeDeviceRecordText("198.18.1.1", "Both"));
    QCOMPARE(results.at(2), makeDeviceRecordText("198.18.1.3", "ENC-4"));

    // The same address reuses the searchers; the results are replaced, not added to.
    search.Search(kPcA, 0);
    QCOMPARE(addressesOf(search.results()), QStringList({"198.18.1.1", "198.18.1.2", "198.18.1.3"}));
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
    QCOMPARE(searchLog(linkB).size(), 3);

    search.Search(kPcA, 0);
    QCOMPARE(addressesOf(search.results()), QStringList({"198.18.1.1", "198.18.1.2", "198.18.1.3"}));
    QCOMPARE(searchLog(linkB).size(), 3);
    QCOMPARE(searchLog(*linkA).size(), seenOnA + 3);
}

QTEST_GUILESS_MAIN(TestDiscovery)
#include "tst_discovery.moc"
