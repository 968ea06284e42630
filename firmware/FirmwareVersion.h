#pragma once

#include <QString>

class ProtocolControl;

// The firmware version a device reports in its information block (0x49, no login needed), over the connection
// already open on control; empty when the device does not answer it.
QString readFirmwareVersion(ProtocolControl &control);
// The same over a connection of its own to the device's control port.
QString readFirmwareVersion(const QString &address);
