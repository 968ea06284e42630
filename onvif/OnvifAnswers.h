#pragma once

#include <QDateTime>
#include <QStringList>

#include "OnvifClient.h"

class KDSoapMessage;
class KDSoapValue;

// Reading the device service's answers, each from the response as KDSoap parsed it. Every value is a device's:
// bounded, and absent rather than guessed when the answer does not hold it.
namespace onvif {

// The device's UTC time; false when the answer holds no valid one.
bool readSystemDateAndTime(const KDSoapValue &response, QDateTime *utc);
// False when the answer names none of maker, model, firmware or serial.
bool readDeviceInformation(const KDSoapValue &response, DeviceInformation *information);
// The first enabled interface with IPv4: its token, MAC, address, prefix length and DHCP; false when there is none.
bool readNetworkInterfaces(const KDSoapValue &response, NetworkSettings *settings);
void readDns(const KDSoapValue &response, NetworkSettings *settings);
void readGateway(const KDSoapValue &response, NetworkSettings *settings);
void readHostname(const KDSoapValue &response, NetworkSettings *settings);
QStringList readScopes(const KDSoapValue &response);
// Only the scopes the device marks Configurable (the operator's to change).
QStringList readConfigurableScopes(const KDSoapValue &response);
// StartFirmwareUpgrade's answer: the upload address, and the expected down time (an xs:duration) in seconds.
bool readFirmwareUpgrade(const KDSoapValue &response, QString *uploadUri, int *expectedDownSeconds);
// An xs:duration ("PT1M30S") in seconds; -1 when it is not one.
int durationSeconds(const QString &duration);
// SetNetworkInterfaces' answer: whether the device must reboot to apply it.
bool readRebootNeeded(const KDSoapValue &response);

// Whether a fault is the device refusing the login: ter:NotAuthorized (WS-Security), or HTTP authentication
// failing.
bool isLoginRefusal(const KDSoapMessage &fault);
// Whether a fault text is KDSoap's for a connection that failed or timed out (no answer from the device).
bool isTransportFailure(const QString &faultText);

constexpr int kMaxValue = 256;
constexpr int kMaxItems = 64;

} // namespace onvif
