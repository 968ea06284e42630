// adapters and search: the window's address list and its search, printed.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QThread>

#include "AddressRange.h"
#include "CommandParser.h"
#include "Commands.h"
#include "DeviceRecord.h"
#include "Interrupt.h"
#include "LoginWords.h"
#include "OutputTable.h"
#include "SearchUtils.h"
#include "SharedMacs.h"

namespace cli {

namespace {
constexpr int kRangeProgressEveryMs = 5000;

struct FoundDevice
{
    QString ip;
    QString type;
    QString mac;
    QString login;      // "universal", "inactive" or "own"
    bool listed = true; // in the window's list; false: an answer its merge drops
    bool range = false; // listed through the range search alone
    int sharing = 1;    // devices answering from this address
    bool onvif = false; // a device of another maker, reached through ONVIF alone
    QString maker;      // the maker its WS-Discovery scopes name
};

// Which protocol reaches the device: our control protocol, or ONVIF alone.
QString protocolOf(const FoundDevice &device)
{
    return device.onvif ? QStringLiteral("onvif") : QStringLiteral("ravelnet");
}

// What a record says of the device's login; a device that says nothing is an older one, on the universal password.
QString loginOf(const QString &text)
{
    const QString login = valueAfterKey(text, QStringLiteral("Login=")).trimmed();
    return login::stateFromName(login) == ravelnet::LoginState::Unknown ? QStringLiteral("universal") : login;
}

// The window's list, and with all also every device whose private answer it drops, marked where devices share an
// address.
QList<FoundDevice> describe(const QStringList &listed, const QStringList &dropped, const QStringList &privateAnswers,
                            const QStringList &rangeOnly, bool all)
{
    QSet<QString> byRange;
    for (const QString &record : rangeOnly)
        byRange.insert(valueAfterKey(record, QStringLiteral("IP=")));
    // Devices per address, told apart by their MAC (each private answer is one device).
    QHash<QString, QSet<QString>> macsAt;
    QHash<QString, int> answersAt;
    for (const QString &answer : privateAnswers) {
        const QString ip = valueAfterKey(answer, QStringLiteral("IP="));
        macsAt[ip].insert(valueAfterKey(answer, QStringLiteral("MAC=")));
        ++answersAt[ip];
    }
    auto sharingAt = [&](const QString &ip) { return qMax(1, macsAt.value(ip).size()); };

    QList<FoundDevice> devices;
    const QStringList ownAnswers = SearchUtils::answersOfListed(listed, privateAnswers, dropped);
    for (int i = 0; i < listed.size(); ++i) {
        const QString &text = listed.at(i);
        const QString &ownAnswer = ownAnswers.at(i);
        FoundDevice device;
        device.ip = valueAfterKey(text, QStringLiteral("IP="));
        device.type = valueAfterKey(text, QStringLiteral("Platform-Message="));
        device.mac = valueAfterKey(text, QStringLiteral("MAC="));
        device.login = loginOf(text);
        device.sharing = sharingAt(device.ip);
        device.range = byRange.contains(device.ip);
        device.onvif = isOnvifRecord(text);
        if (device.onvif) {
            // Another maker's device says nothing of our login.
            device.maker = valueAfterKey(text, QStringLiteral("Maker=")).trimmed();
            device.login.clear();
        } else if (!ownAnswer.isEmpty()) {
            // A row made from a private answer is that one device: its MAC and login state are the answer's.
            device.mac = valueAfterKey(ownAnswer, QStringLiteral("MAC=")).trimmed();
            device.login = loginOf(ownAnswer);
        } else {
            // A listed device's MAC is known when exactly one device answered from its address.
            if (device.mac.isEmpty() && answersAt.value(device.ip) == 1)
                device.mac = *macsAt.value(device.ip).cbegin();
            // A row standing for several devices has no one login state: each of them says its own in its row.
            if (device.sharing > 1)
                device.login.clear();
        }
        devices.append(device);
    }
    if (all) {
        QSet<QString> listedAddresses;
        for (const FoundDevice &device : qAsConst(devices))
            listedAddresses.insert(device.ip);
        for (const QString &answer : dropped) {
            FoundDevice device;
            device.ip = valueAfterKey(answer, QStringLiteral("IP="));
            // The listed device's own answer (alone at its address) is already its row, with this MAC. Other
            // dropped answers are other devices: sharing the address, or dropped because their address is part
            // of a listed one (the merge compares text).
            if (listedAddresses.contains(device.ip) && sharingAt(device.ip) == 1)
                continue;
            device.type = valueAfterKey(answer, QStringLiteral("Platform-Message="));
            device.mac = valueAfterKey(answer, QStringLiteral("MAC="));
            device.login = loginOf(answer);
            device.listed = false;
            device.sharing = sharingAt(device.ip);
            devices.append(device);
        }
    }
    return devices;
}

// Which way a device was found: the multicast searches' list, the range search, or an answer the merge dropped.
QString sourceOf(const FoundDevice &device)
{
    if (!device.listed)
        return QStringLiteral("dropped");
    return device.range ? QStringLiteral("range") : QStringLiteral("listed");
}

Table searchTable(const QList<FoundDevice> &devices, bool all)
{
    Table table;
    table.headers = all ? QStringList{QStringLiteral("ip"),     QStringLiteral("type"),   QStringLiteral("mac"),
                                      QStringLiteral("source"), QStringLiteral("shared"), QStringLiteral("protocol"),
                                      QStringLiteral("maker")}
                        : QStringList{QStringLiteral("ip"), QStringLiteral("type"), QStringLiteral("protocol")};
    for (const FoundDevice &device : devices) {
        if (!all) {
            table.rows.append({device.ip, device.type, protocolOf(device)});
            continue;
        }
        table.rows.append({device.ip, device.type, device.mac, sourceOf(device),
                           device.sharing > 1 ? QString::number(device.sharing) : QString(), protocolOf(device),
                           device.maker});
    }
    return table;
}

QJsonDocument searchJson(const QString &adapter, const QList<FoundDevice> &devices, bool all)
{
    QJsonArray list;
    for (const FoundDevice &device : devices) {
        QJsonObject entry{{QStringLiteral("ip"), device.ip},
                          {QStringLiteral("type"), device.type},
                          {QStringLiteral("protocol"), protocolOf(device)}};
        if (device.onvif)
            entry.insert(QStringLiteral("maker"), device.maker);
        if (all) {
            entry.insert(QStringLiteral("mac"), device.mac);
            entry.insert(QStringLiteral("source"), sourceOf(device));
            entry.insert(QStringLiteral("shared"), device.sharing);
            entry.insert(QStringLiteral("login"), device.login);
        }
        list.append(entry);
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("adapter"), adapter}, {QStringLiteral("devices"), list}});
}
} // namespace

SearchOutcome runSearch(const QString &adapter, const QList<addressrange::Range> &ranges, Io &io)
{
    io.err << tr("Searching from %1 ...").arg(adapter) << Qt::endl;

    // The searchers block while they listen, so they live on a thread of their own.
    SearchUtils search;
    search.setRanges(ranges);
    const int rangeAddresses = int(addressrange::distinctCount(ranges));
    if (rangeAddresses > 0)
        io.err << QCoreApplication::translate("cli", "Asking %n address(es) of the ranges ...", nullptr, rangeAddresses)
               << Qt::endl;
    // A large range takes a while: where it has got to, every few seconds (written by the search's thread, while
    // this one only waits).
    QElapsedTimer sinceProgress;
    sinceProgress.start();
    QObject::connect(
        &search, &SearchUtils::rangeProgress, &search,
        [&](int asked, int total) {
            if (asked < total && sinceProgress.elapsed() >= kRangeProgressEveryMs) {
                io.err << tr("%1 of %2 addresses asked").arg(asked).arg(total) << Qt::endl;
                sinceProgress.restart();
            }
        },
        Qt::DirectConnection);
    SearchOutcome outcome;
    runWatched(
        [&]() {
            search.Search(adapter, 0);
            outcome.listed = search.results();
            outcome.dropped = search.droppedAnswers();
            outcome.answers = search.privateAnswers();
            outcome.rangeOnly = search.rangeResults();
            outcome.report = search.report();
            search.releaseSearchers();
        },
        [&]() { search.requestStop(); });
    outcome.stopped = interruptRequested();
    if (outcome.stopped)
        io.err << tr("Search stopped.") << Qt::endl;
    return outcome;
}

void warnOfSharedMacs(const QMap<QString, QStringList> &shared, Io &io)
{
    for (auto it = shared.cbegin(); it != shared.cend(); ++it)
        io.err << tr("warning: MAC %1 is answered from %2: these devices cannot be told apart by their MAC")
                      .arg(it.key(), it.value().join(QStringLiteral(", ")))
               << Qt::endl;
}

void warnOfMacLookup(const QString &mac, const sharedmacs::Found &found, Io &io)
{
    if (found.addresses.size() > 1)
        io.err << tr("warning: MAC %1 is answered from %2: the answer from %3 is used")
                      .arg(mac, found.addresses.join(QStringLiteral(", ")), found.usedAddress)
               << Qt::endl;
}

int adaptersCommand(const QStringList &arguments, Io &io)
{
    CommandParser parser(QStringLiteral("adapters"),
                         tr("Lists the local IPv4 addresses a search can start from, "
                            "as the window offers them."),
                         CommandShape().printing(CommandShape::TableJsonOrCsv));
    CommandSetup setup;
    const int status = parser.setUp(arguments, io, &setup);
    if (status >= 0)
        return status;
    const Format format = setup.format;
    const QStringList addresses = SearchUtils::adapters();
    Table table;
    table.headers = QStringList{QStringLiteral("address")};
    for (const QString &address : addresses)
        table.rows.append({address});
    if (format == Format::Json)
        io.out << formatJson(QJsonDocument(QJsonArray::fromStringList(addresses)));
    else
        io.out << (format == Format::Csv ? formatCsv(table) : formatTable(table));
    io.out.flush();
    return Succeeded;
}

int searchCommand(const QStringList &arguments, Io &io)
{
    CommandParser parser(
        QStringLiteral("search"),
        tr("Finds the devices on the network of one local address: the WS-Discovery probe, then "
           "the private search, merged as the window lists them."),
        CommandShape()
            .printing(CommandShape::TableJsonOrCsv)
            .from(CommandShape::AdapterOrFirst,
                  tr("The local address to search from (default: the first of 'vantari-cli adapters')."))
            .withRanges());
    parser.addOption({QStringLiteral("all"), tr("Also list the private answers the merge drops, with their MAC, and "
                                                "mark devices that share one address.")});
    // Every range is checked before anything is sent: a typo never becomes a scan of the wrong addresses.
    CommandSetup setup;
    const int status = parser.setUp(arguments, io, &setup);
    if (status >= 0)
        return status;
    const Format format = setup.format;
    const QString &adapter = setup.adapter;
    const QList<addressrange::Range> &ranges = setup.ranges;
    const bool all = parser.options().isSet(QStringLiteral("all"));
    const SearchOutcome found = runSearch(adapter, ranges, io);
    if (found.stopped)
        return SomeFailed;
    const QStringList &listed = found.listed;
    const SearchReport &report = found.report;
    const QList<FoundDevice> devices = describe(found.listed, found.dropped, found.answers, found.rangeOnly, all);
    if (format == Format::Json)
        io.out << formatJson(searchJson(adapter, devices, all));
    else if (format == Format::Csv)
        io.out << formatCsv(searchTable(devices, all));
    else
        io.out << formatTable(searchTable(devices, all));
    io.out.flush();
    QSet<QString> sharedAddresses;
    for (const FoundDevice &device : devices) {
        if (device.sharing > 1)
            sharedAddresses.insert(device.ip);
    }
    const int shared = sharedAddresses.size();
    io.err << QCoreApplication::translate("cli", "%n device(s) listed.", nullptr, listed.size());
    if (shared > 0)
        io.err << ' '
               << QCoreApplication::translate("cli", "%n address(es) answered by several devices: see --all.", nullptr,
                                              shared);
    io.err << Qt::endl;
    // Each device once, as --all lists them: a row standing for several devices at one address is counted by
    // their own rows, and a device heard twice by its MAC once.
    int inactive = 0;
    QSet<QString> counted;
    for (const FoundDevice &device :
         all ? devices : describe(found.listed, found.dropped, found.answers, found.rangeOnly, true)) {
        const QString key = device.mac.isEmpty() ? device.ip : bareMac(device.mac);
        if (device.login.isEmpty() || counted.contains(key))
            continue;
        counted.insert(key);
        if (device.login == QLatin1String("universal"))
            io.err << tr("warning: %1 still uses the universal password: anyone on the network can log in to it")
                          .arg(device.mac.isEmpty() ? device.ip : device.ip + QLatin1Char(' ') + device.mac)
                   << Qt::endl;
        inactive += device.login == QLatin1String("inactive") ? 1 : 0;
    }
    warnOfSharedMacs(sharedmacs::inAnswers(found.answers), io);
    if (inactive > 0)
        io.err << QCoreApplication::translate("cli",
                                              "%n device(s) not activated: give them a password with 'vantari-cli "
                                              "activate' (see --all for their MACs).",
                                              nullptr, inactive)
               << Qt::endl;
    for (const QString &line : report.explain())
        io.err << line << Qt::endl;
    // A search that could not listen proves nothing about the network: that is a failure, not an empty site.
    return report.couldListen() ? Succeeded : SomeFailed;
}

} // namespace cli
