/*
 * Checks activation::proofHolds against a fixed request, password and proof, and checks that
 * activation::parseAnswer reads the Proof value from an answer so that it checks out the same way.
 * Changing the password or one digit of the nonce line makes the proof fail. Upper-case hex is
 * accepted, while a shortened or non-hex proof is refused. It also draws many client IDs from
 * makeClientId and requires them all to differ.
 */
#include <QSet>
#include <QtTest>

#include "DeviceActivation.h"
#include "ZetaSearch.h"

// What an activation answer proves: the proof of docs/device-protocol.md's example checks out with its password
// and with no other, and no two requests share a client ID.
class TestActivationWire : public QObject
{
    Q_OBJECT

private slots:
    void proofOfTheDocumentsExample_data();
    void proofOfTheDocumentsExample();
    void clientIdsNeverRepeat();
};

namespace {
const QByteArray kRequest = "ACTIVATE * IMAGE+/1.0\r\nCSeq:2\r\nClient-ID:UUxNTkVUREVWSUNFUUw=abcdeFGHIJ\r\n"
                            "MAC=00:0C:29:AA:00:01\r\n"
                            "Client-Key=9d8d78b9c9e6661e552f2f1af02095ee2f8743fa2e6183f41bb7077ef51b5379\r\n"
                            "Activation-Nonce=a0a1a2a3a4a5a6a7a8a9aaabacadaeafb0b1b2b3b4b5b6b7\r\n"
                            "Secret=2ef2cd0344b64205604f2171bab6d6c88224fd23fc21b1787c0ca35c73b7\r\n"
                            "Content-Length:0\r\n";
const QByteArray kProof = "653dd331512f2fdb4ced1ad02bb62828d88325adcc6251932942f72bf5a36a02";
} // namespace

void TestActivationWire::proofOfTheDocumentsExample_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<QByteArray>("proof");
    QTest::addColumn<bool>("holds");
    QTest::newRow("the example") << kRequest << QByteArray("Site-Pass-2026") << kProof << true;
    QTest::newRow("upper-case hex") << kRequest << QByteArray("Site-Pass-2026") << kProof.toUpper() << true;
    QTest::newRow("another password") << kRequest << QByteArray("Site-Pass-2027") << kProof << false;
    // Only the last hex digit of the Activation-Nonce changes, and the proof must then fail, so
    // the nonce takes part in the check.
    QTest::newRow("another nonce") << QByteArray(kRequest).replace("b6b7\r\n", "b6b8\r\n")
                                   << QByteArray("Site-Pass-2026") << kProof << false;
    // Keeps 62 of the 64 hex digits.
    QTest::newRow("cut short") << kRequest << QByteArray("Site-Pass-2026") << kProof.left(62) << false;
    QTest::newRow("not hex") << kRequest << QByteArray("Site-Pass-2026") << QByteArray(64, 'z') << false;
}

void TestActivationWire::proofOfTheDocumentsExample()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, password);
    QFETCH(QByteArray, proof);
    QFETCH(bool, holds);
    QCOMPARE(activation::proofHolds(request, password, proof), holds);
    // Read off the answer as it travels.
    const QByteArray answer = "IMAGE+/1.0  200 OK\r\nCSeq:2\r\nClient-ID:UUxNTkVUREVWSUNFUUw=abcdeFGHIJ\r\n"
                              "MAC=00:0C:29:AA:00:01\r\nActivation=done\r\nProof=" +
                              proof + "\r\nContent-Length:0\r\n";
    QString mac, result;
    QByteArray read;
    // The 2 and the ID must match the answer's CSeq and Client-ID lines. parseAnswer fills mac,
    // the Activation value and the Proof bytes.
    QVERIFY(activation::parseAnswer(answer, 2, "UUxNTkVUREVWSUNFUUw=abcdeFGHIJ", &mac, &result, &read));
    QCOMPARE(result, QString("done"));
    // The proof read back must hold exactly when the row's 64-digit proof held.
    QCOMPARE(activation::proofHolds(request, password, read), holds && proof.size() == 64);
}

void TestActivationWire::clientIdsNeverRepeat()
{
    // Drawn within the same second, as two programs started together would.
    QSet<QString> ids;
    // 2000 draws in a tight loop; a set of size 2000 means no value repeated.
    for (int i = 0; i < 2000; ++i)
        ids.insert(makeClientId());
    QCOMPARE(ids.size(), 2000);
}

QTEST_GUILESS_MAIN(TestActivationWire)
#include "tst_activationwire.moc"
