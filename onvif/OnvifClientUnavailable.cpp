/*
 * Every call of this client goes through call(), which fails it with Failure::Fault and an error
 * naming the host and the method. Output arguments are left untouched, except the reboot flag of
 * setNetwork, which is cleared. Because readClock fails as well, serviceAnswers is false for any
 * address.
 */
#include "OnvifClient.h"

#include <QUrl>

// The build without a SOAP library (Windows, until KDSoap is built for it): ONVIF devices are found and listed,
// and every call says plainly that this build cannot ask them anything.
namespace onvif {

struct Client::Call
{};

struct Client::Arguments
{};

bool Client::checkChallenge()
{
    return false;
}

bool Client::call(const QString &method, bool, Call *, const Arguments *)
{
    m_failure = Failure::Fault;
    m_error = QStringLiteral("%1: %2 cannot be asked: this build has no ONVIF client").arg(host(), method);
    return false;
}

bool Client::readClock()
{
    return call(QStringLiteral("GetSystemDateAndTime"), false, nullptr);
}

bool Client::deviceInformation(DeviceInformation *)
{
    return call(QStringLiteral("GetDeviceInformation"), true, nullptr);
}

bool Client::networkSettings(NetworkSettings *)
{
    return call(QStringLiteral("GetNetworkInterfaces"), true, nullptr);
}

bool Client::scopes(QStringList *)
{
    return call(QStringLiteral("GetScopes"), true, nullptr);
}

bool Client::signedSetting(const QString &method, const Arguments &arguments, Call *result)
{
    return call(method, true, result, &arguments);
}

// rebootNeeded must not be null: it is written before the call fails, so the caller reads false.
bool Client::setNetwork(const NetworkSettings &, const NetworkSettings &, bool *rebootNeeded)
{
    *rebootNeeded = false;
    return call(QStringLiteral("SetNetworkInterfaces"), true, nullptr);
}

bool Client::setName(const QString &)
{
    return call(QStringLiteral("SetScopes"), true, nullptr);
}

bool Client::reboot()
{
    return call(QStringLiteral("SystemReboot"), true, nullptr);
}

bool Client::startFirmwareUpgrade(QString *, int *)
{
    return call(QStringLiteral("StartFirmwareUpgrade"), true, nullptr);
}

bool Client::uploadFirmware(const QString &, const QString &, const std::function<void(qint64, qint64)> &,
                            const std::atomic<bool> *)
{
    // This name goes into the error text as it stands, so it is worded for the message rather than
    // as a SOAP method.
    return call(QStringLiteral("the firmware upload"), true, nullptr);
}

bool Client::factoryReset()
{
    return call(QStringLiteral("SetSystemFactoryDefault"), true, nullptr);
}

} // namespace onvif
