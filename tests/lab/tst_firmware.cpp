#include <QtTest>

#include <memory>
#include <thread>
#include <zlib.h>

#include "BackupFireware.h"
#include "DevicePing.h"
#include "FirmwareVersion.h"
#include "ImportParams.h"
#include "LabFleet.h"
#include "UpgradeThread.h"

// Firmware backups from simulated devices: a whole multi-megabyte image split over many segments, and the
// device failures, with what the file holds afterwards. The reachability check on its own, and the fixed waits
// of the workers, each bounded from both sides.
class TestFirmware : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void wholeImage();
    void deviceFailsMidway();
    void silentDevice();
    void nothingListening();
    void reachability_data();
    void reachability();
    void reachabilityStartsAfresh();
    void workersWaitBeforeTheyStart_data();
    void workersWaitBeforeTheyStart();
    void upgradeWaitsBeforeItsFirstCheck();
    void stopInterruptsAVersionRead();
    void unreadableImageNeverReachesTheDevice_data();
    void unreadableImageNeverReachesTheDevice();
    void stopRacesTheWorkersEnd();
    void olderImageOnlyWhenAllowed();
    void stopAfterTheLastByteIsUnconfirmed();
    void versionsInOrder_data();
    void versionsInOrder();

private:
    QByteArray backup(const QString &address, qint64 *ms = nullptr);
    // A small image naming V6.0.0; its path, empty when it could not be written.
    QString writeImage(const QString &name);
    std::unique_ptr<LabFleet> fleet;
    QTemporaryDir dir;
};

namespace {
const char *const kWhole = "198.18.1.1";
const char *const kMidway = "198.18.1.2";
const char *const kSilent = "198.18.1.3";
const char *const kNoWeb = "198.18.1.4";
const char *const kNoControl = "198.18.1.5";
const char *const kUpgrade = "198.18.1.6";
const char *const kQuietFlash = "198.18.1.7";
const char *const kDowngrade = "198.18.1.8";
const char *const kSlowVerdict = "198.18.1.9";
const char *const kNobody = "198.18.200.7";
constexpr qint64 kImageSize = 5 * 1024 * 1024 + 123;

quint32 crcOf(const QByteArray &bytes)
{
    return quint32(crc32(0, reinterpret_cast<const Bytef *>(bytes.constData()), uInt(bytes.size())));
}
} // namespace

void TestFirmware::initTestCase()
{
    QString error;
    if (!LabFleet::inLab(&error))
        QFAIL(qPrintable(error));
    fleet = std::make_unique<LabFleet>();
    fleet->setDefaults({{"imageSize", double(kImageSize)}, {"imageSeed", 77}, {"discovery", QJsonArray()}});
    fleet->addDevice({{"address", kWhole}, {"faults", QJsonObject{{"splitBytes", 4000}, {"splitDelayMs", 0}}}});
    fleet->addDevice({{"address", kMidway}, {"faults", QJsonObject{{"backupFailAfterBlocks", 3}}}});
    fleet->addDevice({{"address", kSilent}, {"faults", QJsonObject{{"silent", QJsonArray{"0xC4"}}}}});
    fleet->addDevice({{"address", kNoWeb}, {"faults", QJsonObject{{"noWeb", true}}}});
    fleet->addDevice({{"address", kNoControl}, {"faults", QJsonObject{{"refuseControl", true}}}});
    fleet->addDevice({{"address", kUpgrade}, {"rebootMs", 1000}});
    fleet->addDevice({{"address", kDowngrade}, {"rebootMs", 1000}, {"firmware", "V5.2.0"}});
    fleet->addDevice({{"address", kSlowVerdict}, {"rebootMs", 1000}, {"faults", QJsonObject{{"slowMs", 2500}}}});
    fleet->addDevice(
        {{"address", kQuietFlash}, {"faults", QJsonObject{{"flashMs", 30000}, {"quietWhileFlashing", true}}}});
    QVERIFY2(fleet->start(&error), qPrintable(error));
}

QByteArray TestFirmware::backup(const QString &address, qint64 *ms)
{
    const QString path = dir.filePath(address + ".bin");
    QElapsedTimer timer;
    timer.start();
    BackupFireware worker(address, path);
    worker.start();
    if (!worker.wait(60000))
        return "<still running>";
    if (ms)
        *ms = timer.elapsed();
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no file>");
}

void TestFirmware::wholeImage()
{
    const QByteArray image = backup(kWhole);
    const QJsonObject state = fleet->state(kWhole);
    QCOMPARE(double(image.size()), state.value("imageSize").toDouble());
    QCOMPARE(double(crcOf(image)), state.value("imageCrc").toDouble());
    QCOMPARE(fleet->log(kWhole).filter("cmd=0xc4").size(), int((kImageSize + 31999) / 32000));
}

void TestFirmware::deviceFailsMidway()
{
    // Both devices serve the same image; the failing one stops after three blocks.
    const QByteArray whole = backup(kWhole);
    const QByteArray part = backup(kMidway);
    QCOMPARE(part.size(), 3 * 32000);
    QCOMPARE(part, whole.left(3 * 32000));
}

void TestFirmware::silentDevice()
{
    qint64 ms = 0;
    QCOMPARE(backup(kSilent, &ms), QByteArray());
    QVERIFY2(ms >= 2900 && ms < 6000, qPrintable(QString::number(ms)));
}

void TestFirmware::nothingListening()
{
    qint64 ms = 0;
    QCOMPARE(backup("198.18.1.250", &ms), QByteArray());
}

QString TestFirmware::writeImage(const QString &name)
{
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write("FWVER=V6.0.0\n" + QByteArray(100000, 'u')) <= 0)
        return QString();
    return file.fileName();
}

void TestFirmware::reachability_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("up");
    QTest::addColumn<int>("minMs");
    QTest::addColumn<int>("maxMs");
    QTest::newRow("port 80 answers") << kWhole << true << 0 << 300;
    QTest::newRow("port 80 refused: at once") << kNoWeb << false << 0 << 300;
    QTest::newRow("nobody there: the whole 800 ms") << kNobody << false << 780 << 1200;
}

void TestFirmware::reachability()
{
    QFETCH(QString, address);
    QFETCH(bool, up);
    QFETCH(int, minMs);
    QFETCH(int, maxMs);
    DevicePing ping(address);
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(ping.pingIP(address), up);
    const qint64 ms = timer.elapsed();
    QVERIFY2(ms >= minMs && ms < maxMs, qPrintable(QString::number(ms)));
}

void TestFirmware::reachabilityStartsAfresh()
{
    // The connection of a successful check is dropped before the next one: an address that refuses is not
    // taken for the one that answered before.
    DevicePing ping(kWhole);
    QVERIFY(ping.pingIP(kWhole));
    QVERIFY(!ping.pingIP(kNoWeb));
    QVERIFY(ping.pingIP(kWhole));
}

void TestFirmware::workersWaitBeforeTheyStart_data()
{
    QTest::addColumn<QString>("worker");
    QTest::newRow("upgrade") << "upgrade";
    QTest::newRow("import") << "import";
}

void TestFirmware::workersWaitBeforeTheyStart()
{
    // 500 ms before the first connection, then a refusal: the verdict comes after the wait and no later.
    QFETCH(QString, worker);
    QThread *thread = worker == "upgrade" ? static_cast<QThread *>(new UpgradeThread(kNoControl, "/nonexistent"))
                                          : static_cast<QThread *>(new ImportParams(kNoControl, "A=1"));
    int state = 0;
    QElapsedTimer timer;
    qint64 ms = -1;
    const auto record = [&](int, int verdict) {
        state = verdict;
        ms = timer.elapsed();
    };
    if (auto *upgrade = qobject_cast<UpgradeThread *>(thread))
        connect(upgrade, &UpgradeThread::updateFinishByIndex, this, record);
    else
        connect(qobject_cast<ImportParams *>(thread), &ImportParams::updateFinishByIndex, this, record);
    timer.start();
    thread->start();
    QTRY_VERIFY_WITH_TIMEOUT(ms >= 0, 5000);
    QVERIFY(thread->wait(2000));
    delete thread;
    QCOMPARE(state, -1);
    QVERIFY2(ms >= 490 && ms < 900, qPrintable(QString::number(ms)));
}

void TestFirmware::upgradeWaitsBeforeItsFirstCheck()
{
    // The device is back after 1 s, yet no verdict comes before the 5 s first wait has passed.
    const QString image = writeImage("small-image.bin");
    QVERIFY(!image.isEmpty());
    UpgradeThread upgrade(kUpgrade, image);
    int state = 0;
    qint64 ms = -1;
    QElapsedTimer timer;
    connect(&upgrade, &UpgradeThread::updateFinishByIndex, this, [&](int, int verdict) {
        state = verdict;
        ms = timer.elapsed();
    });
    timer.start();
    upgrade.start();
    QTRY_VERIFY_WITH_TIMEOUT(ms >= 0, 20000);
    QVERIFY(upgrade.wait(2000));
    QCOMPARE(state, 1);
    QVERIFY2(ms >= 5500 && ms < 8000, qPrintable(QString::number(ms)));
}

void TestFirmware::stopInterruptsAVersionRead()
{
    // While it writes its flash the device leaves 0x49 unanswered: the watch's version read waits its 3 s bound
    // unless stop() reaches it.
    const QString image = writeImage("quiet-image.bin");
    QVERIFY(!image.isEmpty());
    UpgradeThread upgrade(kQuietFlash, image);
    bool watching = false;
    int state = 99;
    connect(&upgrade, &UpgradeThread::upgradeProgress, this,
            [&](int, int stage, int) { watching = watching || stage == UpgradeThread::Rebooting; });
    connect(&upgrade, &UpgradeThread::updateFinishByIndex, this, [&](int, int verdict) { state = verdict; });
    upgrade.start();
    QTRY_VERIFY_WITH_TIMEOUT(watching, 20000);
    // The first check comes 5 s after the image was taken; its version read then hangs.
    QTest::qWait(5600);
    QVERIFY(upgrade.isRunning());
    QElapsedTimer timer;
    timer.start();
    upgrade.stop();
    QVERIFY(upgrade.wait(5000));
    QVERIFY2(timer.elapsed() < 500, qPrintable(QString::number(timer.elapsed())));
    QCoreApplication::processEvents();
    QCOMPARE(state, 0);
    QCOMPARE(upgrade.summary(), QString("image sent, reboot not watched: check it by hand"));
}

void TestFirmware::unreadableImageNeverReachesTheDevice_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("summary");
    QFile empty(dir.filePath("empty.bin"));
    empty.open(QIODevice::WriteOnly);
    QTest::newRow("missing") << dir.filePath("missing.bin") << "cannot read " + dir.filePath("missing.bin") + ": ";
    QTest::newRow("empty") << empty.fileName() << "cannot read " + empty.fileName() + ": the file is empty";
}

void TestFirmware::unreadableImageNeverReachesTheDevice()
{
    QFETCH(QString, path);
    QFETCH(QString, summary);
    const int before = fleet->log(kUpgrade).size();
    UpgradeThread upgrade(kUpgrade, path);
    int state = 0;
    connect(&upgrade, &UpgradeThread::updateFinishByIndex, this, [&](int, int verdict) { state = verdict; });
    upgrade.start();
    QVERIFY(upgrade.wait(5000));
    QCoreApplication::processEvents();
    QCOMPARE(state, -1);
    QVERIFY2(upgrade.summary().startsWith(summary), qPrintable(upgrade.summary()));
    QCOMPARE(fleet->log(kUpgrade).size(), before);
}

void TestFirmware::stopRacesTheWorkersEnd()
{
    // stop() from another thread at every moment around the end of run(), while the worker tears its
    // connection down: it must never touch what run() is destroying (the sanitizer build would say so).
    constexpr int kBackups = 300;
    for (int i = 0; i < kBackups; ++i) {
        BackupFireware worker(kNoControl, dir.filePath("race.bin"));
        std::atomic<bool> hammering{true};
        std::thread hammer([&]() {
            while (hammering)
                worker.stop();
        });
        worker.start();
        QVERIFY(worker.wait(5000));
        hammering = false;
        hammer.join();
    }
    // Upgrades: the hammer starts near the end of the 500 ms pause, when a refused connection ends the run.
    QVector<UpgradeThread *> upgrades;
    std::vector<std::thread> hammers;
    for (int i = 0; i < 24; ++i) {
        auto *upgrade = new UpgradeThread(kNoControl, "/nonexistent");
        upgrades.append(upgrade);
        upgrade->start();
        hammers.emplace_back([upgrade, i]() {
            QThread::msleep(495 + unsigned(i % 8) * 2);
            while (!upgrade->isFinished())
                upgrade->stop();
        });
    }
    for (std::thread &hammer : hammers)
        hammer.join();
    for (UpgradeThread *upgrade : qAsConst(upgrades)) {
        QVERIFY(upgrade->wait(5000));
        delete upgrade;
    }
}

void TestFirmware::olderImageOnlyWhenAllowed()
{
    QFile file(dir.filePath("older.bin"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write("FWVER=V5.1.0\n" + QByteArray(100000, 'd')) > 0);
    file.close();
    const auto upgrade = [&](bool allow, QString *detail) {
        UpgradeThread worker(kDowngrade, file.fileName(), UpgradeThread::RebootBounds{20000, 20000});
        worker.setAllowDowngrade(allow);
        int state = 0;
        connect(&worker, &UpgradeThread::updateFinishByIndex, this, [&](int, int verdict) { state = verdict; });
        worker.start();
        if (!worker.wait(60000))
            return -9;
        QCoreApplication::processEvents();
        *detail = worker.summary();
        return state;
    };
    // Not asked for: refused before a byte of the image goes out.
    QString detail;
    QCOMPARE(upgrade(false, &detail), -1);
    QVERIFY2(detail.startsWith("downgrade refused: the image holds V5.1.0, older than the V5.2.0"), qPrintable(detail));
    QCOMPARE(fleet->state(kDowngrade).value("firmware").toString(), QString("V5.2.0"));
    QVERIFY(fleet->log(kDowngrade).filter("upload").isEmpty());
    // Asked for: done, proven as any upgrade, and said to be a downgrade.
    QCOMPARE(upgrade(true, &detail), 1);
    QCOMPARE(detail, QString("downgraded from V5.2.0 to V5.1.0"));
    QCOMPARE(fleet->state(kDowngrade).value("firmware").toString(), QString("V5.1.0"));
}

void TestFirmware::stopAfterTheLastByteIsUnconfirmed()
{
    // The device answers each exchange 2.5 s late: the whole image is out long before its verdict comes, and the
    // batch is stopped in between.
    const QString image = writeImage("small-image.bin");
    QVERIFY(!image.isEmpty());
    UpgradeThread worker(kSlowVerdict, image, UpgradeThread::RebootBounds{20000, 20000});
    int state = -9;
    connect(&worker, &UpgradeThread::upgradeProgress, this, [&](int, int stage, int percent) {
        if (stage == UpgradeThread::Sending && percent == 100)
            worker.stop();
    });
    connect(&worker, &UpgradeThread::updateFinishByIndex, this, [&](int, int verdict) { state = verdict; });
    worker.start();
    QTRY_VERIFY_WITH_TIMEOUT(state != -9, 30000);
    QVERIFY(worker.wait(5000));
    // Not "keeps its old image": it has all of it, and may install it. To be checked by hand.
    QCOMPARE(state, 2);
    QVERIFY2(worker.summary().startsWith("stopped after the whole image was sent"), qPrintable(worker.summary()));
    // As it does.
    QTRY_COMPARE_WITH_TIMEOUT(fleet->state(kSlowVerdict).value("firmware").toString(), QString("V6.0.0"), 20000);
}

void TestFirmware::versionsInOrder_data()
{
    QTest::addColumn<QString>("older");
    QTest::addColumn<QString>("newer");
    QTest::newRow("patch") << "V5.2.0"
                           << "V5.2.1";
    QTest::newRow("two digits") << "V5.9.0"
                                << "V5.10.0";
    QTest::newRow("leading zero") << "V5.09"
                                  << "V5.10";
    QTest::newRow("longer") << "V5.2"
                            << "V5.2.1";
    QTest::newRow("case") << "v5.2.0"
                          << "V5.3.0";
    QTest::newRow("huge run") << "V5.99999999999999999999"
                              << "V5.100000000000000000000";
}

void TestFirmware::versionsInOrder()
{
    QFETCH(QString, older);
    QFETCH(QString, newer);
    QVERIFY(compareVersions(older, newer) < 0);
    QVERIFY(compareVersions(newer, older) > 0);
    QCOMPARE(compareVersions(newer, newer), 0);
}

QTEST_GUILESS_MAIN(TestFirmware)
#include "tst_firmware.moc"
