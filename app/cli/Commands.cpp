/*
 * Sets up one run of the command-line program and hands it to one command. run() installs the log
 * and translations, takes --lang out of the arguments, installs the interrupt handler, then
 * dispatch() picks the command named by the first argument from kCommands and passes it the rest.
 * The same table drives the general help listing, so an entry added there is both runnable and
 * listed. markFinished() comes only after both streams are flushed, so a handler holding the
 * process open for it lets go once the output is out.
 */
#include "Commands.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QLocale>
#include <QTranslator>

#include <cstdio>

#include "CliPasswords.h"
#include "Interrupt.h"
#include "LoginWords.h"
#include "LogOutput.h"
#include "VantariResources.h"

namespace cli {

namespace {
// One entry of the command table: the name as typed, a summary marked for translation but
// translated only when printed, and the function that runs the command and returns its exit
// status.
struct Command
{
    const char *name;
    const char *summary;
    int (*run)(const QStringList &, Io &);
};

// The order here is the order of the help listing; dispatch matches names against it in the same
// order.
const Command kCommands[] = {
    {"adapters", QT_TRANSLATE_NOOP("cli", "List the local addresses a search can use."), adaptersCommand},
    {"search", QT_TRANSLATE_NOOP("cli", "Find the devices on the network."), searchCommand},
    {"info", QT_TRANSLATE_NOOP("cli", "Show a device's network settings and identity."), infoCommand},
    {"set", QT_TRANSLATE_NOOP("cli", "Change a device's network settings, name, serial number or account."),
     setCommand},
    {"factory-reset", QT_TRANSLATE_NOOP("cli", "Reset a device to its factory settings."), factoryResetCommand},
    {"export", QT_TRANSLATE_NOOP("cli", "Save a device's parameters to a file."), exportCommand},
    {"import", QT_TRANSLATE_NOOP("cli", "Send a parameter file to devices."), importCommand},
    {"upgrade", QT_TRANSLATE_NOOP("cli", "Upgrade devices' firmware and check that they rebooted into it."),
     upgradeCommand},
    {"backup", QT_TRANSLATE_NOOP("cli", "Save a device's firmware image to a file."), backupCommand},
    {"activate", QT_TRANSLATE_NOOP("cli", "Give factory-new devices their own control password."), activateCommand},
    {"password", QT_TRANSLATE_NOOP("cli", "Keep the site's control password in the system's credential store."),
     passwordCommand},
    {"assign", QT_TRANSLATE_NOOP("cli", "Give devices that share one address an address each, by MAC."), assignCommand},
    {"inventory", QT_TRANSLATE_NOOP("cli", "List every device with its MAC, serial and firmware, or what changed."),
     inventoryCommand},
};

// Written to standard error when no command is given (a usage error) and to standard output when
// help is asked for. Names are padded to 15 columns without truncation: "adapters" (8 characters)
// gets 7 spaces before its summary.
void printHelp(QTextStream &stream)
{
    stream << tr("Usage: vantari-cli <command> [options] [arguments]") << "\n\n"
           << tr("Finds and maintains network cameras and video encoders.") << "\n\n"
           << tr("Commands:") << '\n';
    for (const Command &command : kCommands)
        stream << "  " << QString::fromLatin1(command.name).leftJustified(15) << tr(command.summary) << '\n';
    stream << '\n'
           << tr("Options:") << '\n'
           << "  -h, --help     " << tr("Show this help; 'vantari-cli <command> --help' shows a command's.") << '\n'
           << "  --version      " << tr("Show the version.") << '\n'
           << "  --lang LANG    " << tr("Speak en (English) or zh (Chinese); default: the system's language.") << "\n\n"
           << tr("Exit status: 0 all succeeded, 1 some devices failed, 2 usage error.") << Qt::endl;
}

// arguments.at(0) is the program itself, so the command is at index 1; value() gives an empty
// string when there is none.
int dispatch(const QStringList &arguments, Io &io)
{
    const QString first = arguments.value(1);
    if (first.isEmpty()) {
        printHelp(io.err);
        return UsageError;
    }
    // Only as the first argument: a --help after a command name goes to that command's own parser.
    if (first == QLatin1String("--help") || first == QLatin1String("-h") || first == QLatin1String("help")) {
        printHelp(io.out);
        return Succeeded;
    }
    if (first == QLatin1String("--version")) {
        io.out << "vantari-cli " << VANTARI_VERSION << Qt::endl;
        return Succeeded;
    }
    // Commands that log in to devices find the site's control password before they start.
    static const QStringList kLogIn = {QStringLiteral("info"),          QStringLiteral("set"),
                                       QStringLiteral("factory-reset"), QStringLiteral("export"),
                                       QStringLiteral("import"),        QStringLiteral("upgrade"),
                                       QStringLiteral("backup"),        QStringLiteral("inventory")};
    // The first entry whose name equals the argument runs; nothing after it is looked at.
    for (const Command &command : kCommands) {
        if (first != QLatin1String(command.name))
            continue;
        // The log on disk says which run its lines belong to (the command only: its arguments stay out of it).
        qInfo().noquote() << QStringLiteral("vantari-cli %1: %2").arg(QStringLiteral(VANTARI_VERSION), first);
        // A device still on the universal password is warned about, in the operator's language, whichever command
        // logged in to it (worker threads too: one write a line).
        login::setUniversalNotice([](const QString &ip) {
            // The line is built whole and written straight to stderr, not through io.err, and
            // flushed at once.
            const QByteArray line =
                (tr("warning: %1 still uses the universal password: anyone on the network can log in to it").arg(ip) +
                 QLatin1Char('\n'))
                    .toUtf8();
            std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
            std::fflush(stderr);
        });
        // Any argument equal to --help or -h, even an option's value, skips the password step, so
        // asking for a command's help never waits on it.
        if (kLogIn.contains(first) && !arguments.contains(QLatin1String("--help")) &&
            !arguments.contains(QLatin1String("-h")))
            prepareControlPasswords(io);
        // mid(1) drops the program's path, so the command sees its own name first.
        return command.run(arguments.mid(1), io);
    }
    // Only the first 64 characters of an unknown name are echoed back.
    io.err << tr("vantari-cli: unknown command '%1'").arg(first.left(64)) << '\n'
           << tr("Try 'vantari-cli --help'.") << Qt::endl;
    return UsageError;
}

// The language to speak: "--lang en|zh" or "--lang=…" anywhere on the line (taken out before the command sees it),
// else the system's (on Linux LANGUAGE, LC_ALL, LC_MESSAGES, LANG). Empty when --lang names no language we speak.
QString chooseLanguage(QStringList *arguments)
{
    // Null means no --lang was seen; "--lang=" gives an empty but non-null value, which falls
    // through to the checks below and returns empty.
    QString chosen;
    // i advances only past arguments that stay: after a removal the next argument has moved into
    // place i. A later --lang overrides an earlier one.
    for (int i = 1; i < arguments->size();) {
        const QString argument = arguments->at(i);
        if (argument == QLatin1String("--lang") && i + 1 < arguments->size()) {
            chosen = arguments->at(i + 1);
            arguments->erase(arguments->begin() + i, arguments->begin() + i + 2);
        } else if (argument.startsWith(QLatin1String("--lang="))) {
            chosen = argument.mid(7);
            arguments->removeAt(i);
        } else if (argument == QLatin1String("--lang")) {
            return QString();
        } else {
            ++i;
        }
    }
    // Only the system's first UI language counts: anything starting with "zh" gives Chinese,
    // everything else English.
    if (chosen.isNull()) {
        const QStringList languages = QLocale::system().uiLanguages();
        return !languages.isEmpty() && languages.first().startsWith(QLatin1String("zh")) ? QStringLiteral("zh")
                                                                                         : QStringLiteral("en");
    }
    // Case and region are ignored: "ZH_TW" gives "zh", "en-GB" gives "en"; "fr" gives empty.
    chosen = chosen.toLower();
    if (chosen.startsWith(QLatin1String("zh")))
        return QStringLiteral("zh");
    return chosen.startsWith(QLatin1String("en")) ? QStringLiteral("en") : QString();
}

// Chinese is ours and Qt's own (the command parser's help texts); English is the texts as written.
void installTranslations(const QString &language)
{
    if (language != QLatin1String("zh"))
        return;
    // Static, because the application keeps using an installed translator after this function
    // returns.
    static QTranslator ours;
    static QTranslator qts;
    // A file that fails to load is simply not installed, and those texts stay English.
    if (ours.load(QStringLiteral(":/trans/vantari_zh.qm")))
        QCoreApplication::installTranslator(&ours);
    if (qts.load(QStringLiteral(":/trans/qtbase_zh_CN.qm")))
        QCoreApplication::installTranslator(&qts);
}
} // namespace

void tellReport(Io &io, const QString &reportPath)
{
    // An empty path is how the caller says the report was not saved.
    if (reportPath.isEmpty())
        io.err << tr("The batch report could not be saved (the log says why).") << Qt::endl;
    else
        io.err << tr("Report: %1.csv and %1.json").arg(QDir::toNativeSeparators(reportPath)) << Qt::endl;
}

int run(const QStringList &commandLine)
{
    Io io;
    // The log is installed first, so every later step can write to it.
    installLog(false);
    initVantariTranslations();
    QStringList arguments = commandLine;
    const QString language = chooseLanguage(&arguments);
    // Translations go in before anything is printed; with --lang fr the language is empty, nothing
    // is installed and the error below comes out in English with status 2.
    installTranslations(language);
    // Installed before dispatch, so a Ctrl-C during any command is counted.
    installInterruptHandler();
    int status = UsageError;
    if (language.isEmpty())
        io.err << tr("vantari-cli: --lang takes en or zh") << Qt::endl;
    else
        status = dispatch(arguments, io);
    io.out.flush();
    io.err.flush();
    markFinished();
    return status;
}

} // namespace cli
