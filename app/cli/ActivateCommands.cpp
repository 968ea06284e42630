// activate and password: giving factory-new devices their own control password, and keeping a site's.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include "CliPasswords.h"
#include "CommandParser.h"
#include "Commands.h"
#include "ControlPasswords.h"
#include "CredentialStore.h"
#include "DeviceActivation.h"
#include "DeviceRecord.h"
#include "Interrupt.h"
#include "OutputTable.h"
#include "SharedMacs.h"
#include "ZetaSearch.h"

namespace cli {

namespace {
// One line of the report per device asked for or found; its activated flag alone decides whether
// the command ends as Succeeded or SomeFailed.
struct Row
{
    QString mac;
    QString ip;
    QString result;
    bool activated = false;
};

// JSON output carries all four fields under a "devices" array, while the table and CSV forms show
// only mac, ip and result, so the activated flag is visible there only through the result text.
void print(Io &io, Format format, const QList<Row> &rows)
{
    if (format == Format::Json) {
        QJsonArray list;
        for (const Row &row : rows)
            list.append(QJsonObject{{QStringLiteral("mac"), row.mac},
                                    {QStringLiteral("ip"), row.ip},
                                    {QStringLiteral("activated"), row.activated},
                                    {QStringLiteral("result"), row.result}});
        io.out << formatJson(QJsonDocument(QJsonObject{{QStringLiteral("devices"), list}}));
    } else {
        Table table;
        table.headers = QStringList{QStringLiteral("mac"), QStringLiteral("ip"), QStringLiteral("result")};
        for (const Row &row : rows)
            table.rows.append({row.mac, row.ip, row.result});
        io.out << (format == Format::Csv ? formatCsv(table) : formatTable(table));
    }
    io.out.flush();
}
} // namespace

// Validates the options, reads the new password, searches from the adapter, turns the chosen
// answers into activation targets, activates them, prints one row per device and keeps the
// password for the site only if some device took it.
int activateCommand(const QStringList &arguments, Io &io)
{
    CommandParser parser(QStringLiteral("activate"),
                         tr("Gives factory-new (inactive) devices their own control password, each addressed by its "
                            "MAC, so devices sharing one address are activated one by one. The password is read "
                            "without echo on a terminal (twice), or as one line of standard input; it is sent sealed "
                            "for the device alone and kept in the system's credential store for the site "
                            "($VANTARI_SITE, or 'default')."),
                         CommandShape()
                             .printing(CommandShape::TableJsonOrCsv)
                             .from(CommandShape::AdapterOrFirst,
                                   tr("The local address to search and activate from (default: the first of "
                                      "'vantari-cli adapters').")));
    parser.addOption({QStringLiteral("mac"), tr("A device to activate (repeatable)."), QStringLiteral("MAC")});
    parser.addOption({QStringLiteral("all-inactive"), tr("Activate every inactive device the search finds.")});
    CommandSetup setup;
    const int status = parser.setUp(arguments, io, &setup);
    if (status >= 0)
        return status;
    const Format format = setup.format;
    const QString &adapter = setup.adapter;
    const QStringList macs = parser.options().values(QStringLiteral("mac"));
    const bool all = parser.options().isSet(QStringLiteral("all-inactive"));
    // Exactly one of the two must be given: with both, false == false, and with neither, true ==
    // true; each gives a usage error.
    if (macs.isEmpty() == !all)
        return parser.usageError(io, tr("give either --mac (once or more) or --all-inactive"));
    for (const QString &mac : macs) {
        if (!isMac(mac))
            return parser.usageError(io, tr("'%1' is not a MAC address (six hex pairs)").arg(mac.left(64)));
    }
    QString password;
    // The password is read before any search, so a refused entry ends with UsageError and nothing
    // is sent.
    if (!readNewPassword(io, tr("New control password: "), &password))
        return UsageError;

    io.err << tr("Searching from %1 ...").arg(adapter) << Qt::endl;
    QStringList answers;
    ZetaSearch search(adapter);
    SearchStop stop{false};
    search.setStop(&stop);
    // The search is given the stop flag that the second callable sets; if an interrupt was
    // requested, the command stops here with SomeFailed and activates nothing.
    runWatched(
        [&]() {
            search.runSearch();
            answers = search.results();
        },
        [&]() { stop = true; });
    if (interruptRequested())
        return SomeFailed;

    QList<Row> rows;
    QList<activation::Target> targets;
    // Appends a target only when activation::targetFromRecord accepts the answer; false means the
    // answer gives no target, which the --mac branch reports as already activated or not inactive.
    auto targetFor = [&](const QString &answer) {
        activation::Target target;
        if (!activation::targetFromRecord(answer, &target))
            return false;
        targets.append(target);
        return true;
    };
    if (all) {
        QList<sharedmacs::Found> shared;
        // With --all-inactive, each MAC is taken once; answers sharing a MAC are gathered into
        // shared and warned about, and answers that give no target are skipped without a row.
        for (const QString &answer : sharedmacs::onePerMac(answers, &shared))
            targetFor(answer);
        for (const sharedmacs::Found &found : qAsConst(shared))
            warnOfMacLookup(valueAfterKey(found.answer, QStringLiteral("MAC=")).trimmed(), found, io);
        // Finding nothing to activate is not a failure: the message goes to standard error and the
        // exit status is Succeeded.
        if (targets.isEmpty()) {
            io.err << tr("No inactive device answered the search.") << Qt::endl;
            return Succeeded;
        }
    } else {
        for (const QString &mac : macs) {
            const sharedmacs::Found lookup = sharedmacs::answerFor(answers, mac);
            const QString &found = lookup.answer;
            warnOfMacLookup(mac, lookup, io);
            // Every MAC given gets a row even when it cannot be activated, and such a row has
            // activated false, which makes the exit status SomeFailed.
            if (found.isEmpty()) {
                rows.append({mac, QString(), tr("not found by the search"), false});
            } else if (!targetFor(found)) {
                // A Login value of "own" reads as already activated; any other value that yields
                // no target is reported as an older device on the universal password.
                const QString login = valueAfterKey(found, QStringLiteral("Login=")).trimmed();
                rows.append({mac, valueAfterKey(found, QStringLiteral("IP=")).trimmed(),
                             login == QLatin1String("own")
                                 ? tr("already activated")
                                 : tr("not inactive (an older device, on the universal password)"),
                             false});
            }
        }
    }

    QList<DeviceActivator::Result> results;
    if (!targets.isEmpty()) {
        io.err << QCoreApplication::translate("cli", "Activating %n device(s) ...", nullptr, targets.size())
               << Qt::endl;
        DeviceActivator activator(adapter);
        activator.setStop(&stop);
        // The same stop flag is reused, so an interrupt during activation stops it as it stopped
        // the search.
        runWatched([&]() { results = activator.activate(targets, password.toUtf8()); }, [&]() { stop = true; });
    }
    bool anyActivated = false;
    for (const DeviceActivator::Result &result : qAsConst(results)) {
        rows.append({result.mac, result.ip, result.detail, result.activated});
        anyActivated = anyActivated || result.activated;
    }
    print(io, format, rows);
    // The password is kept for the site only if at least one device accepted it.
    if (anyActivated)
        keepSitePassword(io, password);
    // The password's characters are overwritten with spaces once they are no longer needed.
    password.fill(QLatin1Char(' '));
    // One row not activated fails the whole run; for example, two MACs with one activated and one
    // not found give SomeFailed.
    for (const Row &row : qAsConst(rows)) {
        if (!row.activated)
            return SomeFailed;
    }
    return interruptRequested() ? SomeFailed : Succeeded;
}

int passwordCommand(const QStringList &arguments, Io &io)
{
    CommandParser parser(QStringLiteral("password"),
                         tr("Keeps the control password of a site's devices in the system's credential store, for "
                            "every later command (site: $VANTARI_SITE, or 'default'). The password is read without "
                            "echo on a terminal, or as one line of standard input."));
    parser.addOption({QStringLiteral("forget"), tr("Remove the site's password from the store.")});
    CommandSetup setup;
    const int status = parser.setUp(arguments, io, &setup);
    if (status >= 0)
        return status;
    const QString key = credentials::siteKey(siteName());
    if (parser.options().isSet(QStringLiteral("forget"))) {
        const credentials::Answer removed = credentials::removeNow(key);
        // A missing entry counts as removed, so --forget on a site with no stored password still
        // returns Succeeded.
        if (!removed.ok && !removed.missing) {
            io.err << tr("The credential store could not remove it: %1").arg(removed.error) << Qt::endl;
            return SomeFailed;
        }
        io.err << tr("Site '%1' has no password in the store.").arg(siteName()) << Qt::endl;
        return Succeeded;
    }
    QString password = readSecret(io, tr("Control password of the devices of site '%1': ").arg(siteName()));
    // An empty entry leaves the store untouched and ends with UsageError.
    if (password.isEmpty()) {
        io.err << tr("No password given.") << Qt::endl;
        return UsageError;
    }
    // The result of keeping the password in the store alone decides between Succeeded and
    // SomeFailed.
    const bool kept = keepSitePassword(io, password);
    password.fill(QLatin1Char(' '));
    return kept ? Succeeded : SomeFailed;
}

} // namespace cli
