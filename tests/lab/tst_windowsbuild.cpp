#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QtTest>

#include <memory>
#include <zlib.h>

#include "LabFleet.h"
#include "ProcessRun.h"

// The Windows build (scripts/build-windows.sh) run under Wine inside this lab, against the simulator: both searches
// find the fleet as the Linux build does, with the same bytes on the wire; settings, an upgrade and a backup go
// end to end, through file names in Chinese; the debug log reaches standard error. Wine's sockets live in its
// wineserver, so the test gives the run a prefix of its own whose wineserver starts here, in the lab's pc namespace.
class TestWindowsBuild : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void searchFindsWhatLinuxFinds();
    void searchBytesOnTheWireMatchLinux();
    void controlBytesOnTheWireMatchLinux();
    void upgradeAndBackupThroughChineseNames();
    void debugLogReachesStandardError();
    void activationAndLoginFromWindows();
    void rangeSearchFromWindows();
    void windowWritesItsLogFile();
    void windowAtLaptopScaling_data();
    void windowAtLaptopScaling();

private:
    using Run = ProcessRun;
    // The Linux command line, or the Windows one under Wine.
    Run linuxCli(const QStringList &arguments) const;
    Run windowsCli(const QStringList &arguments, const QByteArray &input = QByteArray()) const;
    QStringList searchLog() const;

    std::unique_ptr<LabFleet> fleet;
    std::unique_ptr<LabFleet> far24; // behind the lab's router
    std::unique_ptr<LabFleet> far20;
    QTemporaryDir wine;
    QTemporaryDir files;
    QString windowsCliPath;
};

namespace {
const char *const kInfo = "198.18.2.1";
const char *const kUpgrade1 = "198.18.2.2";
const char *const kUpgrade2 = "198.18.2.3";
const char *const kBackup = "198.18.2.4";
const char *const kInactive = "198.18.5.1";

QString wineRun()
{
    return QStringLiteral(VANTARI_SOURCE_DIR "/scripts/wine-run");
}

QStringList sortedLines(const QByteArray &text)
{
    QStringList lines = QString::fromUtf8(text).split('\n', Qt::SkipEmptyParts);
    lines.sort();
    return lines;
}

// A private search request with its random client ID letters blanked: everything else is fixed.
QByteArray withoutClientId(const QByteArray &complemented)
{
    QByteArray text = complemented;
    for (char &c : text)
        c = char(~quint8(c));
    static const QRegularExpression id("(Client-ID:UUxNTkVUREVWSUNFUUw=)[a-yA-Y]{10}");
    return QString::fromLatin1(text).replace(id, "\\1##########").toLatin1();
}
} // namespace

void TestWindowsBuild::initTestCase()
{
    QString error;
    if (!LabFleet::inLab(&error))
        QSKIP(qPrintable(error));
    windowsCliPath = QStringLiteral(VANTARI_WINDOWS_BUILD "/app/cli/vantari-cli.exe");
    if (!QFile::exists(windowsCliPath))
        QSKIP(qPrintable("NO WINDOWS BUILD at " VANTARI_WINDOWS_BUILD ": run scripts/build-windows.sh"));
    if (!QFile::exists("/usr/lib/wine/wine64"))
        QSKIP("NO WINE: apt-get install wine64");
    QVERIFY(wine.isValid() && files.isValid());
    qputenv("VANTARI_WINEPREFIX", wine.filePath("prefix").toUtf8());
    qunsetenv("QT_QPA_PLATFORM");
    const Run init = runProcess(wineRun(), {"--init"});
    QVERIFY2(init.status == 0, init.err.constData());

    fleet.reset(new LabFleet);
    fleet->setDefaults(QJsonObject{{"rebootMs", 1500}, {"imageSize", 300000}});
    fleet->generate("198.18.1.1", 6, QJsonObject{{"platform", "IPC-HX3100"}, {"firmware", "V5.2.0"}});
    fleet->addDevice(QJsonObject{{"address", kInfo}, {"name", "Lobby 大厅"}, {"serial", "SN-1"}});
    fleet->addDevice(QJsonObject{{"address", kUpgrade1}, {"firmware", "V1.0.0"}});
    fleet->addDevice(QJsonObject{{"address", kUpgrade2}, {"firmware", "V1.0.0"}});
    fleet->addDevice(QJsonObject{{"address", kBackup}, {"imageSize", 700000}});
    fleet->addDevice(QJsonObject{{"address", kInactive}, {"mac", "00:1a:7d:05:01:01"}, {"login", "inactive"}});
    fleet->addDevice(
        QJsonObject{{"address", "198.18.3.1"}, {"platform", "ENC-4CH"}, {"discovery", QJsonArray{"private"}}});
    fleet->addDevice(QJsonObject{{"address", "198.18.3.2"}, {"name", "Yard"}, {"discovery", QJsonArray{"wsd"}}});
    fleet->addDevice(QJsonObject{{"address", "198.18.4.1"}, {"platform", "IPC-DEFAULT"}, {"twins", 2}});
    QVERIFY2(fleet->start(&error), qPrintable(error));
    far24.reset(new LabFleet("b"));
    far24->generate("198.18.21.10", 3, QJsonObject{{"platform", "IPC-FAR"}});
    QVERIFY2(far24->start(&error), qPrintable(error));
    far20.reset(new LabFleet("c"));
    far20->addDevice(QJsonObject{{"address", "198.18.33.7"}, {"name", "三楼"}});
    far20->addDevice(QJsonObject{{"address", "198.18.34.9"}, {"discovery", QJsonArray{"private"}}});
    QVERIFY2(far20->start(&error), qPrintable(error));
}

void TestWindowsBuild::cleanupTestCase()
{
    fleet.reset();
    far24.reset();
    far20.reset();
    if (wine.isValid() && QFile::exists(wine.filePath("prefix")))
        runProcess(wineRun(), {"--stop"});
}

void TestWindowsBuild::windowAtLaptopScaling_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QString>("scale");
    QTest::newRow("125 %") << 120 << "1.25";
    QTest::newRow("150 %") << 144 << "1.5";
}

void TestWindowsBuild::windowAtLaptopScaling()
{
    // The window's own test program, on Qt's real Windows platform under Wine, with the prefix's DPI set as
    // Windows sets it for 125 % and 150 %: the form scales whole and no text is cut or overlaps.
    QFETCH(int, dpi);
    QFETCH(QString, scale);
    const QString program = QStringLiteral(VANTARI_WINDOWS_BUILD "/tests/app/tst_highdpi.exe");
    if (!QFile::exists(program))
        QSKIP("the Windows build has no tst_highdpi.exe");
    const QString display = QString(":%1").arg(200 + QRandomGenerator::global()->bounded(300));
    QProcess xvfb;
    xvfb.start("Xvfb", {display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"});
    QVERIFY(xvfb.waitForStarted(5000));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists("/tmp/.X11-unix/X" + display.mid(1)), 10000);
    // A prefix of its own whose wineserver and desktop start with the display (the suite's prefix runs headless
    // console programs), at the DPI Windows sets for that scaling.
    QTemporaryDir screenWine;
    QVERIFY(screenWine.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("VANTARI_WINEPREFIX", screenWine.filePath("prefix"));
    environment.insert("DISPLAY", display);
    environment.insert("QT_QPA_PLATFORM", "windows");
    environment.insert("VANTARI_EXPECT_SCALE", scale);
    const Run init = runProcess(wineRun(), {"--init"}, QByteArray(), 120000, environment);
    QVERIFY2(init.status == 0, init.err.constData());
    const Run setDpi = runProcess(wineRun(),
                                  {"reg", "add", "HKCU\\Control Panel\\Desktop", "/v", "LogPixels", "/t", "REG_DWORD",
                                   "/d", QString::number(dpi), "/f"},
                                  QByteArray(), 60000, environment);
    const Run run = runProcess(wineRun(), {"--qtest", program}, QByteArray(), 120000, environment);
    runProcess(wineRun(), {"--stop"}, QByteArray(), 60000, environment);
    xvfb.terminate();
    QCOMPARE(setDpi.status, 0);
    xvfb.waitForFinished(5000);
    QVERIFY2(run.status == 0, (run.out + run.err).constData());
    QVERIFY2(run.out.contains("Totals: 4 passed, 0 failed"), run.out.constData());
}

namespace {
// An account's new password comes from the environment (Wine hands it to the Windows program as it is).
QProcessEnvironment cliEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VANTARI_ACCOUNT_PASSWORD"), QStringLiteral("pw"));
    return environment;
}
} // namespace

TestWindowsBuild::Run TestWindowsBuild::linuxCli(const QStringList &arguments) const
{
    return runProcess(QStringLiteral(VANTARI_CLI), arguments, QByteArray(), 90000, cliEnvironment());
}

TestWindowsBuild::Run TestWindowsBuild::windowsCli(const QStringList &arguments, const QByteArray &input) const
{
    // Text written on Windows ends its lines with CR LF, the console's convention; the content is compared.
    Run done = runProcess(wineRun(), QStringList{windowsCliPath} + arguments, input, 120000, cliEnvironment());
    done.out.replace("\r\n", "\n");
    done.err.replace("\r\n", "\n");
    return done;
}

QStringList TestWindowsBuild::searchLog() const
{
    QFile file(fleet->stateDir() + "/state/search.log");
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

void TestWindowsBuild::searchFindsWhatLinuxFinds()
{
    for (const QString &format : {QStringLiteral("csv"), QStringLiteral("json")}) {
        const Run onLinux = linuxCli({"search", "--all", "--format", format});
        const Run onWindows = windowsCli({"search", "--all", "--format", format});
        QCOMPARE(onLinux.status, 0);
        QVERIFY2(onWindows.status == 0, onWindows.err.constData());
        if (format == "csv") {
            // 6 + 4 + the private-only and WS-only devices, the inactive one, the shared address once; three more
            // rows with --all.
            QCOMPARE(sortedLines(onWindows.out).size(), 1 + 14 + 3);
            QCOMPARE(sortedLines(onWindows.out), sortedLines(onLinux.out));
            QVERIFY(onWindows.out.contains("198.18.4.1,IPC-DEFAULT,00:1a:7d:00:00:03,dropped,3"));
            QVERIFY(onWindows.out.contains("198.18.3.1,ENC-4CH"));
            QVERIFY(onWindows.out.contains("198.18.3.2,Yard"));
        } else {
            const QJsonArray fromLinux = QJsonDocument::fromJson(onLinux.out).object().value("devices").toArray();
            const QJsonArray fromWindows = QJsonDocument::fromJson(onWindows.out).object().value("devices").toArray();
            QCOMPARE(fromWindows.size(), fromLinux.size());
            QCOMPARE(QJsonDocument::fromJson(onWindows.out).object().value("adapter").toString(),
                     QString("198.18.0.1"));
        }
    }
    // Both see the same adapters, from the IP Helper on one side and getifaddrs on the other.
    QCOMPARE(windowsCli({"adapters"}).out, linuxCli({"adapters"}).out);
}

void TestWindowsBuild::searchBytesOnTheWireMatchLinux()
{
    auto requests = [this](bool windows) {
        const int before = searchLog().size();
        const Run search = windows ? windowsCli({"search"}) : linuxCli({"search"});
        QStringList lines = searchLog().mid(before);
        return qMakePair(search.status, lines);
    };
    const auto fromLinux = requests(false);
    const auto fromWindows = requests(true);
    QCOMPARE(fromLinux.first, 0);
    QCOMPARE(fromWindows.first, 0);
    // One private request and the two probes, each sent twice, from the lab pc's address.
    QCOMPARE(fromWindows.second.size(), 5);
    QCOMPARE(fromLinux.second.size(), 5);
    for (int i = 0; i < 5; ++i) {
        const QStringList l = fromLinux.second.at(i).split(' ');
        const QStringList w = fromWindows.second.at(i).split(' ');
        QCOMPARE(w.value(0), l.value(0));
        QCOMPARE(w.value(1), QString("198.18.0.1"));
        QByteArray lBytes = QByteArray::fromHex(l.value(3).toLatin1());
        QByteArray wBytes = QByteArray::fromHex(w.value(3).toLatin1());
        if (l.value(0) == "private") {
            QCOMPARE(w.value(2), QString("8010"));
            lBytes = withoutClientId(lBytes);
            wBytes = withoutClientId(wBytes);
        } else {
            QVERIFY(w.value(2) != "3702");
        }
        QCOMPARE(wBytes.size(), lBytes.size());
        QCOMPARE(wBytes, lBytes);
    }
}

void TestWindowsBuild::controlBytesOnTheWireMatchLinux()
{
    auto commands = [this](bool windows, const QStringList &arguments) {
        const int before = fleet->log(kInfo).size();
        const Run done = windows ? windowsCli(arguments) : linuxCli(arguments);
        QStringList lines;
        for (const QString &line : fleet->log(kInfo).mid(before))
            lines.append(line.section(' ', 1));
        return qMakePair(done, lines);
    };
    const auto linuxInfo = commands(false, {"info", kInfo, "--format", "json"});
    const auto windowsInfo = commands(true, {"info", kInfo, "--format", "json"});
    QCOMPARE(windowsInfo.first.status, 0);
    QCOMPARE(windowsInfo.first.out, linuxInfo.first.out);
    QCOMPARE(QJsonDocument::fromJson(windowsInfo.first.out).object().value("name").toString(), QString("Lobby 大厅"));
    QCOMPARE(windowsInfo.second, linuxInfo.second);
    // Asked who it is and how it logs in, logged in, its network block read.
    QCOMPARE(windowsInfo.second.size(), 3);

    // Settings written from Windows: the same blocks, a name in Chinese included.
    const QStringList set = {"set", kInfo, "--name", "东门 Gate", "--serial", "SN-东", "--account", "op", "--password"};
    const auto linuxSet = commands(false, set);
    const auto windowsSet = commands(true, set);
    QCOMPARE(windowsSet.first.status, 0);
    QCOMPARE(windowsSet.second, linuxSet.second);
    QCOMPARE(fleet->state(kInfo).value("name").toString(), QString("东门 Gate"));
}

void TestWindowsBuild::upgradeAndBackupThroughChineseNames()
{
    const QString folder = files.filePath("固件 升级");
    QVERIFY(QDir().mkpath(folder));
    const QString image = folder + "/相机固件 V2.bin";
    QFile file(image);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("FWVER=V2.0.0\n" + QByteArray(250000, 'w'));
    file.close();

    const Run upgrade = windowsCli({"upgrade", image, kUpgrade1, kUpgrade2, "--format", "json"});
    QCOMPARE(upgrade.status, 0);
    for (const QJsonValue &value : QJsonDocument::fromJson(upgrade.out).object().value("devices").toArray()) {
        const QJsonObject device = value.toObject();
        QCOMPARE(device.value("result").toString(), QString("upgraded"));
        QCOMPARE(device.value("before").toString(), QString("V1.0.0"));
        QCOMPARE(device.value("after").toString(), QString("V2.0.0"));
        QCOMPARE(fleet->state(device.value("ip").toString()).value("lastUpgradeSize").toDouble(), 250013.0);
    }
    // Its report next to its log, the devices as the device told them.
    const QRegularExpressionMatch named =
        QRegularExpression("Report: (\\S+)\\.csv and (\\S+\\.json)").match(QString::fromUtf8(upgrade.err));
    QVERIFY2(named.hasMatch(), upgrade.err.constData());
    // And in Chinese, through the same pipe.
    const Run help = windowsCli({"--lang", "zh", "upgrade", "--help"});
    QCOMPARE(help.status, 0);
    QVERIFY2(help.out.startsWith(QString::fromUtf8("用法：vantari-cli upgrade [选项]").toUtf8()), help.out.constData());

    const QString backup = files.filePath("备份/相机 1.bin");
    QVERIFY(QDir().mkpath(QFileInfo(backup).path()));
    const Run saved = windowsCli({"backup", kBackup, backup});
    QCOMPARE(saved.status, 0);
    QVERIFY(saved.out.startsWith("Backup complete: 700000 bytes"));
    QFile copy(backup);
    QVERIFY(copy.open(QIODevice::ReadOnly));
    const QByteArray bytes = copy.readAll();
    QCOMPARE(bytes.size(), 700000);
    QCOMPARE(double(crc32(0, reinterpret_cast<const Bytef *>(bytes.constData()), uInt(bytes.size()))),
             fleet->state(kBackup).value("imageCrc").toDouble());
    QVERIFY(!QFile::exists(backup + ".part"));
}

void TestWindowsBuild::debugLogReachesStandardError()
{
    const Run search = windowsCli({"search", "-v"});
    QCOMPARE(search.status, 0);
    // The libraries' debug lines, whole and in order, as on Linux.
    QVERIFY2(search.err.contains("ZetaSearch accepted: 1\n"), search.err.left(2000).constData());
    QVERIFY(search.err.contains("SearchUtils results:"));
    QVERIFY(search.err.indexOf("ZetaSearch accepted: 1\n") < search.err.indexOf("SearchUtils results:"));
}

void TestWindowsBuild::activationAndLoginFromWindows()
{
    // The key agreement, the sealed password and the challenge login, from the Windows build over Winsock.
    const Run activated = windowsCli({"activate", "--mac", "00:1a:7d:05:01:01", "--format", "csv"}, "Site-Pass-2026\n");
    QVERIFY2(activated.status == 0, (activated.err + activated.out).constData());
    QVERIFY2(activated.out.contains("00:1a:7d:05:01:01,198.18.5.1,activated"), activated.out.constData());
    QCOMPARE(fleet->state(kInactive).value("login").toString(), QString("own"));
    // The password was kept in the Credential Manager (Wine's): the next command logs in without being given it.
    const Run info = windowsCli({"info", kInactive, "--format", "json"});
    QVERIFY2(info.status == 0, info.err.constData());
    QVERIFY(!fleet->log(kInactive).filter("challenge login accepted").isEmpty());
    QVERIFY(fleet->log(kInactive).filter("cmd=0x01").isEmpty());
}

void TestWindowsBuild::rangeSearchFromWindows()
{
    // Through the router, by unicast from Winsock: the same devices as from Linux, marked as the range's.
    const QStringList arguments{"search",         "--range", "198.18.21.0/24", "--range",
                                "198.18.32.0/22", "--all",   "--format",       "csv"};
    const Run onLinux = linuxCli(arguments);
    const Run onWindows = windowsCli(arguments);
    QCOMPARE(onLinux.status, 0);
    QVERIFY2(onWindows.status == 0, onWindows.err.constData());
    QCOMPARE(sortedLines(onWindows.out), sortedLines(onLinux.out));
    for (const char *far : {"198.18.21.10,", "198.18.21.11,", "198.18.21.12,", "198.18.33.7,", "198.18.34.9,"}) {
        const QStringList rows = QString::fromUtf8(onWindows.out).split('\n').filter(QString::fromLatin1(far));
        QCOMPARE(rows.size(), 1);
        QVERIFY2(rows.first().contains(",range,"), qPrintable(rows.first()));
    }
    QVERIFY(onWindows.out.contains(QString::fromUtf8("198.18.33.7,三楼").toUtf8()));
    // A typo stops it before anything is sent, as on Linux.
    const Run reversed = windowsCli({"search", "--range", "198.18.21.50-198.18.21.10"});
    QCOMPARE(reversed.status, 2);
    QVERIFY2(reversed.err.contains("reversed"), reversed.err.constData());
}

void TestWindowsBuild::windowWritesItsLogFile()
{
    // vantari.exe has no console: its log is the file in the user's local application data, which it names in its
    // first line.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("VANTARI_LOG_DIR");
    environment.insert("QT_QPA_PLATFORM", "minimal");
    QProcess window;
    window.setProcessEnvironment(environment);
    window.start(wineRun(), {QStringLiteral(VANTARI_WINDOWS_BUILD "/app/vantari.exe")});
    QVERIFY(window.waitForStarted(10000));
    const QString users = wine.filePath("prefix/drive_c/users");
    QString found;
    QByteArray text;
    QElapsedTimer clock;
    clock.start();
    while (found.isEmpty() && clock.elapsed() < 60000) {
        QDirIterator files(users, {"vantari.log"}, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            QFile file(path);
            if (file.open(QIODevice::ReadOnly) && file.readAll().contains(" started; log kept in ")) {
                found = path;
                file.seek(0);
                text = file.readAll();
            }
        }
        QTest::qWait(250);
    }
    window.kill();
    window.waitForFinished(10000);
    QVERIFY2(!found.isEmpty(), "vantari.exe wrote no log file under the prefix's users");
    QVERIFY2(found.endsWith("/AppData/Local/Vantari/vantari.log"), qPrintable(found));
    QVERIFY2(
        QRegularExpression(
            R"(\d{4}-\d\d-\d\dT[\d:.]+ info: vantari [\d.]+ started; log kept in C:\\users\\.*\\Vantari\\vantari\.log)",
            QRegularExpression::CaseInsensitiveOption)
            .match(QString::fromUtf8(text))
            .hasMatch(),
        text.constData());
}

QTEST_GUILESS_MAIN(TestWindowsBuild)
#include "tst_windowsbuild.moc"
