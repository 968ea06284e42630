// info, set, factory-reset, export and import: what the settings dialog and the import batch do, from a terminal.
#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <memory>

#include "AddressInUse.h"
#include "BatchRunner.h"
#include "CliPasswords.h"
#include "CommandParser.h"
#include "Commands.h"
#include "ControlPasswords.h"
#include "DeviceRecord.h"
#include "DeviceSession.h"
#include "ImportParams.h"
#include "Interrupt.h"
#include "LogOutput.h"
#include "MoveCheck.h"
#include "OnvifClient.h"
#include "OutputTable.h"
#include "ParameterFile.h"
#include "ProbeMatch.h"
#include "SettingsRules.h"
#include "Terminal.h"

namespace cli {

namespace {
// Runs a piece of device work watched for Ctrl-C; the answer waits are cut when it comes.
bool watched(DeviceSession &session, const std::function<bool()> &work)
{
    // Starts false, so an interrupt that lands before the work returns still leaves the result
    // false.
    bool result = false;
    // The first callback runs the device work. The second is what Ctrl-C triggers: aborting the
    // session's control connection, which ends the pending answer waits early.
    runWatched([&]() { result = work(); }, [&]() { session.control().Abort(); });
    // Even work that reported success counts as failed once Ctrl-C was requested, so no caller
    // goes on with a step that ran while the user was stopping the command.
    return result && !interruptRequested();
}

// Opens a session (the waits are bounded, and Ctrl-C cuts them); false after a message.
bool openSession(DeviceSession &session, const QString &address, Io &io)
{
    // The message below is printed only when the open failed or was interrupted; a successful open
    // returns silently.
    if (watched(session, [&]() { return session.open(address); }))
        return true;
    // The window's words, and which step failed: a refused login is not a missing device.
    io.err << QCoreApplication::translate("Vantari", "Failed to connect to camera") << ": " << address << " ("
           << DeviceSession::describe(session.openFailure()) << ')' << Qt::endl;
    return false;
}

// Writes the form and says what the device refused, field by field; true when it took all of it.
bool writeReported(DeviceSession &session, const DeviceSettingsForm &form, bool alternateDns, const QString &address,
                   Io &io)
{
    // Filled inside the watched work; it is only read after checking that the work finished, since
    // an interrupted write leaves it at its defaults.
    DeviceSession::WriteOutcome outcome;
    // The lambda always returns true, so `finished` only tells whether Ctrl-C cut the write.
    // Whether the device took it is read from `outcome`.
    const bool finished = watched(session, [&]() {
        outcome = session.write(form, alternateDns);
        return true;
    });
    // A busy device is reported first and apart, naming what it is busy with, because nothing else
    // in the outcome means much then.
    if (finished && !outcome.busyWith.isEmpty()) {
        io.err << QCoreApplication::translate("DeviceInfo", "Setting failed: the device is busy (%1)")
                      .arg(outcome.busyWith)
               << ": " << address << Qt::endl;
        return false;
    }
    // An interrupted write and a rejected network block share one message. The per-field refusals
    // below are only looked at once the network block was accepted.
    if (!finished || !outcome.networkAccepted) {
        io.err << QCoreApplication::translate("DeviceInfo", "Setting failed") << ": " << address << Qt::endl;
        return false;
    }
    // The network block went through but some later fields did not. The command still fails, and
    // each refused field is named.
    if (!outcome.refused.isEmpty()) {
        io.err << DeviceSession::describeRefused(outcome.refused) << ": " << address << Qt::endl;
        return false;
    }
    return true;
}

// After an address change: whether the device answers at its new address with its MAC, within a bound.
bool confirmMove(const QString &newAddress, const QString &mac, Io &io)
{
    // Goes to the error stream so the progress line stays out of anything a script reads from
    // standard output.
    io.err << tr("Checking that the device answers at %1 ...").arg(newAddress) << Qt::endl;
    MoveCheck check = MoveCheck::NotSeen;
    // No abort action is given: the wait for the device at its new address is not cut by the
    // session, which may already be gone.
    runWatched([&]() { check = watchMove(newAddress, mac); }, []() {});
    // The window's words for the same finding.
    (check == MoveCheck::Answering ? io.out : io.err) << tellMove(check, newAddress) << Qt::endl;
    return check == MoveCheck::Answering;
}

QString modeName(int mode)
{
    // 0 is DHCP, and any other value is shown as manual, as the ONVIF paths map `dhcp` false to 1.
    return mode == 0 ? QStringLiteral("dhcp") : QStringLiteral("manual");
}

void printFields(const QList<QPair<QString, QString>> &fields, Format format, Io &io)
{
    // One field/value pair per row in both formats. JSON gives a flat object, so a name given
    // twice would keep only its last value.
    if (format == Format::Json) {
        QJsonObject object;
        for (const auto &field : fields)
            object.insert(field.first, field.second);
        io.out << formatJson(QJsonDocument(object));
    } else {
        Table table;
        table.headers = QStringList{QStringLiteral("field"), QStringLiteral("value")};
        for (const auto &field : fields)
            table.rows.append({field.first, field.second});
        io.out << formatTable(table);
    }
    io.out.flush();
}

QString maskOfPrefix(int prefix)
{
    // Example: prefix 24 gives 32-24 = 8, 1<<8 = 256, minus 1 = 0xff, inverted 0xffffff00, which
    // prints as 255.255.255.0. The two guards keep the shift count inside 1..31: prefix 0 would
    // shift by 32, which is undefined for a 32-bit value.
    const quint32 mask = prefix <= 0 ? 0u : prefix >= 32 ? 0xffffffffu : ~((1u << (32 - prefix)) - 1);
    // QHostAddress built from a quint32 is an IPv4 address in host order, so the top byte prints
    // first.
    return QHostAddress(mask).toString();
}

// The rules every settings write passes before anything is sent, ours and ONVIF devices' alike: the form as a
// whole, then a new manual address nothing else answers at. A usage status, or -1 to go on.
int refuseBeforeSending(const DeviceSettingsForm &form, const DeviceSettingsForm &asRead, CommandParser &parser, Io &io)
{
    // The form is checked against what the device reported, so rules that depend on what changed
    // can tell the old values from the new.
    const settingsrules::Problem problem = settingsrules::check(form, asRead);
    if (problem != settingsrules::Problem::None)
        return parser.usageError(io, settingsrules::describe(problem));
    // The in-use probe runs only for a manual address that differs from the current one. A DHCP
    // change, or writing back the same address, is never checked, since the device itself would
    // answer there.
    if (form.mode == 1 && form.ip != asRead.ip) {
        QString inUse;
        // No abort action: the probe is left to finish on its own even after Ctrl-C.
        runWatched([&]() { inUse = whoAnswersAt(form.ip); }, []() {});
        // A non-empty result names whatever answered at that address, and it is shown in the
        // refusal.
        if (!inUse.isEmpty())
            return parser.usageError(
                io, QCoreApplication::translate("DeviceInfo", "Error: %1 is already in use (%2)").arg(form.ip, inUse));
    }
    // -1 is the callers' "go on" value, as `setUp` uses it, because any status they return is 0 or
    // above.
    return -1;
}

int prefixOfMask(const QString &mask)
{
    // An unparsable mask gives 0 from `toIPv4Address`, so it yields prefix 0.
    quint32 bits = QHostAddress(mask).toIPv4Address();
    int prefix = 0;
    while (bits & 0x80000000u) {
        ++prefix;
        bits <<= 1;
    }
    return prefix;
}

// A client of the device service at its standard path. Its login is given only once the device's clock
// answered (logIn): nobody is asked for a password for an address where no ONVIF device answers.
std::unique_ptr<onvif::Client> onvifClient(const QString &address)
{
    // A fresh client with no credentials. Callers read the clock first and only then call logIn.
    return std::make_unique<onvif::Client>(onvif::serviceAddress(address));
}

void logIn(onvif::Client &client, const QString &address)
{
    // The user name is fixed by `onvif::userName()`. The password is the one kept for this
    // address, so different devices can have different passwords.
    client.setCredentials(onvif::userName(), ControlPasswords::instance().passwordFor(address));
}

// After an ONVIF device was given a new address: whether its device service answers there with the same MAC,
// asked every second for at most boundMs.
MoveCheck watchOnvifMove(const QString &newAddress, const QString &mac, int boundMs)
{
    // Measures the whole watch, so the bound covers every try together rather than each one.
    QElapsedTimer waited;
    waited.start();
    MoveCheck seen = MoveCheck::NotSeen;
    // The bound is checked only before each try, so a try that starts just under it can still run
    // its 2 s timeout and 1 s sleep. Ctrl-C ends the loop at the next check.
    while (waited.elapsed() < boundMs && !interruptRequested()) {
        // A new client each round with credentials for the new address, so nothing from an earlier
        // failed try carries over.
        auto client = onvifClient(newAddress);
        logIn(*client, newAddress);
        client->setTimeout(2000);
        onvif::NetworkSettings network;
        if (client->networkSettings(&network)) {
            // MACs are compared in bare form, so a MAC written with other separators or letter
            // case from the same device still matches.
            if (bareMac(network.mac) == bareMac(mac))
                return MoveCheck::Answering;
            // Some device answered but with another MAC. That finding is kept unless a later try
            // sees the right device.
            seen = MoveCheck::OtherDevice;
        }
        // One try a second: with a 2 s timeout each round takes 1 to 3 s.
        QThread::msleep(1000);
    }
    return seen;
}

// set on an ONVIF device: the same rules as ours before anything is sent, the name first (its old address still
// answers), then the network, then the move verified at the new address by MAC. -1 when no device service answers.
int onvifSet(const QString &address, const QCommandLineParser &options, CommandParser &parser, Io &io)
{
    // The same device-service client is used for the reads, the writes and the reboot below.
    auto client = onvifClient(address);
    onvif::NetworkSettings current;
    QStringList scopes;
    bool clockRead = false, read = false;
    runWatched(
        [&]() {
            // The clock read is the probe for "an ONVIF device is here". No credentials have been
            // set yet, so no password is looked up for an address where nothing answers.
            clockRead = client->readClock();
            if (!clockRead)
                return;
            logIn(*client, address);
            // Network settings first, then scopes; the second is skipped once the first fails.
            read = client->networkSettings(&current) && client->scopes(&scopes);
        },
        []() {});
    // -1 lets setCommand print its own connection failure, as if this fallback had not been tried.
    if (!clockRead)
        return -1;
    // The device answered its clock but could not be read. Nothing has been written yet, so the
    // message says so.
    if (!read) {
        io.err << client->error() << ". " << tr("Nothing was changed.") << Qt::endl;
        return SomeFailed;
    }
    // These three options have no ONVIF counterpart. They are refused after the device is known to
    // be ONVIF and before anything is written.
    for (const char *name : {"serial", "account", "password"}) {
        if (options.isSet(QLatin1String(name)))
            return parser.usageError(io, tr("--%1: an ONVIF device of another maker offers no such setting; nothing "
                                            "was sent")
                                             .arg(QLatin1String(name)));
    }
    DeviceSettingsForm asRead;
    // ONVIF reports DHCP as a flag; it is mapped to the form's 0 = DHCP and 1 = manual.
    asRead.mode = current.dhcp ? 0 : 1;
    asRead.ip = current.address;
    // The form holds a dotted mask, so the prefix length is turned into one, for example 24 into
    // 255.255.255.0.
    asRead.mask = maskOfPrefix(current.prefixLength);
    asRead.gateway = current.gateway;
    // Only the first DNS server goes in the form; `value(0)` gives an empty string when the device
    // lists none.
    asRead.dns = current.dns.value(0);
    asRead.mac = current.mac;
    // The name comes from the device's name scope, which is empty when it has none.
    asRead.name = wsdiscovery::scopeValue(scopes, QStringLiteral("name"));
    // Starting from the values as read, so options not given keep the device's own values, as in
    // the native path.
    DeviceSettingsForm form = asRead;
    // Each option name is paired with a pointer into `form`, so a single loop copies the given
    // values.
    for (const auto &field :
         {qMakePair(QStringLiteral("ip"), &form.ip), qMakePair(QStringLiteral("mask"), &form.mask),
          qMakePair(QStringLiteral("gateway"), &form.gateway), qMakePair(QStringLiteral("dns"), &form.dns),
          qMakePair(QStringLiteral("name"), &form.name)}) {
        if (options.isSet(field.first))
            *field.second = options.value(field.first);
    }
    if (options.isSet(QStringLiteral("mode")))
        form.mode = options.value(QStringLiteral("mode")) == QLatin1String("dhcp") ? 0 : 1;
    // The same whole-form and address-in-use rules as the native path, applied before anything is
    // sent to this device.
    const int refused = refuseBeforeSending(form, asRead, parser, io);
    if (refused >= 0)
        return refused;
    // Starts from the settings as read, so fields the form does not hold, such as any further DNS
    // servers, are sent back unchanged.
    onvif::NetworkSettings wanted = current;
    wanted.address = form.ip;
    wanted.prefixLength = prefixOfMask(form.mask);
    wanted.dhcp = form.mode == 0;
    wanted.gateway = form.gateway;
    // The DNS list is replaced by the single given server only when --dns was given. Otherwise the
    // device's whole list, alternates included, stays.
    if (options.isSet(QStringLiteral("dns")))
        wanted.dns = QStringList{form.dns};
    bool written = true, rebootNeeded = false;
    QString nameAfter = asRead.name;
    runWatched(
        [&]() {
            // The name is written first, while the device still answers at its old address. A
            // network change could move it away before the name is sent.
            if (form.name != asRead.name) {
                written = client->setName(form.name);
                QStringList after;
                // The name is read back from the scopes. If that read fails, `nameAfter` keeps the
                // old name and the check below reports the mismatch.
                if (written && client->scopes(&after))
                    nameAfter = wsdiscovery::scopeValue(after, QStringLiteral("name"));
            }
            // The network is always written once the name step (if any) succeeded, with both old
            // and new settings given to `setNetwork`.
            if (written)
                written = client->setNetwork(current, wanted, &rebootNeeded);
            // A device that applies its network only after a reboot is rebooted here. A failed
            // reboot counts as a failed write.
            if (written && rebootNeeded)
                written = client->reboot();
        },
        []() {});
    if (!written) {
        io.err << QCoreApplication::translate("DeviceInfo", "Setting failed") << ": " << client->error() << Qt::endl;
        return SomeFailed;
    }
    // The device accepted the name but reports another one on reading back. That is a failure,
    // even though the network may already have been written.
    if (nameAfter != form.name) {
        io.err << tr("%1 took the name but still reports '%2'").arg(address, nameAfter) << Qt::endl;
        return SomeFailed;
    }
    io.out << QCoreApplication::translate("DeviceInfo", "Setting success, please re-search") << Qt::endl;
    // Comparing with the address the command was given: an unchanged address needs no check that
    // the device moved.
    if (form.ip == address)
        return Succeeded;
    io.err << tr("Checking that the device answers at %1 ...").arg(form.ip) << Qt::endl;
    MoveCheck check = MoveCheck::NotSeen;
    // A device that reboots to apply its address gets the time a reboot takes.
    runWatched([&]() { check = watchOnvifMove(form.ip, current.mac, rebootNeeded ? 180000 : 30000); }, []() {});
    (check == MoveCheck::Answering ? io.out : io.err) << tellMove(check, form.ip) << Qt::endl;
    // The move check decides the final status: "not seen" and "another device" both fail the
    // command.
    return check == MoveCheck::Answering ? Succeeded : SomeFailed;
}

// A device that takes no control connection may be an ONVIF device of another maker: asked through its device
// service at the standard path. Status, or -1 when nothing answers there either.
int onvifInfo(const QString &address, Format format, Io &io)
{
    // This path is only reached after the native control connection got no answer at all.
    auto client = onvifClient(address);
    onvif::DeviceInformation information;
    onvif::NetworkSettings network;
    bool clockRead = false, read = false, networkRead = false;
    runWatched(
        [&]() {
            // The clock read tells whether any ONVIF device answers before a password is looked up
            // for this address.
            clockRead = client->readClock();
            if (!clockRead)
                return;
            logIn(*client, address);
            read = client->deviceInformation(&information);
            // Network settings are only asked for after the device information was read.
            networkRead = read && client->networkSettings(&network);
            // The name an ONVIF device goes by is its name scope; its host name where it has none.
            QStringList scopes;
            // A failed scope read does not fail the command; the host name from the network
            // settings is kept.
            if (networkRead && client->scopes(&scopes)) {
                const QString name = wsdiscovery::scopeValue(scopes, QStringLiteral("name"));
                if (!name.isEmpty())
                    network.hostname = name;
            }
        },
        []() {});
    // Nothing answered at the device service either; the caller then prints its own connection
    // failure.
    if (!clockRead)
        return -1;
    // An ONVIF device answered but did not give both blocks. The client's error is shown instead
    // of the generic connection failure.
    if (!read || !networkRead) {
        io.err << client->error() << Qt::endl;
        return SomeFailed;
    }
    // The same first fields as the native info, plus maker, model, hardwareId and a protocol row.
    // A reader can tell from these which path answered.
    printFields({{QStringLiteral("ip"), network.address},
                 {QStringLiteral("mask"), maskOfPrefix(network.prefixLength)},
                 {QStringLiteral("gateway"), network.gateway},
                 {QStringLiteral("dns"), network.dns.value(0)},
                 {QStringLiteral("alternateDns"), network.dns.value(1)},
                 {QStringLiteral("mac"), network.mac},
                 {QStringLiteral("mode"), modeName(network.dhcp ? 0 : 1)},
                 {QStringLiteral("name"), network.hostname},
                 {QStringLiteral("serial"), information.serial},
                 {QStringLiteral("firmware"), information.firmware},
                 {QStringLiteral("maker"), information.manufacturer},
                 {QStringLiteral("model"), information.model},
                 {QStringLiteral("hardwareId"), information.hardwareId},
                 {QStringLiteral("protocol"), QStringLiteral("onvif")}},
                format, io);
    return Succeeded;
}

} // namespace

// Reads only: it opens a session, takes the blocks it read, and prints them. It writes nothing to
// the device.
int infoCommand(const QStringList &arguments, Io &io)
{
    // Exactly one address, with table or JSON output, reached through an adapter or a route.
    CommandParser parser(QStringLiteral("info"),
                         tr("Shows what the settings dialog reads from a device: its network block and its "
                            "information block."),
                         CommandShape()
                             .takes(1, 1)
                             .printing(CommandShape::TableOrJson)
                             .from(CommandShape::AdapterOrRouting)
                             .on(CommandShape::OneAddress));
    parser.addPositional(QStringLiteral("address"), tr("The device's IPv4 address."));
    CommandSetup setup;
    // A status of 0 or above means the parser already finished (help, or a usage error it
    // printed), and it is returned as is. -1 means go on with `setup` filled.
    const int status = parser.setUp(arguments, io, &setup);
    if (status >= 0)
        return status;
    const Format format = setup.format;
    const QString address = setup.address;

    DeviceSession session;
    // The session is opened directly, not through openSession, so the failure kind can be looked
    // at before any message is printed.
    if (!watched(session, [&]() { return session.open(address); })) {
        // Only "no answer" falls back to ONVIF. A refused login or a Ctrl-C goes straight to the
        // message, so an interrupted command does not start a second search.
        if (session.openFailure() == DeviceSession::OpenFailure::NoAnswer && !interruptRequested()) {
            const int status = onvifInfo(address, format, io);
            // -1 from onvifInfo means nothing answered there either. The code then falls through
            // to report the native failure.
            if (status >= 0)
                return status;
        }
        io.err << QCoreApplication::translate("Vantari", "Failed to connect to camera") << ": " << address << " ("
               << DeviceSession::describe(session.openFailure()) << ')' << Qt::endl;
        return SomeFailed;
    }
    // Both blocks come from what the session read during `open`, so no further device call is made
    // here.
    const NetworkConfigBlock &network = session.network();
    const DeviceInfoBlock &information = session.information();
    const QList<QPair<QString, QString>> fields = {
        {QStringLiteral("ip"), network.address(NetworkConfigBlock::kAddress)},
        {QStringLiteral("mask"), network.address(NetworkConfigBlock::kMask)},
        {QStringLiteral("gateway"), network.address(NetworkConfigBlock::kGateway)},
        {QStringLiteral("dns"), network.address(NetworkConfigBlock::kDns)},
        {QStringLiteral("alternateDns"), network.address(NetworkConfigBlock::kAlternateDns)},
        {QStringLiteral("mac"), network.mac()},
        {QStringLiteral("mode"), modeName(network.mode())},
        {QStringLiteral("name"), information.name()},
        {QStringLiteral("serial"), information.serial()},
        {QStringLiteral("firmware"), information.firmware()},
    };
    printFields(fields, format, io);
    return Succeeded;
}

// Keeps the steps in this order: arguments are checked alone, then the device is opened, then the
// whole form is checked, then it is written, then the move is confirmed. Each check refuses before
// anything is sent.
int setCommand(const QStringList &arguments, Io &io)
{
    CommandParser parser(QStringLiteral("set"),
                         tr("Writes a device's settings as the settings dialog's Setting does: the values not given "
                            "stay as the device has them. The network block goes first; the serial number, name "
                            "and account follow only when the device accepted it."),
                         CommandShape().takes(1, 1).from(CommandShape::AdapterOrRouting).on(CommandShape::OneAddress));
    parser.addPositional(QStringLiteral("address"), tr("The device's IPv4 address."));
    // These four options share the value name "address" and are checked below as dotted IPv4
    // addresses.
    const QList<QPair<QString, QString>> addressOptions = {
        {QStringLiteral("ip"), tr("New IPv4 address.")},
        {QStringLiteral("mask"), tr("New subnet mask.")},
        {QStringLiteral("gateway"), tr("New default gateway.")},
        {QStringLiteral("dns"), tr("New preferred DNS (also written as the alternate one, as the dialog does).")},
    };
    for (const auto &option : addressOptions)
        parser.addOption({option.first, option.second, QStringLiteral("address")});
    parser.addOption({QStringLiteral("mode"), tr("Address assignment: dhcp or manual."), QStringLiteral("mode")});
    parser.addOption({QStringLiteral("name"), tr("Device name (at most 30 bytes in UTF-8)."), QStringLiteral("text")});
    parser.addOption(
        {QStringLiteral("serial"), tr("Serial number (at most 16 bytes in UTF-8)."), QStringLiteral("text")});
    parser.addOption({QStringLiteral("account"), tr("Account for the device's services (with --password)."),
                      QStringLiteral("name")});
    // Given without a value name, this option is a flag; the password itself is never taken from
    // the arguments.
    parser.addOption({QStringLiteral("password"),
                      tr("Give that account a new password (with --account): read from $VANTARI_ACCOUNT_PASSWORD, "
                         "else typed without echo, else one line of standard input; never from the command line.")});
    CommandSetup setup;
    const int status = parser.setUp(arguments, io, &setup);
    if (status >= 0)
        return status;
    const QString address = setup.address;
    QCommandLineParser &options = parser.options();
    // Every option that changes something. Giving none of them is a usage error, not a silent
    // no-op.
    const QStringList settable = {QStringLiteral("ip"),     QStringLiteral("mask"),    QStringLiteral("gateway"),
                                  QStringLiteral("dns"),    QStringLiteral("mode"),    QStringLiteral("name"),
                                  QStringLiteral("serial"), QStringLiteral("account"), QStringLiteral("password")};
    bool anything = false;
    for (const QString &name : settable)
        anything = anything || options.isSet(name);
    if (!anything)
        return parser.usageError(io, tr("nothing to set"));
    // Malformed addresses are refused before any device is contacted. The echoed value is cut to
    // 64 characters to keep the message short.
    for (const auto &option : addressOptions) {
        if (options.isSet(option.first) && !isDottedAddress(options.value(option.first)))
            return parser.usageError(
                io, tr("--%1: '%2' is not an IPv4 address").arg(option.first, options.value(option.first).left(64)));
    }
    const QString mode = options.value(QStringLiteral("mode"));
    if (options.isSet(QStringLiteral("mode")) && mode != QLatin1String("dhcp") && mode != QLatin1String("manual"))
        return parser.usageError(io, tr("--mode: '%1' is neither dhcp nor manual").arg(mode.left(64)));
    // Both must be given or neither, because `!=` on the two isSet results is true when exactly
    // one is set. An empty account is also refused.
    if (options.isSet(QStringLiteral("account")) != options.isSet(QStringLiteral("password")) ||
        (options.isSet(QStringLiteral("account")) && options.value(QStringLiteral("account")).isEmpty()))
        return parser.usageError(io, tr("--account and --password go together, the account not empty"));
    QString accountPassword;
    if (options.isSet(QStringLiteral("password"))) {
        // The environment variable is tried first, so a script need not type it; `readSecret` is
        // only reached when it is unset or empty.
        accountPassword = qEnvironmentVariable("VANTARI_ACCOUNT_PASSWORD");
        if (accountPassword.isEmpty())
            accountPassword = readSecret(io, tr("New password of account %1: ").arg(options.value("account")));
        // An empty password counts as none given, whichever source it came from.
        if (accountPassword.isEmpty())
            return parser.usageError(io, tr("--password: no password given"));
    }
    // For "password", the value to check is the secret read above, not the command-line value of
    // the flag.
    auto typedValue = [&](const QString &name) {
        return name == QLatin1String("password") ? accountPassword : options.value(name);
    };

    // What is wrong in a typed value alone is refused before the device is even asked.
    for (const QString &name : settable) {
        // Each rule is evaluated for every name, but only a set option can refuse the command.
        const settingsrules::Problem typed = settingsrules::checkTyped(name, typedValue(name));
        if (options.isSet(name) && typed != settingsrules::Problem::None)
            return parser.usageError(io, settingsrules::describe(typed));
    }

    DeviceSession session;
    // Opened directly, as in infoCommand, so a device that does not answer can be tried as ONVIF
    // with the options already checked.
    if (!watched(session, [&]() { return session.open(address); })) {
        if (session.openFailure() == DeviceSession::OpenFailure::NoAnswer && !interruptRequested()) {
            // onvifSet runs its own form checks and writes; its -1 means no ONVIF device answered
            // either.
            const int status = onvifSet(address, options, parser, io);
            if (status >= 0)
                return status;
        }
        io.err << QCoreApplication::translate("Vantari", "Failed to connect to camera") << ": " << address << " ("
               << DeviceSession::describe(session.openFailure()) << ')' << Qt::endl;
        return SomeFailed;
    }
    // `asRead` is kept unchanged for the comparisons below; `form` starts as a copy and takes only
    // the given options.
    const DeviceSettingsForm asRead = session.form(address);
    DeviceSettingsForm form = asRead;
    auto take = [&](const char *name, QString &field) {
        if (options.isSet(QLatin1String(name)))
            field = options.value(QLatin1String(name));
    };
    take("ip", form.ip);
    take("mask", form.mask);
    take("gateway", form.gateway);
    take("dns", form.dns);
    take("name", form.name);
    take("serial", form.serial);
    take("account", form.account);
    if (options.isSet(QStringLiteral("password")))
        form.password = accountPassword;
    if (options.isSet(QStringLiteral("mode")))
        form.mode = mode == QLatin1String("dhcp") ? 0 : 1;
    // Values the device already had that look unusual but are kept unchanged are only logged as
    // debug output and do not stop the write.
    for (const QString &odd : settingsrules::oddKeptValues(form, asRead))
        qDebug().noquote() << "settings of" << address << ":" << odd;
    const int refused = refuseBeforeSending(form, asRead, parser, io);
    if (refused >= 0)
        return refused;
    // The alternate DNS is written as the preferred one only when a DNS was given (the dialog's way); otherwise the
    // device keeps its own.
    if (!writeReported(session, form, options.isSet(QStringLiteral("dns")), address, io))
        return SomeFailed;
    io.out << QCoreApplication::translate("DeviceInfo", "Setting success, please re-search") << Qt::endl;
    // Only a changed address is confirmed, using the MAC from the session so that another device
    // answering at the new address does not count as success.
    if (form.ip != address && !confirmMove(form.ip, session.network().mac(), io))
        return SomeFailed;
    return Succeeded;
}

// Asks for confirmation before contacting anything, writes the device's settings back unchanged,
// then asks for the reset; an ONVIF device is reset directly.
int factoryResetCommand(const QStringList &arguments, Io &io)
{
    CommandParser parser(QStringLiteral("factory-reset"),
                         tr("Resets a device to its factory settings as the settings dialog's Factory Reset does: "
                            "its settings are written back as read, then the reset is asked for."),
                         CommandShape().takes(1, 1).from(CommandShape::AdapterOrRouting).on(CommandShape::OneAddress));
    parser.addPositional(QStringLiteral("address"), tr("The device's IPv4 address."));
    parser.addOption({QStringLiteral("yes"), tr("Reset without asking (for scripts; without it the command asks on "
                                                "a terminal, and refuses elsewhere).")});
    CommandSetup setup;
    const int status = parser.setUp(arguments, io, &setup);
    if (status >= 0)
        return status;
    const QString address = setup.address;
    // A reset wipes the device's settings: asked for once more, never by accident.
    if (!parser.options().isSet(QStringLiteral("yes"))) {
        // Without --yes and with no terminal to ask on, the reset is refused as a usage error, so
        // a pipe or script cannot confirm it by accident.
        if (!inputIsTerminal())
            return parser.usageError(io, tr("a factory reset is confirmed with --yes when no one can be asked"));
        io.err
            << tr("Reset %1 to its factory settings? Its name, settings and parameters are lost. [y/N] ").arg(address)
            << Qt::flush;
        QTextStream input(stdin);
        // At most 16 characters are read, trimmed and lowercased. Only "y" or "yes" go on, so an
        // empty line takes the default N.
        const QString answer = input.readLine(16).trimmed().toLower();
        if (answer != QLatin1String("y") && answer != QLatin1String("yes")) {
            io.err << tr("Not reset.") << Qt::endl;
            // Declining is reported as a failure status, so a script sees that no reset happened.
            return SomeFailed;
        }
    }
    DeviceSession session;
    if (!watched(session, [&]() { return session.open(address); })) {
        // The same fallback rule as info and set: only "no answer", and only when not interrupted.
        if (session.openFailure() == DeviceSession::OpenFailure::NoAnswer && !interruptRequested()) {
            // An ONVIF device of another maker: its soft factory default keeps its network settings, so it stays
            // where it is.
            auto client = onvifClient(address);
            // `reset` stays false unless the clock answered and the factory reset call succeeded.
            bool clockRead = false, reset = false;
            runWatched(
                [&]() {
                    clockRead = client->readClock();
                    if (clockRead)
                        logIn(*client, address);
                    reset = clockRead && client->factoryReset();
                },
                []() {});
            // When the clock did not answer, neither message here is printed; control falls
            // through to the native connection failure below.
            if (clockRead) {
                if (!reset) {
                    io.err << QCoreApplication::translate("DeviceInfo", "Factory Reset failed") << ": "
                           << client->error() << Qt::endl;
                    return SomeFailed;
                }
                io.out << QCoreApplication::translate("DeviceInfo", "Factory Reset success") << Qt::endl;
                return Succeeded;
            }
        }
        io.err << QCoreApplication::translate("Vantari", "Failed to connect to camera") << ": " << address << " ("
               << DeviceSession::describe(session.openFailure()) << ')' << Qt::endl;
        return SomeFailed;
    }
    // The device's own values go back unchanged: malformed ones cannot be written, odd ones are only logged.
    const DeviceSettingsForm form = session.form(address);
    // The form is checked against itself, so only rules on the values themselves can fire. Rules
    // about what changed find nothing changed.
    const settingsrules::Problem problem = settingsrules::check(form, form);
    if (problem != settingsrules::Problem::None) {
        io.err << settingsrules::describe(problem) << ": " << address << Qt::endl;
        return SomeFailed;
    }
    // Passing false keeps the device's own alternate DNS. The reset is only asked for once the
    // write back was fully accepted.
    if (!writeReported(session, form, false, address, io))
        return SomeFailed;
    // Watched like the other device calls; an interrupt during the reset reports it as failed.
    if (!watched(session, [&]() { return session.factoryReset(); })) {
        io.err << QCoreApplication::translate("DeviceInfo", "Factory Reset failed") << ": " << address << Qt::endl;
        return SomeFailed;
    }
    io.out << QCoreApplication::translate("DeviceInfo", "Factory Reset success") << Qt::endl;
    return Succeeded;
}

// Exactly two arguments: the address first, then the file.
int exportCommand(const QStringList &arguments, Io &io)
{
    CommandParser parser(QStringLiteral("export"), tr("Saves a device's parameter text to a file."),
                         CommandShape().takes(2, 2).from(CommandShape::AdapterOrRouting).on(CommandShape::OneAddress));
    parser.addPositional(QStringLiteral("address"), tr("The device's IPv4 address."));
    parser.addPositional(QStringLiteral("file"), tr("The file to write (replaced once the new one is complete)."));
    CommandSetup setup;
    const int status = parser.setUp(arguments, io, &setup);
    if (status >= 0)
        return status;
    const QString address = setup.address;
    // The second positional is the file, since the first is the address already in `setup`.
    const QString path = parser.positional().at(1);
    DeviceSession session;
    // openSession prints the failure itself. Export has no ONVIF fallback.
    if (!openSession(session, address, io))
        return SomeFailed;
    QByteArray content;
    // Ctrl-C or a device that does not send its parameters both end here, before the file is
    // touched.
    if (!watched(session, [&]() { return session.readParameters(&content); })) {
        io.err << tr("%1 did not send its parameters").arg(address) << Qt::endl;
        return SomeFailed;
    }
    QString error;
    // The file is only written once the whole content was read. The error text comes from `save`.
    if (!parameterfile::save(path, content, &error)) {
        io.err << QCoreApplication::translate("DeviceInfo", "Save error") << ": " << path << ": " << error << Qt::endl;
        return SomeFailed;
    }
    // The count is bytes of the raw content as the device sent it.
    io.out << tr("Saved %1 bytes of parameters from %2 to %3").arg(content.size()).arg(address, path) << Qt::endl;
    return Succeeded;
}

// Reads one parameter file, sends it to every address in parallel through a batch runner, then
// prints one result row per device.
int importCommand(const QStringList &arguments, Io &io)
{
    // Two or more arguments: the file, then any number of addresses, from the second argument
    // onward.
    CommandParser parser(QStringLiteral("import"),
                         tr("Sends a parameter file to every device named, as the window's import does."),
                         CommandShape()
                             .takes(2, -1)
                             .printing(CommandShape::TableOrJson)
                             .from(CommandShape::AdapterOrRouting)
                             .on(CommandShape::AddressesFromSecond));
    parser.addPositional(QStringLiteral("file"), tr("The parameter file (text, at most 32767 bytes)."));
    parser.addPositional(QStringLiteral("addresses"),
                         tr("Device addresses; '-' reads them from standard input, "
                            "'@file' from a file, one per line."),
                         QStringLiteral("address..."));
    CommandSetup setup;
    const int status = parser.setUp(arguments, io, &setup);
    if (status >= 0)
        return status;
    const Format format = setup.format;
    const QStringList &addresses = setup.addresses;
    const QString path = parser.positional().first();
    QString parameters;
    // The file is read and checked once, before any device is contacted. A bad file is a usage
    // error, not a per-device failure.
    const parameterfile::Result read = parameterfile::read(path, &parameters);
    if (read != parameterfile::Result::Ok)
        return parser.usageError(io, tr("%1: %2").arg(path, parameterfile::describe(read)));

    QVector<BatchRunner::Device> batch;
    // Each device carries its index in the address list, so the batch keeps the order in which
    // addresses were given.
    for (int index = 0; index < addresses.size(); ++index)
        batch.append({index, addresses.at(index)});
    // The batch is tagged as an import of this file, and its report goes to the log folder.
    BatchRunner runner(Verdict::Batch::Import, path);
    runner.setReportFolder(logFolder());
    // One new ImportParams per address, all sharing `parameters` by reference. The text must
    // outlive the run, which the blocking wait below ensures.
    runner.start(batch, [&parameters](const QString &address) -> DeviceWorker * {
        return new ImportParams(address, parameters);
    });
    // An import is one short command per device: Ctrl-C lets the ones under way end.
    waitWatched([&]() { return !runner.running(); },
                [&]() { io.err << tr("Stopping: waiting for the devices under way to answer ...") << Qt::endl; });

    int failed = 0;
    Table table;
    table.headers = QStringList{QStringLiteral("ip"), QStringLiteral("result")};
    QJsonArray list;
    // One row per device in the runner's report. Each failed row also prints its reason on the
    // error stream.
    for (const batchreport::Row &row : runner.report().rows) {
        const bool ok = row.verdict.succeeded();
        failed += ok ? 0 : 1;
        if (!ok)
            io.err << row.address << ": " << row.reason << Qt::endl;
        // A success shows the verdict's own word for an import; every failure shows the same word
        // "failed".
        const QString result = ok ? row.verdict.word(Verdict::Batch::Import) : QStringLiteral("failed");
        table.rows.append({row.address, result});
        list.append(QJsonObject{{QStringLiteral("ip"), row.address}, {QStringLiteral("result"), result}});
    }
    // JSON wraps the rows with the file name; the table shows only address and result.
    io.out << (format == Format::Json ? formatJson(QJsonDocument(QJsonObject{{QStringLiteral("file"), path},
                                                                             {QStringLiteral("devices"), list}}))
                                      : formatTable(table));
    io.out.flush();
    // The imported count is the number of addresses given less the failed rows.
    io.err << tr("%1 imported, %2 failed.").arg(addresses.size() - failed).arg(failed) << Qt::endl;
    // Tells where the batch report was written, after the summary.
    tellReport(io, runner.reportPath());
    // Any single failed device makes the whole command fail.
    return failed ? SomeFailed : Succeeded;
}

} // namespace cli
