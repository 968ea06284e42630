/*
 * Drives the DeviceInfo dialog against a LabFleet of simulated devices. Each device has its own
 * address, and some carry a fault such as refusing one command code. Each test opens the dialog
 * through open(), finds its widgets by object name with field() and clicks a button. It then
 * compares three things with what the dialog should have done: the command log the fleet recorded
 * for that device, the data of each command, and the device's stored state. The fleet lives for
 * the whole run and its devices keep what earlier tests wrote, so the slots rely on Qt Test
 * running them in declaration order. The dialog is deleted after every test.
 */
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <memory>

#include "DeviceInfo.h"
#include "LabFleet.h"
#include "LogCapture.h"
#include "SmallDisk.h"
#include "TestSupport.h"
#include "VantariResources.h"

// The settings dialog against simulated devices: what it reads, the exact bytes it writes and in which order,
// what it refuses to send, its messages over time, and the parameter export.
class TestDeviceInfo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    // Order matters: this slot expects the name Lobby, which settingWritesEveryBlockInOrder later
    // overwrites in the shared fleet.
    void opensWithTheDevicesSettings();
    void openingFails_data();
    void openingFails();
    void settingWritesEveryBlockInOrder();
    void settingWithOneDnsAndNoAccount();
    void invalidAddressSendsNothing_data();
    void invalidAddressSendsNothing();
    void textsMustFitTheirFields_data();
    void textsMustFitTheirFields();
    void refusedConfigurationStopsTheRest();
    void refusedPartIsNamed_data();
    void refusedPartIsNamed();
    void factorySet();
    void factorySetRefused_data();
    void factorySetRefused();
    void resetRestoresTheOpeningSettings();
    void macGeneration();
    void messagesDoNotOutliveTheDialog();
    void exportWritesTheDevicesText();
    void exportFailures();
    void exportReplacesAnOlderFile();
    void exportToAFullDiskLeavesNothing();
    void moveCheckIsShown_data();
    void moveCheckIsShown();

private:
    // A message shown for ms after it appeared: still there a little before, gone a little after.
    void expectShownFor(const char *label, int ms);
    // Returns the shown dialog, or nullptr when connecting fails; either way the new dialog stays
    // in dialog until the next open() or cleanup() deletes it.
    DeviceInfo *open(const QString &address);
    template <typename T>
    T *field(const char *name) const
    {
        // Looks the widget up by object name among all of the dialog's descendants; a wrong name
        // or type gives nullptr.
        return dialog->findChild<T *>(QString::fromLatin1(name));
    }
    // Command words the fleet logged for address from index before on, so a test sees only what
    // its own click sent.
    QStringList commandsSince(const QString &address, int before) const;
    // Started once in initTestCase and shared by every test; device state carries over from one
    // test function to the next.
    std::unique_ptr<LabFleet> fleet;
    // Owned here: deleted by open() before a new one is made and by cleanup() after each test.
    DeviceInfo *dialog = nullptr;
    // Holds the export files; the directory and everything in it are removed when the test object
    // is destroyed.
    QTemporaryDir files;
};

namespace {
// Every simulated device has its own address; apart from kDevice, each constant names the fault or
// behaviour that initTestCase gives the device at that address.
const char *const kDevice = "198.18.1.1";
const char *const kRefuseNetwork = "198.18.1.2";
const char *const kRefuseReset = "198.18.1.3";
const char *const kSilentRead = "198.18.1.4";
const char *const kRefuseLogin = "198.18.1.5";
const char *const kNoParams = "198.18.1.6";
const char *const kRefuseName = "198.18.1.7";
const char *const kMoverEnglish = "198.18.1.8";
const char *const kMoverChinese = "198.18.1.9";
} // namespace

void TestDeviceInfo::initTestCase()
{
    initVantariResources();
    QString error;
    // When inLab reports false, the whole test case stops with its error text before any device is
    // set up.
    if (!LabFleet::inLab(&error))
        QFAIL(qPrintable(error));
    fleet = std::make_unique<LabFleet>();
    // Defaults for the devices added below: opensWithTheDevicesSettings reads these values back,
    // and params is the text the export tests expect in the written file.
    fleet->setDefaults({{"mask", "255.255.0.0"},
                        {"gateway", "198.18.0.1"},
                        {"dns", "198.18.0.53"},
                        {"dns2", "198.18.0.54"},
                        {"mode", 1},
                        {"firmware", "V5.2.0"},
                        {"params", "Video.Resolution=1920x1080\r\nVideo.FrameRate=25\r\n"}});
    fleet->addDevice({{"address", kDevice}, {"name", "Lobby"}, {"serial", "SN0001"}, {"mac", "00:1a:7d:00:00:01"}});
    // Each refuse list names command codes the device answers with a refusal; here it is the
    // network block 0x51, so Setting stops right after it.
    fleet->addDevice({{"address", kRefuseNetwork}, {"faults", QJsonObject{{"refuse", QJsonArray{"0x51"}}}}});
    fleet->addDevice({{"address", kRefuseReset}, {"faults", QJsonObject{{"refuse", QJsonArray{"0xC5"}}}}});
    // A silent code gets no answer at all; with 0x50 unanswered the dialog cannot open, as
    // openingFails checks.
    fleet->addDevice({{"address", kSilentRead}, {"faults", QJsonObject{{"silent", QJsonArray{"0x50"}}}}});
    fleet->addDevice({{"address", kRefuseLogin}, {"faults", QJsonObject{{"refuseLogin", true}}}});
    fleet->addDevice({{"address", kNoParams}, {"faults", QJsonObject{{"refuse", QJsonArray{"0x74"}}}}});
    // Takes 0x51 and 0x4A but refuses the name and account commands, so refusedPartIsNamed can see
    // which parts the alert names.
    fleet->addDevice({{"address", kRefuseName}, {"faults", QJsonObject{{"refuse", QJsonArray{"0x4B", "0x48"}}}}});
    // With moves set, a Setting changes the device's address, which moveCheckIsShown then finds in
    // the device state; each mover has a MAC of its own.
    fleet->addDevice({{"address", kMoverEnglish}, {"mac", "00:1a:7d:00:08:01"}, {"moves", true}});
    fleet->addDevice({{"address", kMoverChinese}, {"mac", "00:1a:7d:00:09:01"}, {"moves", true}});
    QVERIFY2(fleet->start(&error), qPrintable(error));
}

void TestDeviceInfo::cleanup()
{
    // Runs after each test function, so a test that stops on a failed check still leaves no dialog
    // behind.
    delete dialog;
    dialog = nullptr;
}

DeviceInfo *TestDeviceInfo::open(const QString &address)
{
    // Deleting first keeps a single dialog alive at a time.
    delete dialog;
    // The record is built from text for the address with the type IPC; the fields then show what
    // connectDevice read from the device.
    dialog = new DeviceInfo(DeviceRecord::fromText(makeDeviceRecordText(address, "IPC")));
    // A failed connection returns nullptr without showing anything; the dialog stays allocated
    // until cleanup() or the next open().
    if (!dialog->connectDevice(address))
        return nullptr;
    dialog->show();
    return dialog;
}

QStringList TestDeviceInfo::commandsSince(const QString &address, int before) const
{
    QStringList commands;
    // Example: if the log held 10 lines when before was taken and a click added 4, mid(10) yields
    // just those 4. The second space-separated word of each line is the command, in the form
    // cmd=0x51.
    for (const QString &line : fleet->log(address).mid(before))
        commands.append(line.section(' ', 1, 1));
    return commands;
}

void TestDeviceInfo::opensWithTheDevicesSettings()
{
    QVERIFY(open(kDevice));
    // Index 1 is expected, the same number as the fleet's default mode.
    QCOMPARE(field<QComboBox>("AssignCombo")->currentIndex(), 1);
    QCOMPARE(field<QLineEdit>("IPAddress")->text(), QString(kDevice));
    QCOMPARE(field<QLineEdit>("SubnetMask")->text(), QString("255.255.0.0"));
    QCOMPARE(field<QLineEdit>("Gateway")->text(), QString("198.18.0.1"));
    QCOMPARE(field<QLineEdit>("DNS")->text(), QString("198.18.0.53"));
    QCOMPARE(field<QLineEdit>("PhysicalAddress")->text(), QString("00:1a:7d:00:00:01"));
    QCOMPARE(field<QLineEdit>("DeviceName")->text(), QString("Lobby"));
    QCOMPARE(field<QLineEdit>("SerialNumber")->text(), QString("SN0001"));
    QCOMPARE(field<QLabel>("DeviceFirmware")->text(), QString("V5.2.0"));
    // Neither message line is shown until a button is pressed.
    QVERIFY(field<QLabel>("network_alert")->isHidden());
    QVERIFY(field<QLabel>("network_info")->isHidden());
    QVERIFY(dialog->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(dialog->size(), QSize(526, 500));
    // 30 characters; the 30-byte limit of the encoded name is checked separately at Setting, see
    // textsMustFitTheirFields.
    QCOMPARE(field<QLineEdit>("DeviceName")->maxLength(), 30);
    // Longer accounts can be typed, and are refused with the limit in words, never cut without a word.
    QVERIFY(field<QLineEdit>("account")->maxLength() > 8);
    QCOMPARE(field<QLineEdit>("password")->echoMode(), QLineEdit::Password);
}

void TestDeviceInfo::openingFails_data()
{
    QTest::addColumn<QString>("address");
    // Three ways connectDevice can fail: a refused login, an unanswered configuration read, and an
    // address where no simulated device exists.
    QTest::newRow("login refused") << kRefuseLogin;
    QTest::newRow("configuration never answered") << kSilentRead;
    QTest::newRow("nobody there") << "198.18.200.1";
}

void TestDeviceInfo::openingFails()
{
    QFETCH(QString, address);
    QVERIFY(!open(address));
}

void TestDeviceInfo::settingWritesEveryBlockInOrder()
{
    QVERIFY(open(kDevice));
    // Index 0 comes back as the zero in the last byte of the network block.
    field<QComboBox>("AssignCombo")->setCurrentIndex(0);
    field<QLineEdit>("IPAddress")->setText("198.18.1.77");
    field<QLineEdit>("SubnetMask")->setText("255.255.255.0");
    field<QLineEdit>("DNS")->setText("198.18.0.99");
    // 23 characters, more than the 18-byte MAC slot of the block holds; only the first 18 reach
    // the device.
    field<QLineEdit>("PhysicalAddress")->setText("00:1a:7d:00:00:01:ff:ee");
    // Exactly 30 characters, the field's maxLength, so the name fills 30 of its 32 bytes.
    field<QLineEdit>("DeviceName")->setText(QString(30, 'N'));
    // Exactly 16 bytes, the full serial field, so no padding follows it.
    field<QLineEdit>("SerialNumber")->setText("SERIAL0123456789");
    // With both account and password filled the click also sends 0x48; tests that leave the
    // password or both empty expect no 0x48.
    field<QLineEdit>("account")->setText("abc");
    field<QLineEdit>("password")->setText("abc");
    // Log length before the click, so only the commands this click sent are compared.
    const int before = fleet->log(kDevice).size();
    QTest::mouseClick(field<QPushButton>("Setting"), Qt::LeftButton);

    // Network block, serial, name, account, in that order; the log shows the codes in lower case.
    QCOMPARE(commandsSince(kDevice, before), QStringList({"cmd=0x51", "cmd=0x4a", "cmd=0x4b", "cmd=0x48"}));
    // commandData gives each logged payload of a code as hex text; last() is the one from this
    // click.
    const QByteArray block = QByteArray::fromHex(fleet->commandData(kDevice, 0x51).last().toLatin1());
    // 47 bytes: five 4-byte address slots at 0 to 19, the MAC text at 20 to 37, 8 bytes at 38 to
    // 45 and one byte at 46.
    QCOMPARE(block.size(), 47);
    QCOMPARE(block.mid(0, 4), QByteArray::fromHex("c612014d"));
    QCOMPARE(block.mid(4, 4), QByteArray::fromHex("ffffff00"));
    QCOMPARE(block.mid(8, 4), QByteArray::fromHex("c6120001"));
    QCOMPARE(block.mid(12, 4), QByteArray::fromHex("c6120063"));
    QCOMPARE(block.mid(16, 4), QByteArray::fromHex("c6120063"));
    QCOMPARE(block.mid(20, 18), QByteArray("00:1a:7d:00:00:01:"));
    QCOMPARE(block.mid(38, 8), QByteArray::fromHex("5253560102030405"));
    QCOMPARE(int(block.at(46)), 0);
    QCOMPARE(fleet->commandData(kDevice, 0x4A).last(), QString::fromLatin1(QByteArray("SERIAL0123456789").toHex()));
    // The name is padded with zero bytes to a fixed 32: 30 N plus 2 zeros.
    QCOMPARE(fleet->commandData(kDevice, 0x4B).last(),
             QString::fromLatin1((QByteArray(30, 'N') + QByteArray(2, '\0')).toHex()));
    // 17 bytes: two 8-byte parts, identical here because account and password are both abc, then a
    // closing zero byte.
    QCOMPARE(fleet->commandData(kDevice, 0x48).last(), QString("6061621f1f1f1f1f6061621f1f1f1f1f00"));

    // Success goes to network_info, failures go to network_alert.
    QVERIFY(field<QLabel>("network_info")->isVisible());
    QCOMPARE(field<QLabel>("network_info")->text(), QString("Setting success, please re-search"));
    // Setting stays disabled while a message is up, while Factory_Reset and Close remain usable.
    QVERIFY(!field<QPushButton>("Setting")->isEnabled());
    QVERIFY(field<QPushButton>("Factory_Reset")->isEnabled() && field<QPushButton>("Close")->isEnabled());
    // The success message outlasts an alert's 2000 ms: it is still shown at 2500 ms and must be
    // gone within the next 2000.
    QTest::qWait(2500);
    QVERIFY(field<QLabel>("network_info")->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(field<QLabel>("network_info")->isHidden(), 2000);
    QVERIFY(field<QPushButton>("Setting")->isEnabled());

    // Reopened, the dialog shows the address it was found at, not the one just stored in the device.
    QVERIFY(open(kDevice));
    QCOMPARE(field<QLineEdit>("IPAddress")->text(), QString(kDevice));
    QCOMPARE(field<QLineEdit>("DeviceName")->text(), QString(30, 'N'));
}

void TestDeviceInfo::settingWithOneDnsAndNoAccount()
{
    QVERIFY(open(kDevice));
    field<QLineEdit>("DNS")->setText("198.18.0.77");
    // An account without a password sends no 0x48, as the expected command list shows.
    field<QLineEdit>("account")->setText("user");
    const int before = fleet->log(kDevice).size();
    QTest::mouseClick(field<QPushButton>("Setting"), Qt::LeftButton);
    QCOMPARE(commandsSince(kDevice, before), QStringList({"cmd=0x51", "cmd=0x4a", "cmd=0x4b"}));
    // The one DNS is written as both, as the dialog's Setting does.
    const QByteArray block = QByteArray::fromHex(fleet->commandData(kDevice, 0x51).last().toLatin1());
    QCOMPARE(block.mid(12, 4), QByteArray::fromHex("c612004d"));
    QCOMPARE(block.mid(16, 4), QByteArray::fromHex("c612004d"));
}

void TestDeviceInfo::invalidAddressSendsNothing_data()
{
    QTest::addColumn<QString>("fieldName");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    // Each row puts one malformed text into one field and expects that field's own message.
    const QString ip = "Error: IP address is not correct";
    const QString gateway = "Error: Default gateway is not correct";
    // Zero-padded parts are refused even though each part's value is in range.
    QTest::newRow("leading zero") << "IPAddress"
                                  << "192.168.001.10" << ip;
    QTest::newRow("part above 255") << "IPAddress"
                                    << "256.1.1.1" << ip;
    QTest::newRow("leading space") << "IPAddress"
                                   << " 192.168.1.10" << ip;
    QTest::newRow("three parts") << "IPAddress"
                                 << "192.168.1" << ip;
    // The gateway is checked as strictly as the address: three parts are refused.
    QTest::newRow("gateway") << "Gateway"
                             << "198.18.0" << gateway;
}

void TestDeviceInfo::invalidAddressSendsNothing()
{
    QFETCH(QString, fieldName);
    QFETCH(QString, text);
    QFETCH(QString, message);
    // Both buttons validate before anything is sent, so the same input is tried on each, with a
    // freshly opened dialog.
    for (const char *button : {"Setting", "Factory_Reset"}) {
        QVERIFY(open(kDevice));
        field<QLineEdit>(fieldName.toLatin1().constData())->setText(text);
        const int before = fleet->log(kDevice).size();
        QTest::mouseClick(field<QPushButton>(button), Qt::LeftButton);
        // An unchanged log length proves that no command, not even the first block, left the
        // dialog.
        QCOMPARE(fleet->log(kDevice).size(), before);
        QVERIFY(field<QLabel>("network_alert")->isVisible());
        QCOMPARE(field<QLabel>("network_alert")->text(), message);
        QVERIFY(!field<QPushButton>("Setting")->isEnabled());
        // The alert lasts about 2000 ms, after which Setting is enabled again.
        expectShownFor("network_alert", 2000);
        QVERIFY(field<QPushButton>("Setting")->isEnabled());
    }
}

// With ms 2000: waits 1600 ms and requires the label still visible, then allows up to 900 ms more.
// The label must therefore vanish between 1600 and about 2500 ms after the call began.
void TestDeviceInfo::expectShownFor(const char *label, int ms)
{
    QTest::qWait(ms - 400);
    QVERIFY2(field<QLabel>(label)->isVisible(), "hidden too soon");
    QTRY_VERIFY2_WITH_TIMEOUT(field<QLabel>(label)->isHidden(), "shown too long", 900);
}

void TestDeviceInfo::textsMustFitTheirFields_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("refusal");
    // é takes 2 bytes in UTF-8 and 中 takes 3, so the rows count bytes, not characters: 15 é make
    // 30 bytes, 10 中 make 30 and 11 中 make 33.
    const QString e = QString::fromUtf8("\xc3\xa9");
    const QString zhong = QString::fromUtf8("\xe4\xb8\xad");
    const QString nameTooLong = "Error: Device name is too long (at most 30 bytes)";
    const QString serialTooLong = "Error: Serial number is too long (at most 16 bytes)";
    // An empty refusal means the texts must be accepted and written.
    QTest::newRow("30 bytes of name, 16 of serial") << e.repeated(15) << e.repeated(8) << QString();
    QTest::newRow("ten CJK characters") << zhong.repeated(10) << "SN" << QString();
    QTest::newRow("name of 32 bytes") << e.repeated(16) << "SN" << nameTooLong;
    // 31 bytes in 16 characters: one byte over the name limit.
    QTest::newRow("name of 31 bytes") << "a" + e.repeated(15) << "SN" << nameTooLong;
    QTest::newRow("eleven CJK characters") << zhong.repeated(11) << "SN" << nameTooLong;
    QTest::newRow("serial of 32 bytes") << "Gate" << e.repeated(16) << serialTooLong;
    // 17 bytes in 9 characters: one byte over the serial limit of 16.
    QTest::newRow("serial of 17 bytes") << "Gate"
                                        << "a" + e.repeated(8) << serialTooLong;
}

void TestDeviceInfo::textsMustFitTheirFields()
{
    QFETCH(QString, name);
    QFETCH(QString, serial);
    QFETCH(QString, refusal);
    QVERIFY(open(kDevice));
    field<QLineEdit>("DeviceName")->setText(name);
    field<QLineEdit>("SerialNumber")->setText(serial);
    const int before = fleet->log(kDevice).size();
    QTest::mouseClick(field<QPushButton>("Setting"), Qt::LeftButton);
    // A refused row must send nothing and say why in the alert.
    if (!refusal.isEmpty()) {
        QCOMPARE(fleet->log(kDevice).size(), before);
        QCOMPARE(field<QLabel>("network_alert")->text(), refusal);
        QVERIFY(field<QLabel>("network_alert")->isVisible());
        return;
    }
    QCOMPARE(commandsSince(kDevice, before), QStringList({"cmd=0x51", "cmd=0x4a", "cmd=0x4b"}));
    // Expected fields are the UTF-8 bytes padded with zeros to 32 for the name and 16 for the
    // serial; for example 10 中 give 30 bytes plus 2 zeros.
    const QByteArray nameField = name.toUtf8() + QByteArray(32 - name.toUtf8().size(), '\0');
    const QByteArray serialField = serial.toUtf8() + QByteArray(16 - serial.toUtf8().size(), '\0');
    QCOMPARE(fleet->commandData(kDevice, 0x4B).last(), QString::fromLatin1(nameField.toHex()));
    QCOMPARE(fleet->commandData(kDevice, 0x4A).last(), QString::fromLatin1(serialField.toHex()));
    // The device state holds the name decoded back to the same text.
    QCOMPARE(fleet->state(kDevice).value("name").toString(), name);
}

void TestDeviceInfo::refusedConfigurationStopsTheRest()
{
    QVERIFY(open(kRefuseNetwork));
    field<QLineEdit>("account")->setText("abc");
    field<QLineEdit>("password")->setText("abc");
    const int before = fleet->log(kRefuseNetwork).size();
    QTest::mouseClick(field<QPushButton>("Setting"), Qt::LeftButton);
    // A refused network block stops the sequence: serial, name and account are never sent.
    QCOMPARE(commandsSince(kRefuseNetwork, before), QStringList({"cmd=0x51"}));
    QCOMPARE(field<QLabel>("network_alert")->text(), QString("Setting failed"));
    // Same timing as the success message: shown at 2500 ms, gone within 2000 more.
    QTest::qWait(2500);
    QVERIFY(field<QLabel>("network_alert")->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(field<QLabel>("network_alert")->isHidden(), 2000);
}

void TestDeviceInfo::refusedPartIsNamed_data()
{
    QTest::addColumn<QString>("translation");
    QTest::addColumn<QString>("message");
    // An empty path installs no translator, so the English text is expected.
    QTest::newRow("English") << ""
                             << "Setting failed: the device refused the device name, account";
    QTest::newRow("Chinese") << ":/trans/vantari_zh.qm" << QString::fromUtf8("设置失败：设备拒绝了设备名称、账户");
}

void TestDeviceInfo::refusedPartIsNamed()
{
    // The device takes the network block and the serial number, then refuses the name and the account: no
    // "Setting success", and the alert line names both.
    QFETCH(QString, translation);
    QFETCH(QString, message);
    QTranslator translator;
    if (!translation.isEmpty()) {
        // A failed load fails the row at once.
        QVERIFY(translator.load(translation));
        QCoreApplication::installTranslator(&translator);
    }
    QVERIFY(open(kRefuseName));
    field<QLineEdit>("DeviceName")->setText("Gate");
    field<QLineEdit>("account")->setText("op");
    field<QLineEdit>("password")->setText("pw");
    const int before = fleet->log(kRefuseName).size();
    QTest::mouseClick(field<QPushButton>("Setting"), Qt::LeftButton);
    // Unlike a refused 0x51, a refused name or account does not stop the later commands: all four
    // are sent.
    QCOMPARE(commandsSince(kRefuseName, before), QStringList({"cmd=0x51", "cmd=0x4a", "cmd=0x4b", "cmd=0x48"}));
    QCOMPARE(field<QLabel>("network_alert")->text(), message);
    QVERIFY(field<QLabel>("network_alert")->isVisible());
    // With part of the write refused, the success line stays hidden.
    QVERIFY(field<QLabel>("network_info")->isHidden());
    // Removed so that later tests see the English texts again.
    QCoreApplication::removeTranslator(&translator);
}

void TestDeviceInfo::factorySet()
{
    QVERIFY(open(kDevice));
    field<QLineEdit>("DNS")->setText("198.18.0.7");
    field<QLineEdit>("account")->setText("abc");
    field<QLineEdit>("password")->setText("abc");
    // The alternate DNS slot keeps what the device holds now, whatever earlier tests wrote there.
    const quint32 dns2 = QHostAddress(fleet->state(kDevice).value("dns2").toString()).toIPv4Address();
    // toIPv4Address gives the address as a number. Printed in hex and padded to 8 digits before
    // fromHex, it yields the 4 bytes highest first. The padding keeps an address whose first byte
    // is below 16 from losing its leading zero digit.
    const QByteArray alternate = QByteArray::fromHex(QByteArray::number(dns2, 16).rightJustified(8, '0'));
    const int before = fleet->log(kDevice).size();
    // Read before the click, so the check afterwards can demand exactly one more reset.
    const int resets = fleet->state(kDevice).value("factoryResets").toInt();
    QTest::mouseClick(field<QPushButton>("Factory_Reset"), Qt::LeftButton);
    // Factory_Reset writes the same blocks as Setting and then sends 0xC5.
    QCOMPARE(commandsSince(kDevice, before), QStringList({"cmd=0x51", "cmd=0x4a", "cmd=0x4b", "cmd=0x48", "cmd=0xc5"}));
    const QByteArray block = QByteArray::fromHex(fleet->commandData(kDevice, 0x51).last().toLatin1());
    // The primary DNS slot takes the typed DNS, while the alternate slot keeps the device's own.
    QCOMPARE(block.mid(12, 4), QByteArray::fromHex("c6120007"));
    QCOMPARE(block.mid(16, 4), alternate);
    QCOMPARE(fleet->commandData(kDevice, 0x48).last(), QString("6061621f1f1f1f1f6061621f1f1f1f1f00"));
    QCOMPARE(fleet->commandData(kDevice, 0xC5).last(), QString("01"));
    QCOMPARE(fleet->state(kDevice).value("factoryResets").toInt(), resets + 1);
    QCOMPARE(field<QLabel>("network_info")->text(), QString("Factory Reset success"));
    // Unlike Setting's success line, this one must be gone after about 2000 ms.
    expectShownFor("network_info", 2000);
}

void TestDeviceInfo::factorySetRefused_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<QString>("message");
    // When 0x51 is refused, the reset is not sent either.
    QTest::newRow("configuration refused: no reset sent")
        << kRefuseNetwork << QStringList{"cmd=0x51"} << "Setting failed";
    // Nothing is typed into account or password, so 0x48 is absent; the reset still follows the
    // other blocks, and its refusal is what gets reported.
    QTest::newRow("reset refused") << kRefuseReset << QStringList{"cmd=0x51", "cmd=0x4a", "cmd=0x4b", "cmd=0xc5"}
                                   << "Factory Reset failed";
}

void TestDeviceInfo::factorySetRefused()
{
    QFETCH(QString, address);
    QFETCH(QStringList, commands);
    QFETCH(QString, message);
    QVERIFY(open(address));
    const int before = fleet->log(address).size();
    QTest::mouseClick(field<QPushButton>("Factory_Reset"), Qt::LeftButton);
    QCOMPARE(commandsSince(address, before), commands);
    QCOMPARE(field<QLabel>("network_alert")->text(), message);
    // A failed reset shows no success line.
    QVERIFY(field<QLabel>("network_info")->isHidden());
}

void TestDeviceInfo::resetRestoresTheOpeningSettings()
{
    QVERIFY(open(kDevice));
    // Edits that Reset must restore; serial, account and password are checked separately because
    // Reset leaves them as typed.
    const QStringList editNames{"IPAddress", "SubnetMask", "Gateway", "DNS", "PhysicalAddress", "DeviceName"};
    QStringList opened;
    for (const QString &name : editNames)
        opened.append(field<QLineEdit>(name.toLatin1().constData())->text());
    const int mode = field<QComboBox>("AssignCombo")->currentIndex();
    // 1 - mode flips between index 0 and 1.
    field<QComboBox>("AssignCombo")->setCurrentIndex(1 - mode);
    field<QLineEdit>("IPAddress")->setText("1.2.3.4");
    field<QLineEdit>("SubnetMask")->setText("x");
    field<QLineEdit>("Gateway")->setText("x");
    field<QLineEdit>("DNS")->setText("x");
    field<QLineEdit>("PhysicalAddress")->setText("x");
    field<QLineEdit>("DeviceName")->setText("x");
    field<QLineEdit>("SerialNumber")->setText("edited");
    field<QLineEdit>("account")->setText("acc");
    field<QLineEdit>("password")->setText("pwd");
    // The firmware label is overwritten too, to prove that Reset restores it.
    field<QLabel>("DeviceFirmware")->setText("x");
    QTest::mouseClick(field<QPushButton>("Reset"), Qt::LeftButton);
    QCOMPARE(field<QComboBox>("AssignCombo")->currentIndex(), mode);
    for (int i = 0; i < editNames.size(); ++i)
        QCOMPARE(field<QLineEdit>(editNames.at(i).toLatin1().constData())->text(), opened.at(i));
    // The address comes back as kDevice, the address the dialog was opened with.
    QCOMPARE(field<QLineEdit>("IPAddress")->text(), QString(kDevice));
    QCOMPARE(field<QLabel>("DeviceFirmware")->text(), QString("V5.2.0"));
    QCOMPARE(field<QLineEdit>("SerialNumber")->text(), QString("edited"));
    QCOMPARE(field<QLineEdit>("account")->text(), QString("acc"));
    QCOMPARE(field<QLineEdit>("password")->text(), QString("pwd"));
}

void TestDeviceInfo::macGeneration()
{
    QVERIFY(open(kDevice));
    const int before = fleet->log(kDevice).size();
    QTest::mouseClick(field<QPushButton>("MAC_Reset"), Qt::LeftButton);
    // The pattern wants 00 followed by five lower-case hex pairs separated by colons, such as
    // 00:3f:a2:00:1b:7c.
    const QString mac = field<QLineEdit>("PhysicalAddress")->text();
    QVERIFY2(QRegularExpression("^00(:[0-9a-f]{2}){5}$").match(mac).hasMatch(), qPrintable(mac));
    QCOMPARE(fleet->log(kDevice).size(), before); // nothing is sent until Setting
}

void TestDeviceInfo::messagesDoNotOutliveTheDialog()
{
    QVERIFY(open(kDevice));
    // An invalid address shows the alert and starts its hide timer.
    field<QLineEdit>("IPAddress")->setText("bad");
    QTest::mouseClick(field<QPushButton>("Setting"), Qt::LeftButton);
    // The dialog is deleted while that timer is pending; the test passes only if the wait below
    // runs without a crash.
    delete dialog;
    dialog = nullptr;
    QTest::qWait(2500); // the message timer would have fired here
}

void TestDeviceInfo::exportWritesTheDevicesText()
{
    QVERIFY(open(kDevice));
    const QString path = files.filePath("profile.txt");
    // Answers the save dialog with path and records every file dialog and message box that the
    // click opens.
    testsupport::ModalAnswerer answerer;
    answerer.answerFileDialogs(path);
    QTest::mouseClick(field<QPushButton>("parameter_export"), Qt::LeftButton);
    QCOMPARE(answerer.fileDialogs(), 1);
    QCOMPARE(answerer.boxTitles(), QStringList({"Save"}));
    QCOMPARE(answerer.boxTexts(), QStringList({"Save succes"}));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file holds exactly the params text the device returned, byte for byte.
    QCOMPARE(file.readAll(), fleet->state(kDevice).value("params").toString().toUtf8());
}

void TestDeviceInfo::exportFailures()
{
    // One answerer serves all three steps, so its counts and lists add up across them.
    testsupport::ModalAnswerer answerer;
    // The device does not answer 0x74: no file dialog at all.
    QVERIFY(open(kNoParams));
    QTest::mouseClick(field<QPushButton>("parameter_export"), Qt::LeftButton);
    QCOMPARE(answerer.fileDialogs(), 0);
    QVERIFY(answerer.boxTexts().isEmpty());

    // Cancelled: nothing written, nothing said.
    QVERIFY(open(kDevice));
    // An empty answer acts as cancelling the file dialog.
    answerer.answerFileDialogs(QString());
    QTest::mouseClick(field<QPushButton>("parameter_export"), Qt::LeftButton);
    QCOMPARE(answerer.fileDialogs(), 1);
    // Still empty: the cancelled dialog showed no box.
    QVERIFY(answerer.boxTexts().isEmpty());

    // A file that cannot be written.
    answerer.answerFileDialogs(files.filePath("no/such/folder/profile.txt"));
    // Same dialog as in the cancelled step; the folder does not exist inside the temporary
    // directory, so the file cannot be opened.
    QTest::mouseClick(field<QPushButton>("parameter_export"), Qt::LeftButton);
    // One box over all three steps: only this failure produced a message.
    QCOMPARE(answerer.boxTexts(), QStringList({"Save error"}));
    QCOMPARE(answerer.boxTitles(), QStringList({"Error"}));
}

void TestDeviceInfo::exportReplacesAnOlderFile()
{
    // A 5000-byte file, longer than the params text, so any leftover bytes would show if the
    // export wrote over it without truncating.
    const QString path = files.filePath("older.txt");
    QFile older(path);
    QVERIFY(older.open(QIODevice::WriteOnly));
    older.write(QByteArray(5000, 'o'));
    older.close();
    QVERIFY(open(kDevice));
    testsupport::ModalAnswerer answerer;
    answerer.answerFileDialogs(path);
    QTest::mouseClick(field<QPushButton>("parameter_export"), Qt::LeftButton);
    QCOMPARE(answerer.boxTexts(), QStringList({"Save succes"}));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), fleet->state(kDevice).value("params").toString().toUtf8());
}

void TestDeviceInfo::exportToAFullDiskLeavesNothing()
{
    // A small mounted disk, filled before the export so that the write runs out of space.
    SmallDisk disk(64);
    QVERIFY(disk.mounted());
    disk.fill();
    QVERIFY(open(kDevice));
    testsupport::ModalAnswerer answerer;
    LogCapture log;
    answerer.answerFileDialogs(disk.filePath("profile.txt"));
    QTest::mouseClick(field<QPushButton>("parameter_export"), Qt::LeftButton);
    QCOMPARE(answerer.boxTexts(), QStringList({"Save error"}));
    // The failed write leaves no partial file behind.
    QVERIFY(!QFile::exists(disk.filePath("profile.txt")));
    // Exactly one log line records the write attempt.
    QCOMPARE(log.lines().filter("parameter export: writing").size(), 1);
}

void TestDeviceInfo::moveCheckIsShown_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<QString>("shown");
    // Each language uses its own moving device, so the two rows do not depend on each other's
    // address change.
    QTest::newRow("English") << kMoverEnglish << "198.18.1.108" << false << "moved to 198.18.1.108, answering";
    QTest::newRow("Chinese") << kMoverChinese << "198.18.1.109" << true
                             << QString::fromUtf8("已移至 198.18.1.109，正在应答");
}

void TestDeviceInfo::moveCheckIsShown()
{
    QFETCH(QString, address);
    QFETCH(QString, target);
    QFETCH(bool, chinese);
    QFETCH(QString, shown);
    QTranslator translator;
    // Loaded in both rows, so a missing translation file fails even the English row; it is
    // installed only for Chinese.
    QVERIFY(translator.load(":/trans/vantari_zh.qm"));
    if (chinese)
        QCoreApplication::installTranslator(&translator);
    QVERIFY(open(address));
    field<QLineEdit>("IPAddress")->setText(target);
    // Setting with a new address starts the check that this test waits for.
    QTest::mouseClick(field<QPushButton>("Setting"), Qt::LeftButton);
    // The check runs on after the dialog closes; its box holds no window and names the new address.
    delete dialog;
    dialog = nullptr;
    // Earlier address changes of this test run have boxes of their own: this one names its new address.
    const auto findBox = [&target]() -> QMessageBox * {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(top);
            // Only a visible box with this object name and this row's target counts.
            if (box && box->objectName() == "moveCheckBox" && box->isVisible() && box->text().contains(target))
                return box;
        }
        return nullptr;
    };
    // The check can take long: up to 25 s are allowed.
    QTRY_VERIFY_WITH_TIMEOUT(findBox() != nullptr, 25000);
    // QTRY only evaluated the condition, so the box is looked up again to use it.
    QMessageBox *box = findBox();
    QCOMPARE(box->text(), shown);
    // Not modal, so it blocks no other window while it is open.
    QVERIFY(!box->isModal());
    // The device state confirms that the address really changed.
    QCOMPARE(fleet->state(address).value("ip").toString(), target);
    // Only when VANTARI_SCREENSHOT_DIR is set is the box saved, as a PNG named after the language.
    if (!qEnvironmentVariableIsEmpty("VANTARI_SCREENSHOT_DIR"))
        box->grab().save(qEnvironmentVariable("VANTARI_SCREENSHOT_DIR") +
                         QStringLiteral("/vantari-move-check-%1.png").arg(chinese ? "zh" : "en"));
    // Closed so that the next row's lookup sees only its own box.
    box->close();
    QCoreApplication::removeTranslator(&translator);
}

// A full QApplication is created, since the dialog and the message boxes are widgets.
QTEST_MAIN(TestDeviceInfo)
#include "tst_deviceinfo.moc"
