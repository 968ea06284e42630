#include "RangeSearch.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QHash>
#include <QtEndian>

#include <deque>
#include <mutex>
#include <thread>

#include "AddressRange.h"
#include "DeviceQueries.h"
#include "OnvifTool.h"
#include "PlatformSocket.h"
#include "ProtocolControl.h"

namespace {
constexpr quint16 kProbePort = 3702;
constexpr int kProgressEveryMs = 100;
constexpr auto kPoll = std::chrono::milliseconds(2);
} // namespace

// Holds connection starts to the rate cap, across both rounds, and counts the busiest second. The query threads take
// their turn right before they connect, so the cap holds on the wire, not only where the work is handed out.
class RangeSearch::Pacer
{
public:
    explicit Pacer(int perSecond)
        : m_perSecond(qMax(1, perSecond)),
          m_interval(std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)) / qMax(1, perSecond))
    {}

    // Waits for this start's turn, and counts it; false when stopped first. Starts are spaced evenly (one every
    // 1/perSecond s), never in bursts: a burst of SYNs is what a scan looks like, and no second can then hold more.
    bool take(const SearchStop *stop)
    {
        Clock::time_point turn;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            turn = qMax(m_next, Clock::now());
            m_next = turn + m_interval;
        }
        while (Clock::now() < turn) {
            if (stopRequested(stop))
                return false;
            std::this_thread::sleep_until(qMin(turn, Clock::now() + std::chrono::milliseconds(20)));
        }
        // Threads that woke late could still crowd one second: the cap itself is checked at the start.
        for (;;) {
            if (stopRequested(stop))
                return false;
            Clock::time_point free;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                const Clock::time_point now = Clock::now();
                while (!m_starts.empty() && now - m_starts.front() >= std::chrono::seconds(1))
                    m_starts.pop_front();
                if (int(m_starts.size()) < m_perSecond) {
                    m_starts.push_back(now);
                    m_peak = qMax(m_peak, int(m_starts.size()));
                    return true;
                }
                free = m_starts.front() + std::chrono::seconds(1);
            }
            std::this_thread::sleep_until(qMin(free, Clock::now() + std::chrono::milliseconds(20)));
        }
    }
    int peak() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_peak;
    }

private:
    const int m_perSecond;
    const Clock::duration m_interval;
    mutable std::mutex m_mutex;
    Clock::time_point m_next;
    std::deque<Clock::time_point> m_starts;
    int m_peak = 0;
};

RangeSearch::RangeSearch(const QString &localAddress, const QVector<quint32> &addresses)
    : m_localAddress(localAddress), m_addresses(addresses)
{
    for (quint32 address : addresses)
        m_inRanges.insert(address);
}

void RangeSearch::readProbeAnswers()
{
    if (m_socket == platform::kInvalidSocket)
        return;
    QByteArray datagram;
    while (platform::receiveDatagram(m_socket, &datagram)) {
        // Only hosts the operator asked for count: an answer naming any other is not followed.
        for (const onvif::Answer &answer : onvif::answersOf(datagram, 0, 0)) {
            quint32 host = 0;
            if (addressrange::parseAddress(answer.host, &host) && m_inRanges.contains(host) &&
                !m_probeAnswered.contains(host))
                m_probeAnswered.insert(host, answer.record);
        }
    }
}

bool RangeSearch::run()
{
    QElapsedTimer clock;
    clock.start();
    m_results.clear();
    m_probeAnswered.clear();
    m_counts = Counts();
    m_counts.addresses = m_addresses.size();
    m_problem.clear();

    quint32 local = 0;
    platform::startSockets();
    m_socket = platform::openUdpSocket();
    if (m_socket == platform::kInvalidSocket || !platform::parseIPv4(m_localAddress, &local) ||
        !platform::bindTo(m_socket, local, 0)) {
        m_problem = platform::lastSocketError();
        if (m_socket != platform::kInvalidSocket)
            platform::closeSocket(m_socket);
        m_socket = platform::kInvalidSocket;
    } else {
        platform::setReceiveBuffer(m_socket, 1024 * 1024);
    }

    Pacer pacer(m_bounds.perSecond);
    QVector<QPair<quint32, QString>> found = round(m_addresses, m_bounds.firstConnectMs, true, pacer, 0);
    bool stopped = stopRequested(m_stop);

    // A host that answered its Probe exists: if its first connection found nothing (a SYN lost on the way), it
    // gets one more, with the time a lost SYN needs to be sent again.
    QVector<quint32> again;
    if (!stopped) {
        readProbeAnswers();
        for (const auto &result : qAsConst(found)) {
            if (result.second.isEmpty() && m_probeAnswered.contains(result.first))
                again.append(result.first);
        }
    }
    if (!again.isEmpty()) {
        m_counts.retried = again.size();
        const QVector<QPair<quint32, QString>> second =
            round(again, m_bounds.secondConnectMs, false, pacer, m_counts.addresses);
        QHash<quint32, QString> byHost;
        for (const auto &result : second)
            byHost.insert(result.first, result.second);
        for (auto &result : found) {
            if (result.second.isEmpty())
                result.second = byHost.value(result.first);
        }
        stopped = stopRequested(m_stop);
    }
    if (m_socket != platform::kInvalidSocket)
        platform::closeSocket(m_socket);
    m_socket = platform::kInvalidSocket;
    platform::stopSockets();

    for (const auto &result : qAsConst(found)) {
        if (!result.second.isEmpty())
            m_results.append(result.second);
    }
    m_counts.probeAnswers = m_probeAnswered.size();
    m_counts.found = m_results.size();
    m_counts.peakPerSecond = pacer.peak();
    m_counts.elapsedMs = clock.elapsed();
    qDebug().noquote() << QStringLiteral("RangeSearch: %1 address(es) asked in %2 ms, %3 answered the Probe, %4 "
                                         "asked again, %5 device(s) found; at most %6 connection(s) started in any "
                                         "second")
                              .arg(m_counts.asked)
                              .arg(m_counts.elapsedMs)
                              .arg(m_counts.probeAnswers)
                              .arg(m_counts.retried)
                              .arg(m_counts.found)
                              .arg(m_counts.peakPerSecond);
    return !stopped && m_problem.isEmpty();
}

QVector<QPair<quint32, QString>> RangeSearch::round(const QVector<quint32> &hosts, int connectMs, bool sendProbes,
                                                    Pacer &pacer, int progressBase)
{
    const QString localAddress = m_localAddress;
    const platform::SocketHandle socket = sendProbes ? m_socket : platform::kInvalidSocket;
    const SearchStop *stop = m_stop;
    // The second round asks hosts that answered their Probe: one that is not ours but holds its ONVIF service's
    // port is an ONVIF device of another maker.
    const QHash<quint32, QString> onvifRecords = sendProbes ? QHash<quint32, QString>() : m_probeAnswered;
    DeviceQueries queries(
        [localAddress, connectMs, socket, stop, &pacer, onvifRecords](ProtocolControl &control, const QString &host) {
            if (!pacer.take(stop))
                return QString();
            quint32 address = 0;
            const bool parsed = addressrange::parseAddress(host, &address);
            if (socket != platform::kInvalidSocket && parsed)
                platform::sendTo(socket, onvif::probeForDevices(), qToBigEndian(address), kProbePort);
            if (!onvifRecords.isEmpty())
                return OnvifTool::identify(control, localAddress, connectMs, host, onvifRecords.value(address));
            return OnvifTool::queryFrom(control, localAddress, connectMs, host);
        },
        qMax(1, m_bounds.inFlight));
    const int total = m_counts.addresses + (progressBase > 0 ? hosts.size() : 0);
    QElapsedTimer sinceProgress;
    sinceProgress.start();
    auto report = [&](bool now) {
        if (m_progress && (now || sinceProgress.elapsed() >= kProgressEveryMs)) {
            m_progress(progressBase + queries.finished(), total);
            sinceProgress.restart();
        }
    };

    int next = 0;
    while (next < hosts.size() && !stopRequested(m_stop)) {
        readProbeAnswers();
        report(false);
        // Handed out only to a free connection: a queue never builds up that would start in a burst.
        if (queries.finished() + m_bounds.inFlight <= next) {
            std::this_thread::sleep_for(kPoll);
            continue;
        }
        queries.start(addressrange::dotted(hosts.at(next++)));
    }
    // Every query ends within its connect timeout and the answer's bound; the Probe answers keep arriving
    // meanwhile.
    while (!queries.idle() && !stopRequested(m_stop)) {
        readProbeAnswers();
        report(false);
        std::this_thread::sleep_for(kPoll);
    }
    if (stopRequested(m_stop))
        queries.abortAll();
    m_counts.asked += progressBase > 0 ? 0 : queries.finished();
    report(true);

    QVector<QPair<quint32, QString>> results;
    for (const auto &result : queries.results()) {
        quint32 host = 0;
        addressrange::parseAddress(result.first, &host);
        results.append({host, result.second});
    }
    return results;
}
