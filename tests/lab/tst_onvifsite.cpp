/*
 * Runs the command-line tool and the main window against a lab fleet of three of our cameras and
 * six ONVIF devices of other makers. Each of those six differs in one way: discovery wording,
 * extra addresses, another port, a late clock, Digest only, or an address that can be changed.
 * initTestCase starts the fleet that every slot shares. Tool runs go through runProcess, with the
 * password passed in the environment, and their JSON or CSV output is parsed and checked against
 * fleet->state and fleet->log. settingsOfAnOnvifDevice leaves kMover at a new address and with a
 * new name for the rest of the run.
 */
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "DeviceModel.h"
#include "LabFleet.h"
#include "ProcessRun.h"
#include "TestSupport.h"
#include "Vantari.h"
#include "VantariResources.h"

// A mixed site: our cameras beside ONVIF cameras of other makers, which answer WS-Discovery in their own stack's
// words and not our information query. Every one is listed, in the window and on the command line, and the
// others are marked as what they are.
class TestOnvifSite : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void commandLineListsEveryMaker();
    void windowMarksOtherMakers();
    void inventoryReadsEveryMaker();
    void wrongPasswordNamesTheDevice();
    void infoOfAnOnvifDevice();
    void settingsOfAnOnvifDevice();
    void backupAndImportSayOnvifHasNone();

private:
    // Created in initTestCase and kept up across every slot.
    std::unique_ptr<LabFleet> fleet;
};

namespace {
const char *const kAdapter = "198.18.0.1";
// A list so that slots can ask contains() when telling our rows from the others.
const QStringList kOurs = {"198.18.1.40", "198.18.1.41", "198.18.1.42"};
const char *const kAcme = "198.18.1.50";       // answers with the wsdd prefix
const char *const kTwoHomed = "198.18.1.51";   // lists link-local and IPv6 addresses before this one
const char *const kOtherPort = "198.18.1.52";  // its service on port 8080
const char *const kLateClock = "198.18.1.53";  // its clock an hour late
const char *const kDigestOnly = "198.18.1.54"; // asks for HTTP Digest, takes no WS-Security token
const char *const kMover = "198.18.1.56";      // given a new address and a name
const char *const kSitePassword = "Site-Pass-2026";

// Copies the caller's environment and adds VANTARI_PASSWORD, so the password reaches the tool
// without appearing among its arguments.
QProcessEnvironment withPassword(const QString &password)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VANTARI_PASSWORD"), password);
    return environment;
}
} // namespace

void TestOnvifSite::initTestCase()
{
    QString error;
    if (!LabFleet::inLab(&error))
        QFAIL(qPrintable(error));
    fleet = std::make_unique<LabFleet>();
    for (int i = 0; i < kOurs.size(); ++i)
        fleet->addDevice({{"address", kOurs.at(i)}, {"mac", QStringLiteral("00:1a:7d:40:00:0%1").arg(i + 1)}});
    fleet->addDevice({{"address", kAcme},
                      {"maker", "Acme Vision"},
                      {"platform", "AV-200"},
                      {"name", "Gate"},
                      {"serial", "AV0050"},
                      {"firmware", "2.4.1"},
                      {"mac", "00:40:8c:00:00:50"},
                      {"password", kSitePassword}});
    // The extra link-local and IPv6 service URLs come before its own address; the search output
    // must still key this device by kTwoHomed.
    fleet->addDevice({{"address", kTwoHomed},
                      {"mac", "00:40:8c:00:00:51"},
                      {"maker", "Northlight"},
                      {"platform", "NL 4K"},
                      {"password", kSitePassword},
                      {"extraXAddrs", QJsonArray{"http://169.254.7.51/onvif/device_service",
                                                 "http://[fe80::7:51]/onvif/device_service"}}});
    // Its service listens on port 8080 rather than the default HTTP port.
    fleet->addDevice({{"address", kOtherPort},
                      {"mac", "00:40:8c:00:00:52"},
                      {"maker", "Acme Vision"},
                      {"platform", "AV-300"},
                      {"onvifPort", 8080},
                      {"password", kSitePassword}});
    fleet->addDevice({{"address", kLateClock},
                      {"mac", "00:40:8c:00:00:53"},
                      {"maker", "Northlight"},
                      {"platform", "NL 2K"},
                      {"password", kSitePassword},
                      {"faults", QJsonObject{{"clockOffsetSec", 3600}}}});
    // The moves flag lets settingsOfAnOnvifDevice change this device's address and name.
    fleet->addDevice({{"address", kMover},
                      {"mac", "00:40:8c:00:00:56"},
                      {"maker", "Skyward"},
                      {"platform", "SW-B1"},
                      {"name", "Back door"},
                      {"moves", true},
                      {"password", kSitePassword}});
    fleet->addDevice({{"address", kDigestOnly},
                      {"mac", "00:40:8c:00:00:54"},
                      {"maker", "Acme Vision"},
                      {"platform", "AV-100"},
                      {"password", kSitePassword},
                      {"faults", QJsonObject{{"httpDigestOnly", true}}}});
    QVERIFY2(fleet->start(&error), qPrintable(error));
}

void TestOnvifSite::commandLineListsEveryMaker()
{
    // JSON search. Status 0 is required, and devices are read from the "devices" array.
    const ProcessRun run =
        runProcess(QStringLiteral(VANTARI_CLI), {"search", "--adapter", kAdapter, "--all", "--format", "json"});
    QCOMPARE(run.status, 0);
    QMap<QString, QJsonObject> byIp;
    // Keying by ip collapses duplicates, so the count of 9 below also proves there is one entry
    // per address.
    for (const QJsonValue &value : QJsonDocument::fromJson(run.out).object().value("devices").toArray())
        byIp.insert(value.toObject().value("ip").toString(), value.toObject());
    // Three of ours plus the six of other makers.
    QCOMPARE(byIp.size(), 9);
    for (const QString &ours : kOurs) {
        QCOMPARE(byIp.value(ours).value("protocol").toString(), QString("ravelnet"));
        QVERIFY(!byIp.value(ours).contains("maker"));
    }
    const QList<QPair<QString, QStringList>> others = {{kAcme, {"Acme Vision", "AV-200"}},
                                                       {kTwoHomed, {"Northlight", "NL 4K"}},
                                                       {kOtherPort, {"Acme Vision", "AV-300"}}};
    for (const auto &other : others) {
        const QJsonObject device = byIp.value(other.first);
        QCOMPARE(device.value("protocol").toString(), QString("onvif"));
        QCOMPARE(device.value("maker").toString(), other.second.at(0));
        QCOMPARE(device.value("type").toString(), other.second.at(1));
        // Not ours: nothing is said of a login it does not have.
        QCOMPARE(device.value("login").toString(), QString());
        // No "warning: <ip> " line may appear on stderr for these devices. The trailing space
        // stops a shorter address from matching a longer one that begins with it.
        QVERIFY2(!run.err.contains("warning: " + other.first.toLatin1() + ' '), run.err.constData());
    }

    const ProcessRun csv =
        runProcess(QStringLiteral(VANTARI_CLI), {"search", "--adapter", kAdapter, "--format", "csv"});
    QCOMPARE(csv.status, 0);
    // The CSV header has exactly three columns. Other makers show their platform as the type, and
    // ours show Camera.
    QVERIFY2(csv.out.startsWith("ip,type,protocol\n"), csv.out.constData());
    QVERIFY2(csv.out.contains(QByteArray(kAcme) + ",AV-200,onvif\n"), csv.out.constData());
    QVERIFY2(csv.out.contains(kOurs.first().toLatin1() + ",Camera,ravelnet\n"), csv.out.constData());
}

void TestOnvifSite::windowMarksOtherMakers()
{
    // Language index 0 and 1 picks the window language. The expected tooltip sits at the same
    // index in tips.
    initVantariResources();
    const QStringList tips = {"ONVIF device of another maker (Acme Vision)", "其他厂商的 ONVIF 设备（Acme Vision）"};
    for (const int language : {0, 1}) {
        Vantari window;
        window.languageChange(language);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *search = window.findChild<QPushButton *>("SearchBtn");
        auto *table = window.findChild<QTableView *>("tableView");
        auto *model = qobject_cast<DeviceModel *>(table->model());
        QTest::mouseClick(search, Qt::LeftButton);
        // Waits up to 30 s for the search button to be enabled again and for rows to be present.
        QTRY_VERIFY_WITH_TIMEOUT(search->isEnabled() && model->rowCount() > 0, 30000);
        QCOMPARE(model->rowCount(), 9);
        for (int row = 0; row < model->rowCount(); ++row) {
            const DeviceRow &device = model->rows().at(row);
            const bool other = !kOurs.contains(device.ip);
            QCOMPARE(device.onvif, other);
            // The mark is on the screen, in the IP cell, and only on the other makers' rows.
            table->scrollTo(model->index(row, 1));
            // The row is scrolled into view first because the viewport only paints what is
            // visible. Then only the IP cell's rectangle is grabbed.
            const QImage cell = table->viewport()->grab(table->visualRect(model->index(row, 1))).toImage();
            int marked = 0;
            for (int y = 0; y < cell.height(); ++y) {
                for (int x = 0; x < cell.width(); ++x)
                    marked += testsupport::closeColour(cell.pixelColor(x, y), DeviceModel::kOnvifColour, 30) ? 1 : 0;
            }
            // A pixel counts if it is within 30 of kOnvifColour. A cell with 60 or more such
            // pixels is marked, and it must be marked exactly when the row belongs to another
            // maker.
            QVERIFY2((marked >= 60) == other, qPrintable(QStringLiteral("%1: %2 pixels").arg(device.ip).arg(marked)));
            if (device.ip == QLatin1String(kAcme))
                QVERIFY2(model->index(row, 1).data(Qt::ToolTipRole).toString().startsWith(tips.at(language)),
                         qPrintable(model->index(row, 1).data(Qt::ToolTipRole).toString()));
        }
    }
}

void TestOnvifSite::inventoryReadsEveryMaker()
{
    // The password goes through the environment, and the run may take up to 90 s to read every
    // device.
    const ProcessRun run =
        runProcess(QStringLiteral(VANTARI_CLI), {"inventory", "--adapter", kAdapter, "--format", "json"}, QByteArray(),
                   90000, withPassword(kSitePassword));
    QVERIFY2(run.status == 0, run.err.constData());
    QMap<QString, QJsonObject> byIp;
    for (const QJsonValue &value : QJsonDocument::fromJson(run.out).object().value("devices").toArray())
        byIp.insert(value.toObject().value("ip").toString(), value.toObject());
    QCOMPARE(byIp.size(), 9);
    // Every device of another maker read through its device service, whatever its clock or its HTTP login.
    for (const char *other : {kAcme, kTwoHomed, kOtherPort, kLateClock, kDigestOnly}) {
        const QJsonObject device = byIp.value(other);
        QCOMPARE(device.value("protocol").toString(), QString("onvif"));
        // The note must stay empty, so nothing was recorded against any of these devices while
        // they were read.
        QVERIFY2(device.value("note").toString().isEmpty(), qPrintable(device.value("note").toString()));
        for (const char *field : {"maker", "model", "firmware", "serial", "mac"})
            QVERIFY2(!device.value(field).toString().isEmpty(), qPrintable(QString(other) + ' ' + field));
    }
    const QJsonObject acme = byIp.value(kAcme);
    QCOMPARE(acme.value("maker").toString(), QString("Acme Vision"));
    QCOMPARE(acme.value("model").toString(), QString("AV-200"));
    QCOMPARE(acme.value("firmware").toString(), QString("2.4.1"));
    QCOMPARE(acme.value("serial").toString(), QString("AV0050"));
    QCOMPARE(acme.value("mac").toString(), QString("00:40:8c:00:00:50"));
    QCOMPARE(acme.value("name").toString(), QString("Gate"));
    QCOMPARE(byIp.value(kOurs.first()).value("protocol").toString(), QString("ravelnet"));
}

void TestOnvifSite::wrongPasswordNamesTheDevice()
{
    // VANTARI_LOG_DIR sends the tool's logs to this directory, which is removed when the slot
    // ends.
    QTemporaryDir logs;
    QProcessEnvironment environment = withPassword("Wrong-Pass-1");
    environment.insert("VANTARI_LOG_DIR", logs.path());
    const ProcessRun run =
        runProcess(QStringLiteral(VANTARI_CLI), {"inventory", "--adapter", kAdapter, "--format", "csv", "--verbose"},
                   QByteArray(), 90000, environment);
    // Nor in the log, debug lines included.
    QVERIFY(!QDir(logs.path()).entryInfoList(QDir::Files).isEmpty());
    for (const QFileInfo &file : QDir(logs.path()).entryInfoList(QDir::Files)) {
        QFile log(file.filePath());
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray text = log.readAll();
        QVERIFY(text.contains("login refused by 198.18.1.50"));
        // Neither the wrong password nor its base64 form may appear in any log file.
        QVERIFY2(!text.contains("Wrong-Pass-1") && !text.contains(QByteArray("Wrong-Pass-1").toBase64()),
                 qPrintable(file.filePath()));
    }
    // Each refused device is named, kept with what the search said, and the run says it was not all read.
    QCOMPARE(run.status, 1);
    // Only the three devices listed here are checked for being named on stderr.
    for (const char *other : {kAcme, kLateClock, kDigestOnly})
        QVERIFY2(run.err.contains(QByteArray("login refused by ") + other), run.err.constData());
    // The CSV row keeps what the search found, such as name, model, maker and protocol. Fields
    // that could not be read stay empty, and the refusal sits in the note column.
    QVERIFY2(run.out.contains(QByteArray(kAcme) + ",,Gate,,AV-200,,login refused by 198.18.1.50,Acme Vision,onvif"),
             run.out.constData());
    QVERIFY(!run.out.contains("Wrong-Pass-1") && !run.err.contains("Wrong-Pass-1"));
}

void TestOnvifSite::infoOfAnOnvifDevice()
{
    // A device that takes no control connection is asked through its device service, its clock read first.
    const ProcessRun run = runProcess(QStringLiteral(VANTARI_CLI), {"info", kLateClock, "--format", "json"},
                                      QByteArray(), 90000, withPassword(kSitePassword));
    QVERIFY2(run.status == 0, run.err.constData());
    const QJsonObject info = QJsonDocument::fromJson(run.out).object();
    QCOMPARE(info.value("protocol").toString(), QString("onvif"));
    QCOMPARE(info.value("maker").toString(), QString("Northlight"));
    QCOMPARE(info.value("model").toString(), QString("NL 2K"));
    QCOMPARE(info.value("ip").toString(), QString(kLateClock));
    QCOMPARE(info.value("mask").toString(), QString("255.255.0.0"));
    QCOMPARE(info.value("mac").toString(), QString("00:40:8c:00:00:53"));
    QCOMPARE(info.value("mode").toString(), QString("manual"));

    const ProcessRun refused = runProcess(QStringLiteral(VANTARI_CLI), {"info", kDigestOnly}, QByteArray(), 90000,
                                          withPassword("Wrong-Pass-1"));
    QCOMPARE(refused.status, 1);
    QVERIFY2(refused.err.contains("login refused by 198.18.1.54"), refused.err.constData());
    // A refused info run writes nothing to stdout; only stderr names the device.
    QVERIFY(refused.out.isEmpty());
}

void TestOnvifSite::settingsOfAnOnvifDevice()
{
    const QString moved = QStringLiteral("198.18.1.66");
    // A wrong password: refused, named, nothing changed.
    const ProcessRun refused =
        runProcess(QStringLiteral(VANTARI_CLI), {"set", kMover, "--name", "Gate 2", "--ip", moved}, QByteArray(), 90000,
                   withPassword("Wrong-Pass-1"));
    QCOMPARE(refused.status, 1);
    QVERIFY2(refused.err.contains("login refused by 198.18.1.56"), refused.err.constData());
    // After the refusal, the fleet still reports the old name, and its log has no address-set
    // request.
    QCOMPARE(fleet->state(kMover).value("name").toString(), QString("Back door"));
    QVERIFY(fleet->log(kMover).filter("onvif set address").isEmpty());
    // The same rules as ours before anything is sent: a gateway outside the new subnet is refused.
    const ProcessRun badGateway =
        runProcess(QStringLiteral(VANTARI_CLI),
                   {"set", kMover, "--ip", moved, "--mask", "255.255.255.0", "--gateway", "198.18.9.1"}, QByteArray(),
                   90000, withPassword(kSitePassword));
    QCOMPARE(badGateway.status, 2);
    QVERIFY(fleet->log(kMover).filter("onvif set address").isEmpty());
    // The name, then the address, verified where the device now answers, by its MAC.
    const ProcessRun set = runProcess(QStringLiteral(VANTARI_CLI), {"set", kMover, "--name", "Gate 2", "--ip", moved},
                                      QByteArray(), 90000, withPassword(kSitePassword));
    QVERIFY2(set.status == 0, set.err.constData());
    QVERIFY2(set.out.contains("moved to 198.18.1.66, answering"), set.out.constData());
    // The device is asked again at the new address. Its MAC must match kMover's, which shows the
    // same device moved.
    const ProcessRun info = runProcess(QStringLiteral(VANTARI_CLI), {"info", moved, "--format", "json"}, QByteArray(),
                                       90000, withPassword(kSitePassword));
    QVERIFY2(info.status == 0, info.err.constData());
    const QJsonObject after = QJsonDocument::fromJson(info.out).object();
    QCOMPARE(after.value("name").toString(), QString("Gate 2"));
    QCOMPARE(after.value("mac").toString(), QString("00:40:8c:00:00:56"));
    QCOMPARE(after.value("ip").toString(), moved);
}

void TestOnvifSite::backupAndImportSayOnvifHasNone()
{
    QTemporaryDir files;
    const ProcessRun backup = runProcess(QStringLiteral(VANTARI_CLI), {"backup", kAcme, files.filePath("image.bin")},
                                         QByteArray(), 90000, withPassword(kSitePassword));
    // Backup is refused with status 1, and the image file must not be created.
    QCOMPARE(backup.status, 1);
    QVERIFY2(backup.err.contains(
                 "198.18.1.50 takes no control connection; it answers ONVIF, which offers no firmware backup"),
             backup.err.constData());
    QVERIFY(!QFile::exists(files.filePath("image.bin")));
    const QString parameters = files.filePath("params.txt");
    QFile file(parameters);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // A one-line parameter file. The import is refused with status 1 before any parameter is used.
    file.write("Video.FrameRate=25\n");
    file.close();
    const ProcessRun import = runProcess(QStringLiteral(VANTARI_CLI), {"import", parameters, kAcme}, QByteArray(),
                                         90000, withPassword(kSitePassword));
    QCOMPARE(import.status, 1);
    QVERIFY2(import.err.contains("no answer on the control port; it answers ONVIF, which offers no parameter import"),
             import.err.constData());
}

QTEST_MAIN(TestOnvifSite)
#include "tst_onvifsite.moc"
