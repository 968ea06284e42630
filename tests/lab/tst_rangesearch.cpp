#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <memory>

#include "LabFleet.h"
#include "ProcessRun.h"

// Devices behind a router, where multicast does not reach, found by asking address ranges; through the command
// line. The lab: the pc and two local devices on one switch with the router, which leads to 198.18.21.0/24 and
// 198.18.32.0/20.
class TestRangeSearch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void plainSearchFindsNoFarDevice();
    void bothRangesFindEveryFarDeviceWithinTheCap();
    void firstLastRangeFindsExactlyItsDevices_data();
    void firstLastRangeFindsExactlyItsDevices();
    void lostConnectionIsAskedAgainWhereTheProbeWasAnswered();
    void badRangeIsAUsageErrorAndSendsNothing_data();
    void badRangeIsAUsageErrorAndSendsNothing();

private:
    static ProcessRun cli(const QStringList &arguments, int timeoutMs = 120000)
    {
        return runProcess(QStringLiteral(VANTARI_CLI), arguments, QByteArray(), timeoutMs);
    }
    // The devices a search's JSON lists, by address, with their source.
    static QMap<QString, QString> listed(const ProcessRun &run);
    static bool nft(const QString &side, const QString &script, QString *error);
    // From now on, the router loses the lossy device's first two SYNs (a connection's first try and the system's
    // resend of it), whatever else passes.
    static bool loseFirstSyns(QString *error);

    std::unique_ptr<LabFleet> local;
    std::unique_ptr<LabFleet> far24;
    std::unique_ptr<LabFleet> far20;
};

namespace {
const char *const kAdapter = "198.18.0.1";
const char *const kRange24 = "198.18.21.0/24";
const char *const kRange20 = "198.18.32.0/20";
const char *const kNotADevice = "198.18.21.100"; // a host in the /24 that refuses the control port
const char *const kNoProbe = "198.18.40.9";      // answers 0x49 but no WS-Discovery
const char *const kLossy = "198.18.21.30";       // its first two SYNs are lost on the way
const char *const kGhostFirst = "198.18.99.1";   // hosts outside the ranges a far device's ProbeMatches name
constexpr int kPerSecondCap = 200;

QStringList farAddresses()
{
    QStringList addresses;
    for (int i = 10; i < 20; ++i)
        addresses << QStringLiteral("198.18.21.%1").arg(i);
    addresses << kLossy;
    for (int i = 1; i <= 4; ++i)
        addresses << QStringLiteral("198.18.40.%1").arg(i);
    addresses << kNoProbe;
    return addresses;
}

// A tcpdump on the pc's adapter, into a file (a pipe nobody reads while the command runs would fill and lose
// packets), read back as text lines.
class Capture
{
public:
    bool start(const QString &filter, QString *error)
    {
        m_file = m_dir.filePath("capture.pcap");
        m_process.start(QStringLiteral("tcpdump"), {"-i", "eth0", "-U", "-w", m_file, filter});
        if (!m_process.waitForStarted(5000)) {
            *error = QStringLiteral("tcpdump is needed (Debian package tcpdump)");
            return false;
        }
        // It writes the file's header once it listens.
        QElapsedTimer clock;
        clock.start();
        while (QFileInfo(m_file).size() == 0) {
            if (clock.elapsed() > 10000) {
                *error = QStringLiteral("tcpdump did not start listening");
                return false;
            }
            QTest::qWait(20);
        }
        return true;
    }
    QStringList stop()
    {
        QTest::qWait(300);
        m_process.terminate();
        m_process.waitForFinished(5000);
        QProcess reader;
        reader.start(QStringLiteral("tcpdump"), {"-r", m_file, "-nn", "-tt"});
        reader.waitForFinished(30000);
        return QString::fromLatin1(reader.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    }

private:
    QTemporaryDir m_dir;
    QString m_file;
    QProcess m_process;
};
} // namespace

bool TestRangeSearch::nft(const QString &side, const QString &script, QString *error)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral(VANTARI_NETLAB), {"exec", LabFleet::labName(), side, "nft", "-f", "-"});
    process.write(script.toUtf8());
    process.closeWriteChannel();
    if (!process.waitForFinished(10000) || process.exitCode() != 0) {
        *error = QStringLiteral("nft: ") + QString::fromLocal8Bit(process.readAll()) +
                 QStringLiteral(" (Debian package nftables)");
        return false;
    }
    return true;
}

bool TestRangeSearch::loseFirstSyns(QString *error)
{
    return nft("r",
               QStringLiteral("add table ip lossy\n"
                              "flush table ip lossy\n"
                              "table ip lossy {\n"
                              " chain forward {\n"
                              "  type filter hook forward priority 0;\n"
                              "  ip daddr %1 tcp dport 6087 tcp flags & (syn | ack) == syn quota until 120 bytes drop\n"
                              " }\n"
                              "}\n")
                   .arg(kLossy),
               error);
}

void TestRangeSearch::initTestCase()
{
    QString error;
    if (!LabFleet::inLab(&error))
        QSKIP(qPrintable(error));
    local.reset(new LabFleet("a"));
    local->generate("198.18.1.1", 2, QJsonObject{{"platform", "IPC-NEAR"}});
    QVERIFY2(local->start(&error), qPrintable(error));

    far24.reset(new LabFleet("b"));
    far24->generate("198.18.21.10", 10, QJsonObject{{"platform", "IPC-FAR24"}});
    far24->addDevice(QJsonObject{{"address", kLossy}, {"name", "Lossy"}, {"platform", "IPC-FAR24"}});
    // A host that is no device: its control port refuses, its Probe goes unanswered.
    far24->addDevice(QJsonObject{{"address", kNotADevice},
                                 {"name", "Not a device"},
                                 {"discovery", QJsonArray()},
                                 {"faults", QJsonObject{{"refuseControl", true}, {"noWeb", true}}}});
    QVERIFY2(far24->start(&error), qPrintable(error));

    far20.reset(new LabFleet("c"));
    far20->generate("198.18.40.1", 4,
                    QJsonObject{{"platform", "IPC-FAR20"},
                                {"faults", QJsonObject{{"ghostHosts", 3}, {"ghostFirst", kGhostFirst}}}});
    far20->addDevice(QJsonObject{
        {"address", kNoProbe}, {"name", "No probe"}, {"platform", "IPC-FAR20"}, {"discovery", QJsonArray{"private"}}});
    QVERIFY2(far20->start(&error), qPrintable(error));
    QVERIFY2(loseFirstSyns(&error), qPrintable(error));
}

void TestRangeSearch::cleanupTestCase()
{
    local.reset();
    far24.reset();
    far20.reset();
}

QMap<QString, QString> TestRangeSearch::listed(const ProcessRun &run)
{
    QMap<QString, QString> devices;
    for (const QJsonValue &device : QJsonDocument::fromJson(run.out).object().value("devices").toArray())
        devices.insert(device.toObject().value("ip").toString(), device.toObject().value("source").toString());
    return devices;
}

void TestRangeSearch::plainSearchFindsNoFarDevice()
{
    const ProcessRun run = cli({"search", "--adapter", kAdapter, "--all", "--format", "json"});
    QVERIFY2(run.status == 0, run.err.constData());
    const QMap<QString, QString> devices = listed(run);
    QCOMPARE(devices.keys(), QStringList({"198.18.1.1", "198.18.1.2"}));
    QCOMPARE(devices.values(), QStringList({"listed", "listed"}));
}

void TestRangeSearch::bothRangesFindEveryFarDeviceWithinTheCap()
{
    QString error;
    Capture syns;
    QVERIFY2(syns.start("tcp dst port 6087 and tcp[tcpflags] & (tcp-syn|tcp-ack) == tcp-syn", &error),
             qPrintable(error));
    const ProcessRun run = cli(
        {"search", "--adapter", kAdapter, "--range", kRange24, "--range", kRange20, "--all", "--format", "json", "-v"});
    const QStringList lines = syns.stop();
    QVERIFY2(run.status == 0, run.err.constData());

    QMap<QString, QString> expected{{"198.18.1.1", "listed"}, {"198.18.1.2", "listed"}};
    for (const QString &address : farAddresses())
        expected.insert(address, "range");
    const QMap<QString, QString> found = listed(run);
    QVERIFY2(found == expected, (run.out + run.err).constData());
    // Types and names as the WS-Discovery path reads them (0x49), the device without WS-Discovery too.
    const QJsonArray devices = QJsonDocument::fromJson(run.out).object().value("devices").toArray();
    for (const QJsonValue &device : devices) {
        const QString ip = device.toObject().value("ip").toString();
        if (ip == kNoProbe)
            QCOMPARE(device.toObject().value("type").toString(), QString("No probe"));
    }
    QVERIFY2(run.err.contains("Asking 4348 address(es) of the ranges"), run.err.constData());

    // From the link's side: one first SYN to every address of both ranges (a /24 and a /20 without their network
    // and broadcast addresses, the lossy device's resends aside), none outside them (the ghost hosts the
    // ProbeMatches name), and no second in which more than the cap started.
    QMap<QString, double> firstSyn; // "port>host" -> time
    QSet<QString> hosts;
    QList<double> starts;
    const QRegularExpression line(R"(^(\d+\.\d+) IP [\d.]+\.(\d+) > ([\d.]+)\.6087:)");
    for (const QString &text : lines) {
        const QRegularExpressionMatch m = line.match(text);
        if (!m.hasMatch())
            continue;
        // The local devices are the multicast searches' to ask.
        if (QHostAddress(m.captured(3)).isInSubnet(QHostAddress("198.18.1.0"), 24))
            continue;
        const QString key = m.captured(2) + ">" + m.captured(3);
        hosts.insert(m.captured(3));
        if (!firstSyn.contains(key)) {
            firstSyn.insert(key, m.captured(1).toDouble());
            starts.append(m.captured(1).toDouble());
        }
    }
    for (const QString &host : qAsConst(hosts)) {
        const QHostAddress address(host);
        QVERIFY2(address.isInSubnet(QHostAddress("198.18.21.0"), 24) ||
                     address.isInSubnet(QHostAddress("198.18.32.0"), 20),
                 qPrintable(host + " is outside the ranges"));
    }
    QVERIFY(!hosts.contains("198.18.21.0") && !hosts.contains("198.18.21.255") && !hosts.contains("198.18.47.255"));
    QCOMPARE(hosts.size(), 254 + 4094);
    std::sort(starts.begin(), starts.end());
    int busiest = 0;
    for (int first = 0, last = 0; last < starts.size(); ++last) {
        while (starts.at(last) - starts.at(first) >= 1.0)
            ++first;
        busiest = qMax(busiest, last - first + 1);
    }
    // A little slack for the capture's clock against the program's.
    QVERIFY2(busiest <= kPerSecondCap + 5, qPrintable(QString("%1 connections in one second").arg(busiest)));
    // And it does not crawl either: 4348 addresses at the cap take about 22 s.
    QVERIFY2(busiest >= kPerSecondCap / 2, qPrintable(QString("busiest second: %1 connections").arg(busiest)));
    QVERIFY2(run.ms < 60000, qPrintable(QString("%1 ms").arg(run.ms)));
}

void TestRangeSearch::firstLastRangeFindsExactlyItsDevices_data()
{
    QTest::addColumn<QString>("format");
    QTest::newRow("json") << "json";
    QTest::newRow("csv") << "csv";
    QTest::newRow("table") << "table";
}

void TestRangeSearch::firstLastRangeFindsExactlyItsDevices()
{
    QFETCH(QString, format);
    const ProcessRun run =
        cli({"search", "--adapter", kAdapter, "--range", "198.18.21.12-198.18.21.15", "--format", format});
    QVERIFY2(run.status == 0, run.err.constData());
    QStringList ips;
    if (format == "json") {
        ips = listed(run).keys();
    } else {
        const QStringList rows = QString::fromUtf8(run.out).split('\n', Qt::SkipEmptyParts).mid(1);
        for (const QString &row : rows)
            ips << row.split(format == "csv" ? QRegularExpression(",") : QRegularExpression("\\s+")).first();
        ips.sort();
    }
    QCOMPARE(ips,
             QStringList({"198.18.1.1", "198.18.1.2", "198.18.21.12", "198.18.21.13", "198.18.21.14", "198.18.21.15"}));
    // A /24 is searched within the multicast searches' time and one connect timeout; this one much sooner.
    QVERIFY2(run.ms < 4000 + 1000 + 2000, qPrintable(QString("%1 ms").arg(run.ms)));
}

void TestRangeSearch::lostConnectionIsAskedAgainWhereTheProbeWasAnswered()
{
    // The rule is set afresh: another search may have spent it already.
    QString error;
    QVERIFY2(loseFirstSyns(&error), qPrintable(error));
    const ProcessRun run =
        cli({"search", "--adapter", kAdapter, "--range", QString(kLossy) + "/32", "--format", "json", "-v"});
    QVERIFY2(run.status == 0, run.err.constData());
    QVERIFY2(listed(run).contains(kLossy), run.out.constData());
    QVERIFY2(run.err.contains("1 answered the Probe, 1 asked again, 1 device(s) found"), run.err.constData());
}

void TestRangeSearch::badRangeIsAUsageErrorAndSendsNothing_data()
{
    QTest::addColumn<QStringList>("ranges");
    QTest::addColumn<QString>("says");
    QTest::newRow("/33") << QStringList{"198.18.21.0/33"} << "the prefix must be from 16 to 32";
    QTest::newRow("reversed") << QStringList{"198.18.21.50-198.18.21.10"} << "reversed";
    QTest::newRow("too many") << QStringList{"198.18.0.0/15"} << "too many addresses";
    QTest::newRow("octet over 255") << QStringList{"198.18.21.300/24"} << "not a range";
    QTest::newRow("one good, one bad") << QStringList{kRange24, "198.18.21.0/33"} << "16 to 32";
    QTest::newRow("too many in all") << QStringList{"198.18.0.0/16", "198.19.0.0/24"} << "addresses in all";
}

void TestRangeSearch::badRangeIsAUsageErrorAndSendsNothing()
{
    QFETCH(QStringList, ranges);
    QFETCH(QString, says);
    QString error;
    Capture everything;
    // (IGMP aside: the system reports an earlier search's group memberships as they end.)
    QVERIFY2(everything.start("ip and not igmp", &error), qPrintable(error));
    QStringList arguments{"search", "--adapter", kAdapter};
    for (const QString &range : ranges)
        arguments << "--range" << range;
    const ProcessRun run = cli(arguments);
    const QStringList sent = everything.stop();
    QCOMPARE(run.status, 2);
    QVERIFY2(run.err.contains(says.toUtf8()), run.err.constData());
    QVERIFY(run.out.isEmpty());
    QVERIFY2(sent.isEmpty(), qPrintable(sent.join('\n')));
}

QTEST_GUILESS_MAIN(TestRangeSearch)
#include "tst_rangesearch.moc"
