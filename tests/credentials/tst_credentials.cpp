#include <QtTest>

#include "ControlPasswords.h"
#include "CredentialStore.h"
#include "DeviceLogin.h"
#include "PasswordRules.h"

// The control passwords: the rules a new one must meet, what a login finds for a device, the keyed digest as the
// protocol document writes it, and the system's credential store (the Secret Service here, the Credential Manager
// under Wine).
class TestCredentials : public QObject
{
    Q_OBJECT

private slots:
    void passwordRules_data();
    void passwordRules();
    void digestIsTheDocumentedOne();
    void deviceOwnPasswordBeforeTheSite();
    void askedOnceWhenNoneIsKnown();
    void systemStoreRoundTrip();
};

void TestCredentials::passwordRules_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("three kinds, 14") << "Site-Pass-2026" << true;
    QTest::newRow("upper, lower, digit") << "Camera2026x" << true;
    QTest::newRow("33 characters") << "Aa1-Aa1-Aa1-Aa1-Aa1-Aa1-Aa1-Aa1-x" << false;
    QTest::newRow("exactly 32") << "Aa1-Aa1-Aa1-Aa1-Aa1-Aa1-Aa1-Aa1x" << true;
    QTest::newRow("7 characters") << "Aa1-xyz" << false;
    QTest::newRow("8 characters") << "Aa1-xyzw" << true;
    QTest::newRow("two kinds") << "abcdefgh1234" << false;
    QTest::newRow("the universal password") << "52730419" << false;
    QTest::newRow("contains the user name") << "xADMIN-2026" << false;
    QTest::newRow("not ASCII") << QString::fromUtf8("Pässwort-2026") << false;
    QTest::newRow("a control character") << QString("Site\tPass-2026") << false;
    QTest::newRow("a space counts as other") << "Site Pass 2026" << true;
}

void TestCredentials::passwordRules()
{
    QFETCH(QString, password);
    QFETCH(bool, accepted);
    QCOMPARE(passwords::problem(password).isEmpty(), accepted);
}

void TestCredentials::digestIsTheDocumentedOne()
{
    // docs/device-protocol.md, "Challenge login": nonce 00 01 .. 1f, "admin", "Site-Pass-2026".
    uint8_t nonce[32];
    for (int i = 0; i < 32; ++i)
        nonce[i] = uint8_t(i);
    uint8_t digest[32];
    ravelnet::loginDigest("Site-Pass-2026", nonce, "admin", digest);
    QCOMPARE(QByteArray(reinterpret_cast<char *>(digest), 32).toHex(),
             QByteArray("706a6d2ea60c53d41960ff1e6d4a3b0fdebfd9440acf8e505ae9ce3bdb004a83"));
    // A different nonce, a different digest: a recorded one answers no other challenge.
    nonce[0] = 1;
    uint8_t other[32];
    ravelnet::loginDigest("Site-Pass-2026", nonce, "admin", other);
    QVERIFY(memcmp(digest, other, 32) != 0);
}

void TestCredentials::deviceOwnPasswordBeforeTheSite()
{
    ControlPasswords &passwords = ControlPasswords::instance();
    passwords.clear();
    QCOMPARE(QString::fromStdString(ravelnet::passwordFor("198.18.1.1")), QString());
    passwords.setSitePassword("Site-Pass-2026");
    passwords.setDevicePassword("00-1A-7D-00-00-01", "Own-Pass-2026");
    passwords.noteAddress("198.18.1.1", "00:1a:7d:00:00:01");
    // Through the login's own lookup, as a worker finds it.
    QCOMPARE(QString::fromStdString(ravelnet::passwordFor("198.18.1.1")), QStringLiteral("Own-Pass-2026"));
    QCOMPARE(QString::fromStdString(ravelnet::passwordFor("198.18.1.2")), QStringLiteral("Site-Pass-2026"));
    passwords.clear();
}

void TestCredentials::askedOnceWhenNoneIsKnown()
{
    ControlPasswords &passwords = ControlPasswords::instance();
    passwords.clear();
    int asked = 0;
    passwords.setAsker([&asked]() {
        ++asked;
        return QStringLiteral("Typed-Pass-2026");
    });
    QCOMPARE(passwords.passwordFor("198.18.1.1"), QStringLiteral("Typed-Pass-2026"));
    QCOMPARE(passwords.passwordFor("198.18.1.2"), QStringLiteral("Typed-Pass-2026"));
    QCOMPARE(asked, 1);
    passwords.setAsker(nullptr);
    passwords.clear();
}

void TestCredentials::systemStoreRoundTrip()
{
    if (!qEnvironmentVariableIsEmpty("VANTARI_NO_SECRET_SERVICE"))
        QSKIP(qPrintable("no Secret Service here: " + qEnvironmentVariable("VANTARI_NO_SECRET_SERVICE")));
    const QString key = credentials::siteKey(QStringLiteral("test-%1").arg(QCoreApplication::applicationPid()));
    credentials::Answer answer = credentials::readNow(key);
    // Started alone, without a store to reach: said, not failed. Where one was started for the test (or the system
    // has its own, as Windows does), it must work.
    if (!answer.ok && !answer.missing && qEnvironmentVariable("VANTARI_SECRET_SERVICE") != QLatin1String("started"))
        QSKIP(qPrintable("no credential store reachable: " + answer.error));
    QVERIFY2(answer.missing, qPrintable(answer.error));
    answer = credentials::writeNow(key, QStringLiteral("Site-Pass-2026"));
    QVERIFY2(answer.ok, qPrintable(answer.error));
    answer = credentials::writeNow(key, QString::fromUtf8("Second-Pass-2026"));
    QVERIFY2(answer.ok, qPrintable(answer.error));
    answer = credentials::readNow(key);
    QVERIFY2(answer.ok, qPrintable(answer.error));
    QCOMPARE(answer.secret, QStringLiteral("Second-Pass-2026"));
    // Asynchronous, as the window uses it: the answer arrives through the event loop.
    bool heard = false;
    QObject context;
    credentials::read(key, &context, [&](const credentials::Answer &got) { heard = got.ok; });
    QTRY_VERIFY(heard);
    QVERIFY(credentials::removeNow(key).ok);
    QVERIFY(credentials::readNow(key).missing);
}

QTEST_GUILESS_MAIN(TestCredentials)
#include "tst_credentials.moc"
