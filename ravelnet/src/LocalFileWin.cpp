#include "LocalFile.h"

#include <windows.h>

#include <vector>

namespace ravelnet {

namespace {
// The path as Windows's wide functions take it: from UTF-8, or from the ANSI code page when the bytes are not
// UTF-8 (a caller that handed the local 8-bit form).
std::vector<wchar_t> widePath(const char *path)
{
    for (const UINT codePage : {UINT(CP_UTF8), UINT(CP_ACP)}) {
        const DWORD flags = codePage == CP_UTF8 ? MB_ERR_INVALID_CHARS : 0;
        const int length = ::MultiByteToWideChar(codePage, flags, path, -1, nullptr, 0);
        if (length <= 0)
            continue;
        std::vector<wchar_t> wide(size_t(length), L'\0');
        if (::MultiByteToWideChar(codePage, flags, path, -1, wide.data(), length) == length)
            return wide;
    }
    return {};
}
} // namespace

LocalFile::~LocalFile()
{
    close();
}

bool LocalFile::open(const char *path)
{
    close();
    if (!path)
        return false;
    const std::vector<wchar_t> wide = widePath(path);
    if (wide.empty())
        return false;
    // A folder cannot be opened without FILE_FLAG_BACKUP_SEMANTICS, so only files get through.
    const HANDLE file = ::CreateFileW(wide.data(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size{};
    if (::GetFileType(file) != FILE_TYPE_DISK || !::GetFileSizeEx(file, &size)) {
        ::CloseHandle(file);
        return false;
    }
    m_handle = reinterpret_cast<std::intptr_t>(file);
    m_size = int64_t(size.QuadPart);
    return true;
}

int64_t LocalFile::read(void *buffer, size_t length)
{
    DWORD got = 0;
    const DWORD want = length > 0x40000000 ? 0x40000000 : DWORD(length);
    if (!::ReadFile(reinterpret_cast<HANDLE>(m_handle), buffer, want, &got, nullptr))
        return -1;
    return int64_t(got);
}

void LocalFile::close()
{
    if (m_handle != -1)
        ::CloseHandle(reinterpret_cast<HANDLE>(m_handle));
    m_handle = -1;
}

} // namespace ravelnet
