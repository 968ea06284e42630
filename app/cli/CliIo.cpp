#include "CliIo.h"

#include "LogOutput.h"
#include "Terminal.h"

#include <cstdio>

namespace cli {

Io::Io() : out(stdout), err(stderr), terminal(prepareTerminal())
{
    out.setCodec("UTF-8");
    err.setCodec("UTF-8");
}

void installLogHandler(bool verbose)
{
    installStderrLog(verbose);
}

} // namespace cli
