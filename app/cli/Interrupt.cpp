#include "Interrupt.h"

#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <csignal>
#include <cstdlib>

namespace cli {

namespace {
std::atomic<int> interrupts{0};
constexpr int kWatchMs = 50;

extern "C" void onInterrupt(int signal)
{
    if (interrupts.fetch_add(1) >= 1)
        std::_Exit(130);
    // Some platforms reset the handler once it ran.
    std::signal(signal, onInterrupt);
}
} // namespace

void installInterruptHandler()
{
    std::signal(SIGINT, onInterrupt);
    std::signal(SIGTERM, onInterrupt);
}

bool interruptRequested()
{
    return interrupts.load() > 0;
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
    thread->wait();
    delete thread;
}

} // namespace cli
