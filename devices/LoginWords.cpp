#include "LoginWords.h"

#include <QDebug>

#include "ProtocolControl.h"

namespace login {

QString describeFailure(int result, ravelnet::LoginState state)
{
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
    if (control.ConnectRemoteServer(ip.toLatin1().constData(), 6087) != 0)
        return QStringLiteral("no answer on the control port");
    const int result = control.LoginDevice();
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

void warnIfUniversal(const QString &ip, ravelnet::LoginState state)
{
    if (state == ravelnet::LoginState::Universal)
        qWarning().noquote() << QStringLiteral("warning: %1 still uses the universal password: anyone on the network "
                                               "can log in to it")
                                    .arg(ip);
}

} // namespace login
