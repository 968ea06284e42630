/*
 * Turns a control login's numeric result and a device's login state into the fixed words every
 * front end prints, and maps those words back to a state. warnIfUniversal logs a device still on
 * the universal password, then passes its address to a notice callback; setUniversalNotice
 * replaces that callback under the same mutex, so either may run on any thread.
 */
#include "LoginWords.h"

#include <QDebug>

#include <mutex>

#include "ProtocolControl.h"

namespace login {

QString describeFailure(int result, ravelnet::LoginState state)
{
    // The state only changes the wording of a refusal; any result not listed here ends in the
    // default.
    switch (result) {
    case ravelnet::LoginRefused:
        if (state == ravelnet::LoginState::OwnPassword)
            return QStringLiteral("login refused: it was activated with another control password than the one "
                                  "given for it");
        return QStringLiteral("login refused");
    case ravelnet::LoginNotActivated:
        return QStringLiteral("not activated: activate it first");
    case ravelnet::LoginNoPassword:
        return QStringLiteral("login refused: no control password known for it");
    default:
        return QStringLiteral("no answer to the login");
    }
}

QString connectAndLogIn(ProtocolControl &control, const QString &ip)
{
    // A nonzero return from the connect step ends here, before any login is tried.
    if (control.ConnectRemoteServer(ip.toLatin1().constData(), 6087) != 0)
        return QStringLiteral("no answer on the control port");
    const int result = control.LoginDevice();
    // The state is read after LoginDevice returns, so describeFailure can single out a refusal by
    // a device with its own password.
    return result == 0 ? QString() : describeFailure(result, control.LastLoginState());
}

QString stateName(ravelnet::LoginState state)
{
    switch (state) {
    case ravelnet::LoginState::Universal:
        return QStringLiteral("universal");
    case ravelnet::LoginState::Inactive:
        return QStringLiteral("inactive");
    case ravelnet::LoginState::OwnPassword:
        return QStringLiteral("own");
    case ravelnet::LoginState::Unknown:
        break;
    }
    // Unknown gives the empty string, and stateFromName turns that, like any other unmatched text,
    // back into Unknown.
    return QString();
}

ravelnet::LoginState stateFromName(const QString &name)
{
    if (name == QLatin1String("universal"))
        return ravelnet::LoginState::Universal;
    if (name == QLatin1String("inactive"))
        return ravelnet::LoginState::Inactive;
    if (name == QLatin1String("own"))
        return ravelnet::LoginState::OwnPassword;
    return ravelnet::LoginState::Unknown;
}

namespace {
std::mutex noticeLock;
std::function<void(const QString &)> universalNotice;
} // namespace

void setUniversalNotice(std::function<void(const QString &ip)> notice)
{
    std::lock_guard<std::mutex> guard(noticeLock);
    universalNotice = std::move(notice);
}

void warnIfUniversal(const QString &ip, ravelnet::LoginState state)
{
    if (state != ravelnet::LoginState::Universal)
        return;
    // The log keeps its own words; the operator is told in theirs.
    qInfo().noquote()
        << QStringLiteral("%1 still uses the universal password: anyone on the network can log in to it").arg(ip);
    // The lock is still held while the notice runs, so a concurrent setUniversalNotice waits until
    // the notice returns.
    std::lock_guard<std::mutex> guard(noticeLock);
    if (universalNotice)
        universalNotice(ip);
}

} // namespace login
