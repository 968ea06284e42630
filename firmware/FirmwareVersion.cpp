#include "FirmwareVersion.h"

#include "ProtocolControl.h"

namespace {
constexpr int kInfoBlockSize = 112;
constexpr int kFirmwareOffset = 96;
constexpr int kFirmwareSize = 16;
constexpr int kControlPort = 6087;
} // namespace

namespace {
QString versionIn(const char *block)
{
    const char *field = block + kFirmwareOffset;
    return QString::fromUtf8(field, int(qstrnlen(field, kFirmwareSize)));
}
} // namespace

QString readFirmwareVersion(ProtocolControl &control)
{
    char block[kInfoBlockSize] = {};
    if (control.ReadDeviceInformation(block, nullptr) <= 0)
        return QString();
    return versionIn(block);
}

QString firmwareVersionAtLogin(ProtocolControl &control)
{
    char block[kInfoBlockSize] = {};
    return control.LastInformation(block) ? versionIn(block) : readFirmwareVersion(control);
}

QString readFirmwareVersion(const QString &address, const QString &localAddress, std::atomic<bool> *stop)
{
    ProtocolControl control;
    control.SetStopFlag(stop);
    if (!localAddress.isNull())
        control.SetLocalAddress(localAddress.toLatin1().constData());
    QString version;
    if (control.ConnectRemoteServer(address.toLatin1().constData(), kControlPort) == 0)
        version = readFirmwareVersion(control);
    control.CleanConnect();
    return version;
}
