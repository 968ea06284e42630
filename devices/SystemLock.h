#pragma once

#include <QByteArray>
#include <QString>

// An exclusive lock on one file, held by the system for this process: every user's programs on this computer see
// it, and the kernel drops it with the process however that ends (a crash or SIGKILL leaves nothing to clean up).
// The holder writes a short text into the file that a refused program reads. Two implementations, chosen when
// building: SystemLockPosix.cpp (flock on a file every user may open) and SystemLockWin.cpp (LockFileEx).
class SystemLock
{
public:
    explicit SystemLock(QString path);
    ~SystemLock();
    SystemLock(const SystemLock &) = delete;
    SystemLock &operator=(const SystemLock &) = delete;

    // True when this now holds the lock (and holderText is in the file); false when another holds it, or the file
    // cannot be opened (problem() then says why).
    bool tryLock(const QByteArray &holderText);
    void unlock();
    // The holder's text, read after a refused tryLock.
    QByteArray holderText() const;
    QString problem() const { return m_problem; }

    // A folder every user of this computer may make lock files in (made so when missing).
    static QString machineFolder();
    // Makes folder, open to every user, when it is missing; false when it cannot be used.
    static bool prepareFolder(const QString &folder);

private:
    QString m_path;
    QString m_problem;
    qintptr m_handle = -1;
};
