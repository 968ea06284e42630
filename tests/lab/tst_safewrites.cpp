/*
 * Runs the vantari command-line program and the Vantari window against one simulated fleet of
 * seven devices. It checks that refused input writes nothing, that messages name the real cause,
 * and that firmware checks, device locks, factory reset and backups behave as their messages say.
 * initTestCase starts the fleet with each device's address, name and injected faults. Most tests
 * take the device's log length before a run and afterwards compare it, or the commands writesSince
 * keeps, with what came before. All tests share the fleet, so a name changed by one test is what
 * later tests find.
 */
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include <csignal>
#include <memory>

#include "DeviceModel.h"
#include "LabFleet.h"
#include "ProcessRun.h"
#include "TestSupport.h"
#include "Vantari.h"
#include "VantariResources.h"

// Nothing unsafe reaches a device, and every message says what happened, through the command line against the
// simulator: values no device can live with are refused before anything is written, an address in use is not
// given, one device is never worked on by two Vantari at once, and refusals, names and versions are told as they
// are.
class TestSafeWrites : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void refusedBeforeWriting_data();
    void refusedBeforeWriting();
    void addressInUseIsNotGiven();
    void refusedLoginIsNotNoAnswer();
    void alternateDnsIsKept();
    void chineseNameReadsTheSameEverywhere();
    void importTextsADeviceCannotKeep_data();
    void importTextsADeviceCannotKeep();
    void imageIsProvenAgainstItsVersion();
    void oneDeviceOneOperation();
    void factoryResetIsConfirmed();
    void factoryResetAsksOnATerminal_data();
    void factoryResetAsksOnATerminal();
    void backupTargetCheckedFirst();
    void windowShowsTheChineseName();
    void chineseModeIsChineseThroughout();
    void doubleClickOpensTheSettings();

private:
    // Runs the built command-line program with the given arguments and standard input; the 120 s
    // default leaves room for upgrades that wait through device reboots.
    ProcessRun cli(const QStringList &arguments, const QByteArray &input = QByteArray(), int timeoutMs = 120000) const
    {
        return runProcess(QStringLiteral(VANTARI_CLI), arguments, input, timeoutMs);
    }
    QStringList writesSince(const QString &address, int before) const;
    QString image(const QString &version, int bytes = 100000) const;

    // Started once in initTestCase and shared by every test, so device state carries over from
    // test to test.
    std::unique_ptr<LabFleet> fleet;
    // Scratch folder for firmware images, parameter files and backup targets.
    QTemporaryDir files;
};

namespace {
// Each device has its own address so that one device's faults never touch another test.
const char *const kPlain = "198.18.1.1";
const char *const kNeighbour = "198.18.1.2";
const char *const kNoLogin = "198.18.1.3";
const char *const kChinese = "198.18.1.4";
const char *const kWrongBoot = "198.18.1.5";
const char *const kReflash = "198.18.1.6";
const char *const kHeld = "198.18.1.7";
// In no fleet, so it gives an address that never answers.
const char *const kNobody = "198.18.9.9";
} // namespace

void TestSafeWrites::initTestCase()
{
    QString error;
    if (!LabFleet::inLab(&error))
        QFAIL(qPrintable(error));
    fleet = std::make_unique<LabFleet>();
    fleet->setDefaults({{"firmware", "V5.2.0"}, {"dns2", "198.18.0.54"}});
    fleet->addDevice({{"address", kPlain}, {"name", "Plain"}});
    fleet->addDevice({{"address", kNeighbour}, {"name", "Neighbour"}});
    fleet->addDevice({{"address", kNoLogin}, {"faults", QJsonObject{{"refuseLogin", true}}}});
    fleet->addDevice({{"address", kChinese}, {"name", QString::fromUtf8("大门口摄像机")}});
    // After an upgrade this device comes back reporting V6.0.1, whatever the image names, after an
    // 8 s reboot.
    fleet->addDevice(
        {{"address", kWrongBoot}, {"rebootMs", 8000}, {"faults", QJsonObject{{"bootsVersion", "V6.0.1"}}}});
    // This device already runs V6.0.0, so an upgrade with a V6.0.0 image writes the same version
    // again.
    fleet->addDevice({{"address", kReflash}, {"firmware", "V6.0.0"}, {"rebootMs", 15000}});
    // Flashing takes 30 s here, long enough for other programs to meet the device while it is
    // held.
    fleet->addDevice({{"address", kHeld}, {"rebootMs", 8000}, {"faults", QJsonObject{{"flashMs", 30000}}}});
    QVERIFY2(fleet->start(&error), qPrintable(error));
}

QStringList TestSafeWrites::writesSince(const QString &address, int before) const
{
    QStringList writes;
    for (const QString &line : fleet->log(address).mid(before)) {
        const QString command = line.section(' ', 1, 1);
        if (command != "cmd=0x01" && command != "cmd=0x49" && command != "cmd=0x50")
            writes.append(command);
    }
    return writes;
}

// Writes a FWVER= line naming the version, followed by bytes of filler. For example,
// image("V6.0.0") gives image-V6.0.0.bin of 6 + 6 + 1 + 100000 = 100013 bytes. The path is
// returned for use as a command-line argument.
QString TestSafeWrites::image(const QString &version, int bytes) const
{
    const QString path = files.filePath("image-" + version + ".bin");
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write("FWVER=" + version.toLatin1() + "\n" + QByteArray(bytes, 'i'));
    return path;
}

void TestSafeWrites::refusedBeforeWriting_data()
{
    // Each row gives options for set on kPlain and a fragment the error output must contain.
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("message");
    QTest::newRow("0.0.0.0") << QStringList{"--ip", "0.0.0.0"} << "no device can use this IP address";
    QTest::newRow("broadcast") << QStringList{"--ip", "255.255.255.255"} << "no device can use this IP address";
    QTest::newRow("loopback") << QStringList{"--ip", "127.0.0.1"} << "no device can use this IP address";
    QTest::newRow("multicast") << QStringList{"--ip", "239.255.255.240"} << "no device can use this IP address";
    QTest::newRow("the subnet's network address (device's /16)")
        << QStringList{"--ip", "198.18.0.0"} << "the subnet's network or broadcast address";
    QTest::newRow("mask with a hole") << QStringList{"--mask", "255.0.255.0"} << "Subnet mask is not correct";
    QTest::newRow("gateway outside the subnet")
        << QStringList{"--gateway", "10.0.0.1"} << "outside the device's subnet";
    // The element after "-" is the password; the test moves it to standard input, as the next
    // function shows.
    QTest::newRow("account over 8") << QStringList{"--account", "installer01", "--password", "-", "pw"}
                                    << "Account is too long (at most 8 characters)";
    QTest::newRow("account not ASCII") << QStringList{"--account", QString::fromUtf8("安装员"), "--password", "-", "pw"}
                                       << "Account may hold only plain ASCII";
    QTest::newRow("password over 8") << QStringList{"--account", "op", "--password", "-", "123456789"}
                                     << "Password is too long (at most 8 characters)";
}

// Each refusal must end with status 2, name its cause on standard error, and leave no kept command
// in kPlain's log.
void TestSafeWrites::refusedBeforeWriting()
{
    QFETCH(QStringList, options);
    QFETCH(QString, message);
    const int before = fleet->log(kPlain).size();
    // An account's password is typed (here: standard input) after "-", never given as an argument.
    QStringList arguments = QStringList{"set", kPlain} + options;
    QByteArray input;
    const int dash = arguments.indexOf("-");
    if (dash > 0) {
        input = arguments.takeAt(dash + 1).toUtf8() + '\n';
        arguments.removeAt(dash);
    }
    const ProcessRun set = cli(arguments, input);
    QCOMPARE(set.status, 2);
    QVERIFY2(set.err.contains(message.toUtf8()), set.err.constData());
    QCOMPARE(writesSince(kPlain, before), QStringList());
}

// Giving kPlain its neighbour's address is refused with status 2, naming port 6087 as answering.
// Nothing is written and the device keeps its own address.
void TestSafeWrites::addressInUseIsNotGiven()
{
    const int before = fleet->log(kPlain).size();
    const ProcessRun set = cli({"set", kPlain, "--ip", kNeighbour});
    QCOMPARE(set.status, 2);
    QVERIFY2(set.err.contains("Error: 198.18.1.2 is already in use (port 6087 accepts connections"),
             set.err.constData());
    QCOMPARE(writesSince(kPlain, before), QStringList());
    QCOMPARE(fleet->state(kPlain).value("ip").toString(), QString(kPlain));
}

// A device that refuses the login and an address that never answers both exit with 1, but their
// messages must differ.
void TestSafeWrites::refusedLoginIsNotNoAnswer()
{
    const ProcessRun refused = cli({"info", kNoLogin});
    QCOMPARE(refused.status, 1);
    QVERIFY2(refused.err.contains("Failed to connect to camera: 198.18.1.3 (login refused)"), refused.err.constData());
    const ProcessRun nobody = cli({"info", kNobody});
    QCOMPARE(nobody.status, 1);
    QVERIFY2(nobody.err.contains("Failed to connect to camera: 198.18.9.9 (no answer)"), nobody.err.constData());
}

// Renaming must leave the alternate DNS at its default; giving --dns sets the alternate DNS to the
// same address. Afterwards kPlain is named Renamed for the tests that follow.
void TestSafeWrites::alternateDnsIsKept()
{
    QCOMPARE(cli({"set", kPlain, "--name", "Renamed"}).status, 0);
    QCOMPARE(fleet->state(kPlain).value("dns2").toString(), QString("198.18.0.54"));
    QCOMPARE(fleet->state(kPlain).value("name").toString(), QString("Renamed"));
    // A DNS given is written as both, as the dialog does.
    QCOMPARE(cli({"set", kPlain, "--dns", "198.18.0.9"}).status, 0);
    QCOMPARE(fleet->state(kPlain).value("dns2").toString(), QString("198.18.0.9"));
}

// The Chinese name must come out the same in CSV search output, as "address,name", and in the JSON
// from info.
void TestSafeWrites::chineseNameReadsTheSameEverywhere()
{
    const QString name = QString::fromUtf8("大门口摄像机");
    const ProcessRun search = cli({"search", "--format", "csv"});
    QCOMPARE(search.status, 0);
    QVERIFY2(QString::fromUtf8(search.out).contains(QString(kChinese) + "," + name), search.out.constData());
    const ProcessRun info = cli({"info", kChinese, "--format", "json"});
    QCOMPARE(QJsonDocument::fromJson(info.out).object().value("name").toString(), name);
}

void TestSafeWrites::importTextsADeviceCannotKeep_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty") << QByteArray() << "empty or only white space";
    QTest::newRow("only white space") << QByteArray(" \r\n\t \n") << "empty or only white space";
    // 2200 bytes is well above the 1023 the message names.
    QTest::newRow("2200 bytes") << QByteArray(2200, 'p') << "more than the 1023 bytes of parameter text a device keeps";
}

void TestSafeWrites::importTextsADeviceCannotKeep()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    const QString path = files.filePath("params.txt");
    QFile file(path);
    // Truncate empties the file for each row, so a shorter content carries no bytes over from the
    // row before.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    file.close();
    const int before = fleet->log(kNeighbour).size();
    const ProcessRun import = cli({"import", path, kNeighbour});
    QCOMPARE(import.status, 2);
    QVERIFY2(import.err.contains(message.toUtf8()), import.err.constData());
    QCOMPARE(writesSince(kNeighbour, before), QStringList());
}

// Both devices get the same V6.0.0 image, so status 1 comes from kWrongBoot alone. Results are
// keyed by each entry's ip field to look them up regardless of their order.
void TestSafeWrites::imageIsProvenAgainstItsVersion()
{
    // One comes back with another version than the image names; one is given the version it runs (a repair).
    const ProcessRun upgrade = cli({"upgrade", image("V6.0.0"), kWrongBoot, kReflash, "--format", "json",
                                    "--gone-within", "60", "--back-within", "60"});
    QCOMPARE(upgrade.status, 1);
    QMap<QString, QJsonObject> devices;
    for (const QJsonValue &value : QJsonDocument::fromJson(upgrade.out).object().value("devices").toArray())
        devices.insert(value.toObject().value("ip").toString(), value.toObject());
    QCOMPARE(devices.value(kWrongBoot).value("result").toString(), QString("failed"));
    QCOMPARE(devices.value(kWrongBoot).value("detail").toString(),
             QString("came back with V6.0.1, but the image names V6.0.0"));
    QCOMPARE(devices.value(kReflash).value("result").toString(), QString("upgraded"));
    QCOMPARE(devices.value(kReflash).value("before").toString(), QString("V6.0.0"));
    QCOMPARE(devices.value(kReflash).value("after").toString(), QString("V6.0.0"));
    // With a 15 s reboot, the whole repeat install must take under 40 s.
    QVERIFY(devices.value(kReflash).value("seconds").toDouble() < 40);
}

void TestSafeWrites::oneDeviceOneOperation()
{
    // The lock folder is made by the first program that needs it, as on a computer where Vantari never ran: made
    // by one user, open to every other.
    QTemporaryDir lockParent;
    QFile::setPermissions(lockParent.path(), QFileDevice::Permissions(0x7755));
    // The lab's lock folder setting is saved and restored by the scope guard, even when a failed
    // check leaves the function early.
    const QByteArray labLocks = qgetenv("VANTARI_LOCK_DIR");
    qputenv("VANTARI_LOCK_DIR", QFile::encodeName(lockParent.filePath("device-locks")));
    const auto restore = qScopeGuard([&]() { qputenv("VANTARI_LOCK_DIR", labLocks); });
    // A first command line upgrades the device (it writes its flash for 30 s) ...
    QProcess first;
    // Started without waiting, so it is still holding kHeld while the next programs run.
    first.start(QStringLiteral(VANTARI_CLI), {"upgrade", image("V7.0.0"), kHeld, "--gone-within", "120"});
    QVERIFY(first.waitForStarted(5000));
    // Waits for an install line in kHeld's log, so the later programs meet a device that is
    // already held.
    QTRY_VERIFY_WITH_TIMEOUT(!fleet->log(kHeld).filter("install").isEmpty(), 20000);
    // ... a second one is refused with who holds the device, and nothing reaches it ...
    const int before = fleet->log(kHeld).size();
    const ProcessRun second = cli({"upgrade", image("V8.0.0"), kHeld, "--format", "json"});
    QCOMPARE(second.status, 1);
    const QJsonObject refused =
        QJsonDocument::fromJson(second.out).object().value("devices").toArray().first().toObject();
    QCOMPARE(refused.value("result").toString(), QString("failed"));
    // The expected holder text carries the first program's process id.
    const QString holder = QString("busy: vantari-cli (process %1), upgrading").arg(first.processId());
    QCOMPARE(refused.value("detail").toString(), holder);
    const ProcessRun set = cli({"set", kHeld, "--name", "Meanwhile"});
    QCOMPARE(set.status, 1);
    QVERIFY2(set.err.contains("Setting failed: the device is busy (vantari-cli (process"), set.err.constData());
    // A backup reads the image being rewritten: refused as well, its file untouched.
    const QString backupPath = files.filePath("held.bin");
    const ProcessRun backup = cli({"backup", kHeld, backupPath});
    QCOMPARE(backup.status, 1);
    // mid(6) drops "busy: ", giving for example "the device is busy: vantari-cli (process 4242),
    // upgrading".
    QVERIFY2(backup.err.contains(("the device is busy: " + holder.mid(6)).toUtf8()), backup.err.constData());
    QVERIFY(!QFileInfo::exists(backupPath));
    // Another user of the computer is kept out too, and told who holds the device.
    QTemporaryDir otherUsersLogs;
    QFile::setPermissions(otherUsersLogs.path(), QFileDevice::Permissions(0x7777));
    QProcessEnvironment otherUser = QProcessEnvironment::systemEnvironment();
    otherUser.insert("VANTARI_LOG_DIR", otherUsersLogs.path());
    // HOME and the log folder of the other user's run both point into this folder.
    otherUser.insert("HOME", otherUsersLogs.path());
    const QString strangersImage = otherUsersLogs.filePath("image.bin");
    // The image is copied into that folder so the other user's run reads it from there.
    QVERIFY(QFile::copy(image("V8.0.0"), strangersImage));
    QFile::setPermissions(strangersImage, QFileDevice::Permissions(0x4444));
    // setpriv runs the program with a different user and group id and no supplementary groups, as
    // another account on the computer would.
    const ProcessRun stranger = runProcess("setpriv",
                                           {"--reuid=65534", "--regid=65534", "--clear-groups", VANTARI_CLI, "upgrade",
                                            strangersImage, kHeld, "--format", "json"},
                                           QByteArray(), 60000, otherUser);
    QVERIFY2(stranger.status == 1, (stranger.err + stranger.out).constData());
    QCOMPARE(QJsonDocument::fromJson(stranger.out)
                 .object()
                 .value("devices")
                 .toArray()
                 .first()
                 .toObject()
                 .value("detail")
                 .toString(),
             holder);
    // Neither the second run, the backup nor the other user's run sent a kept command to kHeld.
    QCOMPARE(writesSince(kHeld, before), QStringList());
    // ... while a device nobody holds is theirs to work on (the lock folder the first program made is open to all).
    const ProcessRun strangerElsewhere = runProcess(
        "setpriv",
        {"--reuid=65534", "--regid=65534", "--clear-groups", VANTARI_CLI, "set", kNeighbour, "--name", "Stranger"},
        QByteArray(), 60000, otherUser);
    QVERIFY2(strangerElsewhere.status == 0, (strangerElsewhere.err + strangerElsewhere.out).constData());
    QCOMPARE(fleet->state(kNeighbour).value("name").toString(), QString("Stranger"));
    // ... and a holder killed outright leaves no lock behind.
    ::kill(pid_t(first.processId()), SIGKILL);
    QVERIFY(first.waitForFinished(5000));
    const ProcessRun after = cli({"set", kHeld, "--name", "Afterwards"});
    QVERIFY2(after.status == 0, after.err.constData());
    QCOMPARE(fleet->state(kHeld).value("name").toString(), QString("Afterwards"));
}

// runProcess does not give the program a terminal, so without --yes it must stop with status 2 and
// mention --yes. The log length is compared as a whole, so no command of any kind reached the
// device.
void TestSafeWrites::factoryResetIsConfirmed()
{
    // Not on a terminal and no --yes: nobody could be asked, so nothing is reset.
    const int before = fleet->log(kNeighbour).size();
    const ProcessRun reset = cli({"factory-reset", kNeighbour});
    QCOMPARE(reset.status, 2);
    QVERIFY2(reset.err.contains("--yes"), reset.err.constData());
    QCOMPARE(fleet->log(kNeighbour).size(), before);
}

void TestSafeWrites::factoryResetAsksOnATerminal_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("said");
    QTest::addColumn<int>("resets");
    QTest::newRow("no") << QByteArray("n\n") << 1 << "Not reset." << 0;
    QTest::newRow("yes") << QByteArray("y\n") << 0 << "Factory Reset success" << 1;
}

void TestSafeWrites::factoryResetAsksOnATerminal()
{
    // On a terminal (a pseudo-terminal script(1) makes), the question is asked and the answer taken.
    QFETCH(QByteArray, answer);
    QFETCH(int, status);
    QFETCH(QString, said);
    QFETCH(int, resets);
    // Counts only log lines carrying that command, before and after, so other traffic does not
    // disturb the count.
    const int before = fleet->log(kNeighbour).filter("cmd=0xc5").size();
    QProcess terminal;
    // script -q runs the command on a pseudo-terminal without its banner. -e returns the child's
    // exit code, -c gives the command line, and /dev/null discards the typescript.
    terminal.start("script", {"-qec", QString("%1 factory-reset %2").arg(VANTARI_CLI, kNeighbour), "/dev/null"});
    QVERIFY(terminal.waitForStarted(5000));
    QByteArray seen;
    // Output is collected until the [y/N] prompt appears; only then is the answer written.
    QTRY_VERIFY_WITH_TIMEOUT((seen += terminal.readAllStandardOutput()).contains("[y/N]"), 10000);
    terminal.write(answer);
    QVERIFY(terminal.waitForFinished(30000));
    seen += terminal.readAllStandardOutput();
    // The exit code is the program's own, passed through by script -e.
    QCOMPARE(terminal.exitCode(), status);
    QVERIFY2(seen.contains(said.toUtf8()), seen.constData());
    QCOMPARE(fleet->log(kNeighbour).filter("cmd=0xc5").size(), before + resets);
}

// A folder as target is a usage error (status 2), while a path under /proc that cannot be created
// fails with status 1. In both cases the device's log does not grow, so the target is checked
// before the device is contacted.
void TestSafeWrites::backupTargetCheckedFirst()
{
    const int before = fleet->log(kNeighbour).size();
    const ProcessRun folder = cli({"backup", kNeighbour, files.path()});
    QCOMPARE(folder.status, 2);
    QVERIFY2(folder.err.contains("is a folder"), folder.err.constData());
    const ProcessRun unwritable = cli({"backup", kNeighbour, "/proc/vantari-backup.bin"});
    QCOMPARE(unwritable.status, 1);
    QVERIFY2(unwritable.err.contains("cannot be written"), unwritable.err.constData());
    QCOMPARE(fleet->log(kNeighbour).size(), before);
}

namespace {
// A window that has searched from the lab's adapter.
std::unique_ptr<Vantari> searchedWindow()
{
    // English window: clicks Search and waits up to 30 s for the button to come back. It returns
    // nullptr if the window is never exposed or the search does not end, and callers check that
    // with QVERIFY.
    auto window = std::make_unique<Vantari>();
    window->languageChange(0);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return nullptr;
    auto *button = window->findChild<QPushButton *>("SearchBtn");
    QTest::mouseClick(button, Qt::LeftButton);
    if (!QTest::qWaitFor([&]() { return button->isEnabled(); }, 30000))
        return nullptr;
    return window;
}

// Looks up an address in column 1 and returns its first row, or -1 when it is not listed.
int rowOf(QTableView *table, const QString &address)
{
    for (int row = 0; row < table->model()->rowCount(); ++row) {
        if (table->model()->index(row, 1).data().toString() == address)
            return row;
    }
    return -1;
}

// Grabs what the viewport shows at the cell's place without scrolling, so callers scroll the row
// into view first.
QImage cellPixels(QTableView *table, int row, int column)
{
    const QRect cell = table->visualRect(table->model()->index(row, column));
    return table->viewport()->grab(cell).toImage();
}
} // namespace

// After a real search, the row for kChinese must hold the Chinese name. Two rows are appended for
// comparison: one with the correct text, and one with the UTF-8 bytes read as Latin-1. The found
// row's name cell must match the first pixel for pixel and differ from the second.
void TestSafeWrites::windowShowsTheChineseName()
{
    initVantariResources();
    std::unique_ptr<Vantari> window = searchedWindow();
    QVERIFY(window);
    auto *table = window->findChild<QTableView *>("tableView");
    auto *model = qobject_cast<DeviceModel *>(table->model());
    const int found = rowOf(table, kChinese);
    QVERIFY(found >= 0);
    const QString name = QString::fromUtf8("大门口摄像机");
    QCOMPARE(model->index(found, 2).data().toString(), name);
    // On screen: the found row's Type cell is drawn exactly as a row holding the right text, and not as one
    // holding the bytes read as Latin-1 (what the list showed before).
    model->appendRow(DeviceRow{false, kChinese, name, -1});
    model->appendRow(DeviceRow{false, kChinese, QString::fromLatin1(name.toUtf8()), -1});
    model->refresh();
    const int rows = model->rowCount();
    table->scrollToBottom();
    // The short wait lets the view repaint after scrolling, before the grab.
    QTest::qWait(50);
    // The last two rows are the two just appended: the correct text first, the Latin-1 reading
    // last.
    const QImage right = cellPixels(table, rows - 2, 2);
    const QImage mojibake = cellPixels(table, rows - 1, 2);
    table->scrollTo(model->index(found, 2));
    QTest::qWait(50);
    const QImage shown = cellPixels(table, found, 2);
    QCOMPARE(shown, right);
    QVERIFY(shown != mojibake);
}

// The language is switched to Chinese after the window is shown. Calling the update slot with no
// row checked raises a message box, whose text ModalAnswerer collects.
void TestSafeWrites::chineseModeIsChineseThroughout()
{
    initVantariResources();
    Vantari window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.languageChange(1);
    // Texts outside the form: the box asking for a checked row.
    {
        testsupport::ModalAnswerer answerer;
        QMetaObject::invokeMethod(&window, "on_update_action_clicked");
        QCOMPARE(answerer.boxTexts(), QStringList({QString::fromUtf8("请选择一个设备")}));
    }
    // Qt's own dialogs: a file dialog's buttons are Chinese, on screen.
    QFileDialog dialog(&window, QStringLiteral("x"));
    // Qt's own widget dialog is used instead of the platform's, so its button box can be found and
    // grabbed.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *buttons = dialog.findChild<QDialogButtonBox *>();
    QVERIFY(buttons);
    QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text(), QString::fromUtf8("取消"));
    const QImage shot = dialog.grab().toImage();
    if (!qEnvironmentVariableIsEmpty("VANTARI_SCREENSHOT_DIR"))
        shot.save(qEnvironmentVariable("VANTARI_SCREENSHOT_DIR") + "/vantari-filedialog-zh.png");
    // The Chinese label is drawn: its button differs from one labelled in English.
    QAbstractButton *cancel = buttons->button(QDialogButtonBox::Cancel);
    const QImage chinese = cancel->grab().toImage();
    // Comparing grabs before and after setting the English text shows the Chinese label is
    // actually drawn, not just held as text.
    cancel->setText(QStringLiteral("Cancel"));
    QVERIFY(cancel->grab().toImage() != chinese);
    dialog.reject();
    window.languageChange(0);
}

// Uses kPlain's row by its address; ModalAnswerer records the dialog that the double click opens,
// which must be DeviceInfo alone.
void TestSafeWrites::doubleClickOpensTheSettings()
{
    initVantariResources();
    std::unique_ptr<Vantari> window = searchedWindow();
    QVERIFY(window);
    auto *table = window->findChild<QTableView *>("tableView");
    const int row = rowOf(table, kPlain);
    QVERIFY(row >= 0);
    testsupport::ModalAnswerer answerer;
    const QRect cell = table->visualRect(table->model()->index(row, 1));
    // As a mouse does it: a click, then the second press that makes it a double click.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QTRY_COMPARE(answerer.otherDialogs(), QStringList({"DeviceInfo"}));
}

QTEST_MAIN(TestSafeWrites)
#include "tst_safewrites.moc"
