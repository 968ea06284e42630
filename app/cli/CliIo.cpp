#include "CliIo.h"

#include "LogOutput.h"

#include <cstdio>
#include <unistd.h>

namespace cli {

Io::Io() : out(stdout), err(stderr), terminal(isatty(fileno(stderr)) != 0)
{
    out.setCodec("UTF-8");
    err.setCodec("UTF-8");
}

void installLogHandler(bool verbose)
{
    installStderrLog(verbose);
}

} // namespace cli
