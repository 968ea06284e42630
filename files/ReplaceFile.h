#pragma once

#include <QString>

// Moves the file at from over the file at to in one step: afterwards to holds either its old content or the new
// one, never neither (no removing first, which loses both files when the move then fails). from must be on the
// same volume as to. False, with the system's reason, when the move failed; both files are then as they were.
// Two implementations, chosen when building: rename(2) (ReplaceFilePosix.cpp) and MoveFileExW
// (ReplaceFileWin.cpp).
bool replaceFile(const QString &from, const QString &to, QString *error = nullptr);
