/*
 * Converts between the fixed byte fields of device blocks and Qt strings: dotted IPv4 text and
 * four bytes, a bounded MAC text, and zero-ended device text decoded by decodeDeviceText. It also
 * cuts and pads UTF-8 text to fit a field, and copies a network block's settings into a
 * DeviceRecord.
 */
#include "WireBlocks.h"

#include "DeviceText.h"

#include <QStringList>

#include "DeviceRecord.h"

QString ipToString(const unsigned char *bytes)
{
    return QString::asprintf("%d.%d.%d.%d", bytes[0], bytes[1], bytes[2], bytes[3]);
}

void stringToIp(const QString &text, unsigned char *bytes)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        const int value = parts.value(i).toInt(&ok, 10);
        // "10.0.x.300" gives 10, 0, 0, 0: x is not a number and 300 is past 255.
        bytes[i] = static_cast<unsigned char>(ok && value >= 0 && value <= 255 ? value : 0);
    }
}

QString NetworkConfigBlock::mac() const
{
    const char *start = reinterpret_cast<const char *>(bytes.data() + kMac);
    // qstrnlen stops at the field's end when no zero byte ends the text.
    return QString::fromLocal8Bit(start, int(qstrnlen(start, kMacSize)));
}

void NetworkConfigBlock::setMac(const QString &text)
{
    const QByteArray latin = text.toLatin1().left(kMacSize);
    std::fill(bytes.begin() + kMac, bytes.begin() + kMac + kMacSize, 0);
    std::copy(latin.begin(), latin.end(), bytes.begin() + kMac);
}

QString DeviceInfoBlock::text(int offset, int size) const
{
    const char *start = reinterpret_cast<const char *>(bytes.data() + offset);
    return decodeDeviceText(QByteArray(start, int(qstrnlen(start, uint(size)))));
}

QByteArray fixedField(const QString &text, int size)
{
    QByteArray field = text.toUtf8();
    if (field.size() > size) {
        int cut = size;
        // Step back over continuation bytes so no character is cut in half.
        while (cut > 0 && (static_cast<unsigned char>(field.at(cut)) & 0xC0) == 0x80)
            --cut;
        field.truncate(cut);
    }
    field.append(QByteArray(size - field.size(), '\0'));
    return field;
}

void readNetworkSettings(const NetworkConfigBlock &block, DeviceRecord &record)
{
    record.mode = block.mode();
    record.mask = block.address(NetworkConfigBlock::kMask);
    record.gateway = block.address(NetworkConfigBlock::kGateway);
    record.dns = block.address(NetworkConfigBlock::kDns);
    record.mac = block.mac();
}
