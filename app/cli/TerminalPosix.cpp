#include "Terminal.h"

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

bool setInputEcho(bool on)
{
    termios mode;
    if (tcgetattr(fileno(stdin), &mode) != 0)
        return false;
    if (on)
        mode.c_lflag |= ECHO;
    else
        mode.c_lflag &= ~tcflag_t(ECHO);
    return tcsetattr(fileno(stdin), TCSAFLUSH, &mode) == 0;
}

void restoreTerminal()
{
    // Nothing was changed.
}

} // namespace cli
