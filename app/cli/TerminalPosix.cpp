#include "Terminal.h"

#include <cstdio>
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

void restoreTerminal()
{
    // Nothing was changed.
}

} // namespace cli
