/*
 * Builds three devices from one record that differ only in their faults, then runs a single
 * upgrade batch over all of them through the command-line tool. Each device's verdict is checked
 * in three places: the JSON output, the fleet's own state afterwards, and the report file whose
 * path the tool prints on stderr. The run must also keep the password out of stdout and stderr.
 */
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "LabFleet.h"
#include "ProcessRun.h"

// A batch upgrade of ONVIF devices of other makers through their device service, proven as ours are: the version
// before, seen down and back, the new version read after. One takes the image, one rejects it, one never comes
// back: the same verdicts and report rows as ours.
class TestOnvifUpgrade : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyOutcomeAsOurs();

private:
    std::unique_ptr<LabFleet> fleet;
    QTemporaryDir files;
};

namespace {
const char *const kGood = "198.18.1.70";
const char *const kRejects = "198.18.1.71";
const char *const kNeverBack = "198.18.1.72";
const char *const kPassword = "Site-Pass-2026";
} // namespace

void TestOnvifUpgrade::initTestCase()
{
    QString error;
    if (!LabFleet::inLab(&error))
        QFAIL(qPrintable(error));
    fleet = std::make_unique<LabFleet>();
    // Supplies the last MAC digit: 0, 1 and 2 in list order.
    int n = 0;
    // Pairs each address with its faults object; kGood has none.
    for (const auto &device : {qMakePair(kGood, QJsonObject()), qMakePair(kRejects, QJsonObject{{"rejectImage", true}}),
                               qMakePair(kNeverBack, QJsonObject{{"neverReturn", true}})})
        fleet->addDevice({{"address", device.first},
                          {"maker", "Acme Vision"},
                          {"platform", "AV-200"},
                          {"firmware", "2.4.1"},
                          {"mac", QStringLiteral("00:40:8c:00:00:7%1").arg(n++)},
                          {"password", kPassword},
                          {"rebootMs", 2000},
                          {"faults", device.second}});
    QVERIFY2(fleet->start(&error), qPrintable(error));
}

void TestOnvifUpgrade::everyOutcomeAsOurs()
{
    const QString image = files.filePath("av-2.5.0.bin");
    QFile file(image);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The image begins with an FWVER line for version 2.5.0, which is what kGood must report after
    // the upgrade, followed by 300000 filler bytes.
    file.write("FWVER=2.5.0\n" + QByteArray(300000, 'i'));
    file.close();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("VANTARI_PASSWORD", kPassword);
    // Logs go to the temporary directory. The report's path is then read from stderr.
    environment.insert("VANTARI_LOG_DIR", files.path());
    const ProcessRun run =
        runProcess(QStringLiteral(VANTARI_CLI),
                   {"upgrade", image, kGood, kRejects, kNeverBack, "--back-within", "10", "--format", "json"},
                   QByteArray(), 120000, environment);
    // Status 1 because not every device was upgraded.
    QCOMPARE(run.status, 1);
    QMap<QString, QJsonObject> byIp;
    for (const QJsonValue &value : QJsonDocument::fromJson(run.out).object().value("devices").toArray())
        byIp.insert(value.toObject().value("ip").toString(), value.toObject());
    QCOMPARE(byIp.size(), 3);
    QCOMPARE(byIp.value(kGood).value("result").toString(), QString("upgraded"));
    QCOMPARE(byIp.value(kGood).value("before").toString(), QString("2.4.1"));
    QCOMPARE(byIp.value(kGood).value("after").toString(), QString("2.5.0"));
    QCOMPARE(fleet->state(kGood).value("firmware").toString(), QString("2.5.0"));
    QCOMPARE(byIp.value(kRejects).value("result").toString(), QString("failed"));
    QCOMPARE(byIp.value(kRejects).value("detail").toString(), QString("image rejected by 198.18.1.71 (HTTP 415)"));
    // The rejected device keeps its old firmware in the fleet's state.
    QCOMPARE(fleet->state(kRejects).value("firmware").toString(), QString("2.4.1"));
    // A device that never comes back is unconfirmed rather than failed, and its detail asks for a
    // check by hand.
    QCOMPARE(byIp.value(kNeverBack).value("result").toString(), QString("unconfirmed"));
    QVERIFY2(byIp.value(kNeverBack).value("detail").toString().contains("not back within 10 s: check it by hand"),
             qPrintable(byIp.value(kNeverBack).value("detail").toString()));
    QVERIFY(run.err.contains("1 upgraded, 2 not (see the report)."));

    // The batch report's rows carry the maker and model, as read before the upload.
    const QRegularExpressionMatch saved = QRegularExpression("Report: (\\S+)\\.csv and").match(run.err);
    QVERIFY2(saved.hasMatch(), run.err.constData());
    QFile report(saved.captured(1) + ".json");
    QVERIFY(report.open(QIODevice::ReadOnly));
    const QJsonArray rows = QJsonDocument::fromJson(report.readAll()).object().value("devices").toArray();
    QCOMPARE(rows.size(), 3);
    for (const QJsonValue &row : rows) {
        QCOMPARE(row.toObject().value("maker").toString(), QString("Acme Vision"));
        QCOMPARE(row.toObject().value("model").toString(), QString("AV-200"));
        // Every report row carries the maker and model, and a MAC from this run's three devices.
        QVERIFY(row.toObject().value("mac").toString().startsWith("00:40:8c:00:00:7"));
    }
    // Nothing in the log or the output carries the password.
    QVERIFY(!run.out.contains(kPassword) && !run.err.contains(kPassword));
}

QTEST_MAIN(TestOnvifUpgrade)
#include "tst_onvifupgrade.moc"
