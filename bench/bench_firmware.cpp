// Firmware benchmarks for the lab, through the program's own workers.
//   vantari-bench-firmware upgrade FIRST_ADDRESS COUNT IMAGE   upgrade COUNT devices at once, wait for all
//   vantari-bench-firmware backup ADDRESS DESTINATION           back up one device's image
// Prints the wall time, the outcome and the process's peak resident memory.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>

#include <atomic>
#include <cstdio>
#include <cstring>

#include "BackupFireware.h"
#include "ProcessMemory.h"
#include "UpgradeThread.h"

namespace {
long peakKiB()
{
    return processMemoryKiB("VmHWM");
}

int upgrade(const QString &first, int count, const QString &image)
{
    QElapsedTimer timer;
    timer.start();
    QList<UpgradeThread *> workers;
    // Verdicts arrive on the workers' threads at the same moment: counted without a lock.
    std::atomic<int> upgraded{0}, notBack{0}, failed{0};
    for (int i = 0; i < count; ++i) {
        auto *worker =
            new UpgradeThread(QHostAddress(QHostAddress(first).toIPv4Address() + quint32(i)).toString(), image);
        worker->setIndex(i);
        QObject::connect(
            worker, &UpgradeThread::updateFinishByIndex, worker,
            [&](int index, int state) {
                (state == 1 ? upgraded : state == 2 ? notBack : failed) += 1;
                Q_UNUSED(index);
            },
            Qt::DirectConnection);
        workers.append(worker);
    }
    for (UpgradeThread *worker : workers)
        worker->start();
    for (UpgradeThread *worker : workers) {
        worker->wait();
        delete worker;
    }
    std::printf("upgrade devices=%d seconds=%.3f success=%d not_back=%d failed=%d peak_rss_kib=%ld\n", count,
                timer.elapsed() / 1000.0, upgraded.load(), notBack.load(), failed.load(), peakKiB());
    return upgraded == count ? 0 : 1;
}

int backup(const QString &address, const QString &destination)
{
    QElapsedTimer timer;
    timer.start();
    BackupFireware worker(address, destination);
    worker.start();
    worker.wait();
    const double seconds = timer.elapsed() / 1000.0;
    const qint64 bytes = QFile(destination).size();
    std::printf("backup bytes=%lld seconds=%.3f MiB/s=%.1f peak_rss_kib=%ld\n", (long long)bytes, seconds,
                bytes / seconds / (1024.0 * 1024.0), peakKiB());
    return 0;
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc == 5 && std::strcmp(argv[1], "upgrade") == 0)
        return upgrade(QString::fromLatin1(argv[2]), std::atoi(argv[3]), QString::fromLocal8Bit(argv[4]));
    if (argc == 4 && std::strcmp(argv[1], "backup") == 0)
        return backup(QString::fromLatin1(argv[2]), QString::fromLocal8Bit(argv[3]));
    std::fprintf(stderr, "usage: %s upgrade FIRST COUNT IMAGE | backup ADDRESS DESTINATION\n", argv[0]);
    return 2;
}
