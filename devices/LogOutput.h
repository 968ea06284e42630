#pragma once

// Where both front ends send Qt's log: standard error, one whole line at a time, flushed at once. Qt's own choice
// on Windows is the debugger channel for a program without a console, which nobody reads (under Wine neither).
// withDebug: whether debug and info lines are written too.
void installStderrLog(bool withDebug);
