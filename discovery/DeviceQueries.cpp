/*
 * Runs one query per host on a pool of worker threads that grows only while no thread is idle, up
 * to m_maxInFlight. start reserves a result slot and queues the job; a worker takes it under
 * m_mutex, runs the query unlocked over its own ProtocolControl listed in m_running, and stores
 * the record by slot, so results keep start order. abortAll aborts what is listed and waits on
 * m_done.
 */
#include "DeviceQueries.h"

#include "ProtocolControl.h"

DeviceQueries::DeviceQueries(Query query, int maxInFlight) : m_query(std::move(query)), m_maxInFlight(maxInFlight) {}

DeviceQueries::~DeviceQueries()
{
    abortAll();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Set only after abortAll has emptied the queue, so each woken worker finds nothing left
        // and returns, and join ends.
        m_closing = true;
    }
    m_wake.notify_all();
    for (std::thread &thread : m_threads)
        thread.join();
}

void DeviceQueries::reset()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_results.clear();
    m_started = 0;
    m_finished = 0;
    m_aborted = false;
}

void DeviceQueries::start(const QString &host)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The slot is the index before appending: the third start of a round gets slot 2.
        m_queue.push_back({m_results.size(), host});
        m_results.append({host, QString()});
        ++m_started;
        // A new thread only when none is waiting for work, up to the limit.
        if (m_idleThreads == 0 && int(m_threads.size()) < m_maxInFlight)
            m_threads.emplace_back(&DeviceQueries::work, this);
    }
    m_wake.notify_one();
}

void DeviceQueries::work()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        ++m_idleThreads;
        m_wake.wait(lock, [this]() { return m_closing || !m_queue.empty(); });
        --m_idleThreads;
        if (m_queue.empty())
            return; // closing
        const Job job = m_queue.front();
        m_queue.pop_front();
        ProtocolControl control;
        // Listed so abortAll can abort it; it is removed before it goes out of scope.
        m_running.insert(&control);
        lock.unlock();
        const QString record = m_query(control, job.host);
        lock.lock();
        m_running.erase(&control);
        if (!m_aborted)
            m_results[job.slot].second = record;
        ++m_finished;
        m_done.notify_all();
    }
}

void DeviceQueries::abortAll()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_aborted = true;
    // Dropped jobs count as finished so idle() can hold: 5 started, 2 running, 3 queued gives 3
    // now, and the running 2 later make 5.
    m_finished += int(m_queue.size());
    m_queue.clear();
    for (ProtocolControl *control : m_running)
        control->Abort();
    m_done.wait(lock, [this]() { return m_running.empty(); });
}

QVector<QPair<QString, QString>> DeviceQueries::results() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_results;
}
