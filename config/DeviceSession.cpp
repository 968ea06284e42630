/*
 * Holds one control connection to a device and the blocks read from it, for settings forms without
 * widgets. open connects to port 6087, logs in and reads the network and information blocks; form
 * turns them into a DeviceSettingsForm, check finds the first problem in an edited form, and write
 * puts it into that same network block and sends it, then the serial, name and optional account,
 * listing each one the device refuses. describe, fieldName and describeRefused give texts
 * translated under the "DeviceInfo" context, so the dialog's translations serve them.
 */
#include "DeviceSession.h"

#include <QCoreApplication>

#include "AccountMac.h"
#include "DeviceRecord.h"

namespace {
constexpr int kControlPort = 6087;
constexpr unsigned char kSetAccount = 0x48;
constexpr unsigned char kReadInformation = 0x49;
constexpr unsigned char kSetSerial = 0x4A;
constexpr unsigned char kSetName = 0x4B;
constexpr unsigned char kReadNetwork = 0x50;
constexpr unsigned char kWriteNetwork = 0x51;
constexpr unsigned char kReadParameters = 0x74;
constexpr unsigned char kFactoryReset = 0xC5;
constexpr int kParameterBuffer = 1024;
// Name text keeps two zero bytes of its 32-byte field, so a device always finds it terminated.
constexpr int kNameTextBytes = 30;

} // namespace

DeviceSession::DeviceSession() = default;

DeviceSession::~DeviceSession()
{
    close();
}

bool DeviceSession::open(const QString &ip)
{
    // Cleared first so a failed open leaves no information from an earlier device.
    m_information = DeviceInfoBlock();
    if (m_control.ConnectRemoteServer(ip.toLatin1().constData(), kControlPort) != 0)
        return false;
    if (m_control.LoginRemoteServer("admin", "52730419") != 0)
        return false;
    // Without both blocks a form would hold zeros, and writing it back would send them to the device.
    if (m_control.SendAndRecvProtocolPacket(kReadNetwork, nullptr, 0, m_network.bytes.data(),
                                            NetworkConfigBlock::kSize) <= 0 ||
        m_control.SendAndRecvProtocolPacket(kReadInformation, nullptr, 0, m_information.bytes.data(),
                                            DeviceInfoBlock::kSize) <= 0) {
        m_control.CleanConnect();
        return false;
    }
    return true;
}

// The destructor calls this too.
void DeviceSession::close()
{
    m_control.CleanConnect();
}

DeviceSettingsForm DeviceSession::form(const QString &ip) const
{
    // readNetworkSettings fills the record from the network block; name and serial come from the
    // information block.
    DeviceRecord record;
    record.ip = ip;
    readNetworkSettings(m_network, record);
    DeviceSettingsForm form;
    form.mode = record.mode;
    form.ip = record.ip;
    form.mask = record.mask;
    form.gateway = record.gateway;
    form.dns = record.dns;
    form.mac = record.mac;
    form.name = m_information.name();
    form.serial = m_information.serial();
    return form;
}

// Returns the first problem in the order address, gateway, name, serial: a form with a bad address
// and a 40-byte name gives BadAddress only. Mask, DNS and MAC are not checked.
DeviceSession::Problem DeviceSession::check(const DeviceSettingsForm &form)
{
    if (!isDottedAddress(form.ip))
        return Problem::BadAddress;
    if (!isDottedAddress(form.gateway))
        return Problem::BadGateway;
    // Texts go out as UTF-8; one that does not fit its field is refused rather than written in part.
    if (form.name.toUtf8().size() > kNameTextBytes)
        return Problem::NameTooLong;
    if (form.serial.toUtf8().size() > DeviceInfoBlock::kSerialSize)
        return Problem::SerialTooLong;
    return Problem::None;
}

QString DeviceSession::describe(Problem problem)
{
    // The dialog's texts, translated where the dialog's are.
    switch (problem) {
    case Problem::BadAddress:
        return QCoreApplication::translate("DeviceInfo", "Error: IP address is not correct");
    case Problem::BadGateway:
        return QCoreApplication::translate("DeviceInfo", "Error: Default gateway is not correct");
    case Problem::NameTooLong:
        return QCoreApplication::translate("DeviceInfo", "Error: Device name is too long (at most 30 bytes)");
    case Problem::SerialTooLong:
        return QCoreApplication::translate("DeviceInfo", "Error: Serial number is too long (at most 16 bytes)");
    case Problem::None:
        break;
    }
    // None gives an empty string.
    return QString();
}

DeviceSession::WriteOutcome DeviceSession::write(const DeviceSettingsForm &form, bool alternateDns)
{
    WriteOutcome outcome;
    // The block the last open read is edited in place; with alternateDns the DNS also fills the
    // alternate entry, otherwise that entry keeps what was read.
    m_network.setAddress(NetworkConfigBlock::kAddress, form.ip);
    m_network.setAddress(NetworkConfigBlock::kMask, form.mask);
    m_network.setAddress(NetworkConfigBlock::kGateway, form.gateway);
    m_network.setAddress(NetworkConfigBlock::kDns, form.dns);
    if (alternateDns)
        m_network.setAddress(NetworkConfigBlock::kAlternateDns, form.dns);
    m_network.setMode(form.mode);
    m_network.setMac(form.mac);

    const int result = m_control.SendAndRecvProtocolPacket(kWriteNetwork, m_network.bytes.data(),
                                                           NetworkConfigBlock::kSize, nullptr, 0);
    // A failed or refused network write returns the outcome as constructed, and nothing else is
    // sent.
    if (result <= 0 || m_control.replyStatus != 1)
        return outcome;
    outcome.networkAccepted = true;
    // Written as UTF-8, the encoding they are read in, so a name read from the device goes back unchanged.
    const QByteArray serial = fixedField(form.serial, DeviceInfoBlock::kSerialSize);
    const QByteArray name =
        fixedField(form.name, kNameTextBytes) + QByteArray(DeviceInfoBlock::kNameSize - kNameTextBytes, '\0');
    // Serial, name and account are sent one after another whatever the others' replies, and each
    // refusal is listed, so a refused serial does not stop the name.
    if (!confirmed(kSetSerial, serial))
        outcome.refused.append(Field::Serial);
    if (!confirmed(kSetName, name))
        outcome.refused.append(Field::Name);
    if (!form.account.isEmpty() && !form.password.isEmpty() && !setAccount(form.account, form.password))
        outcome.refused.append(Field::Account);
    return outcome;
}

// Accepted means a reply came (result above 0) and its status is 1.
bool DeviceSession::confirmed(unsigned char command, const QByteArray &data)
{
    const int result = m_control.SendAndRecvProtocolPacket(command, data.constData(), data.size(), nullptr, 0);
    return result > 0 && m_control.replyStatus == 1;
}

QString DeviceSession::fieldName(Field field)
{
    switch (field) {
    case Field::Network:
        return QCoreApplication::translate("DeviceInfo", "network settings");
    case Field::Serial:
        return QCoreApplication::translate("DeviceInfo", "serial number");
    case Field::Name:
        return QCoreApplication::translate("DeviceInfo", "device name");
    case Field::Account:
        return QCoreApplication::translate("DeviceInfo", "account");
    }
    return QString();
}

QString DeviceSession::describeRefused(const QList<Field> &refused)
{
    QStringList names;
    for (Field field : refused)
        names.append(fieldName(field));
    // Joins the refused fields with a translatable separator: Serial and Name give "Setting
    // failed: the device refused the serial number, device name" in English.
    return QCoreApplication::translate("DeviceInfo", "Setting failed: the device refused the %1")
        .arg(names.join(QCoreApplication::translate("DeviceInfo", ", ")));
}

bool DeviceSession::setAccount(const QString &account, const QString &password)
{
    // Each text is padded by addBlank and encoded at its offset in m_account; the block's last
    // byte is zeroed before sending.
    accountmac::encodeAccount(accountmac::addBlank(account), m_account.bytes.data() + AccountBlock::kAccount);
    accountmac::encodeAccount(accountmac::addBlank(password), m_account.bytes.data() + AccountBlock::kPassword);
    m_account.bytes[AccountBlock::kSize - 1] = 0;
    const int result =
        m_control.SendAndRecvProtocolPacket(kSetAccount, m_account.bytes.data(), AccountBlock::kSize, nullptr, 0);
    return result > 0 && m_control.replyStatus == 1;
}

bool DeviceSession::factoryReset()
{
    // Sends only the reset command with the byte 1; writing the form first, as the dialog's button
    // does, is left to the caller.
    const unsigned char reset = 1;
    const int result = m_control.SendAndRecvProtocolPacket(kFactoryReset, &reset, 1, nullptr, 0);
    return result > 0 && m_control.replyStatus == 1;
}

bool DeviceSession::readParameters(QByteArray *text)
{
    QByteArray buffer(kParameterBuffer, '\0');
    // text is set only on success: at most 1024 bytes, cut at the first zero of the zero-filled
    // buffer.
    if (m_control.SendAndRecvProtocolPacket(kReadParameters, nullptr, 0, buffer.data(), -1) <= 0)
        return false;
    *text = QByteArray(buffer.constData(), int(qstrnlen(buffer.constData(), kParameterBuffer)));
    return true;
}
