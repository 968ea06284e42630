#pragma once

#include <QStringList>

#include "AddressRange.h"
#include "CliIo.h"
#include "SearchReport.h"
#include "SharedMacs.h"

namespace cli {

// Runs the command line (arguments as the program received them) and gives the exit status.
int run(const QStringList &arguments);

// Each command gets its own name first, then its arguments.
int adaptersCommand(const QStringList &arguments, Io &io);
int searchCommand(const QStringList &arguments, Io &io);
int infoCommand(const QStringList &arguments, Io &io);
int setCommand(const QStringList &arguments, Io &io);
int factoryResetCommand(const QStringList &arguments, Io &io);
int exportCommand(const QStringList &arguments, Io &io);
int importCommand(const QStringList &arguments, Io &io);
int upgradeCommand(const QStringList &arguments, Io &io);
int backupCommand(const QStringList &arguments, Io &io);
int activateCommand(const QStringList &arguments, Io &io);
int passwordCommand(const QStringList &arguments, Io &io);
int assignCommand(const QStringList &arguments, Io &io);
int inventoryCommand(const QStringList &arguments, Io &io);

// A whole search from adapter (and the ranges beside it), as the window runs it, on a thread of its own so Ctrl-C
// stops it; what it found, and whether it was stopped (said on standard error).
struct SearchOutcome
{
    QStringList listed;
    QStringList dropped;
    QStringList answers;
    QStringList rangeOnly;
    SearchReport report;
    bool stopped = false;
};
SearchOutcome runSearch(const QString &adapter, const QList<addressrange::Range> &ranges, Io &io);
// One warning line on standard error for each MAC heard from several addresses (sharedmacs::inAnswers/inPairs).
void warnOfSharedMacs(const QMap<QString, QStringList> &shared, Io &io);
// The warning for a device looked up by MAC (sharedmacs::answerFor) whose MAC came from several addresses.
void warnOfMacLookup(const QString &mac, const sharedmacs::Found &found, Io &io);

// Tells on standard error where a batch's report was saved (its path without the extension), or that it could not
// be (the log says why).
void tellReport(Io &io, const QString &reportPath);

} // namespace cli
