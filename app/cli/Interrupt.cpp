/*
 * Holds the interrupt count and the finished flag that the platform's handlers and the command's
 * threads share, and runs work on a thread of its own while the calling thread's event loop checks
 * for Ctrl-C every 50 ms.
 */
#include "Interrupt.h"

#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <atomic>

namespace cli {

namespace {
std::atomic<int> interrupts{0};
std::atomic<bool> finished{false};
constexpr int kWatchMs = 50;
} // namespace

int noteInterrupt()
{
    // fetch_add returns the count before this one: 0 for the first interrupt, so handlers exit at
    // once on a result of 1 or more.
    return interrupts.fetch_add(1);
}

bool interruptRequested()
{
    return interrupts.load() > 0;
}

void markFinished()
{
    finished = true;
}

bool waitUntilFinished(int boundMs)
{
    // Polls in 20 ms steps, so the wait can overrun boundMs by up to one step.
    for (int waited = 0; !finished && waited < boundMs; waited += 20)
        QThread::msleep(20);
    return finished;
}

void waitWatched(const std::function<bool()> &done, const std::function<void()> &onInterrupt)
{
    bool told = false;
    QEventLoop loop;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &loop, [&]() {
        if (!told && interruptRequested()) {
            told = true;
            if (onInterrupt)
                onInterrupt();
        }
        if (done())
            loop.quit();
    });
    watch.start(kWatchMs);
    // When done() already holds, the loop is never entered.
    if (!done())
        loop.exec();
}

void runWatched(const std::function<void()> &work, const std::function<void()> &onInterrupt)
{
    std::atomic<bool> finished{false};
    QThread *thread = QThread::create([&]() {
        work();
        finished = true;
    });
    thread->start();
    waitWatched([&]() { return finished.load(); }, onInterrupt);
    // Joined before deleting, because the thread object must not be destroyed while its thread
    // runs.
    thread->wait();
    delete thread;
}

} // namespace cli
