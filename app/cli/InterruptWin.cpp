#include "Interrupt.h"

#include <cstdlib>

#include <windows.h>

#include "Terminal.h"

namespace cli {

// Windows calls this on a thread of its own. Ctrl-C and Ctrl-Break ask the command to stop. Closing the console
// window, logging off and shutting down end the process as soon as the handler returns, so after asking the
// command to stop the handler waits (within the few seconds Windows allows) for it to finish: an upload is cut
// (the device keeps its old image) instead of the process vanishing in the middle of it.
BOOL WINAPI handleConsoleEvent(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        if (noteInterrupt() >= 1) {
            restoreTerminal();
            std::_Exit(130);
        }
        return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        noteInterrupt();
        waitUntilFinished(4500);
        restoreTerminal();
        return TRUE;
    default:
        return FALSE;
    }
}

void installInterruptHandler()
{
    ::SetConsoleCtrlHandler(handleConsoleEvent, TRUE);
}

} // namespace cli
