#pragma once

#include <array>
#include <QByteArray>
#include <QString>

// The fixed-size blocks the settings dialog exchanges with a device. Each is a plain array of bytes with named
// offsets; every read stays inside the block, whatever a device put into it.

// IPv4 text with the first dotted number first; see ipToString and stringToIp.
QString ipToString(const unsigned char *bytes);
// Four parts split at "."; a part that is missing or is not a decimal number from 0 to 255 counts 0.
void stringToIp(const QString &text, unsigned char *bytes);

// Network configuration, read with 0x50 and written with 0x51.
struct NetworkConfigBlock
{
    static constexpr int kSize = 47;
    static constexpr int kAddress = 0;
    static constexpr int kMask = 4;
    static constexpr int kGateway = 8;
    static constexpr int kDns = 12;
    static constexpr int kAlternateDns = 16;
    static constexpr int kMac = 20;
    static constexpr int kMacSize = 18;
    static constexpr int kReserved = 38; // 8 bytes of the device's own, written back as read
    static constexpr int kMode = 46;

    std::array<unsigned char, kSize> bytes{};

    QString address(int offset) const { return ipToString(bytes.data() + offset); }
    void setAddress(int offset, const QString &text) { stringToIp(text, bytes.data() + offset); }
    // The MAC text up to its first zero byte, never past its field.
    QString mac() const;
    // The first 18 bytes of the text in Latin-1, zero-filled after a shorter one.
    void setMac(const QString &text);
    int mode() const { return bytes[kMode]; }
    void setMode(int mode) { bytes[kMode] = static_cast<unsigned char>(mode); }
};

// Device information, answered to 0x49.
struct DeviceInfoBlock
{
    static constexpr int kSize = 112;
    static constexpr int kName = 0;
    static constexpr int kNameSize = 32;
    static constexpr int kSerial = 32;
    static constexpr int kSerialSize = 16;
    static constexpr int kModel = 48;
    static constexpr int kModelSize = 48;
    static constexpr int kFirmware = 96;
    static constexpr int kFirmwareSize = 16;

    std::array<unsigned char, kSize> bytes{};

    QString name() const { return text(kName, kNameSize); }
    QString serial() const { return text(kSerial, kSerialSize); }
    QString firmware() const { return text(kFirmware, kFirmwareSize); }
    // Empty when the device does not say.
    QString model() const { return text(kModel, kModelSize); }

private:
    QString text(int offset, int size) const;
};

// Login account for the device's services, written with 0x48.
struct AccountBlock
{
    static constexpr int kSize = 17;
    static constexpr int kAccount = 0;
    static constexpr int kPassword = 8;

    std::array<unsigned char, kSize> bytes{};
};

struct DeviceRecord;
// What the settings dialog takes from a device's configuration block into the record it shows:
// mode, mask, gateway, preferred DNS and MAC. The address stays the one the device was found at.
void readNetworkSettings(const NetworkConfigBlock &block, DeviceRecord &record);

// Text for a fixed field of a device: UTF-8, as the device's information block is read, cut at a character
// boundary so it fits size bytes, zero-filled after.
QByteArray fixedField(const QString &text, int size);
