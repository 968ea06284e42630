#include "ReplaceFile.h"

#include <QDir>

#include <windows.h>

bool replaceFile(const QString &from, const QString &to, QString *error)
{
    // One call that replaces the target as the move happens; written through, so the new file is on disk when it
    // returns.
    const std::wstring source = QDir::toNativeSeparators(from).toStdWString();
    const std::wstring target = QDir::toNativeSeparators(to).toStdWString();
    if (::MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    if (error) {
        const DWORD code = ::GetLastError();
        wchar_t *text = nullptr;
        const DWORD length = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                                  FORMAT_MESSAGE_IGNORE_INSERTS,
                                              nullptr, code, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
        *error = length ? QString::fromWCharArray(text, int(length)).trimmed() : QStringLiteral("error %1").arg(code);
        if (text)
            ::LocalFree(text);
    }
    return false;
}
