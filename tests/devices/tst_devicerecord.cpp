/*
 * Checks the key lookup valueAfterKey on texts from makeDeviceRecordText and on hand-written
 * answers, both as QString and as raw Latin-1 bytes, then checks that DeviceRecord::fromText fills
 * its fields from a template text. The rows fix where a value ends: at a line feed, a CR, a NUL or
 * the end of the text. A key counts only at the start of a line, after any blanks. The first match
 * wins and keys are case-sensitive.
 */
#include <QtTest>

#include "DeviceRecord.h"

// Record texts as the search builds them, and the key lookup every consumer relies on.
class TestDeviceRecord : public QObject
{
    Q_OBJECT

private slots:
    void valueAfterKey_data();
    void valueAfterKey();
    void fromTextOfSearchRecord();
    void recordTextKeepsPercentSignsOfDevices();
};

void TestDeviceRecord::valueAfterKey_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    // The template leaves a single space after MASK= and Gateway= and nothing after the final
    // MAC=, as fromTextOfSearchRecord spells out, so those rows expect " " and "".
    const QString record = makeDeviceRecordText("198.18.1.7", "IPC-HX3");
    QTest::newRow("address of a search record") << record << "IP="
                                                << "198.18.1.7";
    QTest::newRow("platform message") << record << "Platform-Message="
                                      << "IPC-HX3";
    QTest::newRow("mask is the template's space") << record << "MASK="
                                                  << " ";
    QTest::newRow("gateway is the template's space") << record << "Gateway="
                                                     << " ";
    QTest::newRow("MAC in the last line runs to the end") << record << "MAC="
                                                          << "";
    QTest::newRow("CRLF stops at the CR") << "IMAGE+/1.0  200 OK\r\nIP=10.1.2.3\r\nName=x"
                                          << "IP="
                                          << "10.1.2.3";
    QTest::newRow("last line without line end") << "A=1\r\nName=front door"
                                                << "Name="
                                                << "front door";
    QTest::newRow("NUL ends a value") << QString("IP=1.2.3.4") + QChar(0) + "junk"
                                      << "IP="
                                      << "1.2.3.4";
    QTest::newRow("absent key gives empty") << "Platform-Message=x\nMASK=y"
                                            << "IP="
                                            << "";
    QTest::newRow("first occurrence wins") << "IP=1.1.1.1\nIP=2.2.2.2"
                                           << "IP="
                                           << "1.1.1.1";
    // "ip=" on the first line is not "IP=", so the lookup passes over it and returns the second
    // line's value.
    QTest::newRow("case sensitive") << "ip=1.1.1.1\nIP=2.2.2.2"
                                    << "IP="
                                    << "2.2.2.2";
    QTest::newRow("key at the very end") << "junk IP="
                                         << "IP="
                                         << "";
    QTest::newRow("empty text") << ""
                                << "IP="
                                << "";
    // A device names itself: a key's text inside its name is the name's, never the header.
    QTest::newRow("key inside a name, header after it") << "Device-Name=Cam Login=own\r\nLogin=inactive\r\n"
                                                        << "Login="
                                                        << "inactive";
    // The only "Login=" sits mid-line inside the Device-Name value, so it is not a key and the
    // result is empty rather than "own".
    QTest::newRow("key only inside a name") << "Device-Name=Cam Login=own\r\nIP=198.18.1.2\r\n"
                                            << "Login="
                                            << "";
    // "Message=" occurs only as the tail of "Platform-Message=", which does not start at a line
    // start and so never matches.
    QTest::newRow("key inside a longer key") << "Platform-Message=IPC\n"
                                             << "Message="
                                             << "";
    // Spaces and tabs at a line's start are skipped before the key, as the template's indented
    // keys need.
    QTest::newRow("blanks before a key") << "IP=1.2.3.4\n \t\tMASK=255.255.0.0"
                                         << "MASK="
                                         << "255.255.0.0";
}

void TestDeviceRecord::valueAfterKey()
{
    QFETCH(QString, text);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    // Each row runs twice, on the QString overload and on the byte overload, and both must give
    // the same expected text.
    QCOMPARE(::valueAfterKey(text, key), expected);
    // The bytes of an answer, before they are decoded, are read by the same rule.
    const QByteArray keyBytes = key.toLatin1();
    QCOMPARE(QString::fromLatin1(::valueAfterKey(text.toLatin1(), keyBytes.constData())), expected);
}

void TestDeviceRecord::fromTextOfSearchRecord()
{
    const QString text = makeDeviceRecordText("198.18.1.20", "NVR-8");
    // The exact template: each key after the first follows a newline and a space, MASK= after a
    // run of tabs, and the last key has no line end.
    QCOMPARE(text, QString("IP=198.18.1.20\n Platform-Message=NVR-8\n \t\t\t\t\t\t\t\t\t\t\tMASK= \n Gateway= \n "
                           "SYS_VER= \n MAC="));
    const DeviceRecord record = DeviceRecord::fromText(text);
    QCOMPARE(record.ip, QString("198.18.1.20"));
    QCOMPARE(record.platformMessage, QString("NVR-8"));
    QCOMPARE(record.mask, QString(" "));
    QCOMPARE(record.gateway, QString(" "));
    QCOMPARE(record.sysVer, QString(" "));
    // MAC= ends the text with nothing after it, so the value is empty.
    QCOMPARE(record.mac, QString());
    QCOMPARE(record.dns, QString("192.168.1.1"));
    QCOMPARE(record.mode, 0);
}

void TestDeviceRecord::recordTextKeepsPercentSignsOfDevices()
{
    // A device naming itself "%3" must not pull the mask into its name.
    const QString text = makeDeviceRecordText("198.18.1.2", "cam %3 %1", "255.255.0.0");
    QCOMPARE(::valueAfterKey(text, "Platform-Message="), QString("cam %3 %1"));
    QCOMPARE(::valueAfterKey(text, "MASK="), QString("255.255.0.0 "));
}

QTEST_APPLESS_MAIN(TestDeviceRecord)
#include "tst_devicerecord.moc"
