#pragma once

#include <QMutex>
#include <QSet>
#include <QString>
#include <QThreadPool>
#include <QVector>

#include <atomic>
#include <functional>

class ProtocolControl;

// The information queries of one search, run a few at a time on threads of their own, each with a connection of
// its own, so a silent or slow host holds up only itself. Results keep the order in which the queries were
// started, as if they had run one after the other.
class DeviceQueries
{
public:
    // Asks one host; returns its record text or empty.
    using Query = std::function<QString(ProtocolControl &control, const QString &host)>;

    explicit DeviceQueries(Query query, int maxInFlight = kMaxInFlight);
    // Aborts what still runs and waits for it.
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

    // Queries in flight at once: enough that 50 silent hosts cost one connect time-out, few enough that a burst
    // of hundreds of answers does not open hundreds of connections at once.
    static constexpr int kMaxInFlight = 64;

private:
    void run(int slot, const QString &host);

    Query m_query;
    QThreadPool m_pool;
    mutable QMutex m_mutex;
    QVector<QPair<QString, QString>> m_results;
    QSet<ProtocolControl *> m_running;
    std::atomic<int> m_finished{0};
    std::atomic<bool> m_aborted{false};
    int m_started = 0;
};
