/*
 * Moves devices that answer from one shared address to addresses of their own, by MAC. find() or
 * takeFromAnswers() fills the target answers and builds one row per distinct MAC. plan() then
 * walks up from the start address, passing over the network address, every address seen in the
 * search and any address where whoAnswersAt hears something, and fills each row's new address,
 * mask and gateway. assign() sends all requests at once over one socket, matches answers by
 * sequence number, searches until each device shows at its new address, and saves a batch report.
 * The calls must come in that order: plan needs the rows, and assign needs the planned addresses.
 */
#include "AddressAssignment.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QSet>

#include <future>
#include <memory>
#include <vector>

#include "AddressInUse.h"
#include "BatchReport.h"
#include "ControlPasswords.h"
#include "DeviceActivation.h"
#include "DeviceAssignment.h"
#include "DeviceLock.h"
#include "DeviceRecord.h"
#include "SearchUtils.h"
#include "SharedMacs.h"
#include "UdpCast.h"
#include "ZetaSearch.h"

namespace {
// Addresses asked side by side while planning: one round costs about one connect bound.
constexpr int kProbesAtOnce = 32;
// A plan never walks further than this past the addresses it needs (a /16 full of hosts is not searched whole).
constexpr int kMostSkipped = 1024;

QString dotted(quint32 address)
{
    return QHostAddress(address).toString();
}

// On false, address is left as it was.
bool parseAddress(const QString &text, quint32 *address)
{
    if (!isDottedAddress(text))
        return false;
    *address = QHostAddress(text).toIPv4Address();
    return true;
}

bool contiguousMask(quint32 mask)
{
    return mask != 0 && (~mask & (~mask + 1)) == 0;
}

// Known refusal codes get a sentence; any other code is shown cut to 40 characters. assign()
// recognises a stale refusal by calling this again, so the wording can change without breaking
// that check.
QString describeRefusal(const QString &result)
{
    if (result == QLatin1String("refused:digest"))
        return QStringLiteral("refused: wrong control password");
    if (result == QLatin1String("refused:stale"))
        return QStringLiteral("refused: the request was out of date (a replay, or the device was asked meanwhile)");
    if (result == QLatin1String("refused:inactive"))
        return QStringLiteral("refused: not activated");
    if (result == QLatin1String("refused:address"))
        return QStringLiteral("refused: the device cannot use that address");
    return QStringLiteral("refused: %1").arg(result.left(40));
}
} // namespace

AddressAssignment::AddressAssignment(const QString &adapter) : m_adapter(adapter) {}

// When shared is not empty, macs are ignored and every device answering from shared becomes a
// target.
bool AddressAssignment::find(const QString &shared, const QStringList &macs, QString *error)
{
    ZetaSearch search(m_adapter);
    search.setStop(m_stop);
    search.runSearch();
    if (!search.socket().problem().isEmpty()) {
        *error = search.socket().problem();
        return false;
    }
    QStringList targets;
    if (shared.isEmpty()) {
        for (const QString &mac : macs) {
            const sharedmacs::Found found = sharedmacs::answerFor(search.results(), mac);
            // Every MAC given must be heard, or nothing is taken at all.
            if (found.answer.isEmpty()) {
                *error = QStringLiteral("no device with the MAC %1 answered the search").arg(mac);
                return false;
            }
            // A MAC heard from several addresses is warned about and kept for sharedMacs();
            // answerFor has already picked the answer to use.
            if (!found.warning.isEmpty()) {
                qWarning().noquote() << found.warning;
                m_sharedMacs.append(found);
            }
            targets.append(found.answer);
        }
        m_answers = search.results();
        m_targets = targets;
        // shared is passed empty so that takeFromAnswers keeps the targets just chosen instead of
        // choosing them again by address.
        return takeFromAnswers(m_answers, QString(), error);
    }
    return takeFromAnswers(search.results(), shared, error);
}

bool AddressAssignment::takeFromAnswers(const QStringList &answers, const QString &shared, QString *error)
{
    m_answers = answers;
    // Only a non-empty shared chooses targets here. With an empty one, the targets already in
    // m_targets are used, as find() set them.
    if (!shared.isEmpty()) {
        m_targets.clear();
        for (const QString &answer : answers) {
            if (valueAfterKey(answer, QStringLiteral("IP=")).trimmed() == shared)
                m_targets.append(answer);
        }
    }
    if (m_targets.isEmpty()) {
        *error = QStringLiteral("no device answered from %1").arg(shared);
        return false;
    }
    // Rows are rebuilt from scratch. Two answers with the same MAC (compared by sameMac) make one
    // row, and the first answer's address wins.
    m_rows.clear();
    for (const QString &answer : qAsConst(m_targets)) {
        assignment::Target target;
        // One device that cannot be assigned fails the whole call, leaving m_rows partly filled.
        if (!assignment::targetFromRecord(answer, &target)) {
            *error = QStringLiteral("%1 cannot be given an address by MAC (not activated, or an older device)")
                         .arg(valueAfterKey(answer, QStringLiteral("MAC=")).trimmed());
            return false;
        }
        Row row;
        row.mac = target.mac;
        row.oldIp = target.ip;
        row.gateway = valueAfterKey(answer, QStringLiteral("Gateway=")).trimmed();
        bool known = false;
        for (const Row &other : qAsConst(m_rows))
            known = known || sharedmacs::sameMac(other.mac, row.mac);
        if (!known)
            m_rows.append(row);
    }
    return true;
}

bool AddressAssignment::plan(const QString &start, const QString &mask, const QString &gateway, bool anySubnet,
                             QString *error)
{
    quint32 first = 0, adapter = 0, netmask = SearchUtils::adapterMask(m_adapter), gatewayAddress = 0;
    if (!parseAddress(start, &first)) {
        *error = QStringLiteral("'%1' is not an IPv4 address").arg(start.left(64));
        return false;
    }
    if (!parseAddress(m_adapter, &adapter) || netmask == 0) {
        *error = QStringLiteral("%1 is not an address of this machine").arg(m_adapter);
        return false;
    }
    const quint32 adapterNet = adapter & netmask;
    if (!anySubnet && (first & netmask) != adapterNet) {
        *error = QCoreApplication::translate("AddressAssignment",
                                             "%1 is outside the adapter's subnet %2/%3: devices there could not be "
                                             "reached (give --any-subnet to plan there all the same)")
                     .arg(start, dotted(adapterNet), dotted(netmask));
        return false;
    }
    // From here netmask is the new subnet's mask, used for the gateway, the walk and every row.
    if (!mask.isEmpty() && (!parseAddress(mask, &netmask) || !contiguousMask(netmask))) {
        *error = QStringLiteral("'%1' is not a subnet mask").arg(mask.left(64));
        return false;
    }
    if (!gateway.isEmpty() && !parseAddress(gateway, &gatewayAddress)) {
        *error = QStringLiteral("'%1' is not an IPv4 address").arg(gateway.left(64));
        return false;
    }
    if (!gateway.isEmpty() && gatewayAddress != 0 && (gatewayAddress & netmask) != (first & netmask)) {
        *error = QStringLiteral("the gateway %1 is outside the new subnet").arg(gateway);
        return false;
    }
    const quint32 net = first & netmask;
    const quint32 broadcast = net | ~netmask;

    // Addresses taken already: every device that answered the search, and this machine.
    QSet<quint32> taken{adapter};
    for (const QString &answer : qAsConst(m_answers)) {
        quint32 address = 0;
        if (parseAddress(valueAfterKey(answer, QStringLiteral("IP=")).trimmed(), &address))
            taken.insert(address);
    }
    m_skipped.clear();
    QList<quint32> free;
    quint64 next = first;
    // The walk ends once there are enough free addresses, once the subnet runs out, or once more
    // than kMostSkipped addresses are skipped. That limit is checked only between rounds, so a
    // round can carry the list past it.
    while (free.size() < m_rows.size() && next < broadcast && m_skipped.size() <= kMostSkipped) {
        if (stopRequested(m_stop)) {
            *error = QStringLiteral("stopped");
            return false;
        }
        QList<quint32> round;
        // A round collects up to kProbesAtOnce candidates; addresses already known as taken go
        // straight to m_skipped without a probe.
        while (round.size() < kProbesAtOnce && next < broadcast) {
            const quint32 candidate = quint32(next++);
            if (candidate == net)
                continue;
            if (taken.contains(candidate)) {
                m_skipped.append(QStringLiteral("%1 (a device answered the search from it)").arg(dotted(candidate)));
                continue;
            }
            round.append(candidate);
        }
        std::vector<std::future<QString>> answers;
        for (const quint32 candidate : qAsConst(round))
            answers.push_back(std::async(std::launch::async, whoAnswersAt, dotted(candidate), true));
        // Results are read in candidate order, so the free addresses stay ascending. Free
        // addresses beyond the number needed are dropped without being listed as skipped.
        for (int i = 0; i < round.size(); ++i) {
            const QString seen = answers[size_t(i)].get();
            if (!seen.isEmpty())
                m_skipped.append(QStringLiteral("%1 (%2)").arg(dotted(round.at(i)), seen));
            else if (free.size() < m_rows.size())
                free.append(round.at(i));
        }
    }
    if (free.size() < m_rows.size()) {
        *error = QStringLiteral("only %1 free address(es) from %2 in %3/%4, for %5 device(s)")
                     .arg(free.size())
                     .arg(start, dotted(net), dotted(netmask))
                     .arg(m_rows.size());
        return false;
    }
    // Rows take the free addresses in row order: the first row gets the lowest.
    for (int i = 0; i < m_rows.size(); ++i) {
        Row &row = m_rows[i];
        row.newIp = dotted(free.at(i));
        row.mask = dotted(netmask);
        quint32 own = 0;
        if (!gateway.isEmpty())
            row.gateway = dotted(gatewayAddress);
        else if (!parseAddress(row.gateway, &own) || (own & netmask) != net)
            row.gateway = QStringLiteral("0.0.0.0");
        // Clearing these lets a second plan() start every row fresh.
        row.result.clear();
        row.done = false;
    }
    for (const QString &skip : qAsConst(m_skipped))
        qDebug().noquote() << "assignment plan skips" << skip;
    return true;
}

Verdict AddressAssignment::verdictOf(const Row &row)
{
    if (row.done)
        return Verdict::Succeeded;
    // The prefix also covers "took the address, but not seen there..." set by assign(), so both
    // count as Unconfirmed. Every other result that is not done counts as Failed.
    if (row.result.startsWith(QLatin1String("took the address")))
        return Verdict::Unconfirmed;
    return Verdict::Failed;
}

// Every row carries the batch's own start and end times, since all devices are handled together.
void AddressAssignment::saveReport(const QDateTime &started)
{
    if (m_reportFolder.isEmpty())
        return;
    batchreport::Report report;
    report.batch = Verdict::Batch::Assignment;
    report.started = started;
    report.ended = QDateTime::currentDateTime();
    report.interrupted = stopRequested(m_stop);
    for (const Row &row : qAsConst(m_rows)) {
        batchreport::Row line;
        line.address = row.oldIp;
        line.mac = row.mac;
        line.before = row.oldIp;
        line.after = row.newIp;
        line.verdict = verdictOf(row);
        line.reason = row.result;
        line.started = report.started;
        line.ended = report.ended;
        report.rows.append(line);
    }
    m_reportPath = batchreport::saveAndLog(report, m_reportFolder);
}

bool AddressAssignment::assign(const std::function<void(const Row &)> &onRow)
{
    const QDateTime started = QDateTime::currentDateTime();
    m_reportPath.clear();
    UdpCast socket;
    socket.setBindMode(1);
    socket.rebind(m_adapter);
    const QString clientId = makeClientId();
    // Every device gets its request at once (a sequence number each), and the answers are taken as they come: a
    // box of fifty costs one answer wait, not fifty.
    QHash<int, int> rowOfSequence;
    QHash<int, QByteArray> requests;
    // Each device's address, old and new, is held for the whole assignment: no upgrade, backup or settings write
    // of this or another program works on a device while it moves, nor on the device at its new address.
    std::vector<std::unique_ptr<DeviceLock>> locks;
    QHash<QString, QString> busyAt; // address -> who holds it ("" when this assignment does)
    // Each address is locked at most once, and busyAt remembers the outcome. Rows that share their
    // old address therefore find it held by this assignment (empty holder) and are not blocked by
    // one another. The locks stay alive in locks until assign() returns.
    const auto hold = [&](const QString &address) {
        if (!busyAt.contains(address)) {
            locks.emplace_back(new DeviceLock(address, QStringLiteral("assigning addresses")));
            busyAt.insert(address, locks.back()->tryLock() ? QString() : locks.back()->holder());
        }
        return busyAt.value(address);
    };
    for (int i = 0; i < m_rows.size(); ++i) {
        Row &row = m_rows[i];
        assignment::Target target;
        // The result is not checked again because takeFromAnswers already refused any target it
        // rejects. Passing oldIp picks this row's answer when its MAC was heard from several
        // addresses.
        assignment::targetFromRecord(sharedmacs::answerFor(m_targets, row.mac, row.oldIp).answer, &target);
        row.result = QStringLiteral("no answer");
        QByteArray password = ControlPasswords::instance().passwordForMac(row.mac).toUtf8();
        // The new address is locked only when the old one is free, or held by this assignment.
        const QString busy = hold(row.oldIp).isEmpty() ? hold(row.newIp) : hold(row.oldIp);
        // Reasons take precedence in this order: a missing password, then a lock held elsewhere,
        // then a socket problem. Rows with any of them get no request.
        if (password.isEmpty()) {
            row.result = QStringLiteral("no control password known for it");
        } else if (!busy.isEmpty()) {
            row.result = QStringLiteral("busy: %1").arg(busy);
        } else if (!socket.problem().isEmpty()) {
            row.result = socket.problem();
        } else {
            // Sequences start at 1, so an answer whose CSeq is missing or unreadable (toInt gives
            // 0) matches no request.
            const int sequence = i + 1;
            requests.insert(sequence, assignment::requestText(sequence, clientId, target, row.newIp, row.mask,
                                                              row.gateway, password));
            rowOfSequence.insert(sequence, i);
        }
        // The password bytes are wiped once the request text holds them.
        password.fill('\0');
    }
    QSet<int> answered;
    // At most two sends. The second goes only to devices that have not answered, and it is skipped
    // when all have answered or a stop was asked.
    for (int attempt = 0; attempt < 2 && answered.size() < requests.size() && !stopRequested(m_stop); ++attempt) {
        for (auto request = requests.cbegin(); request != requests.cend(); ++request) {
            if (!answered.contains(request.key()))
                socket.send(zeta::complement(request.value()));
        }
        QElapsedTimer waited;
        waited.start();
        socket.listen(
            kAnswerWaitMs,
            [&]() {
                // Listening ends early once every request is answered or a stop is asked, and
                // otherwise after kAnswerWaitMs.
                return answered.size() == requests.size() || waited.elapsed() >= kAnswerWaitMs || stopRequested(m_stop);
            },
            [&](const QByteArray &datagram) {
                const QByteArray decoded = zeta::complement(datagram);
                const int sequence = valueAfterKey(decoded, "CSeq:").toInt();
                QString mac, from, result;
                // Answers with an unknown or already answered sequence, or that parseAnswer
                // rejects, are dropped. The MAC test that follows also drops an answer that quotes
                // another device's sequence.
                if (!rowOfSequence.contains(sequence) || answered.contains(sequence) ||
                    !assignment::parseAnswer(decoded, sequence, clientId, &mac, &from, &result))
                    return;
                Row &row = m_rows[rowOfSequence.value(sequence)];
                if (!sharedmacs::sameMac(mac, row.mac))
                    return;
                answered.insert(sequence);
                row.result =
                    result == QLatin1String("done") ? QStringLiteral("took the address") : describeRefusal(result);
                if (onRow)
                    onRow(row);
            });
    }
    // Rows that got no answer, and rows never sent (no password, busy, socket problem), reach
    // onRow here. Answered rows were already reported from the handler.
    for (const Row &row : qAsConst(m_rows)) {
        qInfo().noquote()
            << QStringLiteral("assignment of %1 (%2 -> %3): %4").arg(row.mac, row.oldIp, row.newIp, row.result);
        if (onRow && row.result != QLatin1String("took the address") &&
            !row.result.startsWith(QLatin1String("refused")))
            onRow(row);
    }

    // Done means found: a search answer from the new address with the device's own MAC, whatever its answer said
    // or whether one came. A device whose answer was lost has moved all the same, and the resend then finds its
    // nonce spent ("refused: out of date"); only the search tells. Rows that may have moved keep the search
    // going to its bound; a row the device refused outright is looked for too, in the searches that run anyway.
    QSet<int> requested;
    // Iterating the hash yields its values: the indexes of the rows that got a request.
    for (const int index : rowOfSequence)
        requested.insert(index);
    auto mayHaveMoved = [](const Row &row) {
        return row.result == QLatin1String("took the address") || row.result == QLatin1String("no answer") ||
               row.result == describeRefusal(QStringLiteral("refused:stale"));
    };
    QElapsedTimer verifying;
    verifying.start();
    // Only requested rows that are not done and may have moved keep the search going. Rows refused
    // outright are still checked in the searches that run anyway.
    auto pending = [&]() {
        int count = 0;
        for (const int index : qAsConst(requested))
            count += !m_rows.at(index).done && mayHaveMoved(m_rows.at(index)) ? 1 : 0;
        return count;
    };
    // kVerifyMs is checked only between searches, so the last search can end after it.
    while (pending() > 0 && verifying.elapsed() < kVerifyMs && !stopRequested(m_stop)) {
        ZetaSearch search(m_adapter);
        search.setStop(m_stop);
        search.runSearch();
        for (int index = 0; index < m_rows.size(); ++index) {
            Row &row = m_rows[index];
            if (row.done || !requested.contains(index))
                continue;
            const QString answer = sharedmacs::answerFor(search.results(), row.mac, row.newIp).answer;
            // A device counts only where its answer gives the new address, so one still answering
            // from its old address is not taken.
            if (!answer.isEmpty() && valueAfterKey(answer, QStringLiteral("IP=")).trimmed() == row.newIp) {
                row.done = true;
                // This also overrides a refusal, when the device shows up at its new address
                // anyway.
                row.result = QStringLiteral("assigned");
                if (onRow)
                    onRow(row);
            }
        }
    }
    bool all = true;
    for (Row &row : m_rows) {
        // The longer wording still starts with "took the address", so verdictOf counts the row as
        // Unconfirmed.
        if (!row.done && row.result == QLatin1String("took the address")) {
            row.result = QStringLiteral("took the address, but not seen there: check it by hand");
            if (onRow)
                onRow(row);
        }
        qInfo().noquote() << QStringLiteral("assignment of %1 verified: %2").arg(row.mac, row.result);
        all = all && row.done;
    }
    // The report is saved even after a stop, with interrupted set.
    saveReport(started);
    return all;
}
