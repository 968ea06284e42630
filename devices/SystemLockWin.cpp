#include "SystemLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <windows.h>

// After windows.h, whose types it uses.
#include <sddl.h>

namespace {
// The byte locked, far past any text: the holder's text at the start stays readable to the refused.
constexpr DWORD kLockedOffset = 0x7ffffff0;
} // namespace

SystemLock::SystemLock(QString path) : m_path(std::move(path)) {}

SystemLock::~SystemLock()
{
    unlock();
}

QString SystemLock::machineFolder()
{
    // ProgramData: one folder for every user of the computer (the user's own temporary folder would keep out
    // nobody else).
    const QString data = qEnvironmentVariable("ProgramData", QStringLiteral("C:/ProgramData"));
    return QDir(data).filePath(QStringLiteral("Vantari/device-locks"));
}

bool SystemLock::prepareFolder(const QString &folder)
{
    QDir().mkpath(QFileInfo(folder).absolutePath());
    // Made open to every signed-in user (files they make in it are theirs); a folder that is there is used as is.
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (::ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:(A;OICI;FA;;;AU)(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)",
                                                               SDDL_REVISION_1, &descriptor, nullptr)) {
        SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
        ::CreateDirectoryW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(folder).utf16()), &attributes);
        ::LocalFree(descriptor);
    }
    return QFileInfo(folder).isDir();
}

bool SystemLock::tryLock(const QByteArray &holderText)
{
    unlock();
    m_problem.clear();
    const auto *name = reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(m_path).utf16());
    constexpr DWORD kShare = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    HANDLE file =
        ::CreateFileW(name, GENERIC_READ | GENERIC_WRITE, kShare, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    const bool writable = file != INVALID_HANDLE_VALUE;
    if (!writable)
        file = ::CreateFileW(name, GENERIC_READ, kShare, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        m_problem = QStringLiteral("%1 cannot be used (error %2)").arg(m_path).arg(::GetLastError());
        return false;
    }
    OVERLAPPED at{};
    at.Offset = kLockedOffset;
    if (!::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
        ::CloseHandle(file);
        return false;
    }
    if (writable) {
        DWORD written = 0;
        ::SetFilePointer(file, 0, nullptr, FILE_BEGIN);
        ::SetEndOfFile(file);
        ::WriteFile(file, holderText.constData(), DWORD(holderText.size()), &written, nullptr);
    }
    m_handle = reinterpret_cast<qintptr>(file);
    return true;
}

void SystemLock::unlock()
{
    if (m_handle == -1)
        return;
    HANDLE file = reinterpret_cast<HANDLE>(m_handle);
    ::SetFilePointer(file, 0, nullptr, FILE_BEGIN);
    ::SetEndOfFile(file);
    OVERLAPPED at{};
    at.Offset = kLockedOffset;
    ::UnlockFileEx(file, 0, 1, 0, &at);
    ::CloseHandle(file);
    m_handle = -1;
}

QByteArray SystemLock::holderText() const
{
    QFile file(m_path);
    return file.open(QIODevice::ReadOnly) ? file.read(300) : QByteArray();
}
