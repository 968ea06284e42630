#pragma once

#include <functional>

namespace cli {

// Ctrl-C (and a polite kill; on Windows also closing the console window, logging off and shutting down): the first
// asks the running command to stop cleanly, a second ends the program at once with status 130. Two
// implementations of the installation, chosen when building: InterruptPosix.cpp and InterruptWin.cpp.
void installInterruptHandler();
bool interruptRequested();
// Counts one interrupt; the number that came before it. For the platform's handlers.
int noteInterrupt();
// The command has ended and said what happened: a handler holding the process open for it may let it go.
void markFinished();
// Waits until markFinished() or the bound; true when finished.
bool waitUntilFinished(int boundMs);

// Runs work on a thread of its own while this thread's event loop goes on and watches for Ctrl-C; onInterrupt is
// called once, on this thread, when it comes (it must make work end soon). Returns when work has ended.
void runWatched(const std::function<void()> &work, const std::function<void()> &onInterrupt);

// Keeps this thread's event loop running until done() holds, calling onInterrupt once on Ctrl-C.
void waitWatched(const std::function<bool()> &done, const std::function<void()> &onInterrupt);

} // namespace cli
