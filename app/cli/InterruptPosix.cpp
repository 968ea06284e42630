#include "Interrupt.h"

#include <csignal>
#include <cstdlib>

namespace cli {

namespace {
extern "C" void onInterrupt(int signal)
{
    if (noteInterrupt() >= 1)
        std::_Exit(130);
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
