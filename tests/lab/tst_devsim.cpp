/*
 * Checks the device simulator from the client side of the wire: a LabFleet is started once in
 * initTestCase, and each test then talks to it as a PC client would. The private search is sent as
 * complemented bytes to a multicast group, and each answer is complemented back and decoded as
 * GBK. A WS-Discovery probe is sent from a bound address and the unicast matches are checked, and
 * an external onvif-util run must list the same devices. A second fleet of 250 devices tests a
 * burst of answers, and a TCP read on port 6087 pulls a backup image block by block and checks its
 * CRC-32 against the simulator's state.
 */
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QProcess>
#include <QTcpSocket>
#include <QtEndian>
#include <QTextCodec>
#include <QtTest>
#include <QUdpSocket>
#include <zlib.h>

#include <memory>

#include "DiscoveryResponder.h"
#include "LabFleet.h"

// The simulator as a client on the pc side sees it: its answers to both searches, checked on the wire,
// and the proof that a WS-Discovery client written elsewhere takes it for real cameras.
class TestDevsim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void onvifUtilListsTheDevices();
    void privateSearchAnswers();
    void probeMatchesAreUnicastFromEachDevice();
    void manyDevicesAnswerAtOnce();
    void backupReadServesTheImage_data();
    void backupReadServesTheImage();

private:
    // Gathers every datagram that arrives until none has come for quietMs; a steady stream keeps
    // it reading.
    QList<QNetworkDatagram> collect(QUdpSocket &socket, int quietMs);
    // Started once and kept for the whole run; tests read device state from it.
    std::unique_ptr<LabFleet> fleet;
};

namespace {
QNetworkInterface labAdapter()
{
    // Multicast is joined and sent on the lab adapter eth0.
    return QNetworkInterface::interfaceFromName(QStringLiteral("eth0"));
}
} // namespace

void TestDevsim::initTestCase()
{
    QString error;
    if (!LabFleet::inLab(&error))
        QFAIL(qPrintable(error));
    fleet = std::make_unique<LabFleet>();
    fleet->generate("198.18.1.1", 3, {{"platform", "IPC-A"}});
    fleet->addDevice(
        {{"address", "198.18.2.1"}, {"platform", QString::fromUtf8("编码器-4")}, {"discovery", QJsonArray{"private"}}});
    fleet->addDevice(
        {{"address", "198.18.2.2"}, {"name", "Yard"}, {"discovery", QJsonArray{"wsd"}}, {"onvifPort", 8080}});
    // Private search only, and answers each search twice.
    fleet->addDevice({{"address", "198.18.2.3"},
                      {"faults", QJsonObject{{"searchTwice", true}}},
                      {"discovery", QJsonArray{"private"}}});
    // An empty discovery list keeps these two out of both searches; they serve backup images of
    // 1000000 bytes, and the second fails after three blocks.
    fleet->addDevice({{"address", "198.18.3.1"}, {"imageSize", 1000000}, {"discovery", QJsonArray()}});
    fleet->addDevice({{"address", "198.18.3.2"},
                      {"imageSize", 1000000},
                      {"discovery", QJsonArray()},
                      {"faults", QJsonObject{{"backupFailAfterBlocks", 3}}}});
    QVERIFY2(fleet->start(&error), qPrintable(error));
}

QList<QNetworkDatagram> TestDevsim::collect(QUdpSocket &socket, int quietMs)
{
    QList<QNetworkDatagram> datagrams;
    while (socket.waitForReadyRead(quietMs)) {
        while (socket.hasPendingDatagrams())
            datagrams.append(socket.receiveDatagram());
    }
    return datagrams;
}

void TestDevsim::onvifUtilListsTheDevices()
{
    QProcess onvif;
    onvif.setProcessChannelMode(QProcess::MergedChannels);
    // An external WS-Discovery client, run with -a; its merged output is searched for the devices.
    onvif.start("onvif-util", {"-a"});
    QVERIFY2(onvif.waitForFinished(30000), "onvif-util did not finish");
    const QString output = QString::fromLocal8Bit(onvif.readAll());
    for (const char *address : {"198.18.1.1", "198.18.1.2", "198.18.1.3", "198.18.2.2"})
        QVERIFY2(output.contains(QLatin1String(address)), qPrintable(output));
    QVERIFY2(output.contains("Camera 1 IPC-A") && output.contains("Yard"), qPrintable(output));
    // Private-only devices must not appear in a WS-Discovery listing.
    QVERIFY2(!output.contains("198.18.2.1") && !output.contains("198.18.2.3"), qPrintable(output));
}

void TestDevsim::privateSearchAnswers()
{
    QUdpSocket socket;
    // Port 8010 is shared so that other sockets on the machine can bind it too.
    QVERIFY(socket.bind(QHostAddress::AnyIPv4, 8010, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint));
    QVERIFY(socket.joinMulticastGroup(QHostAddress("239.255.255.240"), labAdapter()));
    socket.setMulticastInterface(labAdapter());
    // With loopback off, the test's own request does not come back among the collected answers.
    socket.setSocketOption(QAbstractSocket::MulticastLoopbackOption, 0);
    const QByteArray request = "SEARCH * IMAGE+/1.0\r\nCSeq:7\r\nClient-ID:UUxNTkVUREVWSUNFUUw=abcdeABCDE\r\n"
                               "Accept-Type:text/IMAGE+\r\nContent-Length:0\r\n";
    // The wire carries the complement of the text; the sent size equals the request size, so
    // complementing keeps the length.
    QCOMPARE(socket.writeDatagram(DiscoveryResponder::complement(request), QHostAddress("239.255.255.240"), 8010),
             qint64(request.size()));

    QMap<QString, int> answers;
    // Answers are decoded as GBK so that the Chinese platform text compares against its UTF-8
    // literal.
    QTextCodec *gbk = QTextCodec::codecForName("GBK");
    for (const QNetworkDatagram &datagram : collect(socket, 1000)) {
        const QString text = gbk->toUnicode(DiscoveryResponder::complement(datagram.data()));
        // Each answer echoes CSeq and Client-ID and goes to the multicast group, sent from the
        // device's own IP and from port 8010.
        QVERIFY2(text.startsWith("IMAGE+/1.0  200 OK\r\n"), qPrintable(text));
        QVERIFY(text.contains("\r\nCSeq:7\r\n"));
        QVERIFY(text.contains("\r\nClient-ID:UUxNTkVUREVWSUNFUUw=abcdeABCDE\r\n"));
        QCOMPARE(datagram.destinationAddress(), QHostAddress("239.255.255.240"));
        // The IP= header value, up to its line end, must match the datagram's sender.
        const QString ip = text.section("IP=", 1).section("\r\n", 0, 0);
        QCOMPARE(datagram.senderAddress(), QHostAddress(ip));
        QCOMPARE(datagram.senderPort(), 8010);
        if (ip == "198.18.2.1")
            QVERIFY(text.contains(QString::fromUtf8("Platform-Message=编码器-4\r\n")));
        ++answers[ip];
    }
    QCOMPARE(answers.keys(), QStringList({"198.18.1.1", "198.18.1.2", "198.18.1.3", "198.18.2.1", "198.18.2.3"}));
    // searchTwice gives two answers to one request; every other device answers once.
    QCOMPARE(answers.value("198.18.2.3"), 2);
    QCOMPARE(answers.value("198.18.1.1"), 1);
}

void TestDevsim::probeMatchesAreUnicastFromEachDevice()
{
    QUdpSocket socket;
    // Bound to one address on an ephemeral port and joined to no group, so any reply that arrives
    // was sent to this socket alone.
    QVERIFY(socket.bind(QHostAddress("198.18.0.1"), 0));
    const QByteArray probe =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?><Envelope xmlns=\"http://www.w3.org/2003/05/soap-envelope\">"
        "<Header><wsa:MessageID xmlns:wsa=\"http://schemas.xmlsoap.org/ws/2004/08/addressing\">uuid:probe-77"
        "</wsa:MessageID></Header><Body><Probe xmlns=\"http://schemas.xmlsoap.org/ws/2005/04/discovery\">"
        "<Types>dn:NetworkVideoTransmitter</Types><Scopes /></Probe></Body></Envelope>";
    socket.writeDatagram(probe, QHostAddress("239.255.255.250"), 3702);
    QStringList senders;
    for (const QNetworkDatagram &datagram : collect(socket, 1000)) {
        const QByteArray xml = datagram.data();
        const QString sender = datagram.senderAddress().toString();
        senders.append(sender);
        QCOMPARE(datagram.senderPort(), 3702);
        // RelatesTo must carry the probe's MessageID, which lets a client pair the matches with
        // its probe.
        QVERIFY(xml.contains("<wsa:RelatesTo>uuid:probe-77</wsa:RelatesTo>"));
        QVERIFY(xml.contains("xmlns:d=\"http://schemas.xmlsoap.org/ws/2005/04/discovery\""));
        QVERIFY(xml.contains("<wsa:EndpointReference><wsa:Address>urn:uuid:"));
        QVERIFY(xml.contains("onvif://www.onvif.org/hardware/"));
        // Only the device with onvifPort 8080 shows a port in its XAddrs; the others leave it out
        // and so use HTTP's default.
        const QString port = sender == "198.18.2.2" ? ":8080" : "";
        QVERIFY2(
            xml.contains(QString("<d:XAddrs>http://%1%2/onvif/device_service</d:XAddrs>").arg(sender, port).toLatin1()),
            xml.constData());
    }
    senders.sort();
    // Exactly the four WS-Discovery answerers, each once, after sorting.
    QCOMPARE(senders, QStringList({"198.18.1.1", "198.18.1.2", "198.18.1.3", "198.18.2.2"}));
}

void TestDevsim::manyDevicesAnswerAtOnce()
{
    LabFleet big;
    // A second fleet runs alongside the first, so the search reaches both.
    big.generate("198.18.10.1", 250);
    QString error;
    QVERIFY2(big.start(&error), qPrintable(error));

    QUdpSocket socket;
    QVERIFY(socket.bind(QHostAddress::AnyIPv4, 8010, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint));
    QVERIFY(socket.joinMulticastGroup(QHostAddress("239.255.255.240"), labAdapter()));
    socket.setMulticastInterface(labAdapter());
    // A 4 MiB receive buffer keeps a burst of near-simultaneous answers from being dropped before
    // collect() reads them.
    socket.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 4 * 1024 * 1024);
    socket.setSocketOption(QAbstractSocket::MulticastLoopbackOption, 0);
    const QByteArray request = "SEARCH * IMAGE+/1.0\r\nCSeq:1\r\nClient-ID:x\r\n"
                               "Accept-Type:text/IMAGE+\r\nContent-Length:0\r\n";
    socket.writeDatagram(DiscoveryResponder::complement(request), QHostAddress("239.255.255.240"), 8010);
    QSet<QHostAddress> senders;
    for (const QNetworkDatagram &datagram : collect(socket, 1500))
        senders.insert(datagram.senderAddress());
    // 250 of the big fleet and the 5 private answerers of the first one.
    QCOMPARE(senders.size(), 255);
}

void TestDevsim::backupReadServesTheImage_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("blocks");
    QTest::addColumn<bool>("complete");
    // 1000000 bytes arrive in 32 blocks, 31250 bytes a block on average, which fits the signed
    // 16-bit length field.
    QTest::newRow("whole image, flag 8 on the last block") << "198.18.3.1" << 32 << true;
    QTest::newRow("fails after three blocks") << "198.18.3.2" << 3 << false;
}

void TestDevsim::backupReadServesTheImage()
{
    QFETCH(QString, address);
    QFETCH(int, blocks);
    QFETCH(bool, complete);
    QTcpSocket socket;
    // Backup reads go over TCP to port 6087.
    socket.connectToHost(QHostAddress(address), 6087);
    QVERIFY2(socket.waitForConnected(2000), qPrintable(socket.errorString()));
    // The same 14-byte request is sent for every block.
    const QByteArray request = QByteArray::fromHex("81c40e0000000000000000000000");
    QByteArray image;
    int served = 0;
    for (;;) {
        socket.write(request);
        QByteArray answer;
        // First the 22-byte header, waiting up to 2 s for each piece.
        while (answer.size() < 22 && socket.waitForReadyRead(2000))
            answer += socket.readAll();
        QVERIFY(answer.size() >= 22);
        QCOMPARE(quint8(answer.at(0)), quint8(0x81));
        QCOMPARE(quint8(answer.at(1)), quint8(0xC4));
        // Payload length, little-endian, in the header's last two bytes, 20 and 21.
        const int length = qFromLittleEndian<qint16>(answer.constData() + 20);
        // Then reads until the whole payload is in.
        while (answer.size() < 22 + length && socket.waitForReadyRead(2000))
            answer += socket.readAll();
        QCOMPARE(answer.size(), 22 + length);
        // A status byte other than 1 at offset 14 ends the read and takes no data from this
        // answer; this is how the failing device stops after three blocks.
        if (answer.at(14) != 1)
            break;
        image += answer.mid(22);
        ++served;
        // Flag 8 at offset 15 marks the last block.
        if (answer.at(15) == 8)
            break;
    }
    QCOMPARE(served, blocks);
    const QJsonObject state = fleet->state(address);
    // The failing row checks only the block count.
    if (complete) {
        QCOMPARE(double(image.size()), state.value("imageSize").toDouble());
        // zlib's crc32 over the whole image must equal the simulator's imageCrc; JSON numbers come
        // back as double, so both sides are compared as double.
        QCOMPARE(double(crc32(0, reinterpret_cast<const Bytef *>(image.constData()), uInt(image.size()))),
                 state.value("imageCrc").toDouble());
    }
}

// No widgets are used here, so a GUI-less main is enough.
QTEST_GUILESS_MAIN(TestDevsim)
#include "tst_devsim.moc"
