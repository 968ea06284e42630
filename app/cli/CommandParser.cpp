/*
 * Wraps QCommandLineParser with the options and checks a CommandShape asks for. The constructor
 * registers help, --verbose and, by shape, --format, --adapter and --range. setUp then parses and
 * validates in a fixed order, filling only the CommandSetup fields the shape names. Each check
 * that can fail writes its message, stores the exit status and returns false, so callers stop at
 * the first problem.
 */
#include "CommandParser.h"

#include <QRegularExpression>

#include "AddressList.h"
#include "DeviceRecord.h"
#include "LogOutput.h"
#include "SearchUtils.h"
#include "TcpLink.h"

#include <QCoreApplication>

namespace cli {

CommandParser::CommandParser(const QString &command, const QString &description, const CommandShape &shape)
    : m_command(command), m_shape(shape)
{
    m_parser.setApplicationDescription(description);
    m_parser.addHelpOption();
    m_parser.addOption(
        {{QStringLiteral("v"), QStringLiteral("verbose")}, tr("Write the debug log to standard error.")});
    if (shape.formats != CommandShape::NoFormat)
        addOption({QStringLiteral("format"),
                   shape.formats == CommandShape::TableJsonOrCsv ? tr("Output format: table (default), json or csv.")
                                                                 : tr("Output format: table (default) or json."),
                   QStringLiteral("format"), QStringLiteral("table")});
    if (shape.adapter != CommandShape::NoAdapter)
        addAdapterOption(shape.adapterHelp);
    if (shape.ranges)
        addRangeOption();
}

// -1 means go on; zero or more is the exit status to return, for example Succeeded after --help.
// Format, ranges, adapter and addresses are checked in that order, and only for the parts the
// shape has.
int CommandParser::setUp(const QStringList &arguments, Io &io, CommandSetup *setup)
{
    int status = parse(arguments, io, m_shape.minPositional, m_shape.maxPositional);
    if (status >= 0)
        return status;
    if (m_shape.formats != CommandShape::NoFormat && !format(io, &setup->format, &status))
        return status;
    if (m_shape.ranges && !ranges(io, &setup->ranges, &status))
        return status;
    if (m_shape.adapter != CommandShape::NoAdapter &&
        !adapter(io, m_shape.adapter == CommandShape::AdapterOrFirst, &setup->adapter, &status))
        return status;
    if (m_shape.devices == CommandShape::OneAddress && !address(0, io, &setup->address, &status))
        return status;
    if (m_shape.devices == CommandShape::AddressesFromSecond && !deviceAddresses(1, io, &setup->addresses, &status))
        return status;
    return -1;
}

void CommandParser::addPositional(const QString &name, const QString &description, const QString &syntax)
{
    m_parser.addPositionalArgument(name, description, syntax);
}

// Always returns UsageError, so callers can return it directly.
int CommandParser::usageError(Io &io, const QString &message) const
{
    io.err << tr("vantari-cli %1: %2").arg(m_command, message) << '\n'
           << tr("Try 'vantari-cli %1 --help'.").arg(m_command) << Qt::endl;
    return UsageError;
}

// A missing positional gives an empty string, which fails the check like any bad address.
bool CommandParser::address(int index, Io &io, QString *address, int *status) const
{
    *address = positional().value(index);
    if (isDottedAddress(*address))
        return true;
    *status = usageError(io, tr("'%1' is not an IPv4 address").arg(address->left(64)));
    return false;
}

// Every positional from index 'from' on goes through readAddresses. A list of only comments and
// headers ends up empty and is refused.
bool CommandParser::deviceAddresses(int from, Io &io, QStringList *addresses, int *status) const
{
    QString error;
    if (!readAddresses(positional().mid(from), addresses, &error)) {
        *status = usageError(io, error);
        return false;
    }
    if (addresses->isEmpty()) {
        *status = usageError(io, tr("no device address given"));
        return false;
    }
    return true;
}

void CommandParser::addRangeOption()
{
    m_parser.addOption({QStringLiteral("range"),
                        tr("Also ask every address of RANGE, by unicast, for devices behind a router: A.B.C.D/P (P "
                           "from 16 to 32) or FIRST-LAST. Repeatable; at most 65536 addresses in all."),
                        QStringLiteral("RANGE")});
}

bool CommandParser::ranges(Io &io, QList<addressrange::Range> *ranges, int *status) const
{
    QString problem;
    if (addressrange::parseAll(m_parser.values(QStringLiteral("range")), ranges, &problem))
        return true;
    *status = usageError(io, problem);
    return false;
}

void CommandParser::addAdapterOption(const QString &description)
{
    m_parser.addOption({QStringLiteral("adapter"),
                        description.isEmpty() ? tr("The local address to reach the devices from (an adapter of this "
                                                   "machine; see 'vantari-cli adapters').")
                                              : description,
                        QStringLiteral("address")});
}

bool CommandParser::adapter(Io &io, bool firstByDefault, QString *adapter, int *status) const
{
    const QStringList adapters = SearchUtils::adapters();
    *adapter = m_parser.value(QStringLiteral("adapter"));
    // Without --adapter, AdapterOrFirst commands take the machine's first adapter; others go on
    // with none and no source address set.
    if (adapter->isEmpty()) {
        if (!firstByDefault)
            return true;
        // Having no adapter at all is a problem with the machine, not with the usage, so the
        // status is SomeFailed.
        if (adapters.isEmpty()) {
            io.err << tr("vantari-cli %1: this machine has no IPv4 address to search from").arg(m_command) << Qt::endl;
            *status = SomeFailed;
            return false;
        }
        *adapter = adapters.first();
    } else if (!isDottedAddress(*adapter)) {
        *status = usageError(io, tr("'%1' is not an IPv4 address").arg(adapter->left(64)));
        return false;
    } else if (!adapters.contains(*adapter)) {
        *status = usageError(io, tr("%1 is not an address of this machine (see 'vantari-cli adapters')").arg(*adapter));
        return false;
    }
    ravelnet::tcp::setSourceAddress(adapter->toStdString());
    return true;
}

int CommandParser::parse(const QStringList &arguments, Io &io, int minPositional, int maxPositional)
{
    // Unknown options and missing option values end here as usage errors.
    if (!m_parser.parse(arguments))
        return usageError(io, m_parser.errorText());
    if (m_parser.isSet(QStringLiteral("help"))) {
        // The parser names the program by its path; the usage line reads better with the command in it.
        // Found by the path itself, so the line is mended in every language.
        QString help = m_parser.helpText();
        const QString program = QCoreApplication::arguments().value(0);
        // The path is replaced only when it occurs before the first newline, that is, in the usage
        // line.
        const int at = help.indexOf(program);
        if (!program.isEmpty() && at >= 0 && at < help.indexOf(QLatin1Char('\n')))
            help.replace(at, program.size(), QStringLiteral("vantari-cli %1").arg(m_command));
        io.out << help << Qt::flush;
        return Succeeded;
    }
    // Logging is set up after the help check, so --help returns before installLog runs.
    installLog(m_parser.isSet(QStringLiteral("verbose")));
    const int count = m_parser.positionalArguments().size();
    if (count < minPositional)
        return usageError(io, tr("missing argument"));
    // A negative maximum means no limit. Example: with two allowed and three given, index 2 names
    // the third argument.
    if (maxPositional >= 0 && count > maxPositional)
        return usageError(io, tr("unexpected argument '%1'").arg(m_parser.positionalArguments().value(maxPositional)));
    return -1;
}

bool isMac(const QString &text)
{
    // Each separator may be ':' or '-' on its own, so 'aa:bb-cc:dd-ee:ff' passes.
    static const QRegularExpression mac(QStringLiteral("^[0-9A-Fa-f]{2}([:-][0-9A-Fa-f]{2}){5}$"));
    return mac.match(text).hasMatch();
}

bool CommandParser::format(Io &io, Format *format, int *status) const
{
    const QString value = m_parser.value(QStringLiteral("format"));
    // The value is matched exactly and case-sensitively; csv counts only for shapes that allow it,
    // and otherwise it is an unknown format.
    if (value == QLatin1String("table"))
        *format = Format::Table;
    else if (value == QLatin1String("json"))
        *format = Format::Json;
    else if (value == QLatin1String("csv") && m_shape.formats == CommandShape::TableJsonOrCsv)
        *format = Format::Csv;
    else {
        *status = usageError(io, tr("unknown format '%1'").arg(value));
        return false;
    }
    return true;
}

} // namespace cli
