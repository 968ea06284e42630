/*
 * Runs one whole search from a local address and keeps its outcome for other threads to read.
 * Search reuses or rebuilds the WS-Discovery tool and the private searcher for that address, and
 * starts the range search on its own thread when ranges are set. It runs the two multicast
 * searches in turn, merges their lists and appends range-only records. It then builds a
 * SearchReport, stores everything under m_resultsLock and emits done(). Every getter copies under
 * that same lock, and m_released tells the destructor whether the searchers still need deleting.
 */
#include "SearchUtils.h"

#include <QHash>
#include <QNetworkInterface>

#include <QDebug>
#include <QSet>

#include <memory>
#include <thread>

#include "DeviceRecord.h"
#include "OnvifTool.h"
#include "PlatformSocket.h"
#include "RangeSearch.h"
#include "UdpCast.h"
#include "ZetaSearch.h"

SearchUtils::SearchUtils(QObject *parent) : QObject(parent) {}

SearchUtils::~SearchUtils()
{
    // m_released starts true and is cleared whenever searchers are made, so an object that never
    // searched, or was already released, deletes nothing here.
    if (!m_released.load(std::memory_order_acquire))
        releaseSearchers();
}

QStringList SearchUtils::usableAddresses(const QStringList &adapterAddresses)
{
    QStringList usable;
    for (const QString &address : adapterAddresses) {
        if (!address.contains(QLatin1String("0.0.0.0")))
            usable.append(address);
    }
    return usable;
}

QStringList SearchUtils::adapters()
{
    return usableAddresses(platform::adapterAddresses());
}

quint32 SearchUtils::adapterMask(const QString &adapter)
{
    // The first address entry whose text equals the adapter exactly gives the mask.
    for (const QNetworkInterface &interface : QNetworkInterface::allInterfaces()) {
        for (const QNetworkAddressEntry &entry : interface.addressEntries()) {
            if (entry.ip().toString() == adapter)
                return entry.netmask().toIPv4Address();
        }
    }
    return 0;
}

QStringList SearchUtils::merge(QStringList wsDiscovery, const QStringList &privateAnswers, QStringList *dropped)
{
    // Judged against the WS-Discovery list only, by whole address: private answers that share an address are
    // all kept, and one address is never taken for part of another. An answer that names no address is dropped.
    QSet<QString> listed;
    for (const QString &record : wsDiscovery)
        listed.insert(valueAfterKey(record, QStringLiteral("IP=")));
    for (const QString &answer : privateAnswers) {
        const QString address = valueAfterKey(answer, QStringLiteral("IP="));
        if (address.isEmpty() || listed.contains(address)) {
            if (dropped)
                dropped->append(answer);
            continue;
        }
        // A kept answer becomes a new record holding only its address and platform message.
        wsDiscovery.append(makeDeviceRecordText(address, valueAfterKey(answer, QStringLiteral("Platform-Message="))));
    }
    return wsDiscovery;
}

QStringList SearchUtils::answersOfListed(const QStringList &listed, const QStringList &privateAnswers,
                                         const QStringList &dropped)
{
    // The merge kept every answer it did not drop, one record each, in the order they came: the same order, by
    // address, pairs them again.
    QHash<QString, int> droppedCount;
    // Counts rather than a set, because the same answer text may be dropped more than once. For
    // example, with answers A, A, B and A dropped once, the first A is skipped and the second is
    // kept.
    for (const QString &answer : dropped)
        ++droppedCount[answer];
    QHash<QString, QStringList> keptAt;
    for (const QString &answer : privateAnswers) {
        // operator[] inserts 0 for an answer never dropped, so that answer is kept.
        int &left = droppedCount[answer];
        if (left > 0) {
            --left;
            continue;
        }
        keptAt[valueAfterKey(answer, QStringLiteral("IP="))].append(answer);
    }
    QStringList answers;
    for (const QString &record : listed) {
        // Each listed record takes the first unused kept answer of its address; one whose address
        // has none left gets an empty string.
        QStringList &kept = keptAt[valueAfterKey(record, QStringLiteral("IP="))];
        answers.append(kept.isEmpty() ? QString() : kept.takeFirst());
    }
    return answers;
}

QStringList SearchUtils::results() const
{
    std::lock_guard<std::mutex> lock(m_resultsLock);
    return m_results;
}

QStringList SearchUtils::droppedAnswers() const
{
    std::lock_guard<std::mutex> lock(m_resultsLock);
    return m_droppedAnswers;
}

SearchReport SearchUtils::report() const
{
    std::lock_guard<std::mutex> lock(m_resultsLock);
    return m_report;
}

namespace {
SearchReport::Listener listenerOf(const UdpCast &socket)
{
    SearchReport::Listener listener;
    listener.listening = socket.handle() != platform::kInvalidSocket;
    listener.problem = socket.problem();
    listener.port = socket.localPort();
    listener.datagrams = socket.datagramsReceived();
    return listener;
}
} // namespace

void SearchUtils::setRanges(const QList<addressrange::Range> &ranges)
{
    std::lock_guard<std::mutex> lock(m_resultsLock);
    m_ranges = ranges;
}

QStringList SearchUtils::rangeResults() const
{
    std::lock_guard<std::mutex> lock(m_resultsLock);
    return m_rangeResults;
}

QStringList SearchUtils::privateAnswers() const
{
    std::lock_guard<std::mutex> lock(m_resultsLock);
    return m_privateAnswers;
}

void SearchUtils::Search(QString ip, int)
{
    // A stopped object clears the last outcome and still emits done(), so whoever waits on it is
    // released.
    if (m_stop) {
        {
            std::lock_guard<std::mutex> lock(m_resultsLock);
            m_results.clear();
            m_droppedAnswers.clear();
            m_privateAnswers.clear();
            m_rangeResults.clear();
            m_report = SearchReport();
        }
        emit done();
        return;
    }
    // Searchers made for another address are destroyed together; the private searcher is rebuilt
    // below, on the same address.
    if (!m_onvif || m_address != ip) {
        releaseSearchers();
        m_onvif = new OnvifTool(ip);
        m_onvif->setStop(&m_stop);
        m_address = ip;
        m_released.store(false, std::memory_order_release);
    }
    QList<addressrange::Range> ranges;
    {
        std::lock_guard<std::mutex> lock(m_resultsLock);
        // Copied under the lock so a setRanges call from another thread cannot change this search
        // midway.
        ranges = m_ranges;
    }
    // The range search runs beside the multicast ones, on a thread of its own, and is waited for at the end.
    std::unique_ptr<RangeSearch> range;
    std::thread rangeThread;
    if (!ranges.isEmpty()) {
        range = std::make_unique<RangeSearch>(ip, addressrange::addresses(ranges));
        range->setStop(&m_stop);
        range->setProgress([this](int asked, int total) { emit rangeProgress(asked, total); });
        // The thread holds range by reference, so it must be joined before range goes out of
        // scope; an unjoined std::thread would also terminate the program when destroyed.
        rangeThread = std::thread([&range]() { range->run(); });
    }

    m_onvif->runSearch();
    // runSearch blocks while the range thread keeps working beside it.
    const QStringList found = m_onvif->results();

    if (!m_zeta) {
        m_zeta = new ZetaSearch(ip);
        m_zeta->setStop(&m_stop);
        m_released.store(false, std::memory_order_release);
    }
    m_zeta->runSearch();

    QStringList dropped;
    // found is passed by value, so the merge appends to its own copy.
    QStringList merged = merge(found, m_zeta->results(), &dropped);
    // A device behind a router joins the list as a WS-Discovery answer would, where no multicast answer already
    // listed its address.
    QStringList rangeOnly;
    SearchReport report;
    if (range) {
        // Range records are checked against the merged list, private records included, so only
        // addresses no multicast answer listed are added.
        rangeThread.join();
        for (const QString &record : range->results()) {
            if (!onvif::alreadyListed(merged, valueAfterKey(record, QStringLiteral("IP=")))) {
                merged.append(record);
                rangeOnly.append(record);
            }
        }
        report.rangeAddresses = range->counts().addresses;
        report.rangeFound = range->counts().found;
        report.rangeProblem = range->problem();
    }
    report.adapter = ip;
    report.wsDiscovery = listenerOf(m_onvif->socket());
    report.privateSearch = listenerOf(m_zeta->socket());
    report.listed = merged.size();
    quint32 local = 0;
    // The network category is looked up only when nothing was listed, the only case in which
    // explain can give the firewall hint.
    if (merged.isEmpty() && platform::parseIPv4(ip, &local))
        report.category = platform::networkCategory(local);
    for (const QString &line : report.explain())
        qDebug().noquote() << "SearchUtils:" << line;
    // Once per search: the whole list after every answer made the log grow with the square of the site.
    qDebug() << "SearchUtils results:" << merged;
    {
        // All outcome fields are written under one lock, so a reader after done() never mixes two
        // searches.
        std::lock_guard<std::mutex> lock(m_resultsLock);
        m_results = merged;
        m_droppedAnswers = dropped;
        m_privateAnswers = m_zeta->results();
        m_rangeResults = rangeOnly;
        m_report = report;
    }
    emit done();
}

void SearchUtils::releaseSearchers()
{
    // Deleting a null pointer does nothing, so a second call is harmless.
    delete m_onvif;
    m_onvif = nullptr;
    delete m_zeta;
    m_zeta = nullptr;
    m_released.store(true, std::memory_order_release);
}
