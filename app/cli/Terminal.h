#pragma once

namespace cli {

// Readies the console for the program's output (UTF-8 text; on Windows, the cursor movements of the progress
// lines) and tells whether standard error is a terminal that can redraw lines in place. Two implementations, chosen
// when building: TerminalPosix.cpp and TerminalWin.cpp.
bool prepareTerminal();
// Whether standard input is a terminal a person types at (a question can be asked there).
bool inputIsTerminal();
// Turns the echo of typed characters off (for a password) or back on; false when standard input is no terminal.
bool setInputEcho(bool on);
// Puts the console back as prepareTerminal and setInputEcho found it (on Windows its output code page and mode,
// which outlive the program in the console it ran in; everywhere the input's echo, should the program end at a
// password prompt). Harmless when called twice or without prepareTerminal; safe in a signal handler.
void restoreTerminal();

} // namespace cli
