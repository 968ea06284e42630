#include <QtTest>

#include "AddressRange.h"

// The ranges an installer types: what each means, and every typo refused before a packet leaves.
class TestAddressRange : public QObject
{
    Q_OBJECT

private slots:
    void accepted_data();
    void accepted();
    void refused_data();
    void refused();
    void overlapsAreAskedOnce();
    void totalIsBounded();
};

void TestAddressRange::accepted_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<int>("size");
    // A /24 holds 256 addresses; dropping .0 and .255 leaves 254.
    QTest::newRow("/24 without network and broadcast") << "198.18.21.0/24"
                                                       << "198.18.21.1"
                                                       << "198.18.21.254" << 254;
    QTest::newRow("host bits are the subnet's") << "198.18.21.77/24"
                                                << "198.18.21.1"
                                                << "198.18.21.254" << 254;
    QTest::newRow("/20") << "198.18.32.0/20"
                         << "198.18.32.1"
                         << "198.18.47.254" << 4094;
    QTest::newRow("/16, the largest") << "198.18.0.0/16"
                                      << "198.18.0.1"
                                      << "198.18.255.254" << 65534;
    QTest::newRow("/30") << "198.18.21.4/30"
                         << "198.18.21.5"
                         << "198.18.21.6" << 2;
    // A /31 has only two addresses, so neither is dropped.
    QTest::newRow("/31 keeps both") << "198.18.21.4/31"
                                    << "198.18.21.4"
                                    << "198.18.21.5" << 2;
    QTest::newRow("/32, one host") << "198.18.21.9/32"
                                   << "198.18.21.9"
                                   << "198.18.21.9" << 1;
    QTest::newRow("first-last") << "198.18.21.10-198.18.21.19"
                                << "198.18.21.10"
                                << "198.18.21.19" << 10;
    QTest::newRow("spaces around") << "  198.18.21.10 - 198.18.21.10 "
                                   << "198.18.21.10"
                                   << "198.18.21.10" << 1;
    // 21.250 to 21.255 is six addresses and 22.0 to 22.5 is six more, giving 12.
    QTest::newRow("across a /24") << "198.18.21.250-198.18.22.5"
                                  << "198.18.21.250"
                                  << "198.18.22.5" << 12;
}

void TestAddressRange::accepted()
{
    QFETCH(QString, text);
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(int, size);
    addressrange::Range range;
    QString why;
    QVERIFY2(addressrange::parse(text, &range, &why), qPrintable(why));
    QCOMPARE(addressrange::dotted(range.first), first);
    QCOMPARE(addressrange::dotted(range.last), last);
    QCOMPARE(range.size(), size);
    // The stored text is the input trimmed at both ends; inner spaces such as those around the
    // dash stay as typed.
    QCOMPARE(range.text, text.trimmed());
}

void TestAddressRange::refused_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("says");
    QTest::newRow("prefix 33") << "198.18.21.0/33"
                               << "16 to 32";
    // A /15 is refused as too many rather than with the 16-to-32 message that /33 gets.
    QTest::newRow("prefix 15: too many") << "198.18.0.0/15"
                                         << "too many";
    QTest::newRow("prefix 0") << "198.18.0.0/0"
                              << "too many";
    QTest::newRow("octet over 255") << "198.18.21.300/24"
                                    << "not a range";
    QTest::newRow("reversed") << "198.18.21.50-198.18.21.10"
                              << "reversed";
    QTest::newRow("over 65536 in one") << "198.18.0.0-198.19.0.0"
                                       << "too many";
    QTest::newRow("three octets") << "198.18.21/24"
                                  << "not a range";
    QTest::newRow("leading zero") << "198.18.021.0/24"
                                  << "not a range";
    QTest::newRow("no prefix") << "198.18.21.0/"
                               << "not a range";
    QTest::newRow("negative prefix") << "198.18.21.0/-8"
                                     << "not a range";
    QTest::newRow("both forms") << "198.18.21.0/24-198.18.21.9"
                                << "not a range";
    QTest::newRow("a bare address") << "198.18.21.9"
                                    << "not a range";
    QTest::newRow("a name") << "cameras.site/24"
                            << "not a range";
    QTest::newRow("empty") << ""
                           << "not a range";
    QTest::newRow("loopback") << "127.0.0.0/24"
                              << "no device can have";
    QTest::newRow("multicast") << "239.255.255.0/24"
                               << "no device can have";
    QTest::newRow("broadcast") << "255.255.255.255/32"
                               << "no device can have";
    QTest::newRow("this network") << "0.0.0.0/16"
                                  << "no device can have";
    // Neither end alone decides this; the range is refused because it crosses into 127.
    QTest::newRow("across into loopback") << "126.255.255.200-127.0.0.10"
                                          << "no device can have";
}

void TestAddressRange::refused()
{
    QFETCH(QString, text);
    QFETCH(QString, says);
    addressrange::Range range;
    QString why;
    QVERIFY(!addressrange::parse(text, &range, &why));
    QVERIFY2(why.contains(says), qPrintable(why));
    QVERIFY2(why.startsWith(text.trimmed() + ":"), qPrintable(why));
    QList<addressrange::Range> ranges;
    // A bad entry after a good one fails the whole list and leaves ranges empty, with no partial
    // result.
    QVERIFY(!addressrange::parseAll({"198.18.21.0/24", text}, &ranges, &why));
    QVERIFY(ranges.isEmpty());
}

void TestAddressRange::overlapsAreAskedOnce()
{
    QList<addressrange::Range> ranges;
    QString why;
    QVERIFY2(addressrange::parseAll({"198.18.21.250-198.18.22.2", "198.18.21.0/24", "198.18.22.1/32"}, &ranges, &why),
             qPrintable(why));
    const QVector<quint32> addresses = addressrange::addresses(ranges);
    QCOMPARE(addresses.size(), 258); // 21.250 to 22.2 (9), then 21.1-21.249 (249); 22.1 is there already
    QCOMPARE(addressrange::dotted(addresses.first()), QString("198.18.21.250"));
    QCOMPARE(addressrange::dotted(addresses.at(8)), QString("198.18.22.2"));
    QCOMPARE(addressrange::dotted(addresses.at(9)), QString("198.18.21.1"));
}

void TestAddressRange::totalIsBounded()
{
    QList<addressrange::Range> ranges;
    QString why;
    // A whole /16 and its two missing addresses: exactly the most.
    QVERIFY2(addressrange::parseAll({"198.18.0.0/16", "198.18.0.0/32", "198.18.255.255/32"}, &ranges, &why),
             qPrintable(why));
    // The /16 gives 65534 and the two /32 add its missing ends, 65536 in all, which must equal
    // kMaxAddresses.
    QCOMPARE(addressrange::addresses(ranges).size(), addressrange::kMaxAddresses);
    // Overlapping ranges count once.
    QVERIFY(addressrange::parseAll({"198.18.0.0/16", "198.18.21.0/24"}, &ranges, &why));
    // One more address is too many.
    QVERIFY(!addressrange::parseAll({"198.18.0.0/16", "198.19.0.0/31", "198.19.0.2/32"}, &ranges, &why));
    // The total is 65534 from the /16, plus 2 from the /31 and 1 from the /32, so 65537.
    QVERIFY2(why.contains("65537 addresses in all"), qPrintable(why));
}

QTEST_GUILESS_MAIN(TestAddressRange)
#include "tst_addressrange.moc"
