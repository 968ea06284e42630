/*
 * Runs the executable named by VANTARI_CLI as a child process against one simulated fleet, started
 * in initTestCase and shared by every test. Each test checks the exit status, standard output,
 * standard error and what the fleet records. Usage errors end with status 2 and send nothing,
 * device failures end with 1, and success with 0. The helpers cli, shell and interrupted run the
 * tool directly, through sh -c, or with a SIGINT once given texts appear. A device's effects are
 * judged from the fleet's log after a size taken before the run, read through commandsSince.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <csignal>
#include <memory>
#include <zlib.h>

#include "LabFleet.h"
#include "ProcessRun.h"
#include "SmallDisk.h"

// The command line end to end against the simulator: every command, its output in each format, its exit status,
// and the ways it must fail cleanly (bad input, unreachable devices, refusals, Ctrl-C, a full disk).
class TestCli : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void usageErrors_data();
    void usageErrors();
    void helpAndVersion();
    void speaksTheWindowsLanguages_data();
    void speaksTheWindowsLanguages();
    void adaptersAndSearchFormats();
    void allListsDevicesSharingAnAddress();
    void infoInBothFormats();
    void unreachableDevice();
    void setWritesWhatTheDialogWrites();
    void setRefusals_data();
    void setRefusals();
    void factoryReset_data();
    void factoryReset();
    void exportAndImport();
    void exportToAFullDisk();
    void searchCsvFeedsAnUpgradeOf20Devices();
    void upgradeReportsEveryOutcome();
    void upgradeProgressOnATerminal();
    void ctrlCAtAPasswordPromptGivesTheEchoBack();
    void interruptedUpgradeSaysWhereEachDeviceWasLeft();
    void backupIsTheDevicesImage();
    void cutBackupLeavesNoFile_data();
    void cutBackupLeavesNoFile();

private:
    using Run = ProcessRun;
    // Runs the executable with the arguments and the given bytes on standard input, for up to 90 s
    // by default.
    Run cli(const QStringList &arguments, const QByteArray &input = QByteArray(), int timeoutMs = 90000) const;
    // Puts the executable's path in CLI in the shell's environment, so a line can call it as
    // "$CLI".
    Run shell(const QString &line, int timeoutMs = 90000) const;
    // Starts the command, waits until its standard error shows every text, sends Ctrl-C, and lets it finish.
    Run interrupted(const QStringList &arguments, const QStringList &waitFor, int timeoutMs = 60000) const;
    // Takes the second space-separated word of each log line recorded from index before onwards. A
    // line whose second word is cmd=0x49 gives cmd=0x49.
    QStringList commandsSince(const QString &address, int before) const;
    // Path of a firmware image of exactly bytes bytes, made once per size and version and reused
    // after that.
    QString firmware(int bytes, const QString &version) const;

    std::unique_ptr<LabFleet> fleet;
    QTemporaryDir files;
};

namespace {
const char *const kInfo = "198.18.2.1";
const char *const kSet = "198.18.2.2";
const char *const kRefuseNetwork = "198.18.2.3";
const char *const kReset = "198.18.2.4";
const char *const kRefuseReset = "198.18.2.5";
const char *const kParams = "198.18.2.6";
const char *const kRefuseImport = "198.18.2.7";
const char *const kBackup = "198.18.2.8";
const char *const kBackupBreaks = "198.18.2.9";
const char *const kBackupSlow = "198.18.2.10";
const char *const kUpgradeGood = "198.18.3.1";
const char *const kUpgradeRejected = "198.18.3.2";
const char *const kUpgradeLoginRefused = "198.18.3.3";
const char *const kUpgradeNeverReboots = "198.18.3.4";
const char *const kSlowUpload = "198.18.3.5";
const char *const kFlashing = "198.18.3.6";
const char *const kLeftAlone = "198.18.3.7";
const char *const kTerminal1 = "198.18.3.8";
const char *const kTerminal2 = "198.18.3.9";
const char *const kShared = "198.18.4.1";
const char *const kPrivateOnly = "198.18.4.2";
const char *const kWsOnly = "198.18.4.20";
const char *const kNobody = "198.18.9.9";

// Copies fields and sets address, which wins over any address already among them.
QJsonObject device(const char *address, const QJsonObject &fields = QJsonObject())
{
    QJsonObject o = fields;
    o["address"] = QString::fromLatin1(address);
    return o;
}

QJsonObject faults(const QJsonObject &f)
{
    return QJsonObject{{"faults", f}};
}

// Splits on newlines and then on every comma, with no quoting, skipping empty lines such as the
// one after the final newline.
QList<QStringList> csvRows(const QByteArray &csv)
{
    QList<QStringList> rows;
    for (const QByteArray &line : csv.split('\n')) {
        if (!line.isEmpty())
            rows.append(QString::fromUtf8(line).split(','));
    }
    return rows;
}

// The report's rows keyed by address (table format: columns split at runs of two or more spaces).
QMap<QString, QStringList> tableRows(const QByteArray &table)
{
    QMap<QString, QStringList> rows;
    const QList<QByteArray> lines = table.split('\n');
    for (int i = 1; i < lines.size(); ++i) {
        // Only two or more spaces split, so a single space inside a value such as "reboot it by
        // hand" stays in one cell.
        const QStringList cells = QString::fromUtf8(lines.at(i)).split(QRegularExpression("\\s{2,}"));
        if (!cells.first().isEmpty())
            rows.insert(cells.first(), cells);
    }
    return rows;
}

// A device's progress line: the address in a column of 16, then its state.
QByteArray progressLine(const char *address, const char *state)
{
    return QByteArray(address).leftJustified(16) + state;
}

// Keyed by each entry's ip. QMap orders keys as text, which fixes the order in which
// devices.keys() is compared.
QMap<QString, QJsonObject> jsonDevices(const QByteArray &json)
{
    QMap<QString, QJsonObject> devices;
    for (const QJsonValue &value : QJsonDocument::fromJson(json).object().value("devices").toArray())
        devices.insert(value.toObject().value("ip").toString(), value.toObject());
    return devices;
}
} // namespace

void TestCli::initTestCase()
{
    QString error;
    // Outside the lab the whole test is skipped, not failed.
    if (!LabFleet::inLab(&error))
        QSKIP(qPrintable(error));
    QVERIFY(files.isValid());
    fleet.reset(new LabFleet);
    // By default a reboot takes 1500 ms and a device's image is 300000 bytes, unless a device sets
    // its own size, as the backup devices do.
    fleet->setDefaults(QJsonObject{{"rebootMs", 1500}, {"imageSize", 300000}});
    fleet->generate("198.18.1.1", 20, QJsonObject{{"platform", "IPC-HX3100"}, {"firmware", "V5.2.0"}});
    fleet->addDevice(device(kInfo, {{"name", "Lobby"}, {"serial", "SN-INFO-1"}, {"firmware", "V7.1.0"}}));
    fleet->addDevice(device(kSet));
    fleet->addDevice(device(kRefuseNetwork, faults({{"refuse", QJsonArray{"0x51"}}})));
    fleet->addDevice(device(kReset));
    fleet->addDevice(device(kRefuseReset, faults({{"refuse", QJsonArray{"0xC5"}}})));
    fleet->addDevice(device(kParams, {{"params", "Video.Resolution=1280x720\nVideo.FrameRate=15\n"}}));
    fleet->addDevice(device(kRefuseImport, faults({{"refuse", QJsonArray{"0x75"}}})));
    fleet->addDevice(device(kBackup, {{"imageSize", 1000000}}));
    // Its backup breaks off after three blocks.
    fleet->addDevice(
        device(kBackupBreaks, {{"imageSize", 1000000}, {"faults", QJsonObject{{"backupFailAfterBlocks", 3}}}}));
    // The Ctrl-C row of cutBackupLeavesNoFile interrupts this device's backup once "bytes
    // received" appears.
    fleet->addDevice(device(kBackupSlow, {{"imageSize", 1000000}, {"faults", QJsonObject{{"slowMs", 300}}}}));
    fleet->addDevice(device(kUpgradeGood, {{"firmware", "V1.0.0"}}));
    fleet->addDevice(device(kUpgradeRejected, faults({{"rejectImage", true}})));
    fleet->addDevice(device(kUpgradeLoginRefused, faults({{"refuseLogin", true}})));
    fleet->addDevice(device(kUpgradeNeverReboots, faults({{"neverReboot", true}})));
    fleet->addDevice(device(kSlowUpload, faults({{"slowMs", 150}})));
    // A flashMs of 60000 is far beyond the 3 s the interrupted upgrade may take after its Ctrl-C.
    fleet->addDevice(device(kFlashing, faults({{"flashMs", 60000}})));
    fleet->addDevice(device(kLeftAlone));
    fleet->addDevice(device(kTerminal1));
    fleet->addDevice(device(kTerminal2));
    // The --all test expects this address to be shared (shared 3), with its dropped rows carrying
    // MACs ending :01 to :03.
    fleet->addDevice(device(kShared, {{"platform", "IPC-DEFAULT"}, {"mac", "00:1a:7d:aa:bb:01"}, {"twins", 2}}));
    // The merge compares text: this private-only device's address is part of the WS-only one's.
    fleet->addDevice(device(kPrivateOnly, {{"platform", "ENC-4CH"}, {"discovery", QJsonArray{"private"}}}));
    fleet->addDevice(device(kWsOnly, {{"name", "Yard"}, {"discovery", QJsonArray{"wsd"}}}));
    QVERIFY2(fleet->start(&error), qPrintable(error));
}

void TestCli::cleanupTestCase()
{
    // The fleet is stopped here, at the end of the run.
    fleet.reset();
}

TestCli::Run TestCli::cli(const QStringList &arguments, const QByteArray &input, int timeoutMs) const
{
    return runProcess(QStringLiteral(VANTARI_CLI), arguments, input, timeoutMs);
}

TestCli::Run TestCli::shell(const QString &line, int timeoutMs) const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("CLI", VANTARI_CLI);
    return runProcess("sh", {"-c", line}, QByteArray(), timeoutMs, environment);
}

TestCli::Run TestCli::interrupted(const QStringList &arguments, const QStringList &waitFor, int timeoutMs) const
{
    QProcess process;
    process.start(QStringLiteral(VANTARI_CLI), arguments);
    Run run;
    // A process that does not start within 10 s gives the default Run, with nothing read.
    if (!process.waitForStarted(10000))
        return run;
    QElapsedTimer clock;
    clock.start();
    auto seesAll = [&]() {
        for (const QString &text : waitFor) {
            if (!run.err.contains(text.toUtf8()))
                return false;
        }
        return true;
    };
    // Reads standard error in 100 ms waits until every text has shown, the time is up, or the
    // process has ended.
    while (!seesAll() && clock.elapsed() < timeoutMs && process.state() == QProcess::Running) {
        process.waitForReadyRead(100);
        run.err += process.readAllStandardError();
    }
    // If the texts never showed, no signal is sent and the QProcess destructor ends the child on
    // return. Otherwise SIGINT goes straight to its pid, as a Ctrl-C on a terminal would.
    if (!seesAll())
        return run;
    ::kill(pid_t(process.processId()), SIGINT);
    // Restarted, so the clock handed to finishProcess counts from the signal.
    clock.restart();
    finishProcess(process, run, clock, timeoutMs);
    return run;
}

QStringList TestCli::commandsSince(const QString &address, int before) const
{
    QStringList commands;
    for (const QString &line : fleet->log(address).mid(before))
        commands.append(line.section(' ', 1, 1));
    return commands;
}

QString TestCli::firmware(int bytes, const QString &version) const
{
    const QString path = files.filePath(QString("firmware-%1-%2.bin").arg(bytes).arg(version));
    QFile file(path);
    // An existing file is kept as it is, and the image is written only when the file opens.
    if (!file.exists() && file.open(QIODevice::WriteOnly)) {
        QByteArray image = "FWVER=" + version.toLatin1() + "\n";
        // The rest is 0x5a filler up to bytes. For V6.0.0 and 300000, the 13-byte first line
        // leaves 299987.
        image += QByteArray(bytes - image.size(), '\x5a');
        file.write(image);
    }
    return path;
}

void TestCli::usageErrors_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    // Never created, so every row using it points at a missing file.
    const QString missing = files.filePath("no-such-file.txt");
    QTest::newRow("no command") << QStringList() << "Usage: vantari-cli <command>";
    QTest::newRow("unknown command") << QStringList{"frobnicate"} << "unknown command 'frobnicate'";
    QTest::newRow("unknown option") << QStringList{"search", "--colour"} << "Unknown option 'colour'";
    QTest::newRow("unknown format") << QStringList{"search", "--format", "xml"} << "unknown format 'xml'";
    QTest::newRow("csv where only table and json")
        << QStringList{"info", kInfo, "--format", "csv"} << "unknown format 'csv'";
    // 256 is out of range for a part.
    QTest::newRow("malformed address") << QStringList{"info", "198.18.2.256"} << "'198.18.2.256' is not an IPv4";
    // A leading zero in a part is refused too.
    QTest::newRow("address with a leading zero") << QStringList{"info", "198.18.02.1"} << "is not an IPv4 address";
    QTest::newRow("missing address") << QStringList{"info"} << "missing argument";
    QTest::newRow("one address too many") << QStringList{"info", kInfo, kSet} << "unexpected argument";
    QTest::newRow("adapter not of this machine")
        << QStringList{"search", "--adapter", "198.18.2.1"} << "not an address of this machine";
    QTest::newRow("missing firmware") << QStringList{"upgrade", missing, kUpgradeGood} << "not a readable file";
    // Any readable file passes the firmware check, here the executable itself, so the error comes
    // from the missing "@" list.
    QTest::newRow("address list missing") << QStringList{"upgrade", VANTARI_CLI, "@" + missing} << "No such file";
    QTest::newRow("parallel zero") << QStringList{"upgrade", VANTARI_CLI, kUpgradeGood, "--parallel", "0"}
                                   << "--parallel: a number from 1 to 256";
    // /dev/null as the list holds no address.
    QTest::newRow("no device named") << QStringList{"upgrade", VANTARI_CLI, "@/dev/null"} << "no device address";
    QTest::newRow("parameter file missing") << QStringList{"import", missing, kParams} << "cannot be opened";
    QTest::newRow("set without values") << QStringList{"set", kSet} << "nothing to set";
    QTest::newRow("set malformed mask") << QStringList{"set", kSet, "--mask", "255.255.0"} << "--mask: '255.255.0'";
    QTest::newRow("set unknown mode") << QStringList{"set", kSet, "--mode", "static"} << "neither dhcp nor manual";
    QTest::newRow("account without password")
        << QStringList{"set", kSet, "--account", "op"} << "--account and --password go together";
    QTest::newRow("backup to nowhere") << QStringList{"backup", "1.2.3", "x.bin"} << "'1.2.3' is not an IPv4";
}

void TestCli::usageErrors()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    // kSet's log witnesses that nothing was sent, since several rows name that device.
    const int before = fleet->log(kSet).size();
    const Run run = cli(arguments);
    QCOMPARE(run.status, 2);
    QVERIFY2(run.err.contains(message.toUtf8()), run.err.constData());
    QVERIFY(run.out.isEmpty());
    // Refused before anything reached a device.
    QCOMPARE(fleet->log(kSet).size(), before);
}

void TestCli::helpAndVersion()
{
    // Every command must appear in the top-level help, indented by two spaces and followed by a
    // space. Its own --help must open with its usage line.
    const QStringList commands = {"adapters", "search", "info",    "set",   "factory-reset",
                                  "export",   "import", "upgrade", "backup"};
    const Run help = cli({"--help"});
    QCOMPARE(help.status, 0);
    for (const QString &command : commands) {
        QVERIFY2(help.out.contains("  " + command.toUtf8() + " "), qPrintable(command));
        const Run own = cli({command, "--help"});
        QCOMPARE(own.status, 0);
        QVERIFY2(own.out.startsWith("Usage: vantari-cli " + command.toUtf8() + " [options]"), own.out.constData());
    }
    const Run version = cli({"--version"});
    QCOMPARE(version.status, 0);
    // Exactly one line: the name and a three-part version number.
    QVERIFY(QRegularExpression("^vantari-cli \\d+\\.\\d+\\.\\d+\n$").match(QString::fromUtf8(version.out)).hasMatch());
}

void TestCli::speaksTheWindowsLanguages_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("says");
    // --lang given before the command switches the help to Chinese.
    QTest::newRow("help") << "C.UTF-8" << QStringList{"--lang", "zh", "--help"} << 0
                          << QStringList{"用法：vantari-cli <命令>", "  upgrade        升级设备固件", "--lang LANG"};
    // Qt's own words of the command parser come in Chinese too.
    QTest::newRow("a command's help") << "C.UTF-8" << QStringList{"upgrade", "--help", "--lang=zh"} << 0
                                      << QStringList{"用法：vantari-cli upgrade [选项]", "在命令行选项上显示帮助。",
                                                     "同时升级的设备数（1 到 256，默认 16）。"};
    // No --lang: zh_CN in LC_ALL alone gives the Chinese message.
    QTest::newRow("from the locale") << "zh_CN.UTF-8" << QStringList{"info", "198.18.02.1"} << 2
                                     << QStringList{"“198.18.02.1”不是 IPv4 地址", "请尝试“vantari-cli info --help”。"};
    // What the window's range dialog says, in its words.
    QTest::newRow("the window's words") << "zh_CN.UTF-8" << QStringList{"search", "--range", "198.18.0.0/8"} << 2
                                        << QStringList{"198.18.0.0/8：地址过多：范围最大为 /16"};
    // --lang en wins over a Chinese locale.
    QTest::newRow("--lang over the locale")
        << "zh_CN.UTF-8" << QStringList{"info", "--lang", "en", "x"} << 2 << QStringList{"'x' is not an IPv4 address"};
    // Only en and zh are taken; fr is a usage error.
    QTest::newRow("a language not spoken")
        << "C.UTF-8" << QStringList{"--lang", "fr", "search"} << 2 << QStringList{"--lang takes en or zh"};
}

void TestCli::speaksTheWindowsLanguages()
{
    QFETCH(QString, locale);
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QStringList, says);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LC_ALL", locale);
    // Leaves only LC_ALL and --lang to pick the language.
    environment.remove("LANGUAGE");
    const Run run = runProcess(QStringLiteral(VANTARI_CLI), arguments, QByteArray(), 20000, environment);
    QCOMPARE(run.status, status);
    // Help goes to standard output and errors to standard error, so both are searched.
    const QString text = QString::fromUtf8(run.out + run.err);
    for (const QString &words : says)
        QVERIFY2(text.contains(words), qPrintable(text));
}

void TestCli::adaptersAndSearchFormats()
{
    const Run adapters = cli({"adapters", "--format", "csv"});
    QCOMPARE(adapters.status, 0);
    // One header line and the single adapter; without --format the same text comes out.
    QCOMPARE(adapters.out, QByteArray("address\n198.18.0.1\n"));
    QCOMPARE(cli({"adapters"}).out, QByteArray("address\n198.18.0.1\n"));
    QCOMPARE(QJsonDocument::fromJson(cli({"adapters", "--format", "json"}).out).array(), QJsonArray({"198.18.0.1"}));

    const Run table = cli({"search"});
    QCOMPARE(table.status, 0);
    QVERIFY(table.out.startsWith("ip"));
    const QMap<QString, QStringList> rows = tableRows(table.out);
    // 20 generated and 22 single devices, the shared address listed once; the private-only device whose address
    // is part of another's is listed too.
    QCOMPARE(rows.size(), 42);
    QCOMPARE(rows.value(kInfo).value(1), QString("Lobby"));

    const Run json = cli({"search", "--format", "json", "--adapter", "198.18.0.1"});
    QCOMPARE(json.status, 0);
    const QJsonObject document = QJsonDocument::fromJson(json.out).object();
    QCOMPARE(document.value("adapter").toString(), QString("198.18.0.1"));
    const QJsonArray devices = document.value("devices").toArray();
    QCOMPARE(devices.size(), 42);
    // keys() comes back sorted, so this says each entry holds exactly these three fields.
    QCOMPARE(devices.first().toObject().keys(), QStringList({"ip", "protocol", "type"}));
    QCOMPARE(devices.first().toObject().value("protocol").toString(), QString("ravelnet"));

    const Run csv = cli({"search", "--format", "csv"});
    QCOMPARE(csv.status, 0);
    const QList<QStringList> lines = csvRows(csv.out);
    QCOMPARE(lines.first(), QStringList({"ip", "type", "protocol"}));
    // One header line and 42 devices.
    QCOMPARE(lines.size(), 43);
    // All three formats list the same devices in the same order.
    QStringList fromCsv, fromJson;
    for (int i = 1; i < lines.size(); ++i)
        fromCsv.append(lines.at(i).first());
    for (const QJsonValue &value : devices)
        fromJson.append(value.toObject().value("ip").toString());
    QCOMPARE(fromCsv, fromJson);
    // The count goes to standard error, leaving standard output to the JSON.
    QVERIFY(json.err.contains("42 device(s) listed."));
}

void TestCli::allListsDevicesSharingAnAddress()
{
    const Run plain = cli({"search", "--format", "csv"});
    QCOMPARE(plain.status, 0);
    int listedShared = 0;
    for (const QStringList &row : csvRows(plain.out))
        listedShared += row.first() == kShared ? 1 : 0;
    QCOMPARE(listedShared, 1);
    QVERIFY(plain.err.contains("1 address(es) answered by several devices: see --all."));

    const Run all = cli({"search", "--all", "--format", "csv"});
    QCOMPARE(all.status, 0);
    const QList<QStringList> rows = csvRows(all.out);
    // --all adds the mac, source, shared and maker columns.
    QCOMPARE(rows.first(), QStringList({"ip", "type", "mac", "source", "shared", "protocol", "maker"}));
    QStringList macs;
    QStringList sources;
    for (const QStringList &row : rows) {
        if (row.first() != kShared)
            continue;
        QCOMPARE(row.value(4), QString("3"));
        sources.append(row.value(3));
        if (row.value(3) == "dropped")
            macs.append(row.value(2));
    }
    // Four rows for the shared address, each with shared 3: the listed one first, then three
    // dropped rows whose MACs, once sorted, are checked below.
    QCOMPARE(sources, QStringList({"listed", "dropped", "dropped", "dropped"}));
    macs.sort();
    QCOMPARE(macs, QStringList({"00:1a:7d:aa:bb:01", "00:1a:7d:aa:bb:02", "00:1a:7d:aa:bb:03"}));
    // A device whose address is part of a listed one (198.18.4.2 in 198.18.4.20) is listed, not dropped.
    QVERIFY(csvRows(plain.out).contains(QStringList({kPrivateOnly, "ENC-4CH", "ravelnet"})));
    QVERIFY(rows.contains(QStringList({kPrivateOnly, "ENC-4CH", "00:1a:7d:00:00:01", "listed", "", "ravelnet", ""})));
    // A device alone at its address is one row, not marked, with its MAC.
    for (const QStringList &row : rows) {
        if (row.first() == kInfo) {
            QVERIFY(row.value(2).startsWith("00:1a:7d:"));
            // A device alone at its address has an empty shared cell.
            QCOMPARE(row.mid(3), QStringList({"listed", "", "ravelnet", ""}));
        }
    }

    const Run json = cli({"search", "--all", "--format", "json"});
    int shared = 0;
    for (const QJsonValue &value : QJsonDocument::fromJson(json.out).object().value("devices").toArray())
        shared += value.toObject().value("shared").toInt() == 3 ? 1 : 0;
    // The JSON carries the same four rows with shared 3.
    QCOMPARE(shared, 4);
}

void TestCli::infoInBothFormats()
{
    const Run json = cli({"info", kInfo, "--format", "json"});
    QCOMPARE(json.status, 0);
    const QJsonObject info = QJsonDocument::fromJson(json.out).object();
    QCOMPARE(info.value("ip").toString(), QString(kInfo));
    QCOMPARE(info.value("mask").toString(), QString("255.255.0.0"));
    QCOMPARE(info.value("alternateDns").toString(), QString("198.18.0.2"));
    QCOMPARE(info.value("mode").toString(), QString("manual"));
    QCOMPARE(info.value("name").toString(), QString("Lobby"));
    QCOMPARE(info.value("serial").toString(), QString("SN-INFO-1"));
    QCOMPARE(info.value("firmware").toString(), QString("V7.1.0"));

    const Run table = cli({"info", kInfo});
    QCOMPARE(table.status, 0);
    const QMap<QString, QStringList> rows = tableRows(table.out);
    QCOMPARE(rows.value("firmware").value(1), QString("V7.1.0"));
    QCOMPARE(rows.value("gateway").value(1), QString("198.18.0.1"));
    // Ten field rows follow the header.
    QCOMPARE(rows.size(), 10);
}

void TestCli::unreachableDevice()
{
    const QList<QStringList> commands = {{"info", kNobody},
                                         {"set", kNobody, "--name", "x"},
                                         {"factory-reset", kNobody, "--yes"},
                                         {"export", kNobody, files.filePath("nobody.txt")}};
    for (const QStringList &command : commands) {
        const Run run = cli(command);
        // Each command exits 1 naming the address within 10 s, and export leaves no file behind.
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.contains("Failed to connect to camera: 198.18.9.9"), run.err.constData());
        QVERIFY2(run.ms < 10000, qPrintable(QString::number(run.ms)));
    }
    QVERIFY(!QFile::exists(files.filePath("nobody.txt")));
}

void TestCli::setWritesWhatTheDialogWrites()
{
    const int before = fleet->log(kSet).size();
    // --password is given no value here; the password line comes from standard input.
    const Run run = cli({"set", kSet, "--name", "Gate 东门", "--serial", "SN-77", "--dns", "198.18.0.53", "--mode",
                         "dhcp", "--account", "operator", "--password"},
                        "s3cret\n");
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, QByteArray("Setting success, please re-search\n"));
    // The dialog's order: connect, ask how the device logs in, log in and read, the network block, then serial
    // number, name and account.
    QCOMPARE(commandsSince(kSet, before),
             QStringList({"cmd=0x49", "cmd=0x01", "cmd=0x50", "cmd=0x51", "cmd=0x4a", "cmd=0x4b", "cmd=0x48"}));
    const QJsonObject state = fleet->state(kSet);
    QCOMPARE(state.value("name").toString(), QString("Gate 东门"));
    QCOMPARE(state.value("serial").toString(), QString("SN-77"));
    QCOMPARE(state.value("dns").toString(), QString("198.18.0.53"));
    // dns2 takes the same address even though only --dns was given.
    QCOMPARE(state.value("dns2").toString(), QString("198.18.0.53"));
    // --mode dhcp is stored as 0.
    QCOMPARE(state.value("mode").toInt(), 0);
    QCOMPARE(state.value("account").toString(), QString("operator"));
    // What was not given stays as the device had it.
    QCOMPARE(state.value("mask").toString(), QString("255.255.0.0"));
    QCOMPARE(state.value("gateway").toString(), QString("198.18.0.1"));
}

void TestCli::setRefusals_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("commands");
    // The commands every set sends before writing anything.
    const QStringList readOnly = {"cmd=0x49", "cmd=0x01", "cmd=0x50"};
    // Argument errors send no command at all.
    QTest::newRow("bad gateway") << kSet << QStringList{"--gateway", "198.18.0.300"} << 2
                                 << "--gateway: '198.18.0.300' is not an IPv4 address" << QStringList();
    // Eleven characters of three UTF-8 bytes each make 33 bytes, over the 30-byte limit though far
    // under 30 characters.
    QTest::newRow("name too long") << kSet << QStringList{"--name", QString(11, QChar(0x4e1c))} << 2
                                   << "Error: Device name is too long (at most 30 bytes)" << QStringList();
    // 17 bytes against a limit of 16.
    QTest::newRow("serial too long") << kSet << QStringList{"--serial", QString(17, 'S')} << 2
                                     << "Error: Serial number is too long (at most 16 bytes)" << QStringList();
    // The device refuses cmd=0x51 after the reads, so the run ends there with status 1.
    QTest::newRow("device refuses") << kRefuseNetwork << QStringList{"--name", "x"} << 1 << "Setting failed: 198.18.2.3"
                                    << (readOnly + QStringList{"cmd=0x51"});
}

void TestCli::setRefusals()
{
    QFETCH(QString, address);
    QFETCH(QStringList, options);
    QFETCH(int, status);
    QFETCH(QString, message);
    QFETCH(QStringList, commands);
    const int before = fleet->log(address).size();
    const Run run = cli(QStringList{"set", address} + options);
    QCOMPARE(run.status, status);
    QVERIFY2(run.err.contains(message.toUtf8()), run.err.constData());
    QVERIFY(run.out.isEmpty());
    QCOMPARE(commandsSince(address, before), commands);
}

void TestCli::factoryReset_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::newRow("reset") << kReset << 0 << "Factory Reset success";
    QTest::newRow("refused") << kRefuseReset << 1 << "Factory Reset failed: 198.18.2.5";
}

void TestCli::factoryReset()
{
    QFETCH(QString, address);
    QFETCH(int, status);
    QFETCH(QString, message);
    const int before = fleet->log(address).size();
    const int resets = fleet->state(address).value("factoryResets").toInt();
    const Run run = cli({"factory-reset", address, "--yes"});
    QCOMPARE(run.status, status);
    QVERIFY2((run.out + run.err).contains(message.toUtf8()), (run.out + run.err).constData());
    // Both rows send the same commands, ending with cmd=0xc5 whether or not the device refuses it.
    QCOMPARE(commandsSince(address, before),
             QStringList({"cmd=0x49", "cmd=0x01", "cmd=0x50", "cmd=0x51", "cmd=0x4a", "cmd=0x4b", "cmd=0xc5"}));
    // The device's reset counter rises by one only when the reset succeeded.
    QCOMPARE(fleet->state(address).value("factoryResets").toInt(), resets + (status == 0 ? 1 : 0));
}

void TestCli::exportAndImport()
{
    const QString exported = files.filePath("exported.txt");
    const Run out = cli({"export", kParams, exported});
    QCOMPARE(out.status, 0);
    QVERIFY(out.out.startsWith("Saved "));
    QFile file(exported);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Export writes the parameters as the device holds them, newlines kept.
    QCOMPARE(file.readAll(), QByteArray("Video.Resolution=1280x720\nVideo.FrameRate=15\n"));
    // No .part file is left beside the saved one.
    QVERIFY(!QFile::exists(exported + ".part"));

    // The exported file into two devices and one that refuses it; addresses from a file and the command line.
    const QString list = files.filePath("import-list.txt");
    QFile listFile(list);
    QVERIFY(listFile.open(QIODevice::WriteOnly));
    // A comment line, a blank line and a CRLF ending, all of which the list reader must pass over.
    listFile.write(QByteArray("# site B\n") + kSet + "\n\n" + kRefuseImport + "\r\n");
    listFile.close();
    const Run in = cli({"import", exported, "@" + list, kInfo, "--format", "json"});
    // Status 1 because one device failed, though two were imported.
    QCOMPARE(in.status, 1);
    const QMap<QString, QJsonObject> devices = jsonDevices(in.out);
    // QMap keys come in text order, not in the order given.
    QCOMPARE(devices.keys(), QStringList({kInfo, kSet, kRefuseImport}));
    QCOMPARE(devices.value(kSet).value("result").toString(), QString("imported"));
    QCOMPARE(devices.value(kInfo).value("result").toString(), QString("imported"));
    QCOMPARE(devices.value(kRefuseImport).value("result").toString(), QString("failed"));
    // The device stores the lines joined by single spaces.
    QCOMPARE(fleet->state(kSet).value("params").toString(), QString("Video.Resolution=1280x720 Video.FrameRate=15"));
    QVERIFY(in.err.contains("2 imported, 1 failed."));

    // The same report as a table, addresses from standard input.
    const Run table = cli({"import", exported, "-"}, QByteArray(kRefuseImport) + "\n" + kParams + "\n");
    QCOMPARE(table.status, 1);
    // "-" took the addresses from standard input. The table keeps that order, the refusing device
    // first, and pads the ip column to the address width plus two spaces.
    QCOMPARE(table.out, QByteArray("ip          result\n198.18.2.7  failed\n198.18.2.6  imported\n"));
}

void TestCli::exportToAFullDisk()
{
    SmallDisk disk(64);
    QVERIFY(disk.mounted());
    // The disk is filled before the export, so the save cannot complete.
    disk.fill();
    const Run run = cli({"export", kParams, disk.filePath("profile.txt")});
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.contains("Save error: " + disk.filePath("profile.txt").toUtf8()), run.err.constData());
    QVERIFY(!QFile::exists(disk.filePath("profile.txt")));
    // Neither the target nor its .part is left.
    QVERIFY(!QFile::exists(disk.filePath("profile.txt.part")));
}

void TestCli::searchCsvFeedsAnUpgradeOf20Devices()
{
    // The search's CSV, cut to the generated cameras, is the upgrade's address list, in one shell line.
    const QString image = firmware(300000, "V6.0.0");
    // grep keeps only the 198.18.1.x lines, dropping the header and the other devices. The upgrade
    // reads them from "-", 20 at once.
    const Run run = shell(QString("\"$CLI\" search --format csv | grep '^198\\.18\\.1\\.' | "
                                  "\"$CLI\" upgrade %1 - --parallel 20 --format json")
                              .arg(image),
                          120000);
    QCOMPARE(run.status, 0);
    const QMap<QString, QJsonObject> devices = jsonDevices(run.out);
    QCOMPARE(devices.size(), 20);
    for (int i = 1; i <= 20; ++i) {
        const QString address = QString("198.18.1.%1").arg(i);
        const QJsonObject report = devices.value(address);
        QCOMPARE(report.value("result").toString(), QString("upgraded"));
        QCOMPARE(report.value("before").toString(), QString("V5.2.0"));
        QCOMPARE(report.value("after").toString(), QString("V6.0.0"));
        // Each upgrade takes between 5 and 30 s.
        QVERIFY(report.value("seconds").toDouble() > 5.0 && report.value("seconds").toDouble() < 30.0);
        QCOMPARE(fleet->state(address).value("firmware").toString(), QString("V6.0.0"));
    }
    QVERIFY(run.err.contains("20 upgraded, 0 not (see the report)."));
}

void TestCli::upgradeReportsEveryOutcome()
{
    const QString image = firmware(200000, "V6.2.0");
    // kNobody is not in the fleet, so its row fails with no answer.
    const Run run = cli({"upgrade", image, kUpgradeGood, kUpgradeRejected, kUpgradeLoginRefused, kUpgradeNeverReboots,
                         kNobody, "--gone-within", "8"});
    // Status 1: four of the five devices are not upgraded.
    QCOMPARE(run.status, 1);
    const QMap<QString, QStringList> rows = tableRows(run.out);
    // mid(1, 3) takes result, before and after.
    QCOMPARE(rows.value(kUpgradeGood).mid(1, 3), QStringList({"upgraded", "V1.0.0", "V6.2.0"}));
    QCOMPARE(rows.value(kUpgradeRejected).value(1), QString("failed"));
    QVERIFY(rows.value(kUpgradeRejected).last().startsWith("image rejected by the device after its check"));
    QCOMPARE(rows.value(kUpgradeLoginRefused).value(1), QString("failed"));
    QCOMPARE(rows.value(kUpgradeLoginRefused).last(), QString("login refused"));
    QCOMPARE(rows.value(kUpgradeNeverReboots).value(1), QString("unconfirmed"));
    QVERIFY(rows.value(kUpgradeNeverReboots).last().contains("reboot it by hand"));
    QCOMPARE(rows.value(kNobody).value(1), QString("failed"));
    QCOMPARE(rows.value(kNobody).last(), QString("no answer on the control port"));
    QVERIFY(run.err.contains("1 upgraded, 4 not (see the report)."));
    // Plain progress lines when standard error is not a terminal: no cursor movement.
    QVERIFY(!run.err.contains("\x1b["));
    QVERIFY(run.err.contains(progressLine(kUpgradeGood, "rebooting")));
}

void TestCli::ctrlCAtAPasswordPromptGivesTheEchoBack()
{
    // On a terminal of its own (script(1)): the prompt turns the echo off, two Ctrl-C quit at once, and the shell
    // that ran it finds its terminal echoing again. The shell ignores Ctrl-C itself, so it lives to tell.
    QProcess terminal;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("CLI", VANTARI_CLI);
    environment.insert("VANTARI_SITE", "tst_cli_prompt");
    terminal.setProcessEnvironment(environment);
    // script -qec runs the shell line on a new terminal, returns its status and sends its
    // typescript to /dev/null.
    terminal.start("script",
                   {"-qec", "sh -c 'trap \"\" INT; \"$CLI\" password; echo status=$?; stty -a'", "/dev/null"});
    QVERIFY(terminal.waitForStarted(10000));
    QByteArray seen;
    // Output is gathered until the prompt appears.
    QTRY_VERIFY_WITH_TIMEOUT((seen += terminal.readAll()).contains("Control password of the devices"), 20000);
    // The byte 0x03 is Ctrl-C, which the terminal turns into SIGINT; two are sent 300 ms apart.
    terminal.write("\x03");
    QTest::qWait(300);
    terminal.write("\x03");
    QVERIFY(terminal.waitForFinished(20000));
    seen += terminal.readAll();
    // 130 is 128 plus SIGINT's number 2; stty's output is read only from that line onwards.
    QVERIFY2(seen.contains("status=130"), seen.constData());
    // stty lists the local modes: "echo" on, "-echo" off.
    const QString modes = QString::fromUtf8(seen.mid(seen.indexOf("status=130")));
    QVERIFY2(QRegularExpression("(^|\\s)echo(\\s|$)").match(modes).hasMatch(), seen.constData());
    QVERIFY2(!modes.contains("-echo "), seen.constData());
}

void TestCli::upgradeProgressOnATerminal()
{
    // script(1) gives the command a terminal: one line per device, redrawn in place.
    const QString image = firmware(200000, "V6.3.0");
    // Two devices, so each redraw moves the cursor back up two lines.
    const Run run =
        shell(QString("script -qec '\"$CLI\" upgrade %1 %2 %3' /dev/null").arg(image, kTerminal1, kTerminal2), 60000);
    QCOMPARE(run.status, 0);
    // ESC [2A moves the cursor up two lines.
    QVERIFY(run.out.contains("\x1b[2A"));
    // Each line is redrawn as a carriage return, ESC [2K to clear the line, then the progress
    // line.
    QVERIFY(run.out.contains("\r\x1b[2K" + progressLine(kTerminal1, "rebooting")));
    QVERIFY(run.out.contains("\r\x1b[2K" + progressLine(kTerminal2, "upgraded")));
}

void TestCli::interruptedUpgradeSaysWhereEachDeviceWasLeft()
{
    // Two at a time: one still uploading (a slow device), one writing its flash; the third not begun.
    const QString image = firmware(4000000, "V6.4.0");
    // The 4000000-byte image keeps the slow device sending when the Ctrl-C comes, and its upgrade
    // count taken here must not move.
    const int uploadsBefore = fleet->state(kSlowUpload).value("upgrades").toInt();
    const int leftAloneBefore = fleet->log(kLeftAlone).size();
    // Ctrl-C is sent only when the slow device shows sending and the flashing one shows rebooting.
    const Run run =
        interrupted({"upgrade", image, kSlowUpload, kFlashing, kLeftAlone, "--parallel", "2", "--format", "json"},
                    {progressLine(kSlowUpload, "sending"), progressLine(kFlashing, "rebooting")});
    QCOMPARE(run.status, 1);
    // The tool ends within 3 s of the signal.
    QVERIFY2(run.ms < 3000, qPrintable(QString::number(run.ms)));
    QVERIFY(run.err.contains("Stopping: uploads under way are cut"));
    const QJsonObject document = QJsonDocument::fromJson(run.out).object();
    QCOMPARE(document.value("interrupted").toBool(), true);
    const QMap<QString, QJsonObject> devices = jsonDevices(run.out);
    QCOMPARE(devices.value(kSlowUpload).value("result").toString(), QString("stopped"));
    QCOMPARE(devices.value(kSlowUpload).value("detail").toString(),
             QString("upload cut: the device keeps its old image"));
    QCOMPARE(devices.value(kFlashing).value("result").toString(), QString("stopped"));
    QCOMPARE(devices.value(kFlashing).value("detail").toString(),
             QString("image sent, reboot not watched: check it by hand"));
    QCOMPARE(devices.value(kLeftAlone).value("result").toString(), QString("not started"));
    // The cut upload left the device as it was; nothing reached the device that was not begun.
    QCOMPARE(fleet->state(kSlowUpload).value("upgrades").toInt(), uploadsBefore);
    QCOMPARE(commandsSince(kLeftAlone, leftAloneBefore), QStringList());
}

void TestCli::backupIsTheDevicesImage()
{
    // A Chinese folder name, created first, exercises a non-ASCII path.
    const QString path = files.filePath("固件备份/backup.bin");
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    const Run run = cli({"backup", kBackup, path});
    QCOMPARE(run.status, 0);
    QVERIFY(run.out.startsWith("Backup complete: 1000000 bytes"));
    QVERIFY(run.err.contains("bytes received"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray image = file.readAll();
    const QJsonObject state = fleet->state(kBackup);
    // The file's size and its zlib CRC-32, seeded with 0, must equal what the fleet records for
    // the device's image.
    QCOMPARE(double(image.size()), state.value("imageSize").toDouble());
    QCOMPARE(double(crc32(0, reinterpret_cast<const Bytef *>(image.constData()), uInt(image.size()))),
             state.value("imageCrc").toDouble());
    QVERIFY(!QFile::exists(path + ".part"));
}

void TestCli::cutBackupLeavesNoFile_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("interrupt");
    QTest::addColumn<QString>("why");
    QTest::newRow("device breaks off") << kBackupBreaks << false << "the device did not send its image";
    QTest::newRow("ctrl-c") << kBackupSlow << true << "stopped";
}

void TestCli::cutBackupLeavesNoFile()
{
    QFETCH(QString, address);
    QFETCH(bool, interrupt);
    QFETCH(QString, why);
    // Named by the data tag, with spaces turned into dashes.
    const QString path = files.filePath(QString("cut-%1.bin").arg(QTest::currentDataTag()).replace(' ', '-'));
    // The Ctrl-C row waits until standard error shows "bytes received", so the backup is under way
    // when interrupted.
    const Run run =
        interrupt ? interrupted({"backup", address, path}, {"bytes received"}) : cli({"backup", address, path});
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.contains("Backup failed after "), run.err.constData());
    QVERIFY2(run.err.contains(why.toUtf8()), run.err.constData());
    QVERIFY(!QFile::exists(path));
    QVERIFY(!QFile::exists(path + ".part"));

    // An older backup of that name is left as it was by a failed one.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("an older image");
    file.close();
    // A backup from the breaking device onto an existing file must leave that file unchanged.
    const Run again = cli({"backup", kBackupBreaks, path});
    QCOMPARE(again.status, 1);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("an older image"));
    QVERIFY(!QFile::exists(path + ".part"));
}

// No window is needed here, hence QTEST_GUILESS_MAIN.
QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
