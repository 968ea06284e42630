#pragma once

#include <QObject>
#include <QStringList>

#include <atomic>
#include <mutex>

#include "AddressRange.h"
#include "SearchReport.h"
#include "SearchStop.h"

class OnvifTool;
class ZetaSearch;

// Runs a whole search from one local address on its own thread: the WS-Discovery probe, then the private
// search, merged into one list of device record texts; beside them, when ranges are set, the range search of the
// subnets behind a router, whose devices join the list where no multicast answer listed their address.
class SearchUtils final : public QObject
{
    Q_OBJECT

public:
    explicit SearchUtils(QObject *parent = nullptr);
    ~SearchUtils() override;

    // Appends the machine's usable IPv4 addresses to the box (the window's address list; a template so this
    // library needs no widgets).
    template <typename ComboBox>
    void fillAdapters(ComboBox *box)
    {
        for (const QString &address : adapters())
            box->addItem(address);
    }
    // The machine's usable IPv4 addresses, in the order the window offers them.
    static QStringList adapters();
    // The subnet mask the system gives the adapter's address, in host order; 0 when it is on no adapter.
    static quint32 adapterMask(const QString &adapter);
    // Safe from any thread (the window reads it after done()).
    QStringList results() const;
    // The private answers the last search's merge dropped (their address was already listed), as received.
    QStringList droppedAnswers() const;
    // Every answer of the last private search, in the order they came.
    QStringList privateAnswers() const;
    // What the last search could do and what arrived (safe from any thread, read after done()).
    SearchReport report() const;

    // The two lists joined: a private answer whose address already occurs in the WS-Discovery list is dropped
    // (into *dropped, when given); the others contribute their address and platform message.
    static QStringList merge(QStringList wsDiscovery, const QStringList &privateAnswers,
                             QStringList *dropped = nullptr);
    // For each record of a merged list, the private answer it was made from (the device's MAC and login state are
    // there, not in the record); empty for a record of the WS-Discovery or range search.
    static QStringList answersOfListed(const QStringList &listed, const QStringList &privateAnswers,
                                       const QStringList &dropped);
    // The adapter addresses fillAdapters offers: those of the machine without any containing "0.0.0.0".
    static QStringList usableAddresses(const QStringList &adapterAddresses);

    // Thread-safe: the ranges the next searches ask besides the multicast ones (none: multicast only).
    void setRanges(const QList<addressrange::Range> &ranges);
    // The records of the last search's list that only the range search found (safe from any thread).
    QStringList rangeResults() const;

    // Thread-safe: asks a running search to end early and a coming one to do nothing.
    void requestStop() { m_stop = true; }

public slots:
    void Search(QString ip, int type);
    // Destroys the searchers on the thread they were made on.
    void releaseSearchers();

signals:
    void done();
    // While a range search runs: addresses asked so far of all it will ask (from the search's own threads).
    void rangeProgress(int asked, int total);

private:
    OnvifTool *m_onvif = nullptr;
    ZetaSearch *m_zeta = nullptr;
    QString m_address;
    QStringList m_results;
    QStringList m_droppedAnswers;
    QStringList m_privateAnswers;
    QStringList m_rangeResults;
    QList<addressrange::Range> m_ranges;
    SearchReport m_report;
    mutable std::mutex m_resultsLock;
    SearchStop m_stop{false};
    // Set (with release order) once the searchers are gone, so whichever thread comes later sees it done.
    std::atomic<bool> m_released{true};
};
