/*
 * Starts one simulated fleet of ordinary and deliberately faulty devices, then aims the search,
 * the device dialog and the two workers at it. The search must list only the answers that pass its
 * checks, within a time bound, and must find each of 250 devices that answer together. The dialog
 * must refuse each broken device within its row's limit. Each worker must end within 5 s and
 * signal its end exactly once, with the index it was given and the verdict -1.
 */
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

#include "DeviceInfo.h"
#include "DeviceRecord.h"
#include "ImportParams.h"
#include "LabFleet.h"
#include "SearchUtils.h"
#include "UpgradeThread.h"

// Broken and hostile devices at every stage: their answers may be cut, garbled, oversized or late, and the
// program must neither crash, nor hang past its time-outs, nor take them for something they are not.
class TestHostile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void searchSurvivesHostileAnswers();
    void manyDevicesAnswerAtOnce();
    void dialogRefusesBrokenDevices_data();
    void dialogRefusesBrokenDevices();
    void workersReportBrokenDevices_data();
    void workersReportBrokenDevices();

private:
    // Built once in initTestCase; each test function here talks to the devices it started, and
    // manyDevicesAnswerAtOnce adds a fleet of its own.
    std::unique_ptr<LabFleet> fleet;
    // Holds image.bin, written by the first row of workersReportBrokenDevices and reused by the
    // rows after it.
    QTemporaryDir dir;
};

namespace {
const char *const kHostile = "198.18.1.1";
const char *const kNormal = "198.18.1.2";
const char *const kHostilePrivate = "198.18.1.3";

// Describes a device at address with the given faults and an empty discovery list, in the JSON
// form addDevice takes.
QJsonObject faulty(const char *address, const QJsonObject &faults)
{
    return {{"address", address}, {"discovery", QJsonArray()}, {"faults", faults}};
}
} // namespace

void TestHostile::initTestCase()
{
    QString error;
    // Outside the lab this fails the whole test case with the reason inLab gives, rather than
    // skipping it.
    if (!LabFleet::inLab(&error))
        QFAIL(qPrintable(error));
    fleet = std::make_unique<LabFleet>();
    fleet->addDevice({{"address", kHostile}, {"name", "Hostile"}, {"faults", QJsonObject{{"hostileSearch", true}}}});
    fleet->addDevice({{"address", kNormal}, {"name", "Normal"}});
    // Hostile and listed only under "private" discovery; the search test expects it twice, its
    // first entry carrying the platform "Loud".
    fleet->addDevice({{"address", kHostilePrivate},
                      {"platform", "Loud"},
                      {"discovery", QJsonArray{"private"}},
                      {"faults", QJsonObject{{"hostileSearch", true}}}});
    fleet->addDevice(faulty("198.18.2.1", {{"garble", QJsonArray{"0x50"}}}));
    fleet->addDevice(faulty("198.18.2.2", {{"truncate", QJsonArray{"0x49"}}}));
    fleet->addDevice(faulty("198.18.2.3", {{"oversize", QJsonArray{"0x50"}}}));
    fleet->addDevice(faulty("198.18.2.4", {{"slowMs", 3500}}));
    fleet->addDevice(faulty("198.18.2.5", {{"garble", QJsonArray{"0x75"}}}));
    fleet->addDevice(faulty("198.18.2.6", {{"truncate", QJsonArray{"0x01"}}}));
    fleet->addDevice(faulty("198.18.2.7", {{"garble", QJsonArray{"0x60"}}}));
    // Its answers also come in 3-byte pieces, the case the row "garbled verdict in pieces"
    // exercises.
    fleet->addDevice(faulty("198.18.2.8", {{"splitBytes", 3}, {"garble", QJsonArray{"0x61"}}}));
    QVERIFY2(fleet->start(&error), qPrintable(error));
}

void TestHostile::searchSurvivesHostileAnswers()
{
    SearchUtils search;
    QElapsedTimer timer;
    timer.start();
    search.Search("198.18.0.1", 0);
    const qint64 elapsed = timer.elapsed();
    QStringList addresses;
    for (const QString &record : search.results())
        addresses.append(valueAfterKey(record, "IP="));
    // Each probe answerer once; the private-only one is listed for each answer that passed the checks
    // (its own and its oversized one), and none of the broken answers made an entry.
    QCOMPARE(addresses, QStringList({kHostile, kNormal, kHostilePrivate, kHostilePrivate}));
    // Entries 2 and 3 are the two kHostilePrivate entries: the first with its own platform text,
    // the second with the oversized one, of which at least 20000 'P' characters are kept.
    QCOMPARE(valueAfterKey(search.results().at(2), "Platform-Message="), QString("Loud"));
    QVERIFY(valueAfterKey(search.results().at(3), "Platform-Message=").startsWith(QString(20000, 'P')));
    QVERIFY2(elapsed < 9000, qPrintable(QString::number(elapsed)));
    qInfo("search with hostile answers: %lld ms", elapsed);
}

void TestHostile::manyDevicesAnswerAtOnce()
{
    LabFleet crowd;
    crowd.generate("198.18.10.1", 250);
    QString error;
    QVERIFY2(crowd.start(&error), qPrintable(error));
    SearchUtils search;
    search.Search("198.18.0.1", 0);
    QSet<QString> found;
    for (const QString &record : search.results())
        found.insert(valueAfterKey(record, "IP="));
    for (int i = 1; i <= 250; ++i)
        QVERIFY2(found.contains(QString("198.18.10.%1").arg(i)), qPrintable(QString::number(i)));
}

void TestHostile::dialogRefusesBrokenDevices_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("maxMs");
    // maxMs is 1000 for the three malformed answers; the slow device answers 3500 ms late, so its
    // 4500 leaves the same 1000 ms above its delay.
    QTest::newRow("garbled configuration") << "198.18.2.1" << 1000;
    QTest::newRow("truncated information") << "198.18.2.2" << 1000;
    QTest::newRow("oversized configuration") << "198.18.2.3" << 1000;
    QTest::newRow("answers too slowly") << "198.18.2.4" << 4500;
}

void TestHostile::dialogRefusesBrokenDevices()
{
    QFETCH(QString, address);
    QFETCH(int, maxMs);
    DeviceInfo dialog(DeviceRecord::fromText(makeDeviceRecordText(address, "x")));
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!dialog.connectDevice(address));
    QVERIFY2(timer.elapsed() < maxMs, qPrintable(QString::number(timer.elapsed())));
}

void TestHostile::workersReportBrokenDevices_data()
{
    QTest::addColumn<QString>("worker");
    QTest::addColumn<QString>("address");
    QTest::newRow("import: garbled answer to the text") << "import"
                                                        << "198.18.2.5";
    QTest::newRow("import: login answer cut short") << "import"
                                                    << "198.18.2.6";
    QTest::newRow("upgrade: garbled answer to the begin") << "upgrade"
                                                          << "198.18.2.7";
    QTest::newRow("upgrade: garbled verdict in pieces") << "upgrade"
                                                        << "198.18.2.8";
    QTest::newRow("upgrade: login answer cut short") << "upgrade"
                                                     << "198.18.2.6";
}

void TestHostile::workersReportBrokenDevices()
{
    QFETCH(QString, worker);
    QFETCH(QString, address);
    const QString image = dir.filePath("image.bin");
    QFile file(image);
    // The temporary directory outlives each row, so only the first row writes the 300000-byte
    // image and the later ones find it.
    if (!file.exists() && file.open(QIODevice::WriteOnly)) {
        file.write(QByteArray(300000, 'i'));
        file.close();
    }
    QThread *thread = nullptr;
    QSignalSpy *spy = nullptr;
    if (worker == "import") {
        auto *import = new ImportParams(address, "A=1 B=2");
        import->setIndex(4);
        spy = new QSignalSpy(import, &ImportParams::updateFinishByIndex);
        thread = import;
    } else {
        auto *upgrade = new UpgradeThread(address, image);
        upgrade->setIndex(4);
        spy = new QSignalSpy(upgrade, &UpgradeThread::updateFinishByIndex);
        thread = upgrade;
    }
    QElapsedTimer timer;
    timer.start();
    thread->start();
    // The spy is filled on the worker's thread (a direct connection): it is read only once the worker is done.
    QVERIFY(thread->wait(10000));
    // wait allows 10 s so a hung worker still lets the test go on, but the run itself must end in
    // under 5 s.
    QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(spy->count(), 1);
    QCOMPARE(spy->at(0).at(0).toInt(), 4);
    QCOMPARE(spy->at(0).at(1).toInt(), -1);
    delete spy;
    delete thread;
}

QTEST_MAIN(TestHostile)
#include "tst_hostile.moc"
