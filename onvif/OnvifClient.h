#pragma once

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

// The ONVIF device service as this program asks it of a device (docs/device-protocol.md, "What the client asks of
// an ONVIF device"), through KDSoap: the clock first (no login), then the calls a login guards, each signed with a
// WS-UsernameToken PasswordDigest whose time is the device's own, and HTTP Digest where the device asks for it.
// Blocking: run it on a worker thread (it spins an event loop of its own for each call).
namespace onvif {

struct DeviceInformation
{
    QString manufacturer;
    QString model;
    QString firmware;
    QString serial;
    QString hardwareId;
};

struct NetworkSettings
{
    QString interfaceToken;
    QString mac;
    QString address;
    int prefixLength = 0;
    bool dhcp = false;
    QString gateway;
    QStringList dns;
    bool dnsFromDhcp = false;
    QString hostname;
};

// The device service's address at its standard path on host (port 80).
QString serviceAddress(const QString &host);
// Whether an ONVIF device service answers at the standard path of address (its clock, no login, within 2 s): a
// device that takes no control connection is then an ONVIF device of another maker.
bool serviceAnswers(const QString &address);
// What a job ONVIF has no counterpart for says of such a device.
QString offersNo(const QString &what);

// The user an ONVIF device is logged in to as: $VANTARI_ONVIF_USER, else "admin" (the user ONVIF devices are
// delivered with); its password is the site's control password (or the device's own, by MAC).
QString userName();

enum class Failure
{
    None,
    NoAnswer,     // nothing, or not in time
    LoginRefused, // the device refused the user and password
    ClearText,    // the device asks for HTTP Basic over plain http, which was not allowed
    Fault,        // a SOAP fault other than a refused login
    BadAnswer,    // an answer without what the call returns
};

class Client
{
public:
    // xaddr: the device service's address (a WS-Discovery answer's, or http://HOST/onvif/device_service).
    explicit Client(const QString &xaddr);
    ~Client();
    Client(const Client &) = delete;
    Client &operator=(const Client &) = delete;

    void setCredentials(const QString &user, const QString &password);
    // HTTP Basic over plain http sends the password in clear: refused unless the operator allowed it for this
    // device by name ($VANTARI_ONVIF_ALLOW_BASIC, addresses separated by commas, or this call).
    void allowClearText(bool allow) { m_allowClearText = allow; }
    void setTimeout(int ms) { m_timeoutMs = ms; }

    // GetSystemDateAndTime (no login): the device's clock, kept as its offset from ours for every signed call.
    bool readClock();
    qint64 clockOffsetSeconds() const { return m_offsetSeconds; }
    bool deviceInformation(DeviceInformation *information);
    // GetNetworkInterfaces, GetDNS, GetNetworkDefaultGateway, GetHostname.
    bool networkSettings(NetworkSettings *settings);
    bool scopes(QStringList *scopes);

    // The address, prefix length and DHCP of the interface current names (SetNetworkInterfaces), then the gateway
    // and DNS where wanted gives them and they differ. *rebootNeeded: the device says it must reboot to apply.
    bool setNetwork(const NetworkSettings &current, const NetworkSettings &wanted, bool *rebootNeeded);
    // The name scope (onvif://www.onvif.org/name/...) among the configurable ones, the others kept (SetScopes).
    bool setName(const QString &name);
    bool reboot();
    // SetSystemFactoryDefault Soft: settings back to the factory's, the network kept.
    bool factoryReset();

    // StartFirmwareUpgrade: where the image goes (its UploadUri) and how long the device expects to be down.
    bool startFirmwareUpgrade(QString *uploadUri, int *expectedDownSeconds);
    // The image POSTed to uploadUri (application/octet-stream), as ONVIF Core's firmware upgrade has it; progress
    // hears bytes sent of all, stop ends it. An upload that moves no byte for kStallMs fails. True when the device
    // took it (HTTP 2xx); otherwise failure() and error() say why ("image rejected by ADDR (HTTP 415)").
    bool uploadFirmware(const QString &uploadUri, const QString &imagePath,
                        const std::function<void(qint64, qint64)> &progress, const std::atomic<bool> *stop);
    static constexpr int kStallMs = 15000;

    Failure failure() const { return m_failure; }
    // Why the last call failed, naming the device ("login refused by 198.18.1.50"); no password in it.
    QString error() const { return m_error; }
    QString host() const;

    static constexpr int kDefaultTimeoutMs = 5000;

private:
    struct Call;
    struct Arguments;
    bool call(const QString &method, bool signedCall, Call *result, const Arguments *arguments = nullptr);
    bool signedSetting(const QString &method, const Arguments &arguments, Call *result);
    bool checkChallenge();

    QString m_xaddr;
    QString m_user;
    QString m_password;
    bool m_allowClearText = false;
    bool m_challengeChecked = false;
    int m_timeoutMs = kDefaultTimeoutMs;
    qint64 m_offsetSeconds = 0;
    bool m_clockRead = false;
    Failure m_failure = Failure::None;
    QString m_error;
};

// The answers' readers, kept apart so they can be checked (and fuzzed) on their own: each takes the body of a
// response as KDSoap reads it.
} // namespace onvif
