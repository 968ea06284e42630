/*
 * Checks the address helpers and the fixed-size fields of NetworkConfigBlock and DeviceInfoBlock.
 * stringToIp writes four bytes in dotted order, with 0 for any part that is missing or not a
 * number from 0 to 255, and ipToString reverses it. Setters write only inside their field and pad
 * with zeros. Getters stop at the field's end even with no terminator. fixedField cuts UTF-8 text
 * only at a character boundary.
 */
#include <QtTest>

#include "WireBlocks.h"

// Address conversions and the bounded reads and writes of the dialog's wire blocks.
class TestWireBlocks : public QObject
{
    Q_OBJECT

private slots:
    void stringToIp_data();
    void stringToIp();
    void ipToString();
    void macField_data();
    void macField();
    void infoTextsStayInTheirFields();
    void fixedField_data();
    void fixedField();
};

void TestWireBlocks::stringToIp_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("address, first number first") << "192.168.1.10" << QByteArray::fromHex("c0a8010a");
    QTest::newRow("limits") << "255.255.255.0" << QByteArray::fromHex("ffffff00");
    QTest::newRow("three parts: the fourth counts 0") << "255.255.255" << QByteArray::fromHex("ffffff00");
    // "2x5" and the letter "O" are not numbers, so both parts become 0 while the others stay in
    // place.
    QTest::newRow("letters count 0") << "255.2x5.0.O" << QByteArray::fromHex("ff000000");
    QTest::newRow("above 255 counts 0") << "300.1.1.1" << QByteArray::fromHex("00010101");
    QTest::newRow("negative counts 0") << "-1.1.1.1" << QByteArray::fromHex("00010101");
    // An empty middle part counts as 0 but keeps its position, so 3 and 4 stay third and fourth.
    QTest::newRow("empty parts kept") << "1..3.4" << QByteArray::fromHex("01000304");
    QTest::newRow("extra parts ignored") << "1.2.3.4.5" << QByteArray::fromHex("01020304");
    QTest::newRow("empty") << "" << QByteArray::fromHex("00000000");
}

void TestWireBlocks::stringToIp()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    // The 0xAA fill makes any byte that stringToIp leaves unwritten show up in the comparison.
    unsigned char out[4] = {0xAA, 0xAA, 0xAA, 0xAA};
    ::stringToIp(text, out);
    QCOMPARE(QByteArray(reinterpret_cast<char *>(out), 4), bytes);
}

void TestWireBlocks::ipToString()
{
    const unsigned char bytes[4] = {198, 18, 0, 255};
    QCOMPARE(::ipToString(bytes), QString("198.18.0.255"));
}

void TestWireBlocks::macField_data()
{
    QTest::addColumn<QString>("mac");
    QTest::addColumn<QByteArray>("field");
    QTest::newRow("17 characters and a zero") << "00:1a:7d:aa:bb:cc" << QByteArray("00:1a:7d:aa:bb:cc") + '\0';
    // The MAC field is 18 bytes. A 20-character text keeps its first 18 characters and gets no
    // terminator.
    QTest::newRow("longer text cut to 18 bytes") << "00:1a:7d:aa:bb:cc:dd" << QByteArray("00:1a:7d:aa:bb:cc:");
    QTest::newRow("empty") << "" << QByteArray(18, '\0');
}

void TestWireBlocks::macField()
{
    QFETCH(QString, mac);
    QFETCH(QByteArray, field);
    NetworkConfigBlock block;
    // The 0x55 fill marks bytes the setter must not touch. Offsets 19 and 38 lie just before and
    // just after the field at 20 to 37.
    block.bytes.fill(0x55);
    block.setMac(mac);
    QCOMPARE(QByteArray(reinterpret_cast<char *>(block.bytes.data() + 20), 18), field);
    QCOMPARE(block.bytes[19], 0x55);
    QCOMPARE(block.bytes[38], 0x55); // the device's own bytes are left alone
    // The getter reads up to the first zero within the 18 bytes: 17 characters for the first row,
    // 18 for the cut one, none for the empty one.
    QCOMPARE(block.mac(), QString::fromLatin1(field.left(int(qstrnlen(field.constData(), 18)))));
}

void TestWireBlocks::infoTextsStayInTheirFields()
{
    DeviceInfoBlock block;
    // With no zero anywhere, each getter returns exactly its field's width: 32 for the name, 16
    // for the serial and 16 for the firmware.
    block.bytes.fill('A'); // no terminator anywhere
    QCOMPARE(block.name(), QString(32, 'A'));
    QCOMPARE(block.serial(), QString(16, 'A'));
    QCOMPARE(block.firmware(), QString(16, 'A'));
    NetworkConfigBlock network;
    network.bytes.fill('B');
    QCOMPARE(network.mac(), QString(18, 'B'));
}

void TestWireBlocks::fixedField_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("size");
    QTest::addColumn<QByteArray>("field");
    QTest::newRow("30 characters and two zeros") << QString(30, 'n') << 32 << QByteArray(30, 'n') + QByteArray(2, '\0');
    // Text exactly as long as the field fills it with no room for a terminator, and none is added.
    QTest::newRow("16 characters, no terminator") << QString(16, 's') << 16 << QByteArray(16, 's');
    QTest::newRow("UTF-8 cut at a character boundary")
        << QString::fromUtf8("门口摄像机一号") << 16 << QString::fromUtf8("门口摄像机").toUtf8() + QByteArray(1, '\0');
    QTest::newRow("empty") << QString() << 16 << QByteArray(16, '\0');
}

void TestWireBlocks::fixedField()
{
    QFETCH(QString, text);
    QFETCH(int, size);
    QFETCH(QByteArray, field);
    QCOMPARE(::fixedField(text, size), field);
}

QTEST_APPLESS_MAIN(TestWireBlocks)
#include "tst_wireblocks.moc"
