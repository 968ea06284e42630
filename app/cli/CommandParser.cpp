#include "CommandParser.h"

#include <QCoreApplication>

namespace cli {

CommandParser::CommandParser(const QString &command, const QString &description) : m_command(command)
{
    m_parser.setApplicationDescription(description);
    m_parser.addHelpOption();
    m_parser.addOption({{QStringLiteral("v"), QStringLiteral("verbose")},
                        QCoreApplication::translate("cli", "Write the debug log to standard error.")});
}

void CommandParser::addPositional(const QString &name, const QString &description, const QString &syntax)
{
    m_parser.addPositionalArgument(name, description, syntax);
}

int CommandParser::usageError(Io &io, const QString &message) const
{
    io.err << QCoreApplication::translate("cli", "vantari-cli %1: %2").arg(m_command, message) << '\n'
           << QCoreApplication::translate("cli", "Try 'vantari-cli %1 --help'.").arg(m_command) << Qt::endl;
    return UsageError;
}

int CommandParser::parse(const QStringList &arguments, Io &io, int minPositional, int maxPositional)
{
    if (!m_parser.parse(arguments))
        return usageError(io, m_parser.errorText());
    if (m_parser.isSet(QStringLiteral("help"))) {
        // The parser names the program by its path; the usage line reads better with the command in it.
        QString help = m_parser.helpText();
        const int end = help.indexOf(QLatin1String(" [options]"));
        if (help.startsWith(QLatin1String("Usage: ")) && end > 0)
            help.replace(7, end - 7, QStringLiteral("vantari-cli %1").arg(m_command));
        io.out << help << Qt::flush;
        return Succeeded;
    }
    installLogHandler(m_parser.isSet(QStringLiteral("verbose")));
    const int count = m_parser.positionalArguments().size();
    if (count < minPositional)
        return usageError(io, QCoreApplication::translate("cli", "missing argument"));
    if (maxPositional >= 0 && count > maxPositional)
        return usageError(io, QCoreApplication::translate("cli", "unexpected argument '%1'")
                                  .arg(m_parser.positionalArguments().value(maxPositional)));
    return -1;
}

QCommandLineOption formatOption(bool withCsv)
{
    return QCommandLineOption(QStringLiteral("format"),
                              withCsv
                                  ? QCoreApplication::translate("cli", "Output format: table (default), json or csv.")
                                  : QCoreApplication::translate("cli", "Output format: table (default) or json."),
                              QStringLiteral("format"), QStringLiteral("table"));
}

bool readFormat(CommandParser &parser, Io &io, bool withCsv, Format *format, int *status)
{
    const QString value = parser.options().value(QStringLiteral("format"));
    if (value == QLatin1String("table"))
        *format = Format::Table;
    else if (value == QLatin1String("json"))
        *format = Format::Json;
    else if (value == QLatin1String("csv") && withCsv)
        *format = Format::Csv;
    else {
        *status = parser.usageError(io, QCoreApplication::translate("cli", "unknown format '%1'").arg(value));
        return false;
    }
    return true;
}

} // namespace cli
