#pragma once

#include <QString>

#include <atomic>

class ProtocolControl;

// The firmware version a device reports in its information block (0x49, no login needed), over the connection
// already open on control; empty when the device does not answer it.
QString readFirmwareVersion(ProtocolControl &control);
// Orders two version texts as people read them: runs of digits by their value ("V5.10" after "V5.9"), the rest
// by its characters. Negative when a comes before b, 0 when they are the same version, positive after.
int compareVersions(const QString &a, const QString &b);
// The version in the information block the login on control read a moment ago (see
// ProtocolControl::LastInformation); read anew when the login read none.
QString firmwareVersionAtLogin(ProtocolControl &control);
// The same over a connection of its own to the device's control port, from localAddress (null: the program's
// chosen adapter); raising stop ends it at once with an empty result.
QString readFirmwareVersion(const QString &address, const QString &localAddress = QString(),
                            std::atomic<bool> *stop = nullptr);
