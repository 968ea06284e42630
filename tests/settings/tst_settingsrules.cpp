/*
 * Table tests hold settingsrules::check, checkTyped, describe and oddKeptValues to their verdicts
 * on a device form. check compares a typed form with the form as the device sent it. typedValues
 * therefore changes one field of a fixed device and expects a Problem, while
 * keptValuesAreNotJudged shows that values left as they were pass even where typing them would be
 * refused. checkTyped judges one field name and value alone, with no form.
 */
#include <QtTest>

#include "DeviceSession.h"
#include "SettingsRules.h"

using settingsrules::Problem;

// Registers Problem with the meta-type system so it can serve as a QTest column and a QFETCH type.
Q_DECLARE_METATYPE(settingsrules::Problem)

// The rules a settings write is checked against before anything is sent: what no device can live with is refused
// when typed, and the device's own values written back unchanged are never refused.
class TestSettingsRules : public QObject
{
    Q_OBJECT

private slots:
    void typedValues_data();
    void typedValues();
    void keptValuesAreNotJudged();
    void typedOnItsOwn_data();
    void typedOnItsOwn();
};

namespace {
DeviceSettingsForm device()
{
    DeviceSettingsForm form;
    form.mode = 1;
    form.ip = "192.168.1.64";
    form.mask = "255.255.255.0";
    form.gateway = "192.168.1.1";
    form.dns = "192.168.1.1";
    form.name = "Gate";
    form.serial = "SN1";
    return form;
}
} // namespace

void TestSettingsRules::typedValues_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<Problem>("problem");
    QTest::newRow("a good address") << "ip"
                                    << "192.168.1.70" << Problem::None;
    QTest::newRow("0.0.0.0") << "ip"
                             << "0.0.0.0" << Problem::UnusableAddress;
    QTest::newRow("broadcast") << "ip"
                               << "255.255.255.255" << Problem::UnusableAddress;
    QTest::newRow("loopback") << "ip"
                              << "127.0.0.5" << Problem::UnusableAddress;
    QTest::newRow("multicast") << "ip"
                               << "239.255.255.250" << Problem::UnusableAddress;
    QTest::newRow("subnet's network address") << "ip"
                                              << "192.168.1.0" << Problem::SubnetEdge;
    QTest::newRow("subnet's broadcast address") << "ip"
                                                << "192.168.1.255" << Problem::SubnetEdge;
    QTest::newRow("mask with a hole") << "mask"
                                      << "255.0.255.0" << Problem::BadMask;
    QTest::newRow("mask of no hosts") << "mask"
                                      << "255.255.255.255" << Problem::BadMask;
    QTest::newRow("mask all zeros") << "mask"
                                    << "0.0.0.0" << Problem::BadMask;
    QTest::newRow("wider mask, same gateway") << "mask"
                                              << "255.255.0.0" << Problem::None;
    QTest::newRow("gateway outside the subnet") << "gateway"
                                                << "10.0.0.1" << Problem::GatewayOutsideSubnet;
    QTest::newRow("gateway is the broadcast") << "gateway"
                                              << "192.168.1.255" << Problem::UnusableGateway;
    QTest::newRow("gateway is the device itself") << "gateway"
                                                  << "192.168.1.64" << Problem::UnusableGateway;
    QTest::newRow("no gateway") << "gateway"
                                << "0.0.0.0" << Problem::None;
    QTest::newRow("malformed gateway") << "gateway"
                                       << "192.168.1" << Problem::BadGateway;
    QTest::newRow("account of 8") << "account"
                                  << "install8" << Problem::None;
    QTest::newRow("account of 11") << "account"
                                   << "installer01" << Problem::AccountTooLong;
    QTest::newRow("account not ASCII") << "account" << QString::fromUtf8("安装") << Problem::AccountNotAscii;
    QTest::newRow("password of 9") << "password"
                                   << "123456789" << Problem::PasswordTooLong;
    QTest::newRow("password not ASCII") << "password" << QString::fromUtf8("pässwort") << Problem::PasswordNotAscii;
    // A 31-character ASCII name is 31 bytes, which check refuses as too long.
    QTest::newRow("name of 31 bytes") << "name" << QString(31, 'n') << Problem::NameTooLong;
}

void TestSettingsRules::typedValues()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(Problem, problem);
    // The opening form stays untouched, so check sees exactly one field differing from what the
    // device holds.
    const DeviceSettingsForm opening = device();
    DeviceSettingsForm form = opening;
    if (field == "ip")
        form.ip = value;
    else if (field == "mask")
        form.mask = value;
    else if (field == "gateway")
        form.gateway = value;
    else if (field == "name")
        form.name = value;
    else {
        // Account and password are set together, the one not under test with a short ASCII value,
        // so only the field named by the row can be at fault.
        form.account = field == "account" ? value : "admin";
        form.password = field == "password" ? value : "secret";
    }
    QCOMPARE(settingsrules::check(form, opening), problem);
    // Every refusal must have a describe text that begins with "Error: ".
    if (problem != Problem::None)
        QVERIFY(settingsrules::describe(problem).startsWith("Error: "));
}

void TestSettingsRules::keptValuesAreNotJudged()
{
    // A device stored with an odd gateway and a holed mask: renaming it writes them back as they were.
    DeviceSettingsForm opening = device();
    opening.mask = "255.0.255.0";
    opening.gateway = "10.9.9.9";
    DeviceSettingsForm form = opening;
    form.name = "Back gate";
    QCOMPARE(settingsrules::check(form, opening), Problem::None);
    // Only one odd kept value is reported, and it names the holed mask.
    QCOMPARE(settingsrules::oddKeptValues(form, opening).size(), 1);
    QVERIFY(settingsrules::oddKeptValues(form, opening).first().contains("255.0.255.0"));
    // Changing the address makes the mask count again.
    form.ip = "192.168.1.65";
    // Once the address differs from the device's, the mask is judged again and its hole is
    // refused.
    QCOMPARE(settingsrules::check(form, opening), Problem::BadMask);
    // A device on DHCP: its block's addresses are not judged.
    DeviceSettingsForm dhcp = device();
    dhcp.mode = 0;
    dhcp.ip = "0.0.0.0";
    QCOMPARE(settingsrules::check(dhcp, dhcp), Problem::None);
}

void TestSettingsRules::typedOnItsOwn_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<Problem>("problem");
    QTest::newRow("ip 0.0.0.0") << "ip"
                                << "0.0.0.0" << Problem::UnusableAddress;
    QTest::newRow("ip fine") << "ip"
                             << "10.1.2.3" << Problem::None;
    QTest::newRow("mask with a hole") << "mask"
                                      << "255.0.255.0" << Problem::BadMask;
    QTest::newRow("multicast gateway") << "gateway"
                                       << "224.0.0.1" << Problem::UnusableGateway;
    QTest::newRow("no gateway") << "gateway"
                                << "0.0.0.0" << Problem::None;
    QTest::newRow("account of 11") << "account"
                                   << "installer01" << Problem::AccountTooLong;
    QTest::newRow("serial of 17") << "serial" << QString(17, 's') << Problem::SerialTooLong;
}

void TestSettingsRules::typedOnItsOwn()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(Problem, problem);
    // checkTyped takes the field by the same names that the typedValues rows use.
    QCOMPARE(settingsrules::checkTyped(field, value), problem);
}

QTEST_APPLESS_MAIN(TestSettingsRules)
#include "tst_settingsrules.moc"
