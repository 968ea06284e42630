#include "LogOutput.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <atomic>
#include <cstdio>

namespace {
std::atomic<bool> debugShown{true};

void writeLine(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if ((type == QtDebugMsg || type == QtInfoMsg) && !debugShown.load())
        return;
    const QByteArray line = qFormatLogMessage(type, context, message).toUtf8() + '\n';
    // One write per line, so lines of several threads never interleave inside a line.
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
    if (type == QtFatalMsg)
        std::abort();
}
} // namespace

void installStderrLog(bool withDebug)
{
    debugShown = withDebug;
    qInstallMessageHandler(writeLine);
}
