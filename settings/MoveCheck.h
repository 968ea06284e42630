#pragma once

#include <QString>

// After a device was given a new address: whether it answers there, and is the same device (by its MAC).
enum class MoveCheck
{
    Answering,   // logged in at the new address and read the same MAC
    OtherDevice, // something answers there with another MAC
    NotSeen,     // nothing answered within the bound
};

// Tries the new address once a second until kMoveBoundMs (or boundMs) has passed. Blocking: a worker's or the
// command line's.
constexpr int kMoveBoundMs = 20000;
MoveCheck watchMove(const QString &newAddress, const QString &mac, int boundMs = kMoveBoundMs);
// One line for the log: what the check found.
QString describeMove(MoveCheck check, const QString &newAddress);
// The same in the operator's language, for the window's box and the command line.
QString tellMove(MoveCheck check, const QString &newAddress);
