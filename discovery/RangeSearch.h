#pragma once

#include <QHash>
#include <QSet>
#include <QStringList>
#include <QVector>

#include <atomic>
#include <chrono>
#include <functional>

#include "SearchStop.h"

// The search of address ranges behind a router, where multicast does not reach: every address gets a WS-Discovery
// Probe by unicast and the information query (0x49) on a connection of its own, paced and capped so a site's
// intrusion detection does not take it for an attack. Blocking: it runs on a thread of the search's.
class RangeSearch
{
public:
    struct Bounds
    {
        int perSecond = 200;        // connections (each with its Probe) started in any second, at most
        int inFlight = 256;         // connections open at once, at most
        int firstConnectMs = 1000;  // an address that may hold nothing costs this much of one connection
        int secondConnectMs = 3000; // the library's own: for an address whose Probe was answered
    };
    // What the last run did, for the log, the report and the bench.
    struct Counts
    {
        int addresses = 0;
        int asked = 0;        // addresses whose query ended (all of them, unless stopped)
        int probeAnswers = 0; // addresses in the ranges named by a ProbeMatch
        int retried = 0;      // asked a second time, their Probe answered but their first connection not
        int found = 0;
        int peakPerSecond = 0; // most connections started within any one second
        qint64 elapsedMs = 0;
    };
    // Called on the search's thread as queries end, at most every 100 ms, and once at the end.
    using Progress = std::function<void(int asked, int total)>;

    RangeSearch(const QString &localAddress, const QVector<quint32> &addresses);

    void setBounds(const Bounds &bounds) { m_bounds = bounds; }
    void setProgress(Progress progress) { m_progress = std::move(progress); }
    void setStop(const SearchStop *stop) { m_stop = stop; }

    // Asks every address; false when stopped or when the search could not even open its socket (then the
    // queries still run, without Probes).
    bool run();
    // The record text of every device that answered, in the order of the addresses.
    QStringList results() const { return m_results; }
    Counts counts() const { return m_counts; }
    // Why Probes could not be sent (empty when they were).
    QString problem() const { return m_problem; }

private:
    using Clock = std::chrono::steady_clock;
    class Pacer;
    // Runs the queries of one round over hosts at the given connect timeout; records by host.
    QVector<QPair<quint32, QString>> round(const QVector<quint32> &hosts, int connectMs, bool sendProbes, Pacer &pacer,
                                           int progressBase);
    void readProbeAnswers();

    QString m_localAddress;
    QVector<quint32> m_addresses;
    QSet<quint32> m_inRanges;
    // Hosts that answered their Probe, with the record they are listed with if our query finds nothing there.
    QHash<quint32, QString> m_probeAnswered;
    Bounds m_bounds;
    Progress m_progress;
    const SearchStop *m_stop = nullptr;
    qintptr m_socket = -1;
    QStringList m_results;
    Counts m_counts;
    QString m_problem;
};
