// One whole search (WS-Discovery probe, then the private search) from a local address, timed.
//   vantari-bench-search LOCAL_ADDRESS [RUNS]
// Prints, per run, the wall time and how many devices were found.
#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

#include "SearchUtils.h"

int main(int argc, char *argv[])
{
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
        search.Search(address, 0);
        std::printf("search seconds=%.3f found=%d\n", timer.elapsed() / 1000.0, int(search.results().size()));
        std::fflush(stdout);
    }
    return 0;
}
