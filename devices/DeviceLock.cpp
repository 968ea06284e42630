#include "DeviceLock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace {
QString lockPath(const QString &address)
{
    // The address alone names the file; anything else in it would not be an address.
    QString name = address;
    name.replace(QLatin1Char(':'), QLatin1Char('_')).replace(QLatin1Char('/'), QLatin1Char('_'));
    return QDir(DeviceLock::lockDirectory()).filePath(name + QStringLiteral(".lock"));
}
} // namespace

DeviceLock::DeviceLock(const QString &address, const QString &operation)
    : m_address(address), m_operation(operation), m_lock(new QLockFile(lockPath(address)))
{
    // Never stale by age (an upgrade's reboot watch takes minutes); stale only when its process is gone.
    m_lock->setStaleLockTime(0);
}

DeviceLock::~DeviceLock()
{
    if (m_held) {
        QFile::remove(lockPath(m_address) + QStringLiteral(".what"));
        m_lock->unlock();
    }
}

QString DeviceLock::lockDirectory()
{
    // VANTARI_LOCK_DIR: where a lab that plays a computer of its own (its own networks, its own devices at the
    // same addresses as another lab's) keeps its locks.
    const QString own = qEnvironmentVariable("VANTARI_LOCK_DIR");
    if (!own.isEmpty())
        return own;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation))
        .filePath(QStringLiteral("vantari-device-locks"));
}

bool DeviceLock::tryLock()
{
    QDir().mkpath(lockDirectory());
    if (m_lock->tryLock(0)) {
        m_held = true;
        // What the holder does, for the one that is refused.
        QFile what(lockPath(m_address) + QStringLiteral(".what"));
        if (what.open(QIODevice::WriteOnly | QIODevice::Truncate))
            what.write(m_operation.toUtf8());
        return true;
    }
    qint64 pid = 0;
    QString host;
    QString program;
    m_lock->getLockInfo(&pid, &host, &program);
    QFile what(lockPath(m_address) + QStringLiteral(".what"));
    const QString operation =
        what.open(QIODevice::ReadOnly) ? QString::fromUtf8(what.read(200)).simplified() : QString();
    m_holder =
        QStringLiteral("%1 (process %2)").arg(program.isEmpty() ? QStringLiteral("another program") : program).arg(pid);
    if (!operation.isEmpty())
        m_holder += QStringLiteral(", ") + operation;
    return false;
}
