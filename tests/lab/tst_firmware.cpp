#include <QtTest>

#include <memory>
#include <zlib.h>

#include "BackupFireware.h"
#include "LabFleet.h"

// Firmware backups from simulated devices: a whole multi-megabyte image split over many segments, and the
// device failures, with what the file holds afterwards.
class TestFirmware : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void wholeImage();
    void deviceFailsMidway();
    void silentDevice();
    void nothingListening();

private:
    QByteArray backup(const QString &address, qint64 *ms = nullptr);
    std::unique_ptr<LabFleet> fleet;
    QTemporaryDir dir;
};

namespace {
const char *const kWhole = "198.18.1.1";
const char *const kMidway = "198.18.1.2";
const char *const kSilent = "198.18.1.3";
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

QTEST_GUILESS_MAIN(TestFirmware)
#include "tst_firmware.moc"
