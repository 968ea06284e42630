// assign: addresses of their own for devices that share one, by MAC — the window's assignment dialog, from a
// terminal.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include "AddressAssignment.h"
#include "CliPasswords.h"
#include "CommandParser.h"
#include "Commands.h"
#include "DeviceRecord.h"
#include "Interrupt.h"
#include "LogOutput.h"
#include "OutputTable.h"

namespace cli {

namespace {
// Builds one object per row. With results, each object also carries its result text and assigned
// flag, and the array sits under "devices" instead of "plan".
QJsonDocument rowsJson(const QList<AddressAssignment::Row> &rows, bool withResult)
{
    QJsonArray list;
    for (const AddressAssignment::Row &row : rows) {
        QJsonObject entry{{QStringLiteral("mac"), row.mac},
                          {QStringLiteral("old"), row.oldIp},
                          {QStringLiteral("new"), row.newIp},
                          {QStringLiteral("mask"), row.mask},
                          {QStringLiteral("gateway"), row.gateway}};
        if (withResult) {
            entry.insert(QStringLiteral("result"), row.result);
            entry.insert(QStringLiteral("assigned"), row.done);
        }
        list.append(entry);
    }
    return QJsonDocument(QJsonObject{{withResult ? QStringLiteral("devices") : QStringLiteral("plan"), list}});
}

// Has the same columns as the JSON; the result column is added only once assign has run.
Table planTable(const QList<AddressAssignment::Row> &rows, bool withResult)
{
    Table table;
    table.headers = QStringList{QStringLiteral("mac"), QStringLiteral("old"), QStringLiteral("new"),
                                QStringLiteral("mask"), QStringLiteral("gateway")};
    if (withResult)
        table.headers.append(QStringLiteral("result"));
    for (const AddressAssignment::Row &row : rows) {
        QStringList cells{row.mac, row.oldIp, row.newIp, row.mask, row.gateway};
        if (withResult)
            cells.append(row.result);
        table.rows.append(cells);
    }
    return table;
}
} // namespace

// Every option is checked before the adapter is searched, so a usage error leaves all devices
// untouched. A status of zero or more from setUp means help was shown or setup failed, and it is
// returned as it is.
int assignCommand(const QStringList &arguments, Io &io)
{
    CommandParser parser(
        QStringLiteral("assign"),
        tr("Gives devices that share one address an address each, by MAC: plans the addresses from "
           "--from up (in the adapter's subnet, skipping every address where anything answers), "
           "prints the plan, sends each device its address (keyed with its control password), and "
           "searches until each answers at its new address with its own MAC."),
        CommandShape()
            .printing(CommandShape::TableJsonOrCsv)
            .from(CommandShape::AdapterOrRouting, tr("The local address to search and assign from (required).")));
    parser.addOption({QStringLiteral("from"), tr("The first address to give."), QStringLiteral("address")});
    parser.addOption(
        {QStringLiteral("mask"), tr("The new subnet mask (default: the adapter's)."), QStringLiteral("mask")});
    parser.addOption({QStringLiteral("gateway"),
                      tr("The new gateway (default: each device's own where it is in the new subnet, else none)."),
                      QStringLiteral("address")});
    parser.addOption(
        {QStringLiteral("shared"), tr("Every device answering from this address."), QStringLiteral("address")});
    parser.addOption({QStringLiteral("mac"), tr("A device to give an address (repeatable)."), QStringLiteral("MAC")});
    parser.addOption({QStringLiteral("any-subnet"), tr("Allow a start address outside the adapter's subnet.")});
    parser.addOption({QStringLiteral("dry-run"), tr("Print the plan and send nothing.")});
    CommandSetup setup;
    const int status = parser.setUp(arguments, io, &setup);
    if (status >= 0)
        return status;
    const Format format = setup.format;
    const QString &adapter = setup.adapter;
    const QCommandLineParser &options = parser.options();
    // The shape lets --adapter be left out; this command refuses that.
    if (!options.isSet(QStringLiteral("adapter")))
        return parser.usageError(io, tr("--adapter is required: the devices are found and reached through it"));
    if (!options.isSet(QStringLiteral("from")) || !isDottedAddress(options.value(QStringLiteral("from"))))
        return parser.usageError(io, tr("--from: the first address to give, an IPv4 address"));
    const QString shared = options.value(QStringLiteral("shared"));
    const QStringList macs = options.values(QStringLiteral("mac"));
    // The two sides are equal when both are empty or both are given, so exactly one of the two is
    // accepted.
    if (shared.isEmpty() == macs.isEmpty())
        return parser.usageError(io, tr("give either --shared ADDRESS or --mac (once or more)"));
    if (!shared.isEmpty() && !isDottedAddress(shared))
        return parser.usageError(io, tr("--shared: '%1' is not an IPv4 address").arg(shared.left(64)));
    for (const QString &mac : macs) {
        if (!isMac(mac))
            return parser.usageError(io, tr("'%1' is not a MAC address (six hex pairs)").arg(mac.left(64)));
    }
    // Mask and gateway are optional; when left out, they reach plan as empty strings.
    for (const QString &name : {QStringLiteral("mask"), QStringLiteral("gateway")}) {
        if (options.isSet(name) && !isDottedAddress(options.value(name)))
            return parser.usageError(io,
                                     tr("--%1: '%2' is not an IPv4 address").arg(name, options.value(name).left(64)));
    }

    // The same stop flag serves both runWatched calls below; their second lambda sets it, and an
    // interrupted search or plan ends with SomeFailed.
    AddressAssignment assignment(adapter);
    SearchStop stop{false};
    assignment.setStop(&stop);
    QString error;
    bool planned = false;
    io.err << tr("Searching from %1 ...").arg(adapter) << Qt::endl;
    runWatched(
        [&]() {
            // plan runs only when find succeeded, and both report through the same error string.
            planned = assignment.find(shared, macs, &error) &&
                      assignment.plan(options.value(QStringLiteral("from")), options.value(QStringLiteral("mask")),
                                      options.value(QStringLiteral("gateway")),
                                      options.isSet(QStringLiteral("any-subnet")), &error);
        },
        [&]() { stop = true; });
    // MAC lookup warnings are written whether or not planning succeeded.
    for (const sharedmacs::Found &found : assignment.sharedMacs())
        warnOfMacLookup(valueAfterKey(found.answer, QStringLiteral("MAC=")).trimmed(), found, io);
    if (!planned) {
        io.err << tr("vantari-cli assign: %1. Nothing was sent.").arg(error) << Qt::endl;
        // Whatever was wrong with what the operator asked for, no device was touched.
        return interruptRequested() ? SomeFailed : UsageError;
    }
    for (const QString &skip : assignment.skipped())
        io.err << tr("skipped %1").arg(skip) << Qt::endl;
    // In table format the plan is previewed on standard error, keeping standard output for results
    // alone.
    if (format == Format::Table)
        io.err << formatTable(planTable(assignment.rows(), false));
    // A dry run writes the plan to standard output in the chosen format. It ends before any
    // password is read, so it never prompts.
    if (options.isSet(QStringLiteral("dry-run"))) {
        const Table plan = planTable(assignment.rows(), false);
        if (format == Format::Json) {
            io.out << formatJson(rowsJson(assignment.rows(), false));
        } else {
            io.out << (format == Format::Csv ? formatCsv(plan) : formatTable(plan));
        }
        io.out.flush();
        return Succeeded;
    }

    // The password comes from the environment, the credential store or a later prompt. The report
    // folder is set before assign writes its report.
    prepareControlPasswords(io);
    assignment.setReportFolder(logFolder());
    bool all = false;
    runWatched(
        [&]() {
            // Each row is announced on standard error as assign finishes it, before the full
            // report is printed.
            all = assignment.assign([&io](const AddressAssignment::Row &row) {
                io.err << QStringLiteral("%1: %2 -> %3: %4").arg(row.mac, row.oldIp, row.newIp, row.result) << Qt::endl;
            });
        },
        [&]() { stop = true; });
    // The report holds every row with its result, in the chosen format, whatever the outcome.
    if (format == Format::Json) {
        io.out << formatJson(rowsJson(assignment.rows(), true));
    } else {
        const Table report = planTable(assignment.rows(), true);
        io.out << (format == Format::Csv ? formatCsv(report) : formatTable(report));
    }
    io.out.flush();
    tellReport(io, assignment.reportPath());
    // Succeeded only when assign reports every device done and no interrupt came.
    return all && !interruptRequested() ? Succeeded : SomeFailed;
}

} // namespace cli
