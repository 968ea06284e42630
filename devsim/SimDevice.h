#pragma once

#include <QFile>
#include <QObject>
#include <QTcpServer>

#include "DeviceConfig.h"
#include "FirmwareImage.h"
#include "LoginGuard.h"

class ControlSession;

// One simulated device: its settings, its control and web ports, its reboot after an upgrade,
// and the record of what reached it (a command log and a state file).
class SimDevice final : public QObject
{
    Q_OBJECT

public:
    SimDevice(const DeviceConfig &config, const QString &stateDir, QObject *parent = nullptr);

    bool start(QString *error);
    bool isUp() const { return m_up; }
    // Between taking an image and going down for the reboot.
    bool isFlashing() const { return m_flashing; }
    const DeviceConfig &config() const { return m_config; }
    QString firmware() const { return m_firmware; }
    QString name() const { return m_name; }
    QString serial() const { return m_serial; }
    QString mac() const { return m_mac; }
    quint32 ipv4() const { return m_ip; }
    quint32 mask() const { return m_mask; }
    quint32 gateway() const { return m_gateway; }
    quint32 dns() const { return m_dns; }
    bool dhcp() const { return m_mode == 0; }
    // The port of its web server and ONVIF device service.
    quint16 webPort() const { return m_config.onvifPort > 0 ? quint16(m_config.onvifPort) : quint16(80); }
    const FirmwareImage &image() const { return m_image; }

    QByteArray infoBlock() const;
    QByteArray networkBlock() const;
    void setNetworkBlock(const QByteArray &block);
    void setName(const QByteArray &field);
    void setSerial(const QByteArray &field);
    void setAccount(const QByteArray &block);
    bool setParams(const QByteArray &text);
    QByteArray params() const { return m_params; }
    void factoryReset();
    // Settings as the ONVIF device service takes them; a new address is taken as setNetworkBlock takes it.
    void setIPv4(quint32 ip, quint32 mask, bool dhcp);
    void setGateway(quint32 gateway);
    void setDns(quint32 dns);
    void setDeviceName(const QString &name);
    // Goes down now and comes back after its reboot time, with what it runs.
    void reboot();
    // The path of the one upload StartFirmwareUpgrade offered last; empty when none is offered.
    QByteArray &onvifUploadPath() { return m_onvifUploadPath; }
    // The login of the device (0) or of the twin-th device sharing its address.
    LoginGuard &login(int twin = 0) { return m_logins[twin]; }
    const LoginGuard &login(int twin = 0) const { return m_logins.at(twin); }
    int identities() const { return m_logins.size(); }
    // The address the device (0) or a twin answers the private search from.
    QHostAddress identityAddress(int twin) const;
    // An assignment by MAC: the device (or twin) keeps ip, mask and gateway and answers at ip from now on.
    void assignAddress(int twin, const QHostAddress &ip, const QHostAddress &mask, const QHostAddress &gateway);
    // An activation changed a login: recorded in the state file.
    void loginChanged() { writeState(); }

    // An uploaded image passed its check: the device installs it and reboots.
    void installImage(qint64 size, quint32 crc, const QByteArray &head);

    void log(const QString &line);

private:
    bool listen(QString *error);
    void goDown();
    void moveToNewAddress();
    void comeBack();
    void writeState();
    void acceptControl();
    void acceptWeb();

    DeviceConfig m_config;
    FirmwareImage m_image;
    QString m_statePath;
    QFile m_log;
    QTcpServer m_control;
    QTcpServer m_web;
    bool m_up = false;
    bool m_flashing = false;

    QString m_name;
    QString m_serial;
    QString m_firmware;
    QString m_pendingFirmware;
    QString m_mac;
    quint32 m_ip = 0, m_mask = 0, m_gateway = 0, m_dns = 0, m_dns2 = 0;
    QByteArray m_reserved;
    int m_mode = 0;
    QByteArray m_params;
    QString m_account;
    QString m_password;
    QVector<LoginGuard> m_logins;
    // Twins given an address of their own (by MAC); empty where a twin still shares the device's.
    QVector<QHostAddress> m_twinAddresses;
    int m_upgrades = 0;
    qint64 m_lastUpgradeSize = 0;
    quint32 m_lastUpgradeCrc = 0;
    int m_factoryResets = 0;
    int m_reboots = 0;
    quint32 m_imageCrc = 0;
    QByteArray m_onvifUploadPath;
};
