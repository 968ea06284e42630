#include "DeviceQueries.h"

#include <QMutexLocker>
#include <QRunnable>

#include "ProtocolControl.h"

DeviceQueries::DeviceQueries(Query query, int maxInFlight) : m_query(std::move(query))
{
    m_pool.setMaxThreadCount(maxInFlight);
    m_pool.setExpiryTimeout(2000);
}

DeviceQueries::~DeviceQueries()
{
    abortAll();
}

void DeviceQueries::reset()
{
    m_pool.waitForDone();
    QMutexLocker lock(&m_mutex);
    m_results.clear();
    m_started = 0;
    m_finished = 0;
    m_aborted = false;
}

void DeviceQueries::start(const QString &host)
{
    int slot;
    {
        QMutexLocker lock(&m_mutex);
        slot = m_results.size();
        m_results.append({host, QString()});
        ++m_started;
    }
    m_pool.start(QRunnable::create([this, slot, host]() { run(slot, host); }));
}

void DeviceQueries::run(int slot, const QString &host)
{
    QString record;
    if (!m_aborted) {
        ProtocolControl control;
        {
            QMutexLocker lock(&m_mutex);
            m_running.insert(&control);
            // An abort that came between the check above and here still reaches this query.
            if (m_aborted)
                control.Abort();
        }
        record = m_query(control, host);
        QMutexLocker lock(&m_mutex);
        m_running.remove(&control);
    }
    {
        QMutexLocker lock(&m_mutex);
        if (!m_aborted)
            m_results[slot].second = record;
    }
    ++m_finished;
}

void DeviceQueries::abortAll()
{
    {
        QMutexLocker lock(&m_mutex);
        m_aborted = true;
        for (ProtocolControl *control : qAsConst(m_running))
            control->Abort();
    }
    m_pool.clear();
    m_pool.waitForDone();
}

QVector<QPair<QString, QString>> DeviceQueries::results() const
{
    QMutexLocker lock(&m_mutex);
    return m_results;
}
