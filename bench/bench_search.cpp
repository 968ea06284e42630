// One whole search (WS-Discovery probe, then the private search) from a local address, timed.
//   vantari-bench-search LOCAL_ADDRESS [RUNS]
// Prints, per run, the wall time, how many devices were found and how many bytes the debug log took (counted,
// not printed).
#include <QCoreApplication>
#include <QElapsedTimer>

#include <atomic>
#include <cstdio>

#include "SearchUtils.h"

namespace {
std::atomic<qint64> logBytes{0};

bool echoLog = false;

void countLog(QtMsgType, const QMessageLogContext &, const QString &message)
{
    logBytes += message.toUtf8().size() + 1;
    if (echoLog)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}
} // namespace

int main(int argc, char *argv[])
{
    // VANTARI_BENCH_LOG=1 also prints the log (to stderr).
    echoLog = qEnvironmentVariableIsSet("VANTARI_BENCH_LOG");
    qInstallMessageHandler(countLog);
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s LOCAL_ADDRESS [RUNS]\n", argv[0]);
        return 2;
    }
    const QString address = QString::fromLatin1(argv[1]);
    const int runs = argc > 2 ? std::atoi(argv[2]) : 1;
    SearchUtils search;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        logBytes = 0;
        search.Search(address, 0);
        std::printf("search seconds=%.3f found=%d log_bytes=%lld\n", timer.elapsed() / 1000.0,
                    int(search.results().size()), qint64(logBytes));
        std::fflush(stdout);
    }
    return 0;
}
