#include "Terminal.h"

#include <csignal>
#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace cli {

bool prepareTerminal()
{
    return isatty(fileno(stderr)) != 0;
}

bool inputIsTerminal()
{
    return isatty(fileno(stdin)) != 0;
}

namespace {
// The terminal as it was before its echo was turned off, for putting back however the program ends (a signal
// handler reads these: set before the echo goes off, cleared after it is back).
termios savedMode;
volatile sig_atomic_t echoTurnedOff = 0;
} // namespace

bool setInputEcho(bool on)
{
    termios mode;
    if (tcgetattr(fileno(stdin), &mode) != 0)
        return false;
    if (on) {
        mode.c_lflag |= ECHO;
    } else {
        savedMode = mode;
        echoTurnedOff = 1;
        mode.c_lflag &= ~tcflag_t(ECHO);
    }
    const bool set = tcsetattr(fileno(stdin), TCSAFLUSH, &mode) == 0;
    if (on && set)
        echoTurnedOff = 0;
    return set;
}

void restoreTerminal()
{
    // Only the echo is ever changed here; tcsetattr may be called from a signal handler.
    if (echoTurnedOff) {
        tcsetattr(fileno(stdin), TCSANOW, &savedMode);
        echoTurnedOff = 0;
    }
}

} // namespace cli
