/*
 * Checks the search helpers with fixed inputs: how WS-Discovery records and private-search answers
 * merge into one list, the record text a private answer becomes, which adapter addresses are kept,
 * and the lines a SearchReport gives to explain a search. The merge rows compare only each merged
 * text's IP= value, in order. The report rows compare only the first line, the last line and how
 * many lines name the firewall.
 */
#include <QtTest>

#include "DeviceRecord.h"
#include "SearchReport.h"
#include "SearchUtils.h"

// How the two searches' lists are merged, and which adapter addresses are offered.
class TestSearchUtils : public QObject
{
    Q_OBJECT

private slots:
    void merge_data();
    void merge();
    void privateEntryRecordText();
    void usableAddresses();
    void emptySearchIsExplained_data();
    void emptySearchIsExplained();
};

namespace {
// Builds a private-search answer as text with the given address and platform; an empty ip gives an
// IP= line with no value, which the merge drops.
QString privateAnswer(const QString &ip, const QString &platform = "IPC")
{
    return QString("IMAGE+/1.0  200 OK\r\nCSeq:1\r\nIP=%1\r\nMASK=255.0.0.0\r\nPlatform-Message=%2\r\n")
        .arg(ip, platform);
}
} // namespace

void TestSearchUtils::merge_data()
{
    QTest::addColumn<QStringList>("wsDiscovery");
    QTest::addColumn<QStringList>("privateAnswers");
    QTest::addColumn<QStringList>("addresses");
    const QString ws10 = makeDeviceRecordText("192.168.1.10", "A");
    QTest::newRow("both empty") << QStringList() << QStringList() << QStringList();
    QTest::newRow("private only, in arrival order")
        << QStringList() << QStringList{privateAnswer("10.0.0.2"), privateAnswer("10.0.0.1")}
        << QStringList{"10.0.0.2", "10.0.0.1"};
    QTest::newRow("found by both: listed once, WS-Discovery first")
        << QStringList{ws10} << QStringList{privateAnswer("192.168.1.10"), privateAnswer("192.168.1.20")}
        << QStringList{"192.168.1.10", "192.168.1.20"};
    QTest::newRow("part of a listed address: 192.168.1.1 kept beside 192.168.1.10")
        << QStringList{ws10} << QStringList{privateAnswer("192.168.1.1")} << QStringList{"192.168.1.10", "192.168.1.1"};
    QTest::newRow("answer naming no address: dropped")
        << QStringList() << QStringList{privateAnswer(""), privateAnswer("10.0.0.3")} << QStringList{"10.0.0.3"};
    QTest::newRow("address only in another field (a gateway) is no match")
        << QStringList{makeDeviceRecordText("192.168.1.10", "A", "255.255.255.0", "192.168.1.1")}
        << QStringList{privateAnswer("192.168.1.1")} << QStringList{"192.168.1.10", "192.168.1.1"};
    // The merge removes only private answers already found by WS-Discovery, not repeats among the
    // private answers themselves.
    QTest::newRow("two private answers with one address both kept")
        << QStringList() << QStringList{privateAnswer("10.0.0.7"), privateAnswer("10.0.0.7")}
        << QStringList{"10.0.0.7", "10.0.0.7"};
}

void TestSearchUtils::merge()
{
    QFETCH(QStringList, wsDiscovery);
    QFETCH(QStringList, privateAnswers);
    QFETCH(QStringList, addresses);
    QStringList got;
    // Each merged text is cut down to its IP= value, so a row can state the expected order as
    // plain addresses.
    for (const QString &text : SearchUtils::merge(wsDiscovery, privateAnswers))
        got.append(valueAfterKey(text, "IP="));
    QCOMPARE(got, addresses);
}

void TestSearchUtils::privateEntryRecordText()
{
    const QStringList merged = SearchUtils::merge({}, {privateAnswer("10.1.1.1", "ENC-4")});
    QCOMPARE(merged.size(), 1);
    QCOMPARE(merged.first(), makeDeviceRecordText("10.1.1.1", "ENC-4"));
    QCOMPARE(valueAfterKey(merged.first(), "MASK="), QString(" "));
    QCOMPARE(valueAfterKey(merged.first(), "MAC="), QString());
}

void TestSearchUtils::usableAddresses()
{
    // Of five addresses, the three ending in .0 are dropped and the other two keep their order.
    QCOMPARE(SearchUtils::usableAddresses({"192.168.1.5", "0.0.0.0", "10.0.0.0", "10.0.0.1", "110.0.0.0"}),
             QStringList({"192.168.1.5", "10.0.0.1"}));
}

void TestSearchUtils::emptySearchIsExplained_data()
{
    QTest::addColumn<bool>("privateListens");
    QTest::addColumn<int>("datagrams");
    QTest::addColumn<int>("listed");
    QTest::addColumn<int>("category");
    QTest::addColumn<QString>("advice"); // the last line, or empty when nothing is said
    const int unknown = int(platform::NetworkCategory::Unknown), isPublic = int(platform::NetworkCategory::Public),
              isPrivate = int(platform::NetworkCategory::Private);
    QTest::newRow("devices listed: nothing to say") << true << 5 << 2 << isPublic << "";
    QTest::newRow("port held") << false << 0 << 0 << isPublic << "Close the program that holds the port";
    // A port that could not be bound is still reported when the probe listed devices, whereas a
    // listening search with devices listed gets no lines at all.
    QTest::newRow("port held, probe found some")
        << false << 0 << 3 << unknown << "Close the program that holds the port";
    QTest::newRow("public network, silence") << true << 0 << 0 << isPublic << "Windows treats the network of";
    QTest::newRow("private network, silence") << true << 0 << 0 << isPrivate << "Nothing answered";
    QTest::newRow("no category, silence") << true << 0 << 0 << unknown << "Nothing answered";
    // Datagrams came, so no firewall dropped them; they only were not devices' answers.
    QTest::newRow("public network, strays arrived") << true << 3 << 0 << isPublic << "Private search: listened";
}

void TestSearchUtils::emptySearchIsExplained()
{
    QFETCH(bool, privateListens);
    QFETCH(int, datagrams);
    QFETCH(int, listed);
    QFETCH(int, category);
    QFETCH(QString, advice);
    SearchReport report;
    report.adapter = "192.168.1.5";
    // Both searches are filled in the same field order as privateSearch below (listening, error
    // text, port, datagrams); only the private side changes from row to row.
    report.wsDiscovery = {true, QString(), 50123, 0};
    report.privateSearch = {privateListens, privateListens ? QString() : "cannot bind UDP port 8010", 8010, datagrams};
    report.listed = listed;
    report.category = platform::NetworkCategory(category);
    const QStringList lines = report.explain();
    if (advice.isEmpty()) {
        QVERIFY(lines.isEmpty());
        return;
    }
    // The opening line names the adapter and, when some devices were listed, says the search may
    // have missed others.
    QCOMPARE(lines.first(), listed ? QString("The search from 192.168.1.5 may have missed devices.")
                                   : QString("No device found from 192.168.1.5."));
    QVERIFY2(lines.last().startsWith(advice), qPrintable(lines.join('\n')));
    // Only the public-network silence row blames the firewall, in exactly one line; strays
    // arriving on a public network show datagrams got through, so no line names it.
    QCOMPARE(lines.filter("firewall").size(), advice.startsWith("Windows") ? 1 : 0);
}

// Runs the test slots without creating an application object.
QTEST_APPLESS_MAIN(TestSearchUtils)
#include "tst_searchutils.moc"
