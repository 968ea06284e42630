#include <QtTest>

#include <thread>

#include <windows.h>

#include "Interrupt.h"
#include "Terminal.h"

namespace cli {
BOOL WINAPI handleConsoleEvent(DWORD event);
}

// The Windows console as the command line leaves it: closing its window stops a command as Ctrl-C does (and holds
// the process until the command has said how it ended), and its code page is the one it had before.
class TestConsoleWin : public QObject
{
    Q_OBJECT

private slots:
    void closingTheConsoleStopsLikeCtrlC();
    void codePageIsRestored();
};

void TestConsoleWin::closingTheConsoleStopsLikeCtrlC()
{
    QVERIFY(!cli::interruptRequested());
    std::atomic<bool> returned{false};
    // Windows calls the handler on a thread of its own; the process ends when it returns.
    std::thread windows([&]() {
        cli::handleConsoleEvent(CTRL_CLOSE_EVENT);
        returned = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(cli::interruptRequested(), 2000);
    // The command is still ending: the handler holds on.
    QTest::qWait(300);
    QVERIFY(!returned);
    cli::markFinished();
    QTRY_VERIFY_WITH_TIMEOUT(returned.load(), 2000);
    windows.join();
}

void TestConsoleWin::codePageIsRestored()
{
    if (::GetConsoleOutputCP() == 0)
        QSKIP("no console attached");
    QVERIFY(::SetConsoleOutputCP(850));
    cli::prepareTerminal();
    QCOMPARE(::GetConsoleOutputCP(), UINT(CP_UTF8));
    cli::restoreTerminal();
    QCOMPARE(::GetConsoleOutputCP(), UINT(850));
}

QTEST_GUILESS_MAIN(TestConsoleWin)
#include "tst_consolewin.moc"
