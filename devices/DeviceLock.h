#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

// Holds one device for one operation against every other Vantari on this computer (windows and command lines):
// an upgrade, an import or a settings write takes it first, and a second one is refused with who holds it. The
// lock is a lock file the system releases with its process, so a crashed or killed program leaves none behind.
class DeviceLock
{
public:
    // operation: what the holder does, in a few words ("upgrading").
    DeviceLock(const QString &address, const QString &operation);
    ~DeviceLock();
    DeviceLock(const DeviceLock &) = delete;
    DeviceLock &operator=(const DeviceLock &) = delete;

    // True when this now holds the device; false when another program or worker does (see holder()).
    bool tryLock();
    // Who holds the device, in words: "vantari-cli (process 1234), upgrading".
    QString holder() const { return m_holder; }

    // Where the lock files are (for tests that must find them).
    static QString lockDirectory();

private:
    QString m_address;
    QString m_operation;
    QString m_holder;
    std::unique_ptr<QLockFile> m_lock;
    bool m_held = false;
};
