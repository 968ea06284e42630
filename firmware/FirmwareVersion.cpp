/*
 * Reads a device's firmware version: the text at offset 96 of its 112-byte information block, up
 * to 16 bytes or an earlier zero byte. One overload reads it over an already connected control.
 * firmwareVersionAtLogin reuses the block kept from login when there is one. The address overload
 * opens its own connection, reads, and cleans up whether or not it connected. compareVersions
 * orders two version strings.
 */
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
    // A count of zero or less means no block, and gives a null string.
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
    // Runs even when the connection failed, which leaves version null.
    control.CleanConnect();
    return version;
}

// Digit runs compare by value without leading zeros; other characters compare one by one in upper
// case. For example, "V1.10" against "v1.9": V, 1 and "." match, then the runs 10 and 9 differ in
// length, so the result is 1.
int compareVersions(const QString &a, const QString &b)
{
    int i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a.at(i).isDigit() && b.at(j).isDigit()) {
            int endA = i, endB = j;
            while (endA < a.size() && a.at(endA).isDigit())
                ++endA;
            while (endB < b.size() && b.at(endB).isDigit())
                ++endB;
            // Compared as digit strings without their leading zeros, so no length overflows a number.
            QString runA = a.mid(i, endA - i), runB = b.mid(j, endB - j);
            while (runA.size() > 1 && runA.startsWith(QLatin1Char('0')))
                runA.remove(0, 1);
            while (runB.size() > 1 && runB.startsWith(QLatin1Char('0')))
                runB.remove(0, 1);
            if (runA.size() != runB.size())
                return runA.size() < runB.size() ? -1 : 1;
            if (const int order = runA.compare(runB))
                return order < 0 ? -1 : 1;
            i = endA;
            j = endB;
            continue;
        }
        const QChar x = a.at(i).toUpper(), y = b.at(j).toUpper();
        if (x != y)
            return x < y ? -1 : 1;
        ++i;
        ++j;
    }
    // When every compared part matched, the string with characters left over ranks higher.
    if (i < a.size())
        return 1;
    return j < b.size() ? -1 : 0;
}
