#pragma once

#include <QStringList>

namespace cli {

// Device addresses as a command receives them. Each argument is an address, "-" (one per line from standard input)
// or "@file" (one per line from the file). Of a line only its first comma-separated field counts, so a search's
// CSV output can be fed in as it is: blank lines, lines starting with '#' and the CSV header are skipped. An
// address named twice is kept once. False, with the reason in *error, for a malformed address or a list that
// cannot be read.
bool readAddresses(const QStringList &arguments, QStringList *addresses, QString *error);

// No address list is larger than this (a thousand devices take a few tens of kilobytes).
constexpr qint64 kMaxListBytes = 4 * 1024 * 1024;

} // namespace cli
