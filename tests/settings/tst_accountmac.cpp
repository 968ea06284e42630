/*
 * Data-driven QtTest cases pin the accountmac helpers to fixed outputs: addBlank padding, the
 * bytes from encodeAccount, the hex-digit helpers convertInt and convertDouble, and generateMac
 * over an address and a moment. Each _data slot fills a table whose rows the matching slot fetches
 * by column name, so adding a row needs no change to the test slot. No QApplication is made,
 * because none of the helpers needs one.
 */
#include <QtTest>

#include "AccountMac.h"

// The account encoding and the MAC generator with its number helpers.
class TestAccountMac : public QObject
{
    Q_OBJECT

private slots:
    void addBlank_data();
    void addBlank();
    void encodeAccount();
    void convertInt_data();
    void convertInt();
    void convertDouble_data();
    void convertDouble();
    void generateMac_data();
    void generateMac();
    void sameStepSameAddress();
};

using namespace accountmac;

void TestAccountMac::addBlank_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("padded");
    QTest::newRow("short") << "abc"
                           << "abc     ";
    QTest::newRow("eight unchanged") << "abcdefgh"
                                     << "abcdefgh";
    QTest::newRow("empty: eight spaces") << ""
                                         << "        ";
    QTest::newRow("longer unchanged") << "abcdefghij"
                                      << "abcdefghij";
}

void TestAccountMac::addBlank()
{
    QFETCH(QString, text);
    QFETCH(QString, padded);
    QCOMPARE(accountmac::addBlank(text), padded);
}

void TestAccountMac::encodeAccount()
{
    unsigned char buffer[9] = {};
    // A marker past the eighth byte: the expected ninth byte 77 shows that encodeAccount writes no
    // more than eight bytes.
    buffer[8] = 0x77;
    accountmac::encodeAccount(accountmac::addBlank("abc"), buffer);
    QCOMPARE(QByteArray(reinterpret_cast<char *>(buffer), 9), QByteArray::fromHex("6061621f1f1f1f1f77"));
    // An eleven-character account is passed without addBlank, and only the first eight bytes of
    // the buffer are compared.
    accountmac::encodeAccount("admin123456", buffer);
    QCOMPARE(QByteArray(reinterpret_cast<char *>(buffer), 8), QByteArray::fromHex("60636c686d303132"));
}

void TestAccountMac::convertInt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("converted");
    QTest::newRow("digit") << "7"
                           << "7";
    QTest::newRow("zero") << "0"
                          << "0";
    // Lower-case hex letters become their decimal value as text, so a gives 10 and f gives 15;
    // digits, upper case and other letters pass through unchanged.
    QTest::newRow("a") << "a"
                       << "10";
    QTest::newRow("e") << "e"
                       << "14";
    QTest::newRow("f") << "f"
                       << "15";
    QTest::newRow("upper-case A unchanged") << "A"
                                            << "A";
    QTest::newRow("g unchanged") << "g"
                                 << "g";
    QTest::newRow("empty") << ""
                           << "";
}

void TestAccountMac::convertInt()
{
    QFETCH(QString, text);
    QFETCH(QString, converted);
    QCOMPARE(accountmac::convertInt(text), converted);
}

void TestAccountMac::convertDouble_data()
{
    QTest::addColumn<QString>("bits");
    QTest::addColumn<QString>("hex");
    // Eight bit characters become two lower-case hex digits, high nibble first: 1010 gives a and
    // 1100 gives c.
    QTest::newRow("10101100") << "10101100"
                              << "ac";
    QTest::newRow("zeros") << "00000000"
                           << "00";
    QTest::newRow("ones") << "11111111"
                          << "ff";
    QTest::newRow("seven digits: the last counts 0") << "1111111"
                                                     << "fe";
}

void TestAccountMac::convertDouble()
{
    QFETCH(QString, bits);
    QFETCH(QString, hex);
    QCOMPARE(accountmac::convertDouble(bits), hex);
}

void TestAccountMac::generateMac_data()
{
    QTest::addColumn<QString>("original");
    QTest::addColumn<QDateTime>("moment");
    QTest::addColumn<QString>("mac");
    // The first byte of the original address carries into the result. Rows two to four share a
    // moment and give the same result, so the remaining bytes of the original do not matter, and
    // an empty or upper-case first byte counts as 00.
    QTest::newRow("ac at the end of 2024")
        << "ac:00:00:00:00:01" << QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59, 999)) << "ac:1f:33:f7:ef:bf";
    QTest::newRow("00:11:22:33:44:55") << "00:11:22:33:44:55" << QDateTime(QDate(2023, 6, 6), QTime(14, 5, 9, 130))
                                       << "00:1e:d8:ce:14:92";
    QTest::newRow("empty address: first byte 00")
        << "" << QDateTime(QDate(2023, 6, 6), QTime(14, 5, 9, 130)) << "00:1e:d8:ce:14:92";
    QTest::newRow("upper-case digits count 0")
        << "AC:00" << QDateTime(QDate(2023, 6, 6), QTime(14, 5, 9, 130)) << "00:1e:d8:ce:14:92";
}

void TestAccountMac::generateMac()
{
    QFETCH(QString, original);
    QFETCH(QDateTime, moment);
    QFETCH(QString, mac);
    QCOMPARE(accountmac::generateMac(original, moment), mac);
}

void TestAccountMac::sameStepSameAddress()
{
    // 640 ms is ten steps of 64 ms. Adding 63 stays inside the step from 640 to 703 and gives the
    // same address, while adding 64 reaches 704, the next step, and changes it.
    const QDateTime a(QDate(2025, 3, 1), QTime(8, 0, 0, 640));
    QCOMPARE(accountmac::generateMac("12:34", a), accountmac::generateMac("12:34", a.addMSecs(63)));
    QVERIFY(accountmac::generateMac("12:34", a) != accountmac::generateMac("12:34", a.addMSecs(64)));
}

QTEST_APPLESS_MAIN(TestAccountMac)
#include "tst_accountmac.moc"
