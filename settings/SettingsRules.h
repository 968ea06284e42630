#pragma once

#include <QList>
#include <QString>
#include <QStringList>

struct DeviceSettingsForm;

// What a settings write must not carry: checked before anything is sent, in the dialog and on the command line
// alike. The rules judge what the operator typed or changed; a device's own values written back unchanged are
// never refused (an installer must be able to rename a device whose stored settings are odd), only reported.
namespace settingsrules {

enum class Problem
{
    None,
    BadAddress,      // not a dotted IPv4 address
    BadGateway,      // not a dotted IPv4 address
    NameTooLong,     // over 30 bytes of UTF-8
    SerialTooLong,   // over 16 bytes of UTF-8
    UnusableAddress, // 0.0.0.0, 255.255.255.255, loopback, multicast or reserved
    SubnetEdge,      // the subnet's network or broadcast address
    BadMask,         // not a run of ones, then zeros (or no room for a device)
    GatewayOutsideSubnet,
    UnusableGateway,
    AccountTooLong, // over 8 bytes
    AccountNotAscii,
    PasswordTooLong,
    PasswordNotAscii,
};

// The first problem of what changed from opening to form (None when it may be written).
Problem check(const DeviceSettingsForm &form, const DeviceSettingsForm &opening);
// The same for a form whose every value counts as typed.
Problem check(const DeviceSettingsForm &form);
// What can be told of one typed value on its own, before any device is asked (the command line's options):
// field is "ip", "mask", "gateway", "dns", "name", "serial", "account" or "password".
Problem checkTyped(const QString &field, const QString &value);
// The operator's message for a problem, translated in the dialog's context.
QString describe(Problem problem);
// What looks wrong among the values the device already had and that are written back unchanged: one line each,
// for the log.
QStringList oddKeptValues(const DeviceSettingsForm &form, const DeviceSettingsForm &opening);

// The account and password fields on the wire: 8 bytes each, plain ASCII.
constexpr int kAccountBytes = 8;

} // namespace settingsrules
