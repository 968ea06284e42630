/*
 * Simulates one network device: its identity, network settings, login states and firmware image,
 * served on control port 6087 through ControlSession and on its web port through OnvifService.
 * Every change of state is written to a JSON file named after the device's address, and events go
 * to a log beside it. Upgrades and reboots run as a timer chain: installImage or reboot schedules
 * goDown, which closes the ports and schedules comeBack, which installs the pending firmware and
 * listens again. Twins share the device's ports but keep their own LoginGuard and address; index 0
 * is always the device itself.
 */
#include "SimDevice.h"

#include "OnvifService.h"

#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSaveFile>
#include <QTcpSocket>
#include <QtEndian>
#include <QTimer>

#include "ControlSession.h"

namespace {
constexpr quint16 kControlPort = 6087;
// The network block is 47 bytes: five 4-byte addresses, an 18-byte MAC text at 20, 8 reserved
// bytes at 38 and the mode byte at 46.
constexpr int kNetworkBlockSize = 47;
// The info block is 112 bytes: name 32, serial 16, platform 48 and firmware 16.
constexpr int kInfoBlockSize = 112;

// Addresses travel with their first dotted number in the first byte.
void putAddress(char *at, quint32 address)
{
    qToBigEndian(address, at);
}

quint32 getAddress(const char *at)
{
    return qFromBigEndian<quint32>(at);
}

// Text of a fixed field up to its first zero byte, never past the field.
QByteArray fieldText(const QByteArray &field)
{
    const int end = field.indexOf('\0');
    return end < 0 ? field : field.left(end);
}

void putText(QByteArray &block, int offset, int size, const QByteArray &text)
{
    // Text is cut to the field size, and the block's zeros supply the terminator. A 16-character
    // serial fills its field with no zero, which is why fieldText also stops at the field's end.
    const QByteArray cut = text.left(size);
    block.replace(offset, cut.size(), cut);
}
} // namespace

SimDevice::SimDevice(const DeviceConfig &config, const QString &stateDir, QObject *parent)
    : QObject(parent), m_config(config),
      m_image(config.imageSeed >= 0 ? quint64(config.imageSeed) : config.address.toIPv4Address() * 2654435761ULL,
              config.imageSize)
{
    const QString base = QDir(stateDir).filePath(config.address.toString());
    m_statePath = base + QStringLiteral(".state.json");
    m_log.setFileName(base + QStringLiteral(".log"));

    // There are twins + 1 logins, all starting from the same configured state and password.
    for (int i = 0; i <= config.twins; ++i)
        m_logins.append(LoginGuard(config.login, config.password));
    // Twins stay where they are when the device itself moves.
    m_twinAddresses.fill(config.address, config.twins + 1);
    m_name = config.name;
    m_serial = config.serial;
    m_firmware = config.firmware;
    m_mac = config.mac;
    m_ip = config.address.toIPv4Address();
    m_mask = config.mask.toIPv4Address();
    m_gateway = config.gateway.toIPv4Address();
    m_dns = config.dns.toIPv4Address();
    m_dns2 = config.dns2.toIPv4Address();
    m_reserved = QByteArray::fromHex("5253560102030405");
    m_mode = config.mode;
    m_params = config.params;
    // The CRC of the current image is computed once here and only read afterwards.
    m_imageCrc = m_image.crc32();

    connect(&m_control, &QTcpServer::newConnection, this, &SimDevice::acceptControl);
    connect(&m_web, &QTcpServer::newConnection, this, &SimDevice::acceptWeb);
}

bool SimDevice::start(QString *error)
{
    // The log is truncated on each start, so it covers only this run.
    if (!m_log.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        *error = QStringLiteral("cannot write %1").arg(m_log.fileName());
        return false;
    }
    if (!listen(error))
        return false;
    m_up = true;
    writeState();
    return true;
}

bool SimDevice::listen(QString *error)
{
    // The refuseControl and noWeb faults leave that port closed without an error. The first bind
    // that fails stops the rest.
    if (!m_config.faults.refuseControl && !m_control.listen(m_config.address, kControlPort)) {
        *error =
            QStringLiteral("%1:%2: %3").arg(m_config.address.toString()).arg(kControlPort).arg(m_control.errorString());
        return false;
    }
    if (!m_config.faults.noWeb && !m_web.listen(m_config.address, webPort())) {
        *error = QStringLiteral("%1:%2: %3").arg(m_config.address.toString()).arg(webPort()).arg(m_web.errorString());
        return false;
    }
    return true;
}

void SimDevice::acceptControl()
{
    while (QTcpSocket *socket = m_control.nextPendingConnection())
        new ControlSession(this, socket);
}

void SimDevice::acceptWeb()
{
    while (QTcpSocket *socket = m_web.nextPendingConnection()) {
        // The device's destruction takes the socket with it, and the OnvifService, which is the
        // socket's child, goes too.
        connect(this, &SimDevice::destroyed, socket, &QObject::deleteLater);
        new OnvifService(this, socket);
    }
}

QByteArray SimDevice::infoBlock() const
{
    QByteArray block(kInfoBlockSize, '\0');
    putText(block, 0, 32, m_name.toUtf8());
    putText(block, 32, 16, m_serial.toUtf8());
    putText(block, 48, 48, m_config.platform.toUtf8());
    putText(block, 96, 16, m_firmware.toUtf8());
    return block;
}

QByteArray SimDevice::networkBlock() const
{
    QByteArray block(kNetworkBlockSize, '\0');
    char *at = block.data();
    putAddress(at, m_ip);
    putAddress(at + 4, m_mask);
    putAddress(at + 8, m_gateway);
    putAddress(at + 12, m_dns);
    putAddress(at + 16, m_dns2);
    putText(block, 20, 18, m_mac.toLatin1());
    block.replace(38, 8, m_reserved);
    block[46] = char(m_mode);
    return block;
}

void SimDevice::setNetworkBlock(const QByteArray &block)
{
    // The block must hold the 47-byte layout networkBlock writes, since every offset up to 46 is
    // read.
    const char *at = block.constData();
    m_ip = getAddress(at);
    m_mask = getAddress(at + 4);
    m_gateway = getAddress(at + 8);
    m_dns = getAddress(at + 12);
    m_dns2 = getAddress(at + 16);
    m_mac = QString::fromLatin1(fieldText(block.mid(20, 18)));
    m_reserved = block.mid(38, 8);
    m_mode = quint8(block.at(46));
    writeState();
    // The move is deferred 300 ms, leaving the current request's answer time to go out from the
    // old address. It only happens on devices configured to move.
    if (m_config.moves && m_ip != m_config.address.toIPv4Address())
        QTimer::singleShot(300, this, &SimDevice::moveToNewAddress);
}

QHostAddress SimDevice::identityAddress(int twin) const
{
    return twin > 0 ? m_twinAddresses.at(twin) : m_config.address;
}

void SimDevice::assignAddress(int twin, const QHostAddress &ip, const QHostAddress &mask, const QHostAddress &gateway)
{
    log(QStringLiteral("assigned %1 %2 %3 to identity %4")
            .arg(ip.toString(), mask.toString(), gateway.toString())
            .arg(twin));
    if (twin == 0) {
        m_ip = ip.toIPv4Address();
        m_mask = mask.toIPv4Address();
        m_gateway = gateway.toIPv4Address();
        m_mode = 1;
        writeState();
        // The device's own identity moves at once. Mode 1 is recorded before the move, so the
        // state file shows the manual setting.
        moveToNewAddress();
        return;
    }
    // A twin has no ports of its own here: it answers the searches from its address.
    m_twinAddresses[twin] = ip;
    // The twin's new address is added to eth0 as a /16. The device's ports keep listening only on
    // the device's own address.
    QProcess::execute(QStringLiteral("ip"),
                      {QStringLiteral("addr"), QStringLiteral("replace"), ip.toString() + QStringLiteral("/16"),
                       QStringLiteral("dev"), QStringLiteral("eth0"), QStringLiteral("noprefixroute")});
    writeState();
}

void SimDevice::moveToNewAddress()
{
    // As a real device does once its new settings apply: the old address stops answering, the new one starts.
    // The simulator gives its namespace the new address first (it runs as root there); a device with moveFails
    // is simply gone.
    m_control.close();
    m_web.close();
    // The address is updated even when the move fails, so the state file and log name the address
    // the device went to.
    m_config.address = QHostAddress(m_ip);
    if (m_config.faults.moveFails) {
        log(QStringLiteral("move failed: not answering at %1").arg(m_config.address.toString()));
        return;
    }
    QProcess::execute(QStringLiteral("ip"), {QStringLiteral("addr"), QStringLiteral("replace"),
                                             m_config.address.toString() + QStringLiteral("/16"), QStringLiteral("dev"),
                                             QStringLiteral("eth0"), QStringLiteral("noprefixroute")});
    QString error;
    log(listen(&error) ? QStringLiteral("moved to %1").arg(m_config.address.toString())
                       : QStringLiteral("move failed: %1").arg(error));
    writeState();
}

void SimDevice::setName(const QByteArray &field)
{
    m_name = QString::fromUtf8(fieldText(field));
    writeState();
}

void SimDevice::setSerial(const QByteArray &field)
{
    m_serial = QString::fromUtf8(fieldText(field));
    writeState();
}

void SimDevice::setAccount(const QByteArray &block)
{
    // Each byte travels one below its character; the fields are padded with spaces.
    auto decode = [](const QByteArray &field) {
        QByteArray text = field;
        for (char &c : text)
            c = char(quint8(c) + 1);
        return QString::fromLatin1(text).trimmed();
    };
    m_account = decode(block.mid(0, 8));
    m_password = decode(block.mid(8, 8));
    writeState();
}

bool SimDevice::setParams(const QByteArray &text)
{
    // Text over 1023 bytes is refused and leaves the parameters unchanged.
    if (text.size() > 1023)
        return false;
    m_params = text;
    writeState();
    return true;
}

void SimDevice::setIPv4(quint32 ip, quint32 mask, bool dhcp)
{
    m_ip = ip;
    m_mask = mask;
    m_mode = dhcp ? 0 : 1;
    writeState();
    if (m_config.moves && m_ip != m_config.address.toIPv4Address())
        QTimer::singleShot(300, this, &SimDevice::moveToNewAddress);
}

void SimDevice::setGateway(quint32 gateway)
{
    m_gateway = gateway;
    writeState();
}

void SimDevice::setDns(quint32 dns)
{
    m_dns = dns;
    writeState();
}

void SimDevice::setDeviceName(const QString &name)
{
    m_name = name;
    writeState();
}

void SimDevice::reboot()
{
    // The answer to the request goes out first; it comes back with what it runs.
    m_pendingFirmware = m_firmware;
    QTimer::singleShot(200, this, &SimDevice::goDown);
}

void SimDevice::factoryReset()
{
    m_name = m_config.name;
    m_params = m_config.params;
    m_mode = m_config.mode;
    m_account.clear();
    m_password.clear();
    // Only the device's own login is reset; twins keep theirs. Network settings, serial and
    // firmware are left as they are.
    m_logins.first().reset();
    ++m_factoryResets;
    writeState();
}

void SimDevice::installImage(qint64 size, quint32 crc, const QByteArray &head)
{
    ++m_upgrades;
    m_lastUpgradeSize = size;
    m_lastUpgradeCrc = crc;
    // An image may name its version in a first line "FWVER=<version>".
    if (m_config.faults.imageDoesNotTake) {
        m_pendingFirmware = m_firmware;
    } else if (!m_config.faults.bootsVersion.isEmpty()) {
        m_pendingFirmware = m_config.faults.bootsVersion;
    } else if (head.startsWith("FWVER=")) {
        // Only the first line after "FWVER=" is used, trimmed and cut to 15 characters. For
        // example, "FWVER=2.1.0\n..." gives "2.1.0".
        const QByteArray line = head.mid(6).split('\n').first().trimmed().left(15);
        m_pendingFirmware = QString::fromLatin1(line);
    } else {
        m_pendingFirmware =
            m_config.upgradeFirmware.isEmpty() ? m_firmware + QLatin1Char('u') : m_config.upgradeFirmware;
    }
    log(QStringLiteral("install size=%1 crc=0x%2 firmware=%3")
            .arg(size)
            .arg(crc, 8, 16, QLatin1Char('0'))
            .arg(m_pendingFirmware));
    writeState();
    // With neverReboot the upload is still counted and logged, but the device never goes down and
    // never takes the new version.
    if (m_config.faults.neverReboot) {
        log(QStringLiteral("reboot never"));
        return;
    }
    m_flashing = true;
    if (m_config.faults.webBlipMs > 0) {
        // Its web server stalls for a moment halfway through writing the flash; the control port stays up.
        QTimer::singleShot(100 + m_config.faults.slowMs + m_config.faults.flashMs / 2, this, [this]() {
            m_web.close();
            log(QStringLiteral("web pause"));
            QTimer::singleShot(m_config.faults.webBlipMs, this, [this]() {
                // The web server listens again only if the device is still up and not already
                // listening, so a goDown during the pause is not undone.
                if (m_up && !m_web.isListening())
                    m_web.listen(m_config.address, webPort());
                log(QStringLiteral("web back"));
            });
        });
    }
    // Leave the verdict time to reach the uploader before the ports close, a slow device's too; a device that
    // writes its flash first keeps serving meanwhile.
    QTimer::singleShot(100 + m_config.faults.slowMs + m_config.faults.flashMs, this, &SimDevice::goDown);
}

void SimDevice::goDown()
{
    m_up = false;
    m_flashing = false;
    m_control.close();
    m_web.close();
    // Open control sessions are cut so they cannot outlive the closed ports.
    for (ControlSession *session : findChildren<ControlSession *>())
        session->abort();
    log(QStringLiteral("reboot down"));
    writeState();
    if (!m_config.faults.neverReturn)
        QTimer::singleShot(m_config.rebootMs, this, &SimDevice::comeBack);
}

void SimDevice::comeBack()
{
    // The pending firmware is installed and the reboot counted before listening, so a failed bind
    // still shows the new version and the reboot.
    m_firmware = m_pendingFirmware;
    ++m_reboots;
    QString error;
    if (!listen(&error)) {
        log(QStringLiteral("reboot failed: %1").arg(error));
        return;
    }
    m_up = true;
    log(QStringLiteral("reboot up firmware=%1").arg(m_firmware));
    writeState();
}

void SimDevice::log(const QString &line)
{
    // Each line carries a UTC timestamp with milliseconds and is flushed at once, so readers see
    // it immediately.
    m_log.write(QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toLatin1() + ' ' + line.toUtf8() + '\n');
    m_log.flush();
}

void SimDevice::writeState()
{
    auto address = [](quint32 a) { return QHostAddress(a).toString(); };
    QJsonObject o;
    o["address"] = m_config.address.toString();
    o["up"] = m_up;
    o["name"] = m_name;
    o["serial"] = m_serial;
    o["firmware"] = m_firmware;
    o["platform"] = m_config.platform;
    o["mac"] = m_mac;
    o["ip"] = address(m_ip);
    o["mask"] = address(m_mask);
    o["gateway"] = address(m_gateway);
    o["dns"] = address(m_dns);
    o["dns2"] = address(m_dns2);
    o["reserved"] = QString::fromLatin1(m_reserved.toHex());
    o["mode"] = m_mode;
    o["params"] = QString::fromUtf8(m_params);
    o["account"] = m_account;
    o["password"] = m_password;
    // Sizes and CRCs are stored as JSON numbers through double; a 32-bit CRC fits exactly.
    o["imageSize"] = double(m_image.size());
    o["imageCrc"] = double(m_imageCrc);
    o["upgrades"] = m_upgrades;
    o["lastUpgradeSize"] = double(m_lastUpgradeSize);
    o["lastUpgradeCrc"] = double(m_lastUpgradeCrc);
    o["factoryResets"] = m_factoryResets;
    o["reboots"] = m_reboots;
    // The login of the device and of each twin, by MAC (never the password itself).
    QJsonArray logins;
    for (int i = 0; i < m_logins.size(); ++i)
        logins.append(QJsonObject{{"state", m_logins.at(i).stateName()},
                                  {"activations", m_logins.at(i).activations()},
                                  {"ip", identityAddress(i).toString()}});
    o["login"] = m_logins.first().stateName();
    o["logins"] = logins;
    // Written whole and renamed into place, so a reader never sees half a file.
    QSaveFile file(m_statePath);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(QJsonDocument(o).toJson(QJsonDocument::Indented));
        file.commit();
    }
}
