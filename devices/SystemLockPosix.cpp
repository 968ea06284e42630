#include "SystemLock.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

SystemLock::SystemLock(QString path) : m_path(std::move(path)) {}

SystemLock::~SystemLock()
{
    unlock();
}

QString SystemLock::machineFolder()
{
    // Not the user's own temporary folder: the lock must keep out every user's programs.
    return QStringLiteral("/tmp/vantari-device-locks");
}

bool SystemLock::prepareFolder(const QString &folder)
{
    const QByteArray native = QFile::encodeName(folder);
    if (::mkdir(native.constData(), 01777) == 0)
        ::chmod(native.constData(), 01777); // past the umask: like /tmp, open to all, each file its owner's
    struct stat info;
    return ::stat(native.constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool SystemLock::tryLock(const QByteArray &holderText)
{
    unlock();
    m_problem.clear();
    const QByteArray native = QFile::encodeName(m_path);
    // Every user may open the file for writing once it is there; a file another user made without that (an older
    // version) is still locked through a read-only handle.
    int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    bool writable = fd >= 0;
    if (fd >= 0)
        ::fchmod(fd, 0666);
    else
        fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        m_problem = QStringLiteral("%1 cannot be used: %2").arg(m_path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    if (writable && ::ftruncate(fd, 0) == 0)
        (void)!::pwrite(fd, holderText.constData(), size_t(holderText.size()), 0);
    m_handle = fd;
    return true;
}

void SystemLock::unlock()
{
    if (m_handle < 0)
        return;
    const int fd = int(m_handle);
    // The text goes with the lock; the file stays (removing it would race with a program about to lock it).
    (void)!::ftruncate(fd, 0);
    ::flock(fd, LOCK_UN);
    ::close(fd);
    m_handle = -1;
}

QByteArray SystemLock::holderText() const
{
    QFile file(m_path);
    return file.open(QIODevice::ReadOnly) ? file.read(300) : QByteArray();
}
