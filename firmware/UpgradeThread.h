#pragma once

#include <QThread>

#include <atomic>
#include <mutex>

class ProtocolControl;

// Upgrades one device's firmware on a thread of its own, waits until the device has been seen to reboot into the
// new image, and reports one verdict.
class UpgradeThread final : public QThread
{
    Q_OBJECT

public:
    UpgradeThread(QString deviceAddress, QString firmwarePath);
    ~UpgradeThread() override;

    void setIndex(int index) { m_index = index; }

    // Where the upgrade is, for progress shown while it runs (values of DeviceModel::Stage).
    enum Stage
    {
        Sending = 1,
        Rebooting = 2,
        Checking = 3,
    };

    // How long a device may keep answering after accepting an image (writing its flash) before it must have
    // gone down, and how long it may then stay down. Cameras take one to three minutes for each.
    struct RebootBounds
    {
        int goneWithinMs = 240000;
        int backWithinMs = 300000;
    };
    // Applies to workers started afterwards (for tests, and the command line's own limits).
    static void setRebootBounds(RebootBounds bounds);
    static RebootBounds rebootBounds();

    // Safe from any thread, at any moment: ends the worker within about a second, version reads included. An upload in
    // flight is cut (a device keeps its old image when the image does not arrive whole); a reboot being watched is left
    // unwatched. The worker then reports 0, no verdict.
    void stop();
    // In a few words, how the upgrade ended (read after the thread has finished).
    QString summary() const;

signals:
    // 1 upgraded and back with a new version; 2 upgraded but not seen to reboot (or not back) within the bounds;
    // -1 failed, the image refused or still the old version after the reboot; 0 stopped before a verdict.
    void updateFinishByIndex(int index, int state);
    // At most every kProgressEveryMs while sending, and at each change of stage.
    void upgradeProgress(int index, int stage, int percent);
    // The firmware version read before the upload and after the reboot (empty when it could not be read).
    void versionsRead(int index, QString before, QString after);

protected:
    void run() override;

private:
    int upgrade(ProtocolControl &control);
    int watchReboot();
    // The device runs another version than the image names: the verdict -1.
    int notTheNamedVersion();
    void log(const QString &text) const;
    // Sleeps up to ms in short steps; false when stop() was called.
    bool pause(int ms);
    int conclude(int state, const QString &summary);

    QString m_address;
    QString m_firmwarePath;
    // The adapter the program had chosen when the worker was made; every connection of the worker leaves from it.
    QString m_localAddress;
    QString m_versionBefore;
    QString m_versionAfter;
    // The version the image names in its first line ("FWVER="), empty when it names none.
    QString m_versionNamed;
    int m_index = 0;
    RebootBounds m_bounds;
    std::atomic<bool> m_stopped{false};
    mutable std::mutex m_summaryLock;
    QString m_summary;
};
