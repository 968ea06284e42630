#pragma once

#include <functional>

namespace cli {

// Ctrl-C (and a polite kill): the first asks the running command to stop cleanly, a second ends the program at
// once with status 130.
void installInterruptHandler();
bool interruptRequested();

// Runs work on a thread of its own while this thread's event loop goes on and watches for Ctrl-C; onInterrupt is
// called once, on this thread, when it comes (it must make work end soon). Returns when work has ended.
void runWatched(const std::function<void()> &work, const std::function<void()> &onInterrupt);

// Keeps this thread's event loop running until done() holds, calling onInterrupt once on Ctrl-C.
void waitWatched(const std::function<bool()> &done, const std::function<void()> &onInterrupt);

} // namespace cli
