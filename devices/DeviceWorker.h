#pragma once

#include <QThread>

#include <atomic>
#include <mutex>

#include "DeviceIdentity.h"

// One device's part of a batch, on a thread of its own: what a batch runner starts, watches and stops, whatever the
// batch does to the device.
class DeviceWorker : public QThread
{
    Q_OBJECT

public:
    using QThread::QThread;

    void setIndex(int index) { m_index = index; }
    int index() const { return m_index; }

    // Safe from any thread, at any moment: the worker ends as soon as it can and reports 0 (stopped) unless its
    // verdict was already in. A worker whose work is one short exchange may let it end instead.
    virtual void stop() { m_stopped = true; }

    // Read once the worker has reported: how it ended in a few words, the device as it answered, and the versions
    // the work saw before and after (empty where it read none).
    QString detail() const;
    DeviceIdentity identity() const;
    QString before() const;
    QString after() const;

signals:
    // 1 done and confirmed; 2 done, not confirmed; -1 failed; 0 stopped before a verdict.
    void updateFinishByIndex(int index, int state);
    // While the work runs, at most a few times a second (stage values of DeviceModel::Stage).
    void upgradeProgress(int index, int stage, int percent);

protected:
    void setDetail(const QString &detail);
    void setIdentity(const DeviceIdentity &identity);
    void setBefore(const QString &before);
    void setAfter(const QString &after);

    std::atomic<bool> m_stopped{false};
    int m_index = 0;

private:
    mutable std::mutex m_lock;
    QString m_detail;
    DeviceIdentity m_identity;
    QString m_before;
    QString m_after;
};
