/*
 * Runs the command-line inventory against three simulated fleets and checks what it records and
 * how it compares two visits. initTestCase starts the fleets and saves the first visit as JSON and
 * CSV; the later tests read those files. The compare test swaps the changing fleet to its
 * second-visit form through startSite, runs the compare, then puts the first form back. The last
 * test searches from the main window, with the same range in its settings, and expects the saved
 * file to hold the same rows as the command line's.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QSettings>
#include <QtTest>

#include <memory>

#include "LabFleet.h"
#include "ProcessRun.h"
#include "TestSupport.h"
#include "Vantari.h"
#include "VantariResources.h"

// A site's inventory through the command line, devices behind the router included, and what a later visit finds
// changed: one device added, one removed, one moved, one upgraded, and nothing else.
class TestInventory : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void inventoryReadsEveryDevice();
    void compareTellsExactlyWhatChanged_data();
    void compareTellsExactlyWhatChanged();
    void unreadableEarlierInventoryIsAUsageError();
    void windowSavesTheSameInventory_data();
    void windowSavesTheSameInventory();

private:
    static ProcessRun cli(const QStringList &arguments)
    {
        // Runs the built command-line program with these arguments and empty standard input,
        // allowing it 120000 ms.
        return runProcess(QStringLiteral(VANTARI_CLI), arguments, QByteArray(), 120000);
    }
    // The site as it was at the first visit, or as it is at the second.
    bool startSite(bool changed, QString *error);

    std::unique_ptr<LabFleet> steady;
    std::unique_ptr<LabFleet> changing;
    std::unique_ptr<LabFleet> far;
    QTemporaryDir files;
};

namespace {
const QStringList kRange{"--range", "198.18.21.0/24"};

QJsonObject device(const QString &address, const QString &mac, const QString &firmware = "V5.2.0")
{
    // Name and serial come from the MAC's last two characters: "00:1a:7d:10:00:21" gives "Cam 21"
    // and "SN21".
    return {{"address", address},
            {"mac", mac},
            {"firmware", firmware},
            {"name", "Cam " + mac.right(2)},
            {"serial", "SN" + mac.right(2)},
            {"platform", "IPC-INV"}};
}
} // namespace

bool TestInventory::startSite(bool changed, QString *error)
{
    // The new fleet is built before reset destroys the old one, and the old one is gone before
    // start is called on the new one, though both use addresses such as 198.18.2.1.
    changing.reset(new LabFleet("a"));
    if (!changed) {
        changing->addDevice(device("198.18.2.1", "00:1a:7d:10:00:01")); // will be upgraded
        changing->addDevice(device("198.18.2.2", "00:1a:7d:10:00:02")); // will move
        changing->addDevice(device("198.18.2.3", "00:1a:7d:10:00:03")); // will be taken away
    } else {
        changing->addDevice(device("198.18.2.1", "00:1a:7d:10:00:01", "V6.0.1"));
        // Same MAC at a new address; the compare expects a "moved" row for it with both addresses.
        changing->addDevice(device("198.18.2.20", "00:1a:7d:10:00:02"));
        changing->addDevice(device("198.18.2.4", "00:1a:7d:10:00:04")); // new
    }
    return changing->start(error);
}

void TestInventory::initTestCase()
{
    QString error;
    // Outside the lab the whole test case is skipped with the reason inLab gives.
    if (!LabFleet::inLab(&error))
        QSKIP(qPrintable(error));
    QVERIFY(files.isValid());
    steady.reset(new LabFleet("a"));
    steady->addDevice(device("198.18.1.1", "00:1a:7d:10:00:11"));
    steady->addDevice(device("198.18.1.2", "00:1a:7d:10:00:12"));
    QVERIFY2(steady->start(&error), qPrintable(error));
    far.reset(new LabFleet("b"));
    far->addDevice(device("198.18.21.5", "00:1a:7d:10:00:21"));
    QVERIFY2(far->start(&error), qPrintable(error));
    QVERIFY2(startSite(false, &error), qPrintable(error));
    // The first visit's record, in both file formats.
    for (const QString &format : {QStringLiteral("json"), QStringLiteral("csv")}) {
        const ProcessRun run = cli(QStringList{"inventory", "--format", format} + kRange);
        QVERIFY2(run.status == 0, run.err.constData());
        // The QFile closes as it leaves scope at the end of each pass, so both files are complete
        // before any test reads them.
        QFile file(files.filePath("first." + format));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(run.out);
    }
}

void TestInventory::inventoryReadsEveryDevice()
{
    QFile file(files.filePath("first.json"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonArray devices = QJsonDocument::fromJson(file.readAll()).object().value("devices").toArray();
    // Six: the two steady devices, the three of the first visit and far's one.
    QCOMPARE(devices.size(), 6);
    QStringList rows;
    for (const QJsonValue &value : devices) {
        const QJsonObject o = value.toObject();
        // Seven fields joined with '|'; note is empty for every device, hence each expected row
        // ends in '|'.
        rows << QStringList{o["ip"].toString(),     o["mac"].toString(),   o["name"].toString(),
                            o["serial"].toString(), o["model"].toString(), o["firmware"].toString(),
                            o["note"].toString()}
                    .join('|');
    }
    rows.sort();
    // The device behind the router too, its MAC read over its control connection (no private answer crosses).
    QCOMPARE(rows, QStringList({"198.18.1.1|00:1a:7d:10:00:11|Cam 11|SN11|IPC-INV|V5.2.0|",
                                "198.18.1.2|00:1a:7d:10:00:12|Cam 12|SN12|IPC-INV|V5.2.0|",
                                "198.18.2.1|00:1a:7d:10:00:01|Cam 01|SN01|IPC-INV|V5.2.0|",
                                "198.18.2.2|00:1a:7d:10:00:02|Cam 02|SN02|IPC-INV|V5.2.0|",
                                "198.18.2.3|00:1a:7d:10:00:03|Cam 03|SN03|IPC-INV|V5.2.0|",
                                "198.18.21.5|00:1a:7d:10:00:21|Cam 21|SN21|IPC-INV|V5.2.0|"}));
}

void TestInventory::compareTellsExactlyWhatChanged_data()
{
    QTest::addColumn<QString>("earlier");
    QTest::newRow("against its JSON") << "first.json";
    QTest::newRow("against its CSV") << "first.csv";
}

void TestInventory::compareTellsExactlyWhatChanged()
{
    QFETCH(QString, earlier);
    QString error;
    QVERIFY2(startSite(true, &error), qPrintable(error));
    const ProcessRun run =
        cli(QStringList{"inventory", "--compare", files.filePath(earlier), "--format", "csv"} + kRange);
    // The first site is restored before any check below, so a failed check cannot leave the second
    // visit's devices in place for the next row or test.
    QVERIFY2(startSite(false, &error), qPrintable(error));
    QVERIFY2(run.status == 0, run.err.constData());
    // SkipEmptyParts drops the empty piece after the last newline; the header is taken off before
    // the rows are sorted.
    QStringList lines = QString::fromUtf8(run.out).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.takeFirst(), QString("change,mac,ip,before,after"));
    lines.sort();
    // The steady and far devices are unchanged and give no row; these four rows match the count
    // reported on standard error.
    QCOMPARE(lines, QStringList({"added,00:1a:7d:10:00:04,198.18.2.4,,198.18.2.4",
                                 "firmware,00:1a:7d:10:00:01,198.18.2.1,V5.2.0,V6.0.1",
                                 "moved,00:1a:7d:10:00:02,198.18.2.20,198.18.2.2,198.18.2.20",
                                 "removed,00:1a:7d:10:00:03,198.18.2.3,198.18.2.3,"}));
    QVERIFY2(run.err.contains("4 change(s) since the earlier inventory."), run.err.constData());
}

void TestInventory::unreadableEarlierInventoryIsAUsageError()
{
    QFile junk(files.filePath("junk.txt"));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("not,an\ninventory\n");
    junk.close();
    for (const QString &path : {files.filePath("missing.json"), junk.fileName()}) {
        // Without kRange: the run must end with status 2 and name the path on standard error.
        const ProcessRun run = cli({"inventory", "--compare", path});
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.contains(path.toUtf8()), run.err.constData());
        // Refused before the search.
        QVERIFY(!run.err.contains("Searching"));
    }
}

void TestInventory::windowSavesTheSameInventory_data()
{
    QTest::addColumn<QString>("format");
    QTest::newRow("json") << "json";
    QTest::newRow("csv") << "csv";
}

void TestInventory::windowSavesTheSameInventory()
{
    QFETCH(QString, format);
    initVantariResources();
    // Points user-scope INI settings at the temporary directory, so the range written next lands
    // there.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, files.path());
    QSettings(QSettings::IniFormat, QSettings::UserScope, "Vantari", "vantari")
        .setValue("search/ranges", QStringList{"198.18.21.0/24"});
    const ProcessRun fromCli = cli(QStringList{"inventory", "--format", format} + kRange);
    QVERIFY2(fromCli.status == 0, fromCli.err.constData());

    Vantari window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *search = window.findChild<QPushButton *>("SearchBtn");
    QTest::mouseClick(search, Qt::LeftButton);
    // Taken as the end of the search: waits up to 30 s for the Search button to be enabled again.
    QTRY_VERIFY_WITH_TIMEOUT(search->isEnabled(), 30000);
    const QString path = files.filePath("from-window." + format);
    testsupport::ModalAnswerer answerer;
    // Set up before saveInventory so its file dialog is given path and its message box is
    // answered.
    answerer.answerFileDialogs(path);
    window.saveInventory();
    // The answerer records the box's text as it closes it.
    QTRY_VERIFY_WITH_TIMEOUT(!answerer.boxTexts().isEmpty(), 30000);
    QVERIFY2(answerer.boxTexts().first().startsWith("Inventory of 6 device(s) saved to"),
             qPrintable(answerer.boxTexts().first()));
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray fromWindow = saved.readAll();
    // The same rows (the multicast answers' order may differ from one search to the next).
    if (format == "json") {
        auto devices = [](const QByteArray &text) {
            QStringList rows;
            for (const QJsonValue &device : QJsonDocument::fromJson(text).object().value("devices").toArray())
                rows << QString::fromUtf8(QJsonDocument(device.toObject()).toJson(QJsonDocument::Compact));
            rows.sort();
            return rows;
        };
        QCOMPARE(devices(fromWindow).size(), 6);
        QCOMPARE(devices(fromWindow), devices(fromCli.out));
    } else {
        // Split without skipping empty parts; the header must match in place, and the remaining
        // lines are compared sorted.
        QStringList windowLines = QString::fromUtf8(fromWindow).split('\n');
        QStringList cliLines = QString::fromUtf8(fromCli.out).split('\n');
        QCOMPARE(windowLines.takeFirst(), cliLines.takeFirst());
        windowLines.sort();
        cliLines.sort();
        QCOMPARE(windowLines, cliLines);
    }
}

QTEST_MAIN(TestInventory)
#include "tst_inventory.moc"
