/*
 * Runs a batch on the thread that owns the runner. start() puts each device's address into a
 * report row and starts workers up to the cap. Each worker's finish signal, queued back here,
 * fills its row from the worker and starts the next device. finish() saves the report once no
 * device lacks a verdict. stop() gives the devices not yet begun a NotStarted verdict at once, so
 * the count still reaches zero as the running workers end.
 */
#include "BatchRunner.h"

#include <QDebug>

BatchRunner::BatchRunner(Verdict::Batch batch, QString subject, QObject *parent) : QObject(parent)
{
    m_report.batch = batch;
    m_report.subject = std::move(subject);
}

// Every worker is told to stop before any is waited on, so they wind down side by side.
BatchRunner::~BatchRunner()
{
    m_stopRequested = true;
    for (const auto &worker : m_workers) {
        if (worker)
            worker->stop();
    }
    for (const auto &worker : m_workers) {
        if (worker)
            worker->wait();
    }
}

void BatchRunner::start(const QVector<Device> &devices, const MakeWorker &make)
{
    Q_ASSERT(!m_running);
    m_devices = devices;
    m_make = make;
    m_workers.clear();
    // One slot per position, left empty until that device's worker starts.
    m_workers.resize(size_t(devices.size()));
    m_report.rows = QVector<batchreport::Row>(devices.size());
    for (int position = 0; position < devices.size(); ++position)
        m_report.rows[position].address = devices.at(position).address;
    m_report.started = QDateTime::currentDateTime();
    m_next = 0;
    m_underWay = 0;
    m_pending = devices.size();
    m_running = true;
    m_stopRequested = false;
    // An empty list finishes at once, with a report that has no rows.
    if (m_pending == 0) {
        finish();
        return;
    }
    startMore();
}

// No worker is made. m_running is set only so that finish() goes on to save the report and emit
// finished(). Each device is reported with state -1.
void BatchRunner::refuse(const QVector<Device> &devices, const QString &reason)
{
    m_devices = devices;
    m_report.started = QDateTime::currentDateTime();
    m_report.rows = QVector<batchreport::Row>(devices.size());
    m_running = true;
    for (int position = 0; position < devices.size(); ++position) {
        batchreport::Row &row = m_report.rows[position];
        row.address = devices.at(position).address;
        row.verdict = Verdict::Failed;
        row.reason = reason;
        emit deviceFinished(devices.at(position).id, -1);
    }
    finish();
}

void BatchRunner::stop()
{
    // Nothing happens when idle or already stopping.
    if (!m_running || m_stopRequested)
        return;
    m_stopRequested = true;
    qInfo().noquote() << QStringLiteral("batch stopped: devices not yet begun are left alone");
    for (const auto &worker : m_workers) {
        if (worker)
            worker->stop();
    }
    // Devices whose turn never came are done with at once: nothing was sent to them.
    while (m_next < m_devices.size()) {
        const int position = m_next++;
        m_report.rows[position].verdict = Verdict::NotStarted;
        m_report.rows[position].reason = QStringLiteral("stopped before it began");
        --m_pending;
        emit deviceFinished(m_devices.at(position).id, 0);
    }
    // When nothing is under way the batch ends here; otherwise the last workerFinished ends it.
    if (m_pending == 0)
        finish();
}

void BatchRunner::startMore()
{
    // A cap of 0 or less places no limit on how many workers run at once.
    while (!m_stopRequested && m_next < m_devices.size() && (m_cap <= 0 || m_underWay < m_cap)) {
        const int position = m_next++;
        DeviceWorker *worker = m_make(m_devices.at(position).address);
        m_workers[size_t(position)].reset(worker);
        // The worker's "index:N" log lines name the device as the front end does (the window's table row); its
        // verdict is taken back to its place in the batch here.
        worker->setIndex(m_devices.at(position).id);
        const int id = m_devices.at(position).id;
        connect(
            worker, &DeviceWorker::upgradeProgress, this,
            [this, id](int, int stage, int percent) { emit progress(id, stage, percent); }, Qt::QueuedConnection);
        // The position, not the id, is captured so the verdict lands in its own row. The queued
        // connection delivers it on the runner's thread.
        connect(
            worker, &DeviceWorker::updateFinishByIndex, this,
            [this, position](int, int state) { workerFinished(position, state); }, Qt::QueuedConnection);
        m_report.rows[position].started = QDateTime::currentDateTime();
        ++m_underWay;
        emit deviceStarted(id);
        worker->start();
    }
}

void BatchRunner::workerFinished(int position, int state)
{
    // A signal for an unknown position, or a slot with no worker, is ignored.
    if (position < 0 || position >= m_devices.size() || !m_workers[size_t(position)])
        return;
    DeviceWorker *worker = m_workers[size_t(position)].get();
    // Its last log lines are written before the batch's are.
    worker->wait();
    batchreport::Row &row = m_report.rows[position];
    row.ended = QDateTime::currentDateTime();
    row.verdict = Verdict::fromWorker(state);
    row.reason = worker->detail();
    const DeviceIdentity identity = worker->identity();
    row.mac = identity.mac;
    row.model = identity.model;
    row.maker = identity.maker;
    row.before = worker->before();
    row.after = worker->after();
    // Every verdict's line names its device, so the log alone tells which device ended how, and why.
    qInfo().noquote() << QStringLiteral("%1 of %2: %3%4")
                             .arg(Verdict::batchName(m_report.batch), row.address, row.verdict.word(m_report.batch),
                                  row.reason.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(row.reason));
    --m_underWay;
    --m_pending;
    emit deviceFinished(m_devices.at(position).id, state);
    // Starting more comes before the finish check. After a stop it starts nothing.
    startMore();
    if (m_pending == 0)
        finish();
}

QString BatchRunner::reasonFor(int id) const
{
    // A linear search by id; the reason stays empty until the row's verdict is filled.
    for (int position = 0; position < m_devices.size() && position < m_report.rows.size(); ++position) {
        if (m_devices.at(position).id == id)
            return m_report.rows.at(position).reason;
    }
    return QString();
}

void BatchRunner::finish()
{
    // m_running is cleared first, so a second call saves nothing and emits nothing.
    if (!m_running)
        return;
    m_running = false;
    m_report.ended = QDateTime::currentDateTime();
    m_report.interrupted = m_stopRequested;
    if (!m_reportFolder.isEmpty())
        m_reportPath = batchreport::saveAndLog(m_report, m_reportFolder);
    emit finished();
}
