#include "Interrupt.h"

#include <csignal>
#include <cstdlib>

#include "Terminal.h"

namespace cli {

namespace {
extern "C" void onInterrupt(int signal)
{
    // A second Ctrl-C quits at once: the terminal gets its echo back first (a password prompt had it off).
    if (noteInterrupt() >= 1) {
        restoreTerminal();
        std::_Exit(130);
    }
    // Some platforms reset the handler once it ran.
    std::signal(signal, onInterrupt);
}
} // namespace

void installInterruptHandler()
{
    std::signal(SIGINT, onInterrupt);
    std::signal(SIGTERM, onInterrupt);
}

} // namespace cli
