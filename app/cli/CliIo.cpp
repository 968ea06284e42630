#include "CliIo.h"

#include <QByteArray>
#include <cstdio>
#include <unistd.h>

namespace cli {

namespace {
bool showDebug = false;

void writeLog(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if ((type == QtDebugMsg || type == QtInfoMsg) && !showDebug)
        return;
    const QByteArray line = message.toUtf8() + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
}
} // namespace

Io::Io() : out(stdout), err(stderr), terminal(isatty(fileno(stderr)) != 0)
{
    out.setCodec("UTF-8");
    err.setCodec("UTF-8");
}

void installLogHandler(bool verbose)
{
    showDebug = verbose;
    qInstallMessageHandler(writeLog);
}

} // namespace cli
