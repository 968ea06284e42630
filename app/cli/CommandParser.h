#pragma once

#include <QCommandLineParser>

#include "AddressRange.h"
#include "CliIo.h"

namespace cli {

// The --format option of the commands that print a result, and its value checked.
enum class Format
{
    Table,
    Json,
    Csv,
};

// What a command's set-up takes, declared once: the parser adds the options for it, and setUp() reads and checks
// all of it, always in one order (arguments, --format, --range, --adapter, device addresses), before the command
// sends anything.
struct CommandShape
{
    enum Formats
    {
        NoFormat,
        TableOrJson,
        TableJsonOrCsv,
    };
    enum Adapter
    {
        NoAdapter,
        AdapterOrRouting, // none given: the routing table decides
        AdapterOrFirst,   // none given: the first of the machine's addresses (a search needs one)
    };
    enum Devices
    {
        NoDevices,
        OneAddress,          // the first argument
        AddressesFromSecond, // the arguments after the first (see readAddresses)
    };
    int minPositional = 0;
    int maxPositional = 0; // -1: any number
    Formats formats = NoFormat;
    Adapter adapter = NoAdapter;
    QString adapterHelp; // empty: the common text
    bool ranges = false;
    Devices devices = NoDevices;

    CommandShape &takes(int least, int most)
    {
        minPositional = least;
        maxPositional = most;
        return *this;
    }
    CommandShape &printing(Formats offered)
    {
        formats = offered;
        return *this;
    }
    CommandShape &from(Adapter use, const QString &help = QString())
    {
        adapter = use;
        adapterHelp = help;
        return *this;
    }
    CommandShape &withRanges()
    {
        ranges = true;
        return *this;
    }
    CommandShape &on(Devices named)
    {
        devices = named;
        return *this;
    }
};

// What setUp() read, checked.
struct CommandSetup
{
    Format format = Format::Table;
    QString adapter;
    QList<addressrange::Range> ranges;
    QString address;
    QStringList addresses;
};

// One command's options with the handling every command shares: --help, and a usage error (status 2) for an
// unknown option or a wrong number of arguments.
class CommandParser
{
public:
    CommandParser(const QString &command, const QString &description, const CommandShape &shape = CommandShape());

    void addOption(const QCommandLineOption &option) { m_parser.addOption(option); }
    void addPositional(const QString &name, const QString &description, const QString &syntax = QString());
    // Parses the arguments and reads what the shape names into *setup: -1 when the command should go on;
    // otherwise the status to exit with (0 after --help, 2 after a usage message).
    int setUp(const QStringList &arguments, Io &io, CommandSetup *setup);

    QCommandLineParser &options() { return m_parser; }
    QStringList positional() const { return m_parser.positionalArguments(); }
    // A usage error: the message and where to look, status 2.
    int usageError(Io &io, const QString &message) const;

private:
    // -1 when the command should go on; otherwise the status to exit with (0 after --help).
    int parse(const QStringList &arguments, Io &io, int minPositional, int maxPositional);
    // The positional argument at index as one device address; false after a usage message (status in *status).
    bool address(int index, Io &io, QString *address, int *status) const;
    // Adds --adapter: the local address a command's connections (and a search) leave from.
    void addAdapterOption(const QString &description);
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
    // The --format value: false (after a usage message) when it is not one of the formats offered.
    bool format(Io &io, Format *format, int *status) const;

    QCommandLineParser m_parser;
    QString m_command;
    CommandShape m_shape;
};

// Whether text is a MAC address as devices write it: six hex pairs joined by ':' or '-'.
bool isMac(const QString &text);

} // namespace cli
