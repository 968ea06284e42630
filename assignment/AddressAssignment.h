#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

#include "SearchStop.h"
#include "SharedMacs.h"
#include "Verdict.h"

class QDateTime;

// Gives devices that share one address an address each, by MAC: finds them with a private search, plans the
// addresses (counted up from a start address, in the adapter's subnet unless told otherwise, skipping every address
// where anything answers), sends each device its request, and counts a device as done only when a search finds it
// at its new address with its own MAC. What the window's dialog and the command line both run. Blocking: run it on
// a worker thread (or in the command line).
class AddressAssignment
{
public:
    struct Row
    {
        QString mac;
        QString oldIp;
        QString newIp;
        QString mask;
        QString gateway;
        QString result; // "assigned", or why not
        bool done = false;
    };

    explicit AddressAssignment(const QString &adapter);
    void setStop(const SearchStop *stop) { m_stop = stop; }
    // Where assign() saves its batch report (the log's folder); empty: none.
    void setReportFolder(const QString &folder) { m_reportFolder = folder; }

    // The devices to work on: every device answering from shared (when not empty), else those with the MACs given.
    // False with the reason when there is none, a MAC no device has, or a device that cannot be assigned by MAC.
    bool find(const QString &shared, const QStringList &macs, QString *error);
    // Or from search answers already at hand (the window's), without searching again.
    bool takeFromAnswers(const QStringList &answers, const QString &shared, QString *error);

    // Plans an address for every device found. mask and gateway empty: the adapter's mask, and each device's own
    // gateway where it lies in the new subnet (else none). False with the reason when the start address is outside
    // the adapter's subnet (and anySubnet is false), malformed, or when the subnet has fewer free addresses than
    // devices. Asks every candidate address (a second or so for all, checked side by side).
    bool plan(const QString &start, const QString &mask, const QString &gateway, bool anySubnet, QString *error);
    const QList<Row> &rows() const { return m_rows; }
    // Addresses the plan passed over, with what answered there.
    const QStringList &skipped() const { return m_skipped; }
    // The MACs find() heard from several addresses, each with the answer used.
    const QList<sharedmacs::Found> &sharedMacs() const { return m_sharedMacs; }

    // Sends every device its address (the control password from ControlPasswords, by MAC), then searches until
    // every one is found at its new address or kVerifyMs pass. onRow hears each row as its device answers, and again
    // once verified. True when every device was verified. The batch report is saved at the end (reportPath()).
    bool assign(const std::function<void(const Row &)> &onRow = nullptr);
    // How a row ended, as every batch's verdicts are told.
    static Verdict verdictOf(const Row &row);
    // The report's path without its extension once saved; empty before, or when it could not be.
    const QString &reportPath() const { return m_reportPath; }

    static constexpr int kAnswerWaitMs = 2000;
    static constexpr int kVerifyMs = 10000;

private:
    void saveReport(const QDateTime &started);

    QString m_adapter;
    QString m_reportFolder;
    QString m_reportPath;
    const SearchStop *m_stop = nullptr;
    QStringList m_answers; // every private answer of the last search
    QStringList m_targets; // the answers of the devices to work on
    QList<Row> m_rows;
    QStringList m_skipped;
    QList<sharedmacs::Found> m_sharedMacs;
};
