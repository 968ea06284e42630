#include "UpgradeThread.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QFile>

#include "DeviceLock.h"
#include "DeviceLogin.h"
#include "DevicePing.h"
#include "FirmwareVersion.h"
#include "LoginWords.h"
#include "OnvifClient.h"
#include "ProtocolControl.h"
#include "TcpLink.h"

namespace {
constexpr int kFirstWaitSeconds = 5;
// One check of port 80 a second at most; each check's connection is reset, so it holds no port afterwards.
constexpr int kCheckEveryMs = 1000;
// A device counts as down only once every check has failed for this long: a lost packet, a busy web server or a
// second of Wi-Fi trouble cannot fill it, a reboot (tens of seconds on real devices) does.
constexpr int kDownSpanMs = 5000;
// While a device is still up after taking the image, its version is read at most this often (each read is one
// control connection that waits in TIME_WAIT afterwards), and at once whenever it answers again after a gap.
constexpr int kVersionEveryMs = 10000;
constexpr int kProgressEveryMs = 200;
// After port 80 answers again, the control port may take a little longer to start.
constexpr int kVersionAfterBootMs = 30000;

// UpdateSystem's results in words.
QString describeUploadFailure(int result)
{
    switch (result) {
    case -1:
        return QStringLiteral("connection lost before the upload (error -1)");
    case -2:
        return QStringLiteral("the image file could not be read during the upload (error -2)");
    case -3:
        return QStringLiteral("upload refused by the device (error -3)");
    case -4:
        return QStringLiteral("transfer failed: the connection broke or stalled (error -4)");
    case -5:
        return QStringLiteral("image rejected by the device after its check, or no verdict in time (error -5)");
    default:
        return QStringLiteral("upload failed (error %1)").arg(result);
    }
}

} // namespace

UpgradeThread::UpgradeThread(QString deviceAddress, QString firmwarePath, RebootBounds bounds)
    : m_address(std::move(deviceAddress)), m_firmwarePath(std::move(firmwarePath)),
      m_localAddress(QString::fromStdString(ravelnet::tcp::sourceAddress())), m_bounds(bounds)
{}

UpgradeThread::UpgradeThread(QString deviceAddress, QString firmwarePath)
    : UpgradeThread(std::move(deviceAddress), std::move(firmwarePath), RebootBounds())
{}

UpgradeThread::~UpgradeThread() = default;

int UpgradeThread::conclude(int state, const QString &summary)
{
    setDetail(summary);
    return state;
}

bool UpgradeThread::pause(int ms)
{
    // Counted on the clock, not in steps: the reboot watch's once-a-second rhythm must not drift.
    constexpr qint64 kStepMs = 50;
    QElapsedTimer paused;
    paused.start();
    for (qint64 left = ms; left > 0 && !m_stopped; left = ms - paused.elapsed())
        QThread::msleep(unsigned(qMin(left, kStepMs)));
    return !m_stopped;
}

void UpgradeThread::log(const QString &text) const
{
    qDebug().noquote() << text.arg(m_index);
}

void UpgradeThread::run()
{
    ProtocolControl control;
    control.SetStopFlag(&m_stopped);
    control.SetLocalAddress(m_localAddress.toLatin1().constData());
    int state = 0;
    if (!pause(500)) {
        state = conclude(0, QStringLiteral("stopped before it began"));
    } else {
        log(QStringLiteral("index:%1  enter update"));
        state = upgrade(control);
    }
    setBefore(m_versionBefore);
    setAfter(m_versionAfter);
    emit updateFinishByIndex(m_index, state);
    // The row, and which device it is, with why: the log alone tells which device ended how.
    qDebug().noquote()
        << QStringLiteral("index:%1  update state:%2 (%3: %4)").arg(m_index).arg(state).arg(m_address, detail());
    control.CleanConnect();
}

int UpgradeThread::upgrade(ProtocolControl &control)
{
    // A connection cut by stop() is no failure of the device.
    const auto failed = [this](const QString &why) {
        return m_stopped ? conclude(0, QStringLiteral("stopped before it began")) : conclude(-1, why);
    };
    // A file that cannot be read is the operator's to fix, not the device's: said before anything reaches it.
    {
        QFile image(m_firmwarePath);
        if (!image.open(QIODevice::ReadOnly))
            return conclude(-1, QStringLiteral("cannot read %1: %2").arg(m_firmwarePath, image.errorString()));
        if (image.size() <= 0)
            return conclude(-1, QStringLiteral("cannot read %1: the file is empty").arg(m_firmwarePath));
        // An image may name its version in a first line "FWVER=<version>": the device must come back with it.
        const QByteArray head = image.read(64);
        if (head.startsWith("FWVER="))
            m_versionNamed = QString::fromLatin1(head.mid(6).split('\n').first().trimmed().left(15));
    }
    // Held until the reboot watch ends: another Vantari must not flash, import or configure it meanwhile.
    DeviceLock lock(m_address, QStringLiteral("upgrading"));
    if (!lock.tryLock())
        return conclude(-1, QStringLiteral("busy: %1").arg(lock.holder()));
    // A device whose control port refuses the connection may be an ONVIF device of another maker.
    if (m_onvifAllowed) {
        const int connected = control.ConnectRemoteServer(m_address.toLatin1().constData(), 6087);
        control.CleanConnect();
        if (connected == -2 && !m_stopped) {
            const int state = onvifUpgrade();
            if (state != kNotOnvif)
                return state;
        }
    }
    const QString refused = login::connectAndLogIn(control, m_address);
    if (!refused.isEmpty())
        return failed(refused);
    login::warnIfUniversal(m_address, control.LastLoginState());

    // What the device runs now, so its return can be told from a device that never rebooted, and what it is for
    // the report. The login asked the device for its information block a moment ago: no second exchange for the
    // same answer (on a lossy link every exchange is one more chance to lose one).
    DeviceIdentity identity;
    if (!readIdentity(control, &identity)) {
        // A lost answer closed the connection: once more, as from the start.
        const QString again = login::connectAndLogIn(control, m_address);
        if (!again.isEmpty())
            return failed(again);
        m_versionBefore = firmwareVersionAtLogin(control);
    }
    setIdentity(identity);
    if (m_versionBefore.isEmpty())
        m_versionBefore = identity.firmware;
    qDebug().noquote() << QStringLiteral("index:%1  version before:%2").arg(m_index).arg(m_versionBefore);
    // Going back to an older version is never done by mistake: it may drop fixes and settings the device relies on.
    if (const QString refusal = downgradeRefusal(); !refusal.isEmpty())
        return conclude(-1, refusal);

    QElapsedTimer throttle;
    throttle.start();
    int lastPercent = -1;
    bool sentWhole = false;
    control.SetUploadProgress([this, &throttle, &lastPercent, &sentWhole](uint64_t sent, uint64_t total) {
        sentWhole = total > 0 && sent >= total;
        const int percent = total ? int(sent * 100 / total) : 0;
        if (percent == lastPercent || (throttle.elapsed() < kProgressEveryMs && sent < total))
            return;
        throttle.restart();
        lastPercent = percent;
        emit upgradeProgress(m_index, Sending, percent);
    });
    emit upgradeProgress(m_index, Sending, 0);
    const int uploaded = control.UpdateSystem(m_firmwarePath.toUtf8().constData());
    control.SetUploadProgress(nullptr);
    if (m_stopped) {
        // Once the last byte is out the device has the whole image: cut before its verdict, it may still install
        // it. Only an image cut short is surely not taken.
        if (uploaded < 0 && sentWhole)
            return conclude(2, QStringLiteral("stopped after the whole image was sent: the device may install it, "
                                              "check it by hand"));
        return conclude(0, uploaded < 0 ? QStringLiteral("upload cut: the device keeps its old image")
                                        : QStringLiteral("image sent, reboot not watched: check it by hand"));
    }
    if (uploaded < 0)
        return conclude(-1, describeUploadFailure(uploaded));

    log(QStringLiteral("index:%1  update finish"));
    log(QStringLiteral("index:%1  start to check reboot"));
    emit upgradeProgress(m_index, Rebooting, 0);
    return watchReboot();
}

QString UpgradeThread::downgradeRefusal() const
{
    if (m_versionNamed.isEmpty() || m_versionBefore.isEmpty() ||
        compareVersions(m_versionNamed, m_versionBefore) >= 0 || m_allowDowngrade)
        return QString();
    return QStringLiteral("downgrade refused: the image holds %1, older than the %2 the device runs (allow "
                          "downgrades to send it)")
        .arg(m_versionNamed, m_versionBefore);
}

QString UpgradeThread::readVersionNow()
{
    if (m_onvifService.isEmpty())
        return readFirmwareVersion(m_address, m_localAddress, &m_stopped);
    onvif::Client client(m_onvifService);
    client.setCredentials(onvif::userName(), QString::fromStdString(ravelnet::passwordFor(m_address.toStdString())));
    client.setTimeout(3000);
    onvif::DeviceInformation information;
    return client.deviceInformation(&information) ? information.firmware : QString();
}

int UpgradeThread::onvifUpgrade()
{
    const QString service = onvif::serviceAddress(m_address);
    onvif::Client client(service);
    if (!client.readClock())
        return kNotOnvif;
    m_onvifService = service;
    log(QStringLiteral("index:%1  an ONVIF device: upgraded through its device service"));
    client.setCredentials(onvif::userName(), QString::fromStdString(ravelnet::passwordFor(m_address.toStdString())));
    onvif::DeviceInformation information;
    if (!client.deviceInformation(&information))
        return conclude(-1, client.error());
    DeviceIdentity identity;
    identity.model = information.model;
    identity.firmware = information.firmware;
    identity.maker = information.manufacturer;
    onvif::NetworkSettings network;
    if (client.networkSettings(&network))
        identity.mac = network.mac;
    setIdentity(identity);
    m_versionBefore = information.firmware;
    qDebug().noquote() << QStringLiteral("index:%1  version before:%2").arg(m_index).arg(m_versionBefore);
    if (const QString refusal = downgradeRefusal(); !refusal.isEmpty())
        return conclude(-1, refusal);
    QString uploadUri;
    int expectedDown = 0;
    if (!client.startFirmwareUpgrade(&uploadUri, &expectedDown))
        return conclude(-1, client.error());
    emit upgradeProgress(m_index, Sending, 0);
    QElapsedTimer throttle;
    throttle.start();
    int lastPercent = -1;
    bool sentWhole = false;
    const bool taken = client.uploadFirmware(
        uploadUri, m_firmwarePath,
        [&](qint64 sent, qint64 total) {
            sentWhole = total > 0 && sent >= total;
            const int percent = total > 0 ? int(sent * 100 / total) : 0;
            if (percent == lastPercent || (throttle.elapsed() < kProgressEveryMs && sent < total))
                return;
            throttle.restart();
            lastPercent = percent;
            emit upgradeProgress(m_index, Sending, percent);
        },
        &m_stopped);
    if (m_stopped) {
        if (sentWhole)
            return conclude(2, QStringLiteral("stopped after the whole image was sent: the device may install it, "
                                              "check it by hand"));
        return conclude(0, QStringLiteral("upload cut: the device keeps its old image"));
    }
    if (!taken)
        return conclude(-1, client.error());
    log(QStringLiteral("index:%1  update finish"));
    log(QStringLiteral("index:%1  start to check reboot"));
    emit upgradeProgress(m_index, Rebooting, 0);
    return watchReboot();
}

int UpgradeThread::succeeded()
{
    if (m_versionAfter.isEmpty())
        return conclude(1, QStringLiteral("rebooted"));
    // A downgrade is said as one wherever it was proven, so reports and counts can tell it.
    if (!m_versionBefore.isEmpty() && compareVersions(m_versionAfter, m_versionBefore) < 0)
        return conclude(1, QStringLiteral("downgraded from %1 to %2").arg(m_versionBefore, m_versionAfter));
    return conclude(1, QStringLiteral("rebooted into %1").arg(m_versionAfter));
}

int UpgradeThread::notTheNamedVersion()
{
    log(QStringLiteral("index:%1  back with another version than the image names"));
    qDebug().noquote() << QStringLiteral("index:%1  the image names %2, the device runs %3")
                              .arg(m_index)
                              .arg(m_versionNamed, m_versionAfter);
    return conclude(-1,
                    QStringLiteral("came back with %1, but the image names %2").arg(m_versionAfter, m_versionNamed));
}

int UpgradeThread::watchReboot()
{
    QElapsedTimer sinceAccepted;
    sinceAccepted.start();
    const QString unwatched = QStringLiteral("image sent, reboot not watched: check it by hand");
    if (!pause(kFirstWaitSeconds * 1000))
        return conclude(0, unwatched);

    // A device keeps serving while it writes its flash and only then reboots: it counts as upgraded once it has
    // been seen down (kDownSpanMs without an answer) and back with a new version, or is found running a new
    // version while it answers (a reboot quicker than the span, or within the first wait).
    DevicePing ping(m_address);
    ping.setStopFlag(&m_stopped);
    ping.setLocalAddress(m_localAddress);
    QElapsedTimer unanswered; // since the first failed check of the current gap
    QElapsedTimer versionRead;
    bool seenDown = false;
    bool saidWaiting = false;
    bool readNow = true;
    int failures = 0;
    for (;;) {
        QElapsedTimer check;
        check.start();
        if (ping.pingIP(m_address)) {
            if (seenDown)
                break;
            if (unanswered.isValid()) {
                qDebug().noquote() << QStringLiteral("index:%1  no answer for %2 ms, then back: not a reboot")
                                          .arg(m_index)
                                          .arg(unanswered.elapsed());
                unanswered.invalidate();
                readNow = true;
            }
            if (readNow || !versionRead.isValid() || versionRead.elapsed() >= kVersionEveryMs) {
                readNow = false;
                versionRead.start();
                const QString now = readVersionNow();
                if (!now.isEmpty() && !m_versionBefore.isEmpty() && now != m_versionBefore) {
                    m_versionAfter = now;
                    qDebug().noquote()
                        << QStringLiteral("index:%1  answering with a new version:%2").arg(m_index).arg(now);
                    if (!m_versionNamed.isEmpty() && now != m_versionNamed)
                        return notTheNamedVersion();
                    log(QStringLiteral("index:%1 reboot success"));
                    return succeeded();
                }
                if (!now.isEmpty())
                    m_versionAfter = now;
            }
            if (sinceAccepted.elapsed() >= m_bounds.goneWithinMs) {
                qDebug().noquote() << QStringLiteral(
                                          "index:%1  still up with version %2 after %3 s: it did not reboot, "
                                          "reboot it by hand")
                                          .arg(m_index)
                                          .arg(m_versionAfter)
                                          .arg(sinceAccepted.elapsed() / 1000);
                return conclude(2, QStringLiteral("still up with the old version after %1 s: reboot it by hand")
                                       .arg(sinceAccepted.elapsed() / 1000));
            }
            if (!saidWaiting) {
                log(QStringLiteral("index:%1  still up, waiting for it to go down"));
                saidWaiting = true;
            }
            if (!pause(int(qMax<qint64>(0, kCheckEveryMs - check.elapsed()))))
                return conclude(0, unwatched);
            continue;
        }
        if (!unanswered.isValid())
            unanswered.start();
        if (!seenDown && unanswered.elapsed() >= kDownSpanMs) {
            seenDown = true;
            qDebug().noquote() << QStringLiteral("index:%1  went down after %2 s (no answer for %3 s)")
                                      .arg(m_index)
                                      .arg(sinceAccepted.elapsed() / 1000)
                                      .arg(unanswered.elapsed() / 1000);
        }
        if (!pause(int(qMax<qint64>(0, kCheckEveryMs - check.elapsed()))))
            return conclude(0, seenDown ? QStringLiteral("rebooting when stopped: check it by hand") : unwatched);
        qDebug().noquote() << QStringLiteral("index:%1 Fail ping count:%2 ").arg(m_index).arg(failures++);
        if (seenDown && unanswered.elapsed() >= m_bounds.backWithinMs) {
            qDebug().noquote()
                << QStringLiteral("index:%1  not back within %2 s").arg(m_index).arg(m_bounds.backWithinMs / 1000);
            return conclude(
                2,
                QStringLiteral("went down, not back within %1 s: check it by hand").arg(m_bounds.backWithinMs / 1000));
        }
    }

    qDebug().noquote()
        << QStringLiteral("index:%1  back after %2 s down").arg(m_index).arg(unanswered.elapsed() / 1000);
    emit upgradeProgress(m_index, Checking, 0);
    m_versionAfter.clear();
    QElapsedTimer reading;
    reading.start();
    while ((m_versionAfter = readVersionNow()).isEmpty() && reading.elapsed() < kVersionAfterBootMs) {
        if (!pause(1000))
            return conclude(0, QStringLiteral("back after its reboot, version not read when stopped"));
    }
    qDebug().noquote() << QStringLiteral("index:%1  version after:%2").arg(m_index).arg(m_versionAfter);
    if (!m_versionNamed.isEmpty() && !m_versionAfter.isEmpty()) {
        // The image said what it holds: only that version proves it (a re-flash of the running version too, now
        // that the device was seen down and back).
        if (m_versionAfter != m_versionNamed)
            return notTheNamedVersion();
        log(QStringLiteral("index:%1 reboot success"));
        return succeeded();
    }
    if (!m_versionBefore.isEmpty() && m_versionAfter == m_versionBefore) {
        log(QStringLiteral("index:%1  came back with the old version: the image did not take"));
        return conclude(-1, QStringLiteral("came back with the old version: the image did not take"));
    }
    if (!m_versionBefore.isEmpty() && m_versionAfter.isEmpty()) {
        log(QStringLiteral("index:%1  back, but its version could not be read: check it by hand"));
        return conclude(2, QStringLiteral("back after its reboot, version unreadable: check it by hand"));
    }
    log(QStringLiteral("index:%1 reboot success"));
    return succeeded();
}
