#pragma once

#include <QString>

class ProtocolControl;

// What a batch's report says of the device it worked on, as the device itself tells it.
struct DeviceIdentity
{
    QString mac;
    QString model;
    QString firmware;
    QString maker = QString(); // an ONVIF device's manufacturer, as it says; empty for ours
};

// Read over a connection that has just logged in: model and firmware from the information block the login read
// (asked anew when it read none), the MAC from the network block (0x50). A field the device does not give stays
// empty: reading the identity never fails the work it accompanies. False when the connection was lost on the way
// (an exchange that failed closes it): the caller connects and logs in again before going on.
bool readIdentity(ProtocolControl &control, DeviceIdentity *identity);
