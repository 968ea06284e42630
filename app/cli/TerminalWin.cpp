#include "Terminal.h"

#include <windows.h>

#include <atomic>

namespace cli {

namespace {
// What the console was before the program changed it; 0 when nothing was changed.
std::atomic<UINT> savedCodePage{0};
std::atomic<DWORD> savedMode{0};
std::atomic<bool> modeChanged{false};
// The input's mode before a password prompt turned its echo off: the console keeps a mode after the program ends.
std::atomic<DWORD> savedInputMode{0};
std::atomic<bool> echoTurnedOff{false};
} // namespace

bool prepareTerminal()
{
    // The text is written as UTF-8; a console shows it as such only in that code page. The console's own is put
    // back at the end (the console outlives the program, and other programs in it expect their code page).
    const UINT codePage = ::GetConsoleOutputCP();
    if (codePage != 0 && codePage != CP_UTF8 && ::SetConsoleOutputCP(CP_UTF8))
        savedCodePage = codePage;
    const HANDLE error = ::GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    if (error == INVALID_HANDLE_VALUE || !::GetConsoleMode(error, &mode))
        return false; // a pipe or a file: plain lines
    // Cursor movements need the console's terminal mode (Windows 10 and later); without it, plain lines.
    if ((mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0)
        return true;
    if (!::SetConsoleMode(error, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING))
        return false;
    savedMode = mode;
    modeChanged = true;
    return true;
}

bool setInputEcho(bool on)
{
    const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    if (!::GetConsoleMode(input, &mode))
        return false;
    if (!on) {
        savedInputMode = mode;
        echoTurnedOff = true;
    }
    mode = on ? (mode | ENABLE_ECHO_INPUT) : (mode & ~DWORD(ENABLE_ECHO_INPUT));
    const bool set = ::SetConsoleMode(input, mode) != 0;
    if (on && set)
        echoTurnedOff = false;
    return set;
}

bool inputIsTerminal()
{
    DWORD mode = 0;
    return ::GetConsoleMode(::GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

void restoreTerminal()
{
    if (const UINT codePage = savedCodePage.exchange(0))
        ::SetConsoleOutputCP(codePage);
    if (modeChanged.exchange(false))
        ::SetConsoleMode(::GetStdHandle(STD_ERROR_HANDLE), savedMode);
    if (echoTurnedOff.exchange(false))
        ::SetConsoleMode(::GetStdHandle(STD_INPUT_HANDLE), savedInputMode);
}

} // namespace cli
