/*
 * Judges a settings form before it is written. Addresses, masks and gateways become 32-bit numbers
 * and are tested for their shape, for usable ranges and for whether they fit the subnet; the four
 * texts are tested for length and characters. check() compares the form with the values read at
 * opening, so an address or gateway is judged only when it was changed, or when the mode turns
 * from DHCP to manual. oddKeptValues() runs the same tests over unchanged values so they can be
 * logged, and describe() turns each problem into the dialog's translated message.
 */
#include "SettingsRules.h"

#include <QCoreApplication>

#include "DeviceRecord.h"
#include "DeviceSession.h"
#include "WireBlocks.h"

namespace settingsrules {

namespace {
// The device name's limit in UTF-8 bytes, the same limit that NameTooLong's message gives.
constexpr int kNameTextBytes = 30;

// The address as a number (host order); 0 for anything that is not a dotted address.
quint32 toNumber(const QString &dotted)
{
    // A text that is not a dotted address yields 0: unusable() refuses it, and checkGateway reads
    // it as no gateway.
    if (!isDottedAddress(dotted))
        return 0;
    quint32 number = 0;
    for (const QString &part : dotted.split(QLatin1Char('.')))
        number = (number << 8) | quint32(part.toUInt());
    return number;
}

bool contiguousMask(quint32 mask)
{
    // Ones, then zeros: the inverted mask plus one is a power of two. 255.255.255.255 and 255.255.255.254 leave no
    // room for a device beside its network and broadcast addresses (a /31 link is no camera's network).
    const quint32 hosts = ~mask;
    return mask != 0 && (hosts & (hosts + 1)) == 0 && hosts >= 3;
}

// 0.0.0.0/8, 127/8, 224/4 (multicast) and 240/4 (reserved, broadcast included).
bool unusable(quint32 address)
{
    // Only the first octet decides: 0, 127, and 224 up to 255 are refused.
    const quint32 first = address >> 24;
    return first == 0 || first == 127 || first >= 224;
}

bool asciiOnly(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    }
    return true;
}

Problem checkAddress(const QString &ip, const QString &mask)
{
    const quint32 address = toNumber(ip);
    if (unusable(address))
        return Problem::UnusableAddress;
    const quint32 bits = toNumber(mask);
    if (!isDottedAddress(mask) || !contiguousMask(bits))
        return Problem::BadMask;
    if ((address & ~bits) == 0 || (address & ~bits) == ~bits)
        return Problem::SubnetEdge;
    return Problem::None;
}

Problem checkGateway(const QString &ip, const QString &mask, const QString &gateway)
{
    const quint32 address = toNumber(gateway);
    // A device with no gateway (0.0.0.0) reaches its own subnet only: allowed, as devices ship so.
    if (address == 0)
        return Problem::None;
    if (unusable(address))
        return Problem::UnusableGateway;
    const quint32 bits = toNumber(mask);
    if ((address & bits) != (toNumber(ip) & bits))
        return Problem::GatewayOutsideSubnet;
    if ((address & ~bits) == 0 || (address & ~bits) == ~bits || address == toNumber(ip))
        return Problem::UnusableGateway;
    return Problem::None;
}

// Only the first problem is returned. The order is: malformed address or gateway text, then the
// four texts, then address and gateway, which are checked in manual mode only.
Problem checkForm(const DeviceSettingsForm &form, const DeviceSettingsForm *opening)
{
    // Malformed texts are refused whatever their origin: they cannot be written at all.
    if (!isDottedAddress(form.ip))
        return Problem::BadAddress;
    if (!isDottedAddress(form.gateway))
        return Problem::BadGateway;
    // The texts are judged as the command line judges each typed one (an empty account or password is none).
    const QList<QPair<QString, QString>> texts = {{QStringLiteral("name"), form.name},
                                                  {QStringLiteral("serial"), form.serial},
                                                  {QStringLiteral("account"), form.account},
                                                  {QStringLiteral("password"), form.password}};
    for (const auto &text : texts) {
        const Problem problem = checkTyped(text.first, text.second);
        if (problem != Problem::None)
            return problem;
    }
    // With no opening, every value counts as changed. The || also stops the next line from reading
    // opening when it is null.
    const bool addressChanged = !opening || form.ip != opening->ip || form.mask != opening->mask;
    const bool gatewayChanged = addressChanged || form.gateway != opening->gateway;
    // A device set to DHCP takes its address from the network; what its block holds is not judged.
    if (form.mode == 0)
        return Problem::None;
    // Turning a DHCP device to manual counts as typing its address, even when the fields still
    // hold the block's old values.
    if (addressChanged || (opening && opening->mode == 0)) {
        const Problem address = checkAddress(form.ip, form.mask);
        if (address != Problem::None)
            return address;
    }
    if (gatewayChanged || (opening && opening->mode == 0)) {
        // The gateway is judged only against an address and mask that pass. An odd kept address
        // therefore hides any gateway problem, and oddKeptValues skips that gateway too.
        if (checkAddress(form.ip, form.mask) == Problem::None)
            return checkGateway(form.ip, form.mask, form.gateway);
    }
    return Problem::None;
}
} // namespace

Problem check(const DeviceSettingsForm &form, const DeviceSettingsForm &opening)
{
    return checkForm(form, &opening);
}

Problem check(const DeviceSettingsForm &form)
{
    // With no opening, every value is judged as typed.
    return checkForm(form, nullptr);
}

// The field must match one of these lower-case names exactly; "dns" and any other name fall
// through to None. Name and serial are measured in UTF-8 bytes. Account and password are measured
// in characters, but only after the ASCII test, where characters and bytes agree.
Problem checkTyped(const QString &field, const QString &value)
{
    if (field == QLatin1String("ip"))
        return !isDottedAddress(value)     ? Problem::BadAddress
               : unusable(toNumber(value)) ? Problem::UnusableAddress
                                           : Problem::None;
    if (field == QLatin1String("mask"))
        return isDottedAddress(value) && contiguousMask(toNumber(value)) ? Problem::None : Problem::BadMask;
    if (field == QLatin1String("gateway"))
        return !isDottedAddress(value)                             ? Problem::BadGateway
               : toNumber(value) != 0 && unusable(toNumber(value)) ? Problem::UnusableGateway
                                                                   : Problem::None;
    if (field == QLatin1String("name"))
        return value.toUtf8().size() > kNameTextBytes ? Problem::NameTooLong : Problem::None;
    if (field == QLatin1String("serial"))
        return value.toUtf8().size() > DeviceInfoBlock::kSerialSize ? Problem::SerialTooLong : Problem::None;
    if (field == QLatin1String("account"))
        return !asciiOnly(value)              ? Problem::AccountNotAscii
               : value.size() > kAccountBytes ? Problem::AccountTooLong
                                              : Problem::None;
    if (field == QLatin1String("password"))
        return !asciiOnly(value)              ? Problem::PasswordNotAscii
               : value.size() > kAccountBytes ? Problem::PasswordTooLong
                                              : Problem::None;
    return Problem::None;
}

QStringList oddKeptValues(const DeviceSettingsForm &form, const DeviceSettingsForm &opening)
{
    QStringList odd;
    // Only a manual form with a well-formed address and gateway has kept values worth reporting;
    // any other form yields an empty list.
    if (form.mode != 1 || !isDottedAddress(form.ip) || !isDottedAddress(form.gateway))
        return odd;
    // Address and mask count as kept only when both match the opening, the same test checkForm
    // uses to leave them unjudged.
    if (form.ip == opening.ip && form.mask == opening.mask) {
        const Problem address = checkAddress(form.ip, form.mask);
        if (address != Problem::None)
            odd.append(QStringLiteral("kept as the device had it: address %1 mask %2 (%3)")
                           .arg(form.ip, form.mask, describe(address)));
    }
    if (form.gateway == opening.gateway && checkAddress(form.ip, form.mask) == Problem::None) {
        const Problem gateway = checkGateway(form.ip, form.mask, form.gateway);
        if (gateway != Problem::None)
            odd.append(
                QStringLiteral("kept as the device had it: gateway %1 (%2)").arg(form.gateway, describe(gateway)));
    }
    return odd;
}

QString describe(Problem problem)
{
    // The context is "DeviceInfo", the same one the dialog's own tr() uses, so these messages are
    // translated along with its texts.
    const auto tr = [](const char *text) { return QCoreApplication::translate("DeviceInfo", text); };
    switch (problem) {
    case Problem::BadAddress:
        return tr("Error: IP address is not correct");
    case Problem::BadGateway:
        return tr("Error: Default gateway is not correct");
    case Problem::NameTooLong:
        return tr("Error: Device name is too long (at most 30 bytes)");
    case Problem::SerialTooLong:
        return tr("Error: Serial number is too long (at most 16 bytes)");
    case Problem::UnusableAddress:
        return tr("Error: no device can use this IP address (0.0.0.0, broadcast, loopback or multicast)");
    case Problem::SubnetEdge:
        return tr("Error: the IP address is the subnet's network or broadcast address");
    case Problem::BadMask:
        return tr("Error: Subnet mask is not correct (ones, then zeros, with room for devices)");
    case Problem::GatewayOutsideSubnet:
        return tr("Error: the default gateway is outside the device's subnet");
    case Problem::UnusableGateway:
        return tr("Error: no device can use this default gateway");
    case Problem::AccountTooLong:
        return tr("Error: Account is too long (at most 8 characters)");
    case Problem::AccountNotAscii:
        return tr("Error: Account may hold only plain ASCII letters, digits and signs");
    case Problem::PasswordTooLong:
        return tr("Error: Password is too long (at most 8 characters)");
    case Problem::PasswordNotAscii:
        return tr("Error: Password may hold only plain ASCII letters, digits and signs");
    case Problem::None:
        break;
    }
    // None has no message, so it gives an empty string.
    return QString();
}

} // namespace settingsrules
