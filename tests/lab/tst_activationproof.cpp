#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

#include <memory>

#include "LabFleet.h"
#include "ProcessRun.h"

// An activation is reported only when the device proved it holds the password sent: two programs activating at
// once, a lost answer, devices whose firmware gives no proof, alone and sharing an address. A password a device
// did not prove is never kept as the site's.
class TestActivationProof : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void twoProgramsAtOnce();
    void provenOrNot_data();
    void provenOrNot();

private:
    // vantari-cli activate --mac mac with password typed in, for site (each its own store entry).
    QProcess *startActivation(const QString &mac, const QByteArray &password, const QString &site);
    ProcessRun activation(const QString &mac, const QByteArray &password, const QString &site);

    std::unique_ptr<LabFleet> fleet;
};

namespace {
const char *const kAdapter = "198.18.0.1";
const char *const kRaced = "00:1a:7d:06:01:01";
const char *const kLostAnswer = "00:1a:7d:06:02:01";
const char *const kNoProofAlone = "00:1a:7d:06:03:01";
const char *const kNoProofShared = "00:1a:7d:06:04:01"; // and two twins at the same address
const char *const kKept = "is kept in the system's credential store";
} // namespace

void TestActivationProof::initTestCase()
{
    QString error;
    if (!LabFleet::inLab(&error))
        QFAIL(qPrintable(error));
    fleet = std::make_unique<LabFleet>();
    fleet->setDefaults({{"login", "inactive"}, {"discovery", QJsonArray{"private"}}});
    fleet->addDevice({{"address", "198.18.6.1"}, {"mac", kRaced}});
    fleet->addDevice(
        {{"address", "198.18.6.2"}, {"mac", kLostAnswer}, {"faults", QJsonObject{{"dropActivationAnswer", true}}}});
    fleet->addDevice(
        {{"address", "198.18.6.3"}, {"mac", kNoProofAlone}, {"faults", QJsonObject{{"noActivationProof", true}}}});
    fleet->addDevice({{"address", "198.18.6.4"},
                      {"mac", kNoProofShared},
                      {"twins", 2},
                      {"faults", QJsonObject{{"noActivationProof", true}}}});
    QVERIFY2(fleet->start(&error), qPrintable(error));
}

QProcess *TestActivationProof::startActivation(const QString &mac, const QByteArray &password, const QString &site)
{
    auto *process = new QProcess(this);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("VANTARI_SITE", site);
    process->setProcessEnvironment(environment);
    process->start(QStringLiteral(VANTARI_CLI), {"activate", "--adapter", kAdapter, "--mac", mac, "--format", "csv"});
    process->write(password + "\n");
    process->closeWriteChannel();
    return process;
}

ProcessRun TestActivationProof::activation(const QString &mac, const QByteArray &password, const QString &site)
{
    QProcess *process = startActivation(mac, password, site);
    ProcessRun run;
    run.status = process->waitForFinished(60000) ? process->exitCode() : -1;
    run.out = process->readAllStandardOutput();
    run.err = process->readAllStandardError();
    delete process;
    return run;
}

void TestActivationProof::twoProgramsAtOnce()
{
    // Two installers (or the window and a script) activate the same camera in the same second, each with a
    // password of their own. The device takes one; only that one's program says so and keeps its password.
    QProcess *first = startActivation(kRaced, "First-Pass-2026", "tst_activationproof_first");
    QProcess *second = startActivation(kRaced, "Second-Pass-2026", "tst_activationproof_second");
    QVERIFY(first->waitForFinished(60000) && second->waitForFinished(60000));
    const QByteArray outputs[] = {first->readAllStandardOutput() + first->readAllStandardError(),
                                  second->readAllStandardOutput() + second->readAllStandardError()};
    int activated = 0;
    for (int i = 0; i < 2; ++i) {
        const bool said = outputs[i].contains(QByteArray(kRaced) + ",198.18.6.1,activated");
        activated += said ? 1 : 0;
        // A password is kept exactly where it was taken.
        QCOMPARE(outputs[i].contains(kKept), said);
        QCOMPARE((i == 0 ? first : second)->exitCode(), said ? 0 : 1);
    }
    QVERIFY2(activated == 1, (outputs[0] + "\n----\n" + outputs[1]).constData());
    QCOMPARE(fleet->log("198.18.6.1").filter("activation of").filter(": done").size(), 1);
    delete first;
    delete second;
}

void TestActivationProof::provenOrNot_data()
{
    QTest::addColumn<QString>("mac");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<bool>("activated");
    // Its proof, given again to the same request, once the first answer was lost.
    QTest::newRow("answer lost, the retry answered") << kLostAnswer << "198.18.6.2"
                                                     << "activated" << true;
    QTest::newRow("no proof, alone: a login proves it") << kNoProofAlone << "198.18.6.3"
                                                        << "activated (proven by a login)" << true;
    QTest::newRow("no proof, sharing its address")
        << kNoProofShared << "198.18.6.4"
        << "has its own password now, but it could not be proven to be this one" << false;
}

void TestActivationProof::provenOrNot()
{
    QFETCH(QString, mac);
    QFETCH(QString, address);
    QFETCH(QString, detail);
    QFETCH(bool, activated);
    const ProcessRun run =
        activation(mac, "Proof-Pass-2026", QString("tst_activationproof_%1").arg(QTest::currentDataTag()));
    // The CSV quotes a detail that holds a comma.
    QVERIFY2(run.out.contains((mac + "," + address + "," + detail).toUtf8()) ||
                 run.out.contains((mac + "," + address + ",\"" + detail).toUtf8()),
             (run.out + run.err).constData());
    QCOMPARE(run.status, activated ? 0 : 1);
    QCOMPARE(run.err.contains(kKept), activated);
    // Proven by its answer, no login was needed; without a proof the login was the proof.
    if (mac == kLostAnswer)
        QVERIFY(fleet->log(address).filter("challenge login").isEmpty());
}

QTEST_MAIN(TestActivationProof)
#include "tst_activationproof.moc"
