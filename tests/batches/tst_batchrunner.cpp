/*
 * Runs BatchRunner with FakeWorker objects made by a factory handed to start(). Each worker sleeps
 * in 5 ms steps until its time is up or it is stopped, sets a fixed identity and versions, and
 * reports through updateFinishByIndex. The atomics underWay and mostAtOnce record the highest
 * number of workers running at once; capBoundsWorkersAtOnce resets mostAtOnce before each row.
 * Signal spies count device starts and ends and the batch's end, and reports are checked through
 * batchreport's save, toCsv and toJson, including twelve threads saving at the same moment.
 */
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <thread>
#include <vector>

#include <atomic>

#include "BatchRunner.h"

// The batch runner under both front ends, with workers that stand in for devices: how many run at once, what a stop
// leaves, and the report it saves.
class TestBatchRunner : public QObject
{
    Q_OBJECT

private slots:
    void capBoundsWorkersAtOnce_data();
    void capBoundsWorkersAtOnce();
    void stopLeavesTheRestUntouched();
    void refusalFailsEveryDeviceAndSendsNothing();
    void reportIsSavedAndNeverOverwritten();
    void reportCellsAreQuoted();
    void reportInAFolderThatCannotBeMade();
    void reportsEndingTogetherTakeNamesOfTheirOwn();
};

namespace {
// Workers currently inside run(): raised on entry, lowered just before the finish signal.
std::atomic<int> underWay{0};
// The highest value underWay has reached. It is only ever raised, through the compare-exchange in
// run().
std::atomic<int> mostAtOnce{0};

// A device that takes ms to answer with state; stop() ends it at once with 0.
class FakeWorker final : public DeviceWorker
{
public:
    // state is reported when the worker is not stopped, ms is how long it runs, and reason becomes
    // its detail.
    FakeWorker(int state, int ms, QString reason) : m_state(state), m_ms(ms), m_reason(std::move(reason)) {}

protected:
    void run() override
    {
        const int now = ++underWay;
        // A failed compare_exchange_weak reloads seen, and the loop ends once now ≤ seen or the
        // store succeeds. For example, with seen 2 and now 3 it tries to store 3; if another
        // thread stored 4 first, seen becomes 4 and the loop stops.
        for (int seen = mostAtOnce; now > seen && !mostAtOnce.compare_exchange_weak(seen, now);) {
        }
        QElapsedTimer clock;
        clock.start();
        // The stop flag is checked every 5 ms, so stop() ends a 30-second worker within a few
        // milliseconds.
        while (clock.elapsed() < m_ms && !m_stopped)
            QThread::msleep(5);
        setIdentity({QStringLiteral("00:1a:7d:00:00:01"), QStringLiteral("IPC"), QStringLiteral("V1")});
        setBefore(QStringLiteral("V1"));
        // A stopped worker has no after-version, gives "stopped" as its detail and reports state
        // 0.
        setAfter(m_stopped ? QString() : QStringLiteral("V2"));
        setDetail(m_stopped ? QStringLiteral("stopped") : m_reason);
        // The count is lowered before the signal, so a worker the runner starts on hearing it is
        // not counted alongside this one.
        --underWay;
        emit updateFinishByIndex(m_index, m_stopped ? 0 : m_state);
    }

private:
    int m_state;
    int m_ms;
    QString m_reason;
};

QVector<BatchRunner::Device> devices(int count)
{
    QVector<BatchRunner::Device> list;
    for (int i = 0; i < count; ++i)
        list.append({100 + i, QStringLiteral("198.18.1.%1").arg(i + 1)});
    return list;
}

batchreport::Report sampleReport()
{
    batchreport::Report report;
    report.batch = Verdict::Batch::Import;
    report.subject = QStringLiteral("profile.txt");
    report.started = QDateTime::currentDateTime();
    report.ended = report.started.addSecs(3);
    batchreport::Row row;
    row.address = QStringLiteral("198.18.1.1");
    row.verdict = Verdict::Failed;
    // The comma, quotes and newline in the reason exercise CSV quoting and the JSON round trip.
    // Fields left unset give empty cells.
    row.reason = QStringLiteral("refused, \"busy\"\nagain");
    report.rows.append(row);
    return report;
}
} // namespace

void TestBatchRunner::capBoundsWorkersAtOnce_data()
{
    QTest::addColumn<int>("cap");
    QTest::addColumn<int>("expectedMost");
    QTest::newRow("two at a time") << 2 << 2;
    QTest::newRow("one at a time") << 1 << 1;
    // Cap 0 puts no limit, so all six workers overlap.
    QTest::newRow("all together") << 0 << 6;
}

void TestBatchRunner::capBoundsWorkersAtOnce()
{
    QFETCH(int, cap);
    QFETCH(int, expectedMost);
    mostAtOnce = 0;
    QTemporaryDir folder;
    BatchRunner runner(Verdict::Batch::Upgrade, QStringLiteral("fw.bin"));
    runner.setCap(cap);
    runner.setReportFolder(folder.path());
    QSignalSpy finishedDevices(&runner, &BatchRunner::deviceFinished);
    QSignalSpy finished(&runner, &BatchRunner::finished);
    const QList<int> states{1, 2, -1, 1, 1, -1};
    int made = 0;
    // made steps through states as workers are built. Comparing each report row with states.at(i)
    // therefore assumes worker i is built for device i.
    runner.start(devices(6), [&](const QString &) -> DeviceWorker * {
        const int state = states.at(made++);
        // 400 ms lets capped workers overlap. Run one at a time, six take about 2.4 s, well under
        // the 10 s wait.
        return new FakeWorker(state, 400, QStringLiteral("reason %1").arg(state));
    });
    // QTRY keeps handling events while it waits, which lets the runner's signals arrive.
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 10000);
    QCOMPARE(mostAtOnce.load(), expectedMost);
    QCOMPARE(finishedDevices.count(), 6);
    QVERIFY(!runner.running());
    // The report keeps the order the devices were given in, whatever order they ended in.
    const QVector<batchreport::Row> &rows = runner.report().rows;
    QCOMPARE(rows.size(), 6);
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(rows.at(i).address, QStringLiteral("198.18.1.%1").arg(i + 1));
        QCOMPARE(rows.at(i).verdict, Verdict::fromWorker(states.at(i)));
        QCOMPARE(rows.at(i).mac, QString("00:1a:7d:00:00:01"));
        QVERIFY(rows.at(i).started.isValid() && rows.at(i).ended >= rows.at(i).started);
    }
    QVERIFY(!runner.reportPath().isEmpty());
    // reportPath() has no extension; the two files add .csv and .json to it.
    QVERIFY(QFileInfo::exists(runner.reportPath() + ".csv"));
    QVERIFY(QFileInfo::exists(runner.reportPath() + ".json"));
}

void TestBatchRunner::stopLeavesTheRestUntouched()
{
    BatchRunner runner(Verdict::Batch::Upgrade, QStringLiteral("fw.bin"));
    runner.setCap(1);
    QSignalSpy finishedDevices(&runner, &BatchRunner::deviceFinished);
    QSignalSpy finished(&runner, &BatchRunner::finished);
    QSignalSpy started(&runner, &BatchRunner::deviceStarted);
    int made = 0;
    runner.start(devices(3), [&](const QString &) -> DeviceWorker * {
        ++made;
        // A 30-second worker that only stop() can cut short within the 2 s allowed below.
        return new FakeWorker(1, 30000, QString());
    });
    // With a cap of 1, only the first device has started when start() returns.
    QCOMPARE(started.count(), 1);
    QElapsedTimer clock;
    clock.start();
    runner.stop();
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 5000);
    QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
    // After stop() no further workers are built, yet every device still gets a finish signal.
    QCOMPARE(made, 1);
    QCOMPARE(finishedDevices.count(), 3);
    const QVector<batchreport::Row> &rows = runner.report().rows;
    QCOMPARE(rows.at(0).verdict, Verdict(Verdict::Stopped));
    QCOMPARE(rows.at(1).verdict, Verdict(Verdict::NotStarted));
    QCOMPARE(rows.at(2).verdict, Verdict(Verdict::NotStarted));
    QVERIFY(!rows.at(2).started.isValid());
    QVERIFY(runner.report().interrupted);
    QCOMPARE(batchreport::toJson(runner.report()).object().value("succeeded").toInt(), 0);
}

void TestBatchRunner::refusalFailsEveryDeviceAndSendsNothing()
{
    BatchRunner runner(Verdict::Batch::Import, QStringLiteral("bad.txt"));
    QSignalSpy finishedDevices(&runner, &BatchRunner::deviceFinished);
    QSignalSpy finished(&runner, &BatchRunner::finished);
    // A refusal builds no workers and ends the batch before refuse() returns.
    runner.refuse(devices(2), QStringLiteral("file refused, nothing sent: empty"));
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finishedDevices.count(), 2);
    // The second signal carries the second device's id, 101, and state −1.
    QCOMPARE(finishedDevices.at(1).at(0).toInt(), 101);
    QCOMPARE(finishedDevices.at(1).at(1).toInt(), -1);
    for (const batchreport::Row &row : runner.report().rows) {
        QCOMPARE(row.verdict, Verdict(Verdict::Failed));
        QCOMPARE(row.reason, QString("file refused, nothing sent: empty"));
    }
}

void TestBatchRunner::reportIsSavedAndNeverOverwritten()
{
    QTemporaryDir folder;
    const batchreport::Report report = sampleReport();
    QString first, second, error;
    QVERIFY(batchreport::save(report, folder.path(), &first, &error));
    QVERIFY(batchreport::save(report, folder.path(), &second, &error));
    QVERIFY(first != second);
    QVERIFY(QFileInfo(first).fileName().startsWith("vantari-import-"));
    // A second save under the same name gets "-2" appended instead of overwriting, which leaves
    // two .csv/.json pairs.
    QCOMPARE(second, first + "-2");
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files).size(), 4);
    QFile json(second + ".json");
    QVERIFY(json.open(QIODevice::ReadOnly));
    const QJsonObject saved = QJsonDocument::fromJson(json.readAll()).object();
    QCOMPARE(saved.value("batch").toString(), QString("import"));
    QCOMPARE(saved.value("subject").toString(), QString("profile.txt"));
    const QJsonObject row = saved.value("devices").toArray().first().toObject();
    QCOMPARE(row.value("verdict").toString(), QString("failed"));
    // The default true makes a missing "success" key fail the check.
    QCOMPARE(row.value("success").toBool(true), false);
    QCOMPARE(row.value("reason").toString(), QString("refused, \"busy\"\nagain"));
    QVERIFY(row.value("seconds").isNull());
}

void TestBatchRunner::reportCellsAreQuoted()
{
    const QByteArray csv = batchreport::toCsv(sampleReport());
    // UTF-8's byte-order mark first, so a spreadsheet reads the names as UTF-8.
    QCOMPARE(csv.left(csv.indexOf('\n')),
             QByteArray("\xEF\xBB\xBF"
                        "address,mac,model,before,after,verdict,success,reason,started,ended,seconds,maker"));
    // The reason cell is wrapped in quotes, its inner quotes doubled and its newline kept. The
    // four empty cells before "failed" are mac, model, before and after; the four after the reason
    // are started, ended, seconds and maker.
    QVERIFY2(csv.contains("198.18.1.1,,,,,failed,no,\"refused, \"\"busy\"\"\nagain\",,,,\n"), csv.constData());
}

void TestBatchRunner::reportInAFolderThatCannotBeMade()
{
    QTemporaryDir folder;
    QFile blocker(folder.filePath("file"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QString path, error;
    // A file named "file" is in the way, so the folder "file/reports" cannot be created.
    QVERIFY(!batchreport::save(sampleReport(), folder.filePath("file/reports"), &path, &error));
    QVERIFY(path.isEmpty());
    QVERIFY(!error.isEmpty());
}

void TestBatchRunner::reportsEndingTogetherTakeNamesOfTheirOwn()
{
    // Batches ending in the same second (the window and a script): every one saved whole, under a name of its own.
    QTemporaryDir folder;
    const batchreport::Report report = sampleReport();
    constexpr int kBatches = 12;
    std::atomic<bool> go{false};
    std::vector<QString> bases(kBatches);
    // int instead of bool because std::vector<bool> packs elements into shared bits, and threads
    // writing neighbouring elements would race.
    std::vector<int> saved(kBatches, 0);
    std::vector<std::thread> threads;
    for (int i = 0; i < kBatches; ++i) {
        threads.emplace_back([&, i]() {
            // Each thread spins until go is set, so all twelve call save at nearly the same
            // moment.
            while (!go.load()) {
            }
            QString error;
            // Each thread writes only its own slots, and both vectors are sized before any thread
            // starts, so they never reallocate.
            saved[size_t(i)] = batchreport::save(report, folder.path(), &bases[size_t(i)], &error) ? 1 : 0;
        });
    }
    go = true;
    for (std::thread &thread : threads)
        thread.join();
    QSet<QString> names;
    for (int i = 0; i < kBatches; ++i) {
        QVERIFY(saved[size_t(i)]);
        names.insert(bases[size_t(i)]);
        QFile json(bases[size_t(i)] + ".json");
        QVERIFY(json.open(QIODevice::ReadOnly));
        QCOMPARE(QJsonDocument::fromJson(json.readAll()).object().value("batch").toString(), QString("import"));
    }
    QCOMPARE(names.size(), kBatches);
    // Two files, .csv and .json, per batch, with no name reused.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files).size(), 2 * kBatches);
}

// No widgets here, so a QCoreApplication is enough for the runner's signals and QTRY's event
// handling.
QTEST_GUILESS_MAIN(TestBatchRunner)
#include "tst_batchrunner.moc"
