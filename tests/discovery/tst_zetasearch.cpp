/*
 * Checks the private search's wire format: the exact bytes of a request and its complemented form,
 * the framing shared by SEARCH and ASSIGN requests, and how values are read from an answer. It
 * also checks the shape of generated client IDs and runs a table of answers that zeta::accepts
 * must take or refuse for sequence number 3 and the fixed client ID.
 */
#include <QtTest>

#include "PrivateFraming.h"
#include "ZetaSearch.h"

// The private search's request bytes, client IDs and the rules an answer must pass.
class TestZetaSearch : public QObject
{
    Q_OBJECT

private slots:
    void requestBytes();
    void everyRequestSharesTheFraming();
    void clientIdShape();
    void acceptance_data();
    void acceptance();
};

namespace {
// A client ID of the shape clientIdShape checks: the fixed 20-character prefix, then ten letters.
const QString kClient = QStringLiteral("UUxNTkVUREVWSUNFUUw=abcdeABCDE");
}

void TestZetaSearch::requestBytes()
{
    const QByteArray text = zeta::requestText(1, kClient);
    QCOMPARE(text, QByteArray("SEARCH * IMAGE+/1.0\r\nCSeq:1\r\nClient-ID:UUxNTkVUREVWSUNFUUw=abcdeABCDE\r\n"
                              "Accept-Type:text/IMAGE+\r\nContent-Length:0\r\n"));
    QCOMPARE(text.size(), 114);
    const QByteArray wire = zeta::complement(text);
    QCOMPARE(wire.left(6), QByteArray::fromHex("acbabeadbcb7"));
    // Complementing is its own inverse, so one function both encodes a request and decodes a
    // received datagram.
    QCOMPARE(zeta::complement(wire), text);
    // The sequence number is written in decimal, so CSeq 12 makes the request one byte longer than
    // CSeq 1: 114 becomes 115.
    QCOMPARE(zeta::requestText(12, kClient).size(), 115);
}

void TestZetaSearch::everyRequestSharesTheFraming()
{
    // ACTIVATE and ASSIGN carry their lines between the IDs and the length, as SEARCH carries Accept-Type.
    QCOMPARE(zeta::frameRequest("ASSIGN", 7, kClient, {{"MAC=", "00:1a:7d:00:00:01"}, {"IP=", "198.18.1.9"}}),
             QByteArray("ASSIGN * IMAGE+/1.0\r\nCSeq:7\r\nClient-ID:UUxNTkVUREVWSUNFUUw=abcdeABCDE\r\n"
                        "MAC=00:1a:7d:00:00:01\r\nIP=198.18.1.9\r\nContent-Length:0\r\n"));
    QCOMPARE(zeta::frameRequest("SEARCH", 1, kClient, {{"Accept-Type:", "text/IMAGE+"}}),
             zeta::requestText(1, kClient));
    // An answer's values are read at line starts only, up to 63 characters.
    const QByteArray answer = "IMAGE+/1.0  200 OK\r\nCSeq:7\r\nClient-ID:" + kClient.toLatin1() +
                              "\r\nDevice-Name=x Assign=done\r\nAssign=refused:stale\r\nMAC=" + QByteArray(64, 'a');
    const QByteArray text = zeta::answerText(answer, 7, kClient);
    QCOMPARE(text, answer);
    // The Assign= inside the Device-Name line is not at a line start, so the value comes from the
    // later Assign= line.
    QCOMPARE(zeta::lineValue(text, "Assign="), QByteArray("refused:stale"));
    // The MAC value is 64 characters, one over the limit, so it reads as null rather than being
    // cut short.
    QVERIFY(zeta::lineValue(text, "MAC=").isNull());
    // The same answer passes whole when sequence number 7 is expected; expecting 8 turns it away
    // with a null result.
    QVERIFY(zeta::answerText(answer, 8, kClient).isNull());
}

void TestZetaSearch::clientIdShape()
{
    const QString id = makeClientId();
    QCOMPARE(id.size(), 30);
    QVERIFY(id.startsWith("UUxNTkVUREVWSUNFUUw="));
    // Every character after the prefix must be a letter from a to y, in either case.
    for (const QChar c : id.mid(20))
        QVERIFY2((c >= 'a' && c <= 'y') || (c >= 'A' && c <= 'Y'), qPrintable(id));
}

void TestZetaSearch::acceptance_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("accepted");
    const QByteArray head = "IMAGE+/1.0  200 OK\r\n";
    const QByteArray ids = "CSeq:3\r\nClient-ID:" + kClient.toLatin1() + "\r\n";
    QTest::newRow("complete answer") << head + ids + "IP=198.18.1.4\r\n" << true;
    // The last value need not end with a line break, and CSeq and Client-ID may come in either
    // order.
    QTest::newRow("values end at the end of text") << head + "Client-ID:" + kClient.toLatin1() + "\r\nCSeq:3" << true;
    QTest::newRow("single space in the status line") << "IMAGE+/1.0 200 OK\r\n" + ids << false;
    QTest::newRow("status line not first") << "X" + head + ids << false;
    QTest::newRow("blank before the sequence number") << head + "CSeq: 3\r\nClient-ID:" + kClient.toLatin1() << false;
    QTest::newRow("older sequence number") << head + "CSeq:2\r\nClient-ID:" + kClient.toLatin1() << false;
    QTest::newRow("sequence number with leading zero") << head + "CSeq:03\r\nClient-ID:" + kClient.toLatin1() << false;
    QTest::newRow("another client") << head + "CSeq:3\r\nClient-ID:UUxNTkVUREVWSUNFUUw=abcdeABCDF" << false;
    QTest::newRow("no client ID") << head + "CSeq:3\r\n" << false;
    QTest::newRow("NUL ends the text before the client ID")
        << head + "CSeq:3\r\n" + QByteArray(1, '\0') + "Client-ID:" + kClient.toLatin1() << false;
    QTest::newRow("NUL ends a value") << head + "CSeq:3" + QByteArray(1, '\0') << false;
    QTest::newRow("value over 63 characters")
        << head + "CSeq:3\r\nClient-ID:" + kClient.toLatin1() + QByteArray(40, 'x') << false;
    // Only the first CSeq is compared, so a later correct one cannot make up for a wrong first
    // one.
    QTest::newRow("first CSeq counts") << head + "CSeq:9\r\nCSeq:3\r\nClient-ID:" + kClient.toLatin1() << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void TestZetaSearch::acceptance()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, accepted);
    QCOMPARE(zeta::accepts(answer, 3, kClient), accepted);
}

QTEST_APPLESS_MAIN(TestZetaSearch)
#include "tst_zetasearch.moc"
