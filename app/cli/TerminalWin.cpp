#include "Terminal.h"

#include <windows.h>

namespace cli {

bool prepareTerminal()
{
    // The text is written as UTF-8; a console shows it as such only in that code page.
    ::SetConsoleOutputCP(CP_UTF8);
    const HANDLE error = ::GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0;
    if (error == INVALID_HANDLE_VALUE || !::GetConsoleMode(error, &mode))
        return false; // a pipe or a file: plain lines
    // Cursor movements need the console's terminal mode (Windows 10 and later); without it, plain lines.
    return (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0 ||
           ::SetConsoleMode(error, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

} // namespace cli
