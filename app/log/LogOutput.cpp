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

// One event, one line of the file: a message that spans lines (a device's answer quoted whole) is folded onto its
// first, so every line of the file starts with its time stamp and level; a message that names its own level
// does not get it twice.
QByteArray fileLine(QtMsgType type, const QByteArray &text)
{
    QByteArray folded = text;
    folded.replace("\r\n", "\n");
    folded.replace('\r', '\n');
    while (folded.endsWith('\n'))
        folded.chop(1);
    folded.replace("\n", " | ");
    const QByteArray level = QByteArray(levelOf(type)) + ": ";
    if (folded.startsWith(level))
        folded.remove(0, level.size());
    return QDateTime::currentDateTime().toString(Qt::ISODateWithMs).toUtf8() + ' ' + level + folded;
}

void writeLine(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const QByteArray text = qFormatLogMessage(type, context, message).toUtf8();
    logFile().append(fileLine(type, text));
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
