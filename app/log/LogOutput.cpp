#include "LogOutput.h"

#include <QByteArray>
#include <QDateTime>
#include <QFileInfo>
#include <QString>
#include <QtGlobal>

#include <atomic>
#include <cstdio>

#include "LogFile.h"

namespace {
std::atomic<bool> debugShown{true};

LogFile &logFile()
{
    // Never destroyed: a line logged while the program's other statics are torn down still finds it (every line
    // is flushed as it is written, so nothing waits for a destructor).
    static LogFile *file = new LogFile(LogFile::defaultDirectory());
    return *file;
}

const char *levelOf(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return "debug";
    case QtInfoMsg:
        return "info";
    case QtWarningMsg:
        return "warning";
    case QtCriticalMsg:
        return "critical";
    case QtFatalMsg:
        return "fatal";
    }
    return "";
}

void writeLine(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const QByteArray text = qFormatLogMessage(type, context, message).toUtf8();
    logFile().append(QDateTime::currentDateTime().toString(Qt::ISODateWithMs).toUtf8() + ' ' + levelOf(type) + ": " +
                     text);
    if ((type == QtDebugMsg || type == QtInfoMsg) && !debugShown.load())
        return;
    const QByteArray line = text + '\n';
    // One write per line, so lines of several threads never interleave inside a line.
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
    if (type == QtFatalMsg)
        std::abort();
}
} // namespace

void installLog(bool debugOnStderr)
{
    debugShown = debugOnStderr;
    qInstallMessageHandler(writeLine);
}

QString logFilePath()
{
    return logFile().path();
}

QString logFolder()
{
    const QString path = logFilePath();
    return path.isEmpty() ? QString() : QFileInfo(path).absolutePath();
}
