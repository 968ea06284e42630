// inventory: every device a search lists, read for the record a site is handed over with, and what changed since an
// earlier one.
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "CommandParser.h"
#include "Commands.h"
#include "Interrupt.h"
#include "OutputTable.h"
#include "SharedMacs.h"
#include "SiteInventory.h"

namespace cli {

namespace {
// One row per entry, in the order collect returned them, under the inventory's own field names.
Table inventoryTable(const QList<inventory::Entry> &entries)
{
    Table table;
    table.headers = inventory::fieldNames();
    for (const inventory::Entry &entry : entries)
        table.rows.append(inventory::values(entry));
    return table;
}

// Five columns per change: its kind's name, the device's MAC and address, and the value before and
// after.
Table changesTable(const QList<inventory::Change> &changes)
{
    Table table;
    table.headers = QStringList{QStringLiteral("change"), QStringLiteral("mac"), QStringLiteral("ip"),
                                QStringLiteral("before"), QStringLiteral("after")};
    for (const inventory::Change &change : changes)
        table.rows.append({inventory::kindName(change.kind), change.mac, change.ip, change.before, change.after});
    return table;
}

// The same five fields as changesTable, as one JSON object per change.
QJsonArray changesJson(const QList<inventory::Change> &changes)
{
    QJsonArray list;
    for (const inventory::Change &change : changes)
        list.append(QJsonObject{{QStringLiteral("change"), inventory::kindName(change.kind)},
                                {QStringLiteral("mac"), change.mac},
                                {QStringLiteral("ip"), change.ip},
                                {QStringLiteral("before"), change.before},
                                {QStringLiteral("after"), change.after}});
    return list;
}
} // namespace

int inventoryCommand(const QStringList &arguments, Io &io)
{
    CommandParser parser(
        QStringLiteral("inventory"),
        tr("Lists every device a search finds with its address, MAC, name, serial number, model and "
           "firmware, read from the device; with --compare, what changed since an earlier "
           "inventory."),
        CommandShape()
            .printing(CommandShape::TableJsonOrCsv)
            .from(CommandShape::AdapterOrFirst,
                  tr("The local address to search from (default: the first of 'vantari-cli adapters')."))
            .withRanges());
    parser.addOption({QStringLiteral("compare"),
                      tr("An earlier inventory (its JSON or CSV output): list what changed since, by MAC: devices "
                         "added, removed, moved to another address, with other firmware or another name."),
                      QStringLiteral("OLD")});
    CommandSetup setup;
    // 0 after --help, 2 after a usage error; -1 means go on.
    const int status = parser.setUp(arguments, io, &setup);
    if (status >= 0)
        return status;
    const Format format = setup.format;
    const QString &adapter = setup.adapter;
    // The earlier inventory is read before the search: a wrong path costs nothing.
    QList<inventory::Entry> before;
    const bool comparing = parser.options().isSet(QStringLiteral("compare"));
    QString problem;
    // An unreadable or malformed earlier inventory ends the command as a usage error (status 2)
    // before any search is sent.
    if (comparing && !inventory::read(parser.options().value(QStringLiteral("compare")), &before, &problem))
        return parser.usageError(io, problem);

    const SearchOutcome found = runSearch(adapter, setup.ranges, io);
    // A stopped search prints nothing and exits with status 1.
    if (found.stopped)
        return SomeFailed;
    QList<inventory::Entry> entries;
    // Ctrl-C sets stop, which collect is handed so it can end early; runWatched returns only once
    // collect has.
    std::atomic<bool> stop{false};
    runWatched([&]() { entries = inventory::collect(found.listed, found.answers, &stop); }, [&]() { stop = true; });

    // A device read only from its search answer is named on standard error and makes the run fail
    // at the end, though it is still listed.
    int unread = 0;
    for (const inventory::Entry &entry : qAsConst(entries)) {
        if (entry.unread) {
            ++unread;
            io.err << tr("%1: read from its search answer only (%2)").arg(entry.ip, entry.note) << Qt::endl;
        }
    }
    // Pairs of MAC and address, so a MAC seen from several addresses is warned about.
    QList<QPair<QString, QString>> macs;
    for (const inventory::Entry &entry : qAsConst(entries))
        macs.append({entry.mac, entry.ip});
    warnOfSharedMacs(sharedmacs::inPairs(macs), io);
    const QList<inventory::Change> changes =
        comparing ? inventory::compare(before, entries) : QList<inventory::Change>();
    // With --compare the JSON keeps the whole inventory and adds the changes beside it.
    if (format == Format::Json) {
        QJsonObject document = inventory::toJson(adapter, entries).object();
        if (comparing)
            document.insert(QStringLiteral("changes"), changesJson(changes));
        io.out << formatJson(QJsonDocument(document));
    } else {
        // With --compare, table and CSV output hold only the changes, not the inventory.
        const Table table = comparing ? changesTable(changes) : inventoryTable(entries);
        // CSV here is the spreadsheet form (byte-order mark and guarded formulas), unlike the
        // plain CSV of search.
        io.out << (format == Format::Csv ? formatSpreadsheetCsv(table) : formatTable(table));
    }
    // Standard output is flushed before the summary on standard error, so the summary follows the
    // result on a shared terminal.
    io.out.flush();
    io.err << QCoreApplication::translate("cli", "%n device(s) listed.", nullptr, int(entries.size()));
    if (comparing)
        io.err << ' '
               << QCoreApplication::translate("cli", "%n change(s) since the earlier inventory.", nullptr,
                                              int(changes.size()));
    io.err << Qt::endl;
    // Ctrl-C during collection gives status 1 even though what was read has been printed.
    if (interruptRequested())
        return SomeFailed;
    // A list from a search that could not listen may be short, and an unread device's record is not whole.
    return found.report.couldListen() && unread == 0 ? Succeeded : SomeFailed;
}

} // namespace cli
