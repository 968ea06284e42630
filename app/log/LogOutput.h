#pragma once

#include <QString>

// Where both front ends send Qt's log: standard error, one whole line at a time, flushed at once (Qt's own choice
// on Windows is the debugger channel for a program without a console, which nobody reads, under Wine neither),
// and the log file on disk (LogFile), every line with its time, debug lines included.
// debugOnStderr: whether debug and info lines go to standard error too. Calling it again changes only that.
void installLog(bool debugOnStderr);
// The file the log is kept in (its folder also holds the batch reports).
QString logFilePath();
// The folder of that file, where the batch reports are saved.
QString logFolder();
