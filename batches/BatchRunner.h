#pragma once

#include <QObject>
#include <QVector>

#include <functional>
#include <memory>
#include <vector>

#include "BatchReport.h"
#include "DeviceWorker.h"

// Runs one batch: a worker per device, at most a cap of them at once (none: all together), with progress, a stop,
// and the report saved next to the log when the last verdict is in. Under the window and the command line alike;
// each only shows what it hears. Lives on the thread that made it (its event loop delivers the workers' signals).
class BatchRunner final : public QObject
{
    Q_OBJECT

public:
    struct Device
    {
        int id = 0; // what the signals name the device by: the window's table row, the command line's position
        QString address;
    };
    using MakeWorker = std::function<DeviceWorker *(const QString &address)>;

    BatchRunner(Verdict::Batch batch, QString subject, QObject *parent = nullptr);
    // Stops what still runs and waits for it: a batch never outlives its runner.
    ~BatchRunner() override;

    // At most this many devices at once; 0 (the default) starts every device together.
    void setCap(int parallel) { m_cap = parallel; }
    // Where the report goes (the log's folder); empty: no report.
    void setReportFolder(const QString &folder) { m_reportFolder = folder; }

    void start(const QVector<Device> &devices, const MakeWorker &make);
    // Every device fails with reason and nothing is sent to any: the batch was refused before it began (a file
    // that must not reach a device). The report still says so.
    void refuse(const QVector<Device> &devices, const QString &reason);
    // No device is begun any more; those under way are stopped (each worker says what that leaves its device with).
    void stop();

    bool running() const { return m_running; }
    bool stopped() const { return m_stopRequested; }
    const batchreport::Report &report() const { return m_report; }
    // Why the device the signals name by id ended as it did, in the report's words; empty before its verdict.
    QString reasonFor(int id) const;
    // The report's path without its extension once saved; empty before, or when it could not be.
    const QString &reportPath() const { return m_reportPath; }

signals:
    void deviceStarted(int id);
    void progress(int id, int stage, int percent);
    // The worker's state: 1 succeeded, 2 unconfirmed, -1 failed, 0 stopped (Verdict::fromWorker).
    void deviceFinished(int id, int state);
    // After the last deviceFinished, the report saved (or not).
    void finished();

private:
    void startMore();
    void workerFinished(int position, int state);
    void finish();

    MakeWorker m_make;
    int m_cap = 0;
    QString m_reportFolder;
    QVector<Device> m_devices;
    std::vector<std::unique_ptr<DeviceWorker>> m_workers;
    int m_next = 0;
    int m_pending = 0;  // devices without a verdict
    int m_underWay = 0; // workers started and not yet finished
    bool m_running = false;
    bool m_stopRequested = false;
    batchreport::Report m_report;
    QString m_reportPath;
};
