#pragma once

#include <QTextStream>

namespace cli {

// Exit statuses every command keeps to.
enum Status
{
    Succeeded = 0,
    SomeFailed = 1, // the report says which devices
    UsageError = 2, // nothing was sent to any device
};

// Where a command writes: results to standard output, messages and progress to standard error.
struct Io
{
    Io();
    // Flushes both and puts the console back as it was.
    ~Io();
    Io(const Io &) = delete;
    Io &operator=(const Io &) = delete;
    QTextStream out;
    QTextStream err;
    // Whether standard error is a terminal, where progress lines may be redrawn in place.
    bool terminal = false;
};

// The command line's texts, translated in the "cli" context.
QString tr(const char *text);

} // namespace cli
