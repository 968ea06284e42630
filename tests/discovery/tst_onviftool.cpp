#include <QtTest>

#include "OnvifTool.h"

// The fixed probes, the host an answer names, and the substring rule for duplicates.
class TestOnvifTool : public QObject
{
    Q_OBJECT

private slots:
    void probes();
    void textBetween_data();
    void textBetween();
    void hostOfAnswer_data();
    void hostOfAnswer();
    void alreadyListed_data();
    void alreadyListed();
};

void TestOnvifTool::probes()
{
    const QByteArray devices = onvif::probeForDevices();
    const QByteArray transmitters = onvif::probeForTransmitters();
    QCOMPARE(devices.size(), 789);
    QCOMPARE(transmitters.size(), 805);
    QVERIFY(devices.startsWith("<?xml version=\"1.0\" encoding=\"utf - 8\"?><Envelope xmlns:tds="));
    QVERIFY(devices.contains("<wsa:MessageID xmlns:wsa=\"http://schemas.xmlsoap.org/ws/2004/08/addressing\">"
                             "nxnv:v7w1231k-60e1-88gg-e77o-ra98h79s52yv</wsa:MessageID>"));
    QVERIFY(devices.endsWith("<Types>tds:Device</Types><Scopes /></Probe></Body></Envelope>"));
    QVERIFY(transmitters.contains("oglu:jm24b689-lyay-5eeu-xq2b-83l8i29491y8"));
    QVERIFY(transmitters.endsWith("<Types>dn:NetworkVideoTransmitter</Types><Scopes /></Probe></Body></Envelope>"));
    QVERIFY(!devices.contains(' ' + QByteArray("<")) && !devices.contains('\n'));
}

void TestOnvifTool::textBetween_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("expected");
    QTest::newRow("between") << "a[x]b"
                             << "["
                             << "]"
                             << "x";
    QTest::newRow("last end marker") << "[x]y]"
                                     << "["
                                     << "]"
                                     << "x]y";
    QTest::newRow("end missing: to the end") << "[xy"
                                             << "["
                                             << "]"
                                             << "xy";
    QTest::newRow("end before start: to the end") << "]a[bc"
                                                  << "["
                                                  << "]"
                                                  << "bc";
    QTest::newRow("empty outcome") << "[]"
                                   << "["
                                   << "]"
                                   << "";
    QTest::newRow("start missing: empty") << "abc]"
                                          << "["
                                          << "]"
                                          << "";
}

void TestOnvifTool::textBetween()
{
    QFETCH(QString, text);
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, expected);
    QCOMPARE(onvif::textBetween(text, start, end), expected);
}

void TestOnvifTool::hostOfAnswer_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("host");
    auto wrap = [](const QString &xaddrs) {
        return "<d:ProbeMatch><d:XAddrs>" + xaddrs + "</d:XAddrs></d:ProbeMatch>";
    };
    QTest::newRow("plain address") << wrap("http://192.168.1.10/onvif/device_service") << "192.168.1.10";
    QTest::newRow("with port") << wrap("http://192.168.1.10:8080/onvif/device_service") << "192.168.1.10";
    QTest::newRow("other prefix ignored") << "<wsdd:XAddrs>http://192.168.1.10/onvif/device_service</wsdd:XAddrs>"
                                          << "";
    QTest::newRow("https: no host") << wrap("https://192.168.1.10/onvif/device_service") << "";
    QTest::newRow("several addresses: not a plain address")
        << wrap("http://10.0.0.5/onvif/device_service http://[fe80::1]/onvif/device_service")
        << "10.0.0.5/onvif/device_service http://[fe80:";
    QTest::newRow("end marker missing") << "<d:XAddrs>http://198.18.1.9/x"
                                        << "198.18.1.9/x";
    QTest::newRow("no XAddrs") << "<d:Types>tds:Device</d:Types>"
                               << "";
}

void TestOnvifTool::hostOfAnswer()
{
    QFETCH(QString, answer);
    QFETCH(QString, host);
    QCOMPARE(onvif::hostOfAnswer(answer), host);
}

void TestOnvifTool::alreadyListed_data()
{
    QTest::addColumn<QStringList>("results");
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("listed");
    QTest::newRow("empty list") << QStringList() << "192.168.1.1" << false;
    QTest::newRow("same address") << QStringList{"IP=192.168.1.1\n"} << "192.168.1.1" << true;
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
