#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <memory>
#include <zlib.h>

#include "HeldPort.h"
#include "LabFleet.h"
#include "ProcessRun.h"

// What a site's network does to Vantari, through the command line: a link that delays every packet, a device
// whose web port misses a few checks while it writes its flash, two adapters on one subnet with a device at the
// same address behind each, refusals of single settings, and a device that moves when given a new address.
class TestFieldNetworks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void backupOverADelayedLink();
    void blipWhileFlashingIsNoReboot();
    void lossyLinkBatchGetsEveryVerdictRight();
    void everyConnectionLeavesFromTheChosenAdapter_data();
    void everyConnectionLeavesFromTheChosenAdapter();
    void refusedSettingIsNamed_data();
    void refusedSettingIsNamed();
    void addressChangeIsChecked_data();
    void addressChangeIsChecked();
    void searchThatCannotListenFails();

private:
    ProcessRun cli(const QStringList &arguments, int timeoutMs = 120000) const
    {
        // An account's new password comes from the environment, never the command line.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("VANTARI_ACCOUNT_PASSWORD"), QStringLiteral("pw"));
        return runProcess(QStringLiteral(VANTARI_CLI), arguments, QByteArray(), timeoutMs, environment);
    }
    static bool run(const QString &command, QString *error);
    // A link to the lab's namespace <side> that holds each packet delayMs and drops lossPercent of them; the pc
    // reaches farNet through it from pcAddress.
    static bool startLink(QProcess &link, const QString &side, int delayMs, int lossPercent, const QString &pcAddress,
                          const QString &farNet, QString *error);

    std::unique_ptr<LabFleet> fleetA;
    std::unique_ptr<LabFleet> fleetB;
    std::unique_ptr<LabFleet> fleetSlow;
    std::unique_ptr<LabFleet> fleetLossy;
    QProcess delayLink;
    QProcess lossyLink;
    QTemporaryDir files;
};

namespace {
const char *const kTwin = "198.18.1.1"; // one device behind each adapter at this address
const char *const kBlip = "198.18.1.2";
const char *const kRefuseSerial = "198.18.1.3";
const char *const kRefuseName = "198.18.1.4";
const char *const kRefuseAccount = "198.18.1.5";
const char *const kMover = "198.18.1.6";
const char *const kMoverTarget = "198.18.1.60";
const char *const kLostMover = "198.18.1.7";
const char *const kSlow = "198.18.60.2"; // behind the delayed link
constexpr int kDelayMs = 80;
constexpr int kLossPercent = 5;
} // namespace

bool TestFieldNetworks::startLink(QProcess &link, const QString &side, int delayMs, int lossPercent,
                                  const QString &pcAddress, const QString &farNet, QString *error)
{
    // Two TUN devices joined by the delay program; the far one is moved into a namespace of the lab (removed with
    // it) and named eth0, so a fleet's addresses go on it as on any link.
    const QString far = LabFleet::labName() + "-" + side;
    const QString near = "t" + side + "0", farEnd = "t" + side + "1";
    link.start(QStringLiteral(VANTARI_DELAYLINK),
               {near, farEnd, QString::number(delayMs), QString::number(lossPercent)});
    if (!link.waitForReadyRead(10000) || link.readLine().trimmed() != "ready") {
        *error = "the link program did not start: " + QString::fromLocal8Bit(link.readAllStandardError());
        return false;
    }
    for (const QString &command :
         {QString("ip netns add %1").arg(far), QString("ip link set %1 netns %2").arg(farEnd, far),
          QString("ip -n %1 link set %2 name eth0").arg(far, farEnd), QString("ip -n %1 link set lo up").arg(far),
          QString("ip -n %1 link set eth0 up").arg(far), QString("ip -n %1 route add default dev eth0").arg(far),
          QString("ip addr add %1/32 dev %2").arg(pcAddress, near), QString("ip link set %1 up").arg(near),
          QString("ip route add %1 dev %2 src %3").arg(farNet, near, pcAddress)}) {
        if (!run(command, error))
            return false;
    }
    return true;
}

bool TestFieldNetworks::run(const QString &command, QString *error)
{
    QProcess process;
    process.start("sh", {"-c", command});
    if (!process.waitForFinished(20000) || process.exitCode() != 0) {
        *error = command + ": " + QString::fromLocal8Bit(process.readAllStandardError());
        return false;
    }
    return true;
}

void TestFieldNetworks::initTestCase()
{
    QString error;
    if (!LabFleet::inLab(&error))
        QFAIL(qPrintable(error));

    fleetA = std::make_unique<LabFleet>("a");
    fleetA->setDefaults({{"firmware", "V5.2.0"}});
    fleetA->addDevice({{"address", kTwin}, {"name", "Side A"}, {"mac", "00:1a:7d:0a:00:01"}});
    fleetA->addDevice({{"address", kBlip},
                       {"name", "Blinks"},
                       {"rebootMs", 8000},
                       {"faults", QJsonObject{{"flashMs", 14000}, {"webBlipMs", 1600}}}});
    fleetA->addDevice({{"address", kRefuseSerial}, {"faults", QJsonObject{{"refuse", QJsonArray{"0x4A"}}}}});
    fleetA->addDevice({{"address", kRefuseName}, {"faults", QJsonObject{{"refuse", QJsonArray{"0x4B"}}}}});
    fleetA->addDevice({{"address", kRefuseAccount}, {"faults", QJsonObject{{"refuse", QJsonArray{"0x48"}}}}});
    fleetA->addDevice({{"address", kMover}, {"mac", "00:1a:7d:0a:00:06"}, {"moves", true}});
    fleetA->addDevice({{"address", kLostMover},
                       {"mac", "00:1a:7d:0a:00:07"},
                       {"moves", true},
                       {"faults", QJsonObject{{"moveFails", true}}}});
    QVERIFY2(fleetA->start(&error), qPrintable(error));

    fleetB = std::make_unique<LabFleet>("b");
    fleetB->addDevice({{"address", kTwin}, {"name", "Side B"}, {"mac", "00:1a:7d:0b:00:01"}});
    QVERIFY2(fleetB->start(&error), qPrintable(error));

    // A link that loses 5 % of the packets each way (with 2 ms of delay), to a namespace of 20 devices.
    QVERIFY2(startLink(lossyLink, "d", 2, kLossPercent, "198.18.69.1", "198.18.70.0/24", &error), qPrintable(error));
    fleetLossy = std::make_unique<LabFleet>("d");
    fleetLossy->setDefaults({{"discovery", QJsonArray{}}, {"firmware", "V5.2.0"}, {"rebootMs", 8000}});
    fleetLossy->generate("198.18.70.1", 16, {{"faults", QJsonObject{{"flashMs", 8000}}}});
    fleetLossy->generate("198.18.70.17", 2, {{"faults", QJsonObject{{"neverReboot", true}}}});
    // These go down at once and stay down 15 s: the 5 s first wait leaves 10 s of the reboot to be seen.
    fleetLossy->generate("198.18.70.19", 2, {{"rebootMs", 15000}, {"faults", QJsonObject{{"imageDoesNotTake", true}}}});
    QVERIFY2(fleetLossy->start(&error), qPrintable(error));

    // The delayed link: every packet held 80 ms each way.
    QVERIFY2(startLink(delayLink, "c", kDelayMs, 0, "198.18.59.1", "198.18.60.0/24", &error), qPrintable(error));
    fleetSlow = std::make_unique<LabFleet>("c");
    fleetSlow->addDevice({{"address", kSlow}, {"discovery", QJsonArray{}}, {"imageSize", 200000}});
    QVERIFY2(fleetSlow->start(&error), qPrintable(error));
}

void TestFieldNetworks::cleanupTestCase()
{
    fleetSlow.reset();
    fleetLossy.reset();
    for (QProcess *link : {&delayLink, &lossyLink}) {
        link->kill();
        link->waitForFinished();
    }
}

void TestFieldNetworks::backupOverADelayedLink()
{
    // Every packet waits 80 ms each way: the connect alone takes 160 ms, more than a short wait's slice.
    const QString path = files.filePath("slow.bin");
    const ProcessRun backup = cli({"backup", kSlow, path}, 60000);
    QVERIFY2(backup.status == 0, backup.err.constData());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray image = file.readAll();
    QCOMPARE(image.size(), 200000);
    QCOMPARE(double(crc32(0, reinterpret_cast<const Bytef *>(image.constData()), uInt(image.size()))),
             fleetSlow->state(kSlow).value("imageCrc").toDouble());
    // Seven blocks of one round trip each, and the connect: well under the answer bound, far over the link's
    // own floor.
    QVERIFY2(backup.ms >= 8 * 2 * kDelayMs && backup.ms < 15000, qPrintable(QString::number(backup.ms)));
    qInfo("backup of 200000 bytes over a link of %d ms each way: %lld ms", kDelayMs, backup.ms);
}

void TestFieldNetworks::blipWhileFlashingIsNoReboot()
{
    QFile image(files.filePath("v6.bin"));
    QVERIFY(image.open(QIODevice::WriteOnly));
    image.write("FWVER=V6.0.0\n" + QByteArray(200000, 'F'));
    image.close();
    // Port 80 misses checks for 1.6 s, 7 s into writing the flash; the real reboot comes 14 s after the image.
    const ProcessRun upgrade =
        cli({"upgrade", image.fileName(), kBlip, "--format", "json", "--gone-within", "60", "--back-within", "60"});
    QVERIFY2(upgrade.status == 0, (upgrade.out + upgrade.err).constData());
    const QJsonObject device =
        QJsonDocument::fromJson(upgrade.out).object().value("devices").toArray().first().toObject();
    QCOMPARE(device.value("result").toString(), QString("upgraded"));
    QCOMPARE(device.value("after").toString(), QString("V6.0.0"));
    QCOMPARE(fleetA->log(kBlip).filter("web pause").size(), 1);
    QCOMPARE(fleetA->state(kBlip).value("reboots").toInt(), 1);
}

void TestFieldNetworks::lossyLinkBatchGetsEveryVerdictRight()
{
    // 20 devices behind a link that drops packets: lost checks must not pass for reboots, nor lost answers for
    // refusals. 16 write their flash for 8 s and reboot, 2 never reboot, 2 come back with the old version.
    QFile image(files.filePath("v7.bin"));
    QVERIFY(image.open(QIODevice::WriteOnly));
    image.write("FWVER=V7.0.0\n" + QByteArray(300000, 'L'));
    image.close();
    QStringList arguments{"upgrade", image.fileName(), "198.18.70.1", "--parallel",    "20", "--format",
                          "json",    "--gone-within",  "40",          "--back-within", "60"};
    for (int i = 2; i <= 20; ++i)
        arguments.append(QString("198.18.70.%1").arg(i));
    const ProcessRun upgrade = cli(arguments, 180000);
    QCOMPARE(upgrade.status, 1);
    QMap<QString, QString> results;
    for (const QJsonValue &value : QJsonDocument::fromJson(upgrade.out).object().value("devices").toArray())
        results.insert(value.toObject().value("ip").toString(), value.toObject().value("result").toString());
    QCOMPARE(results.size(), 20);
    for (int i = 1; i <= 20; ++i) {
        const QString address = QString("198.18.70.%1").arg(i);
        const QString expected = i <= 16 ? "upgraded" : i <= 18 ? "unconfirmed" : "failed";
        QVERIFY2(results.value(address) == expected,
                 qPrintable(address + ": " + results.value(address) + "\n" + upgrade.out));
    }
}

void TestFieldNetworks::everyConnectionLeavesFromTheChosenAdapter_data()
{
    QTest::addColumn<QString>("adapter");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("mac");
    QTest::newRow("first adapter") << "198.18.0.1"
                                   << "Side A"
                                   << "00:1a:7d:0a:00:01";
    QTest::newRow("second adapter, same subnet") << "198.18.0.2"
                                                 << "Side B"
                                                 << "00:1a:7d:0b:00:01";
}

void TestFieldNetworks::everyConnectionLeavesFromTheChosenAdapter()
{
    QFETCH(QString, adapter);
    QFETCH(QString, name);
    QFETCH(QString, mac);
    // The routing table sends everything for 198.18.0.0/16 out of the first adapter; the chosen one must win.
    const ProcessRun info = cli({"info", kTwin, "--adapter", adapter, "--format", "json"});
    QVERIFY2(info.status == 0, info.err.constData());
    const QJsonObject read = QJsonDocument::fromJson(info.out).object();
    QCOMPARE(read.value("name").toString(), name);
    QCOMPARE(read.value("mac").toString(), mac);

    const QString path = files.filePath("twin-" + adapter + ".bin");
    const ProcessRun backup = cli({"backup", kTwin, path, "--adapter", adapter});
    QVERIFY2(backup.status == 0, backup.err.constData());
    LabFleet &fleet = name == "Side A" ? *fleetA : *fleetB;
    LabFleet &other = name == "Side A" ? *fleetB : *fleetA;
    QVERIFY(!fleet.log(kTwin).filter("cmd=0xc4").isEmpty());
    QVERIFY(other.log(kTwin).filter("cmd=0xc4").isEmpty() || name == "Side B");
    QCOMPARE(double(QFileInfo(path).size()), fleet.state(kTwin).value("imageSize").toDouble());

    const ProcessRun search = cli({"search", "--adapter", adapter, "--format", "csv"});
    QCOMPARE(search.status, 0);
    // The search queries what the probe found from the same adapter: the name is that side's.
    QVERIFY2(search.out.contains(QByteArray(kTwin) + "," + name.toUtf8()), search.out.constData());
}

void TestFieldNetworks::refusedSettingIsNamed_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("message");
    QTest::newRow("serial number") << kRefuseSerial << QStringList{"--serial", "SN-1"}
                                   << "Setting failed: the device refused the serial number";
    QTest::newRow("device name") << kRefuseName << QStringList{"--name", "Gate"}
                                 << "Setting failed: the device refused the device name";
    QTest::newRow("account") << kRefuseAccount << QStringList{"--account", "op", "--password"}
                             << "Setting failed: the device refused the account";
}

void TestFieldNetworks::refusedSettingIsNamed()
{
    QFETCH(QString, address);
    QFETCH(QStringList, options);
    QFETCH(QString, message);
    const ProcessRun set = cli(QStringList{"set", address} + options);
    QCOMPARE(set.status, 1);
    QVERIFY2(set.err.contains(message.toUtf8() + ": " + address.toUtf8()), set.err.constData());
    QVERIFY(!set.out.contains("Setting success"));
}

void TestFieldNetworks::addressChangeIsChecked_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("report");
    QTest::newRow("answering at its new address") << kMover << kMoverTarget << 0 << "moved to 198.18.1.60, answering";
    QTest::newRow("gone") << kLostMover << "198.18.1.70" << 1 << "not seen at 198.18.1.70: check it by hand";
}

void TestFieldNetworks::addressChangeIsChecked()
{
    QFETCH(QString, address);
    QFETCH(QString, target);
    QFETCH(int, status);
    QFETCH(QString, report);
    const ProcessRun set = cli({"set", address, "--ip", target});
    QCOMPARE(set.status, status);
    QVERIFY2((set.out + set.err).contains(report.toUtf8()), (set.out + set.err).constData());
    QCOMPARE(fleetA->state(address).value("ip").toString(), target);
    // A device that moved is answered at once; one that is gone is given the whole bound (20 s), no more.
    QVERIFY2(status == 0 ? set.ms < 8000 : set.ms >= 20000 && set.ms < 30000, qPrintable(QString::number(set.ms)));
}

void TestFieldNetworks::searchThatCannotListenFails()
{
    // Another program holds UDP 8010 without sharing it.
    ProcessRun search;
    {
        HeldPort held(8010);
        QVERIFY(held.held());
        search = cli({"search", "--adapter", "198.18.0.2", "--format", "csv"});
    }
    QCOMPARE(search.status, 1);
    QVERIFY2(search.err.contains("Private search: could not listen: cannot bind UDP port 8010 (another program may "
                                 "hold it)"),
             search.err.constData());
    // What the probe found is still printed.
    QVERIFY(search.out.contains(kTwin));

    const ProcessRun free = cli({"search", "--adapter", "198.18.0.2", "--format", "csv"});
    QCOMPARE(free.status, 0);
    QVERIFY(!free.err.contains("could not listen"));
}

QTEST_GUILESS_MAIN(TestFieldNetworks)
#include "tst_fieldnetworks.moc"
