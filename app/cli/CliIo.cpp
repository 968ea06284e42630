/*
 * Io writes UTF-8 text to standard output and error and restores the terminal it prepared; tr
 * translates in context "cli".
 */
#include "CliIo.h"

#include "Terminal.h"

#include <cstdio>
#include <QCoreApplication>

namespace cli {

Io::Io() : out(stdout), err(stderr), terminal(prepareTerminal())
{
    out.setCodec("UTF-8");
    err.setCodec("UTF-8");
}

Io::~Io()
{
    out.flush();
    err.flush();
    restoreTerminal();
}

QString tr(const char *text)
{
    return QCoreApplication::translate("cli", text);
}

} // namespace cli
