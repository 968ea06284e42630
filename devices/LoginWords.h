#pragma once

#include <QString>

#include <functional>

#include "DeviceLogin.h"

class ProtocolControl;

// What a control login's result and a device's login state mean, in the words the log, the command line and the
// window's messages use: one place, so every front end says the same.
namespace login {
// For a result of ProtocolControl::LoginDevice other than 0.
// A refusal by a device with its own password says that its password is not the one tried.
QString describeFailure(int result, ravelnet::LoginState state = ravelnet::LoginState::Unknown);
// The login state as the search lists and reports name it: "universal", "inactive", "own", "" when not known.
QString stateName(ravelnet::LoginState state);
ravelnet::LoginState stateFromName(const QString &name);
// Connects to the device's control port and logs in the way it asks. Empty when logged in, else why not, in these
// words ("no answer on the control port", or describeFailure's).
QString connectAndLogIn(ProtocolControl &control, const QString &ip);
// Logs the warning for a device still on the universal password, and tells it to the operator through the notice
// set below (from any thread); nothing for other states.
void warnIfUniversal(const QString &ip, ravelnet::LoginState state);
// How a front end tells the operator of such a device, in the operator's language (the command line: a line on
// standard error). None by default: the window marks the row instead.
void setUniversalNotice(std::function<void(const QString &ip)> notice);
} // namespace login
