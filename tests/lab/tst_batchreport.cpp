/*
 * Runs one mixed upgrade batch of four simulated devices twice, each time on a freshly started
 * fleet: once by clicking through a real Vantari window, once by running the command-line tool as
 * a child process with a log folder of its own. Each run's report is found as the single
 * vantari-upgrade-*.json in its folder. The window's rows are checked against the verdict each
 * device's fault should give. Both reports are then stripped of their per-run time fields and
 * compared row by row. initTestCase sets VANTARI_LOG_DIR to a temporary folder and installs the
 * log before either run.
 */
#include <QComboBox>
#include <QJsonDocument>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

#include "LabFleet.h"
#include "LogOutput.h"
#include "TestSupport.h"
#include "Vantari.h"
#include "VantariResources.h"

// A mixed upgrade batch through the real window and through the command line, on two fleets alike: each leaves its
// report next to its log, the last batch line of the log names it, and both reports say the same of every device.
class TestBatchReport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void windowAndCommandLineReportAlike();

private:
    // The four devices follow the order of kAddresses, so row i of a report pairs with verdict i.
    // A failed start only warns; the empty report that follows is what fails the test.
    std::unique_ptr<LabFleet> startFleet();
    QJsonObject windowBatch(const QString &firmware);
    QJsonObject commandLineBatch(const QString &firmware, const QString &logDir, QString *log);

    // Holds the firmware image and both log folders; QTemporaryDir removes it along with the test
    // object.
    QTemporaryDir files;
};

namespace {
// Upgraded; taken but never rebooted (unconfirmed); refuses the login (failed); rejects the image (failed).
const QStringList kAddresses{"198.18.1.1", "198.18.1.2", "198.18.1.3", "198.18.1.4"};
// The window takes milliseconds and the command line whole seconds (6000 and 12000 ms become 6 and
// 12), so both values stay multiples of 1000 for the two runs to wait alike.
constexpr int kGoneWithinMs = 6000;
constexpr int kBackWithinMs = 12000;
const QStringList kTimeFields{"started", "ended", "seconds"};

// Gives the full path only when exactly one file matches. None or several give an empty string,
// which readJson turns into an empty object.
QString onlyFile(const QString &dir, const QString &pattern)
{
    const QStringList found = QDir(dir).entryList({pattern}, QDir::Files);
    return found.size() == 1 ? QDir(dir).filePath(found.first()) : QString();
}

// A file that cannot be opened, or that does not hold a JSON object, yields an empty object, which
// callers take as the sign of no report.
QJsonObject readJson(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
}

QStringList logLines(const QString &dir)
{
    QFile file(QDir(dir).filePath("vantari.log"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts)
                                          : QStringList();
}

// The report's rows without their times, which no two runs share.
QJsonArray rowsWithoutTimes(const QJsonObject &report)
{
    QJsonArray rows;
    for (const QJsonValue &value : report.value("devices").toArray()) {
        QJsonObject row = value.toObject();
        // Removing a field a row lacks does nothing, so rows are compared on every other field.
        for (const QString &field : kTimeFields)
            row.remove(field);
        rows.append(row);
    }
    return rows;
}
} // namespace

void TestBatchReport::initTestCase()
{
    initVantariResources();
    QString error;
    if (!LabFleet::inLab(&error))
        QFAIL(qPrintable(error));
    // This run's log and reports in a folder of their own.
    qputenv("VANTARI_LOG_DIR", files.filePath("window-logs").toUtf8());
    installLog(false);
}

std::unique_ptr<LabFleet> TestBatchReport::startFleet()
{
    auto fleet = std::make_unique<LabFleet>();
    // Each device starts at V5.2.0 on platform IPC-3519, the before and model values the report's
    // first row is checked against.
    fleet->setDefaults({{"rebootMs", 1500}, {"firmware", "V5.2.0"}, {"platform", "IPC-3519"}});
    fleet->addDevice({{"address", kAddresses[0]}});
    fleet->addDevice({{"address", kAddresses[1]}, {"faults", QJsonObject{{"neverReboot", true}}}});
    fleet->addDevice({{"address", kAddresses[2]}, {"faults", QJsonObject{{"refuseLogin", true}}}});
    fleet->addDevice({{"address", kAddresses[3]}, {"faults", QJsonObject{{"rejectImage", true}}}});
    QString error;
    if (!fleet->start(&error))
        qWarning() << error;
    return fleet;
}

QJsonObject TestBatchReport::windowBatch(const QString &firmware)
{
    // Built on the stack, so the window is gone when this returns, before the caller's fleet is
    // destroyed.
    Vantari window;
    window.setRebootBounds({kGoneWithinMs, kBackWithinMs});
    window.languageChange(0);
    window.show();
    auto *table = window.findChild<QTableView *>("tableView");
    window.findChild<QComboBox *>("IPSel")->setCurrentText("198.18.0.1");
    QTest::mouseClick(window.findChild<QPushButton *>("SearchBtn"), Qt::LeftButton);
    // A search still running after 30 s, or one listing other than four devices, returns an empty
    // report rather than failing here.
    if (!QTest::qWaitFor([&]() { return window.findChild<QPushButton *>("SearchBtn")->isEnabled(); }, 30000) ||
        table->model()->rowCount() != kAddresses.size())
        return QJsonObject();
    {
        // This answerer gives the firmware path to the file chooser the update button opens; its
        // block ends right after that click.
        testsupport::ModalAnswerer chooser;
        chooser.answerFileDialogs(firmware);
        QTest::mouseClick(window.findChild<QToolButton *>("updateButton"), Qt::LeftButton);
    }
    for (int row = 0; row < kAddresses.size(); ++row)
        table->model()->setData(table->model()->index(row, 0), Qt::Checked, Qt::CheckStateRole);
    // Kept for the whole batch so that message boxes raised during it are answered while the wait
    // below runs.
    testsupport::ModalAnswerer answerer;
    QTest::mouseClick(window.findChild<QPushButton *>("update_action"), Qt::LeftButton);
    auto *central = window.findChild<QWidget *>("centralWidget");
    // The central widget comes back enabled once the batch has ended; 60 s without that gives an
    // empty report.
    if (!QTest::qWaitFor([&]() { return central->isEnabled(); }, 60000))
        return QJsonObject();
    return readJson(onlyFile(logFolder(), "vantari-upgrade-*.json"));
}

QJsonObject TestBatchReport::commandLineBatch(const QString &firmware, const QString &logDir, QString *log)
{
    QProcess cli;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The child's own log folder keeps its report apart from the window's, so onlyFile finds
    // exactly one in each.
    environment.insert("VANTARI_LOG_DIR", logDir);
    cli.setProcessEnvironment(environment);
    cli.start(VANTARI_CLI,
              QStringList{"upgrade", "--adapter", "198.18.0.1", "--gone-within", QString::number(kGoneWithinMs / 1000),
                          "--back-within", QString::number(kBackWithinMs / 1000), firmware} +
                  kAddresses);
    if (!cli.waitForFinished(60000))
        return QJsonObject();
    *log = QString::fromUtf8(cli.readAllStandardError());
    return readJson(onlyFile(logDir, "vantari-upgrade-*.json"));
}

void TestBatchReport::windowAndCommandLineReportAlike()
{
    const QString firmware = files.filePath("firmware.bin");
    QFile image(firmware);
    QVERIFY(image.open(QIODevice::WriteOnly));
    image.write("FWVER=V9.9.9\n");
    image.write(QByteArray(256 * 1024, 'F'));
    image.close();

    QJsonObject fromWindow;
    {
        // Each run gets a new fleet, destroyed at the end of its block. The command line therefore
        // meets devices configured afresh at V5.2.0, not the ones the window just upgraded.
        const std::unique_ptr<LabFleet> fleet = startFleet();
        fromWindow = windowBatch(firmware);
    }
    QVERIFY2(!fromWindow.isEmpty(), "the window's batch left no report");
    const QString windowReport = onlyFile(logFolder(), "vantari-upgrade-*.json");
    // chopped(5) removes ".json", leaving the stem the CSV shares.
    QVERIFY(QFileInfo::exists(windowReport.chopped(5) + ".csv"));
    const QStringList windowLog = logLines(logFolder());
    QVERIFY(!windowLog.isEmpty());
    // The last log line containing "batch " must end with both report paths, CSV then JSON, in the
    // platform's separators.
    QVERIFY2(windowLog.filter("batch ").last().endsWith(QDir::toNativeSeparators(windowReport.chopped(5)) +
                                                        ".csv and " + QDir::toNativeSeparators(windowReport)),
             qPrintable(windowLog.filter("batch ").join('\n')));

    const QString cliLogs = files.filePath("cli-logs");
    QString cliStderr;
    QJsonObject fromCli;
    {
        const std::unique_ptr<LabFleet> fleet = startFleet();
        fromCli = commandLineBatch(firmware, cliLogs, &cliStderr);
    }
    QVERIFY2(!fromCli.isEmpty(), qPrintable(cliStderr));
    const QString cliReport = onlyFile(cliLogs, "vantari-upgrade-*.json");
    QVERIFY2(cliStderr.contains("Report: " + cliReport.chopped(5) + ".csv"), qPrintable(cliStderr));
    QVERIFY2(logLines(cliLogs).last().contains("batch report: " + cliReport.chopped(5) + ".csv"),
             qPrintable(logLines(cliLogs).join('\n')));

    // What each device became, said once for both front ends.
    const QJsonArray rows = rowsWithoutTimes(fromWindow);
    QCOMPARE(rows.size(), kAddresses.size());
    // In the order of kAddresses: the plain device upgrades, the one that never reboots stays
    // unconfirmed, and the ones refusing the login or the image fail.
    const QStringList verdicts{"upgraded", "unconfirmed", "failed", "failed"};
    for (int i = 0; i < rows.size(); ++i) {
        const QJsonObject row = rows.at(i).toObject();
        QCOMPARE(row.value("address").toString(), kAddresses.at(i));
        QVERIFY2(row.value("verdict").toString() == verdicts.at(i),
                 qPrintable(QJsonDocument(row).toJson(QJsonDocument::Compact)));
        QCOMPARE(row.value("success").toBool(), i == 0);
        QVERIFY2(!row.value("reason").toString().isEmpty(), qPrintable(kAddresses.at(i)));
    }
    QCOMPARE(rows.at(0).toObject().value("before").toString(), QString("V5.2.0"));
    QCOMPARE(rows.at(0).toObject().value("after").toString(), QString("V9.9.9"));
    QCOMPARE(rows.at(0).toObject().value("model").toString(), QString("IPC-3519"));
    QVERIFY(!rows.at(0).toObject().value("mac").toString().isEmpty());
    // The device refusing the login reports no MAC.
    QCOMPARE(rows.at(2).toObject().value("mac").toString(), QString());
    QVERIFY(rows.at(3).toObject().value("reason").toString().startsWith("image rejected by the device"));
    QCOMPARE(rows.at(3).toObject().value("before").toString(), QString("V5.2.0"));
    QCOMPARE(fromWindow.value("batch").toString(), QString("upgrade"));
    QCOMPARE(fromWindow.value("succeeded").toInt(), 1);

    QCOMPARE(rowsWithoutTimes(fromCli), rows);
    // The summary fields must agree too. A field absent from both reads as undefined in each and
    // still compares equal.
    for (const char *field : {"batch", "subject", "interrupted", "succeeded", "not_succeeded"})
        QCOMPARE(fromCli.value(field), fromWindow.value(field));
}

QTEST_MAIN(TestBatchReport)
#include "tst_batchreport.moc"
