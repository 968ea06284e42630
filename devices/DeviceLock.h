#pragma once

#include <QString>

#include <memory>

class SystemLock;

// Holds one device for one operation against every other Vantari on this computer, whoever runs it (windows and
// command lines of every user): an upgrade, a backup, an import, a settings write, an activation or an address
// assignment takes it first, and a second one is refused with who holds it. The system holds the lock for its
// process and drops it when the process ends, however it ends: a crashed or killed program leaves none behind.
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

    // Where the lock files are: VANTARI_LOCK_DIR when set (a lab that plays a computer of its own), else a folder
    // every user shares (Linux: /tmp/vantari-device-locks; Windows: %ProgramData%\Vantari\device-locks).
    static QString lockDirectory();

private:
    QString m_address;
    QString m_operation;
    QString m_holder;
    std::unique_ptr<SystemLock> m_lock;
    bool m_held = false;
};
