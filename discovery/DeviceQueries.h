#pragma once

#include <QPair>
#include <QString>
#include <QVector>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

class ProtocolControl;

// The information queries of one search, run a few at a time on threads of their own, each with a connection of
// its own, so a silent or slow host holds up only itself. Results keep the order in which the queries were
// started, as if they had run one after the other. Standard threads and locks, so the thread checker sees them.
class DeviceQueries
{
public:
    // Asks one host; returns its record text or empty.
    using Query = std::function<QString(ProtocolControl &control, const QString &host)>;

    explicit DeviceQueries(Query query, int maxInFlight = kMaxInFlight);
    // Aborts what still runs, waits for it and ends the threads.
    ~DeviceQueries();

    DeviceQueries(const DeviceQueries &) = delete;
    DeviceQueries &operator=(const DeviceQueries &) = delete;

    // Forgets the previous round's results; call with nothing running.
    void reset();
    void start(const QString &host);
    // Queries ended so far in this round.
    int finished() const { return m_finished.load(); }
    bool idle() const { return m_finished.load() == m_started; }
    // Ends running queries within a few milliseconds and drops those not yet begun; then waits for them.
    void abortAll();
    // Host and record text of every started query, in the order they were started (record empty: no answer).
    QVector<QPair<QString, QString>> results() const;

    // Queries in flight at once: enough that 50 silent or trickling hosts (two answers each, one per probe) cost
    // one time-out, few enough that a burst of thousands of answers does not open thousands of connections.
    static constexpr int kMaxInFlight = 128;

private:
    struct Job
    {
        int slot;
        QString host;
    };
    void work();

    Query m_query;
    const int m_maxInFlight;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::deque<Job> m_queue;
    std::vector<std::thread> m_threads;
    std::set<ProtocolControl *> m_running;
    QVector<QPair<QString, QString>> m_results;
    std::atomic<int> m_finished{0};
    int m_started = 0;
    int m_idleThreads = 0;
    bool m_aborted = false;
    bool m_closing = false;
};
