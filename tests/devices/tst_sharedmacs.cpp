/*
 * Checks how sharedmacs::answerFor picks one search answer for a MAC and when it warns, and how
 * onePerMac keeps one answer per MAC. MACs compare regardless of case and of ':' versus '-'
 * separators, an empty MAC matches nothing, and repeated datagrams from one address count once.
 * When several addresses report one MAC, the answer from the expected address is used if it was
 * heard, otherwise the last one heard. The warning then names every address and ends with the used
 * one.
 */
#include <QtTest>

#include "SharedMacs.h"

// Finding a device by its MAC among a search's answers: the one rule every lookup follows, and its warning.
class TestSharedMacs : public QObject
{
    Q_OBJECT

private slots:
    void answerFor_data();
    void answerFor();
    void onePerMacKeepsFirstHeardOrder();
};

namespace {
// Builds an answer in wire form with CRLF lines. IP= comes right after the status line, and the
// check for "IP=%1\r" relies on that.
QString answer(const QString &ip, const QString &mac, const QString &login = QStringLiteral("own"))
{
    return QStringLiteral("IMAGE+/1.0  200 OK\r\nIP=%1\r\nMAC=%2\r\nLogin=%3\r\n").arg(ip, mac, login);
}
} // namespace

void TestSharedMacs::answerFor_data()
{
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QString>("mac");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("usedAnswer");
    QTest::addColumn<bool>("warned");

    const QString a = answer("198.18.1.30", "00:1a:7d:00:00:01", "inactive");
    const QString b = answer("198.18.1.31", "00:1a:7d:00:00:01");
    const QString c = answer("198.18.1.32", "00:1a:7d:00:00:02");
    QTest::newRow("one answer") << QStringList{a, c} << "00:1a:7d:00:00:02"
                                << "" << c << false;
    QTest::newRow("case and separators aside") << QStringList{a, c} << "00-1A-7D-00-00-02"
                                               << "" << c << false;
    QTest::newRow("no answer") << QStringList{a, c} << "00:1a:7d:00:00:09"
                               << ""
                               << "" << false;
    QTest::newRow("empty MAC names none") << QStringList{answer("198.18.1.33", "")} << ""
                                          << ""
                                          << "" << false;
    // Both datagrams come from .30 with different Login values. They count as one address, so
    // there is no warning, and the later datagram is the answer used.
    QTest::newRow("a repeated datagram is one address")
        << QStringList{a, answer("198.18.1.30", "00:1a:7d:00:00:01", "own")} << "00:1a:7d:00:00:01"
        << "" << answer("198.18.1.30", "00:1a:7d:00:00:01", "own") << false;
    // a (.30) and b (.31) share a MAC. With no expected address, b, heard last, wins; c has
    // another MAC and plays no part.
    QTest::newRow("two addresses: the last heard") << QStringList{a, b, c} << "00:1a:7d:00:00:01"
                                                   << "" << b << true;
    QTest::newRow("two addresses: the expected one") << QStringList{a, b} << "00:1a:7d:00:00:01"
                                                     << "198.18.1.30" << a << true;
    QTest::newRow("expected address not heard: the last") << QStringList{a, b} << "00:1a:7d:00:00:01"
                                                          << "198.18.1.99" << b << true;
    // The first answer names the MAC only inside its Device-Name, and its own MAC= is :05, so only
    // a matches and nothing is shared.
    QTest::newRow("a MAC inside a name is the name's")
        << QStringList{QStringLiteral(
                           "IP=198.18.1.40\r\nDevice-Name=cam MAC=00:1a:7d:00:00:01\r\nMAC=00:1a:7d:00:00:05"),
                       a}
        << "00:1a:7d:00:00:01"
        << "" << a << false;
}

void TestSharedMacs::answerFor()
{
    QFETCH(QStringList, answers);
    QFETCH(QString, mac);
    QFETCH(QString, expected);
    QFETCH(QString, usedAnswer);
    QFETCH(bool, warned);
    const sharedmacs::Found found = sharedmacs::answerFor(answers, mac, expected);
    QCOMPARE(found.answer, usedAnswer);
    // A non-empty warning and more than one address must always come together.
    QCOMPARE(!found.warning.isEmpty(), warned);
    QCOMPARE(found.addresses.size() > 1, warned);
    if (warned) {
        // Every address is named, and the one whose answer is used.
        for (const QString &address : found.addresses)
            QVERIFY2(found.warning.contains(address), qPrintable(found.warning));
        // The warning ends by naming usedAddress, and the answer used must carry that address on
        // its IP line, so the two agree.
        QVERIFY(found.warning.endsWith(QStringLiteral("the answer from %1 is used").arg(found.usedAddress)));
        QVERIFY(usedAnswer.contains(QStringLiteral("IP=%1\r").arg(found.usedAddress)));
    }
}

void TestSharedMacs::onePerMacKeepsFirstHeardOrder()
{
    const QStringList answers{answer("198.18.1.30", "00:1a:7d:00:00:01", "inactive"),
                              answer("198.18.1.32", "00:1a:7d:00:00:02"), answer("198.18.1.33", ""),
                              answer("198.18.1.31", "00-1A-7D-00-00-01")};
    QList<sharedmacs::Found> shared;
    const QStringList chosen = sharedmacs::onePerMac(answers, &shared);
    // Answers 0 and 3 share a MAC, written with dashes and upper case in 3. The MAC keeps its
    // first-heard slot but takes answer 3, the last heard. Answer 2 has an empty MAC and is
    // dropped, and the one shared MAC lists .30 and .31 in heard order.
    QCOMPARE(chosen, (QStringList{answers.at(3), answers.at(1)}));
    QCOMPARE(shared.size(), 1);
    QCOMPARE(shared.first().addresses, (QStringList{"198.18.1.30", "198.18.1.31"}));
}

QTEST_APPLESS_MAIN(TestSharedMacs)
#include "tst_sharedmacs.moc"
