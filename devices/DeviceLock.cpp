/*
 * Keeps one device for one operation across processes and across workers of one process. Each lock
 * is a file in a shared folder, named by the device address and held through SystemLock, plus a
 * process-wide set of the addresses this process already holds. tryLock checks that set first,
 * then asks the system lock, which records the program, its process and the operation. On refusal
 * it keeps a description of the holder for holder(). The destructor releases both the set entry
 * and the file lock, but only when tryLock succeeded.
 */
#include "DeviceLock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QSet>

#include "SystemLock.h"

namespace {
QString lockPath(const QString &address)
{
    // The address alone names the file; anything else in it would not be an address.
    QString name = address;
    name.replace(QLatin1Char(':'), QLatin1Char('_')).replace(QLatin1Char('/'), QLatin1Char('_'));
    return QDir(DeviceLock::lockDirectory()).filePath(name + QStringLiteral(".lock"));
}

// The system's lock is the process's: two workers of one program are kept apart here.
QMutex heldLock;
// Addresses held by a live DeviceLock in this process. It is read and changed only under heldLock,
// together with the file lock.
QSet<QString> heldHere;
} // namespace

DeviceLock::DeviceLock(const QString &address, const QString &operation)
    : m_address(address), m_operation(operation), m_lock(new SystemLock(lockPath(address)))
{}

DeviceLock::~DeviceLock()
{
    // m_held is set only by a successful tryLock, so a refused or never-tried lock cannot remove
    // another worker's address or unlock its file.
    if (m_held) {
        QMutexLocker guard(&heldLock);
        heldHere.remove(m_address);
        m_lock->unlock();
    }
}

QString DeviceLock::lockDirectory()
{
    // A non-empty variable overrides the folder; unset or empty falls back to the machine-wide
    // one.
    const QString own = qEnvironmentVariable("VANTARI_LOCK_DIR");
    return own.isEmpty() ? SystemLock::machineFolder() : own;
}

bool DeviceLock::tryLock()
{
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    const QString self = QStringLiteral("%1 (process %2), %3")
                             .arg(program.isEmpty() ? QStringLiteral("vantari") : program)
                             .arg(QCoreApplication::applicationPid())
                             .arg(m_operation);
    QMutexLocker guard(&heldLock);
    // Another worker of this process holds the address, so this one is refused before the file is
    // touched. The holder is named by program and process only, since that worker's operation is
    // not kept here.
    if (heldHere.contains(m_address)) {
        m_holder = QStringLiteral("%1 (process %2)")
                       .arg(program.isEmpty() ? QStringLiteral("vantari") : program)
                       .arg(QCoreApplication::applicationPid());
        return false;
    }
    // The folder is prepared on every attempt, before the lock file in it is opened.
    SystemLock::prepareFolder(lockDirectory());
    if (m_lock->tryLock(self.toUtf8())) {
        heldHere.insert(m_address);
        m_holder.clear();
        m_held = true;
        return true;
    }
    // The holder is described by the lock's own problem text when locking itself went wrong.
    // Otherwise it is the holder's recorded text collapsed to one line, or a generic phrase when
    // that is empty.
    const QString text = QString::fromUtf8(m_lock->holderText()).simplified();
    m_holder = !m_lock->problem().isEmpty() ? m_lock->problem()
               : text.isEmpty()             ? QStringLiteral("another program")
                                            : text;
    return false;
}
