#pragma once

#include "DeviceWorker.h"

class ProtocolControl;

// Upgrades one device's firmware on a thread of its own, waits until the device has been seen to reboot into the
// new image, and reports one verdict.
class UpgradeThread final : public DeviceWorker
{
    Q_OBJECT

public:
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

    UpgradeThread(QString deviceAddress, QString firmwarePath, RebootBounds bounds);
    UpgradeThread(QString deviceAddress, QString firmwarePath);
    ~UpgradeThread() override;

    // stop() ends the worker within about a second, version reads included. An upload in flight is cut (a device
    // keeps its old image when the image does not arrive whole); a reboot being watched is left unwatched.
    //
    // Its verdict (updateFinishByIndex): 1 upgraded and back with a new version; 2 upgraded but not seen to reboot
    // (or not back) within the bounds; -1 failed, the image refused or still the old version after the reboot; 0
    // stopped before a verdict. before() and after() are the firmware versions read before the upload and after
    // the reboot; progress comes at most every kProgressEveryMs while sending, and at each change of stage.

    // An image that names an older version than the device runs is refused (verdict -1, nothing sent) unless
    // this is set; a downgrade done is said in the summary ("downgraded from ... to ...").
    void setAllowDowngrade(bool allow) { m_allowDowngrade = allow; }
    // Whether a device whose control port refuses the connection may be upgraded through its ONVIF device service
    // (a device of another maker). Off, a device of ours keeps failing as "no answer on the control port".
    void setOnvifAllowed(bool allowed) { m_onvifAllowed = allowed; }

    // In a few words, how the upgrade ended (read after the thread has finished).
    QString summary() const { return detail(); }

protected:
    void run() override;

private:
    int upgrade(ProtocolControl &control);
    // The same upgrade of an ONVIF device of another maker (no control port): StartFirmwareUpgrade, the image
    // POSTed to the address it gives, then the same reboot watch, versions read with GetDeviceInformation.
    // kNotOnvif when nothing answers its device service.
    int onvifUpgrade();
    static constexpr int kNotOnvif = -100;
    // Why the image is not sent when it names an older version than the device runs and downgrades were not
    // allowed; empty otherwise.
    QString downgradeRefusal() const;
    // The firmware version the device runs now (our control protocol, or its device service); empty when unread.
    QString readVersionNow();
    int watchReboot();
    // The device runs another version than the image names: the verdict -1.
    int notTheNamedVersion();
    // The verdict 1, with what the device now runs (m_versionAfter).
    int succeeded();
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
    RebootBounds m_bounds;
    // Set for an ONVIF device of another maker: its device service's address.
    QString m_onvifService;
    bool m_allowDowngrade = false;
    bool m_onvifAllowed = false;
};
