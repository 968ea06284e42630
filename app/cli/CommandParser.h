#pragma once

#include <QCommandLineParser>

#include "AddressRange.h"
#include "CliIo.h"

namespace cli {

// One command's options with the handling every command shares: --help, and a usage error (status 2) for an
// unknown option or a wrong number of arguments.
class CommandParser
{
public:
    CommandParser(const QString &command, const QString &description);

    void addOption(const QCommandLineOption &option) { m_parser.addOption(option); }
    void addPositional(const QString &name, const QString &description, const QString &syntax = QString());
    // -1 when the command should go on; otherwise the status to exit with (0 after --help).
    int parse(const QStringList &arguments, Io &io, int minPositional, int maxPositional = -1);

    QCommandLineParser &options() { return m_parser; }
    QStringList positional() const { return m_parser.positionalArguments(); }
    // A usage error: the message and where to look, status 2.
    int usageError(Io &io, const QString &message) const;
    // The positional argument at index as one device address; false after a usage message (status in *status).
    bool address(int index, Io &io, QString *address, int *status) const;
    // Adds --adapter: the local address a command's connections (and a search) leave from.
    void addAdapterOption(const QString &description = QString());
    // --range RANGE, repeatable: address ranges searched beside the multicast searches.
    void addRangeOption();
    // Every --range checked (AddressRange.h) before anything is sent; false after a usage message.
    bool ranges(Io &io, QList<addressrange::Range> *ranges, int *status) const;
    // The --adapter value checked against this machine's addresses; when none is given, the first of them if
    // firstByDefault (false with a message when there is none), else empty (the routing table decides). False
    // after a message (status in *status). A non-empty result becomes the adapter every connection leaves from.
    bool adapter(Io &io, bool firstByDefault, QString *adapter, int *status) const;
    // The positional arguments from index on as a list of device addresses (see readAddresses), at least one;
    // false after a usage message.
    bool deviceAddresses(int from, Io &io, QStringList *addresses, int *status) const;

private:
    QCommandLineParser m_parser;
    QString m_command;
};

// The --format option of the commands that print a result, and its value checked.
enum class Format
{
    Table,
    Json,
    Csv,
};
// Whether text is a MAC address as devices write it: six hex pairs joined by ':' or '-'.
bool isMac(const QString &text);
QCommandLineOption formatOption(bool withCsv);
// False (after a usage message) when the value is not one of the formats offered.
bool readFormat(CommandParser &parser, Io &io, bool withCsv, Format *format, int *status);

} // namespace cli
