#pragma once

#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>

// A program run to its end, as the lab tests of the command line need it: exit status (-1 when it did not start,
// crashed or was killed at the time limit), its two outputs, and how long it took.
struct ProcessRun
{
    int status = -1;
    QByteArray out;
    QByteArray err;
    qint64 ms = 0;
};

// Waits for a started process to end and fills run in (standard error added to what run already holds); at the
// time limit the process is killed and run keeps status -1.
inline void finishProcess(QProcess &process, ProcessRun &run, const QElapsedTimer &clock, int timeoutMs)
{
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return;
    }
    run.ms = clock.elapsed();
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err += process.readAllStandardError();
}

inline ProcessRun runProcess(const QString &program, const QStringList &arguments,
                             const QByteArray &input = QByteArray(), int timeoutMs = 90000,
                             const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    QElapsedTimer clock;
    clock.start();
    process.start(program, arguments);
    ProcessRun run;
    if (!process.waitForStarted(10000))
        return run;
    process.write(input);
    process.closeWriteChannel();
    finishProcess(process, run, clock, timeoutMs);
    return run;
}
