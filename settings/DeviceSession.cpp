/*
 * Holds one logged-in control connection to a device on port 6087 and the network and information
 * blocks read from it. open connects, logs in and reads both blocks, recording in m_openFailure
 * why it failed. form turns the blocks into a settings form. write changes the network block in
 * place and sends it, then serial, name and account, under a lock shared with other Vantari
 * instances. The blocks must come from a successful open before form or write, since write sends
 * back every byte of the network block.
 */
#include "DeviceSession.h"

#include <QCoreApplication>
#include <QDebug>

#include "AccountMac.h"
#include "DeviceLock.h"
#include "DeviceRecord.h"
#include "LoginWords.h"

namespace {
constexpr int kControlPort = 6087;
constexpr unsigned char kSetAccount = 0x48;
constexpr unsigned char kSetSerial = 0x4A;
constexpr unsigned char kSetName = 0x4B;
constexpr unsigned char kReadNetwork = 0x50;
constexpr unsigned char kWriteNetwork = 0x51;
constexpr unsigned char kReadParameters = 0x74;
constexpr unsigned char kFactoryReset = 0xC5;
// Room for the parameter text; readParameters keeps what comes before the first zero byte.
constexpr int kParameterBuffer = 1024;
// Name text keeps two zero bytes of its 32-byte field, so a device always finds it terminated (settingsrules
// refuses longer names before this).
constexpr int kNameTextBytes = 30;

} // namespace

DeviceSession::DeviceSession() = default;

DeviceSession::~DeviceSession()
{
    close();
}

bool DeviceSession::open(const QString &ip)
{
    m_address = ip;
    m_information = DeviceInfoBlock();
    // NoAnswer stands until the login says otherwise, so a failed connect is reported as no
    // answer.
    m_openFailure = OpenFailure::NoAnswer;
    if (m_control.ConnectRemoteServer(ip.toLatin1().constData(), kControlPort) != 0)
        return failedToOpen(ip);
    const int login = m_control.LoginDevice();
    if (login != 0) {
        // Only a device that answered and said no refused the login; a broken exchange is no answer.
        switch (login) {
        case ravelnet::LoginRefused:
            // A refusal whose last login state is OwnPassword is reported as OtherPassword.
            m_openFailure = m_control.LastLoginState() == ravelnet::LoginState::OwnPassword ? OpenFailure::OtherPassword
                                                                                            : OpenFailure::LoginRefused;
            break;
        case ravelnet::LoginNotActivated:
            m_openFailure = OpenFailure::NotActivated;
            break;
        case ravelnet::LoginNoPassword:
            m_openFailure = OpenFailure::NoPassword;
            break;
        default:
            m_openFailure = OpenFailure::NoAnswer;
            break;
        }
        return failedToOpen(ip);
    }
    m_loginState = m_control.LastLoginState();
    login::warnIfUniversal(ip, m_loginState);
    // Without both blocks a form would hold zeros, and writing it back would send them to the device. The
    // information block is the one the login read on this connection a moment ago.
    m_openFailure = OpenFailure::ReadFailed;
    // ReadFailed is set first so that every exit below reports it. The information block is taken
    // from the login's read when LastInformation has it, and only otherwise read again.
    if (m_control.SendAndRecvProtocolPacket(kReadNetwork, nullptr, 0, m_network.bytes.data(),
                                            NetworkConfigBlock::kSize) <= 0 ||
        (!m_control.LastInformation(m_information.bytes.data()) &&
         m_control.ReadDeviceInformation(m_information.bytes.data(), nullptr) <= 0)) {
        // The connection is dropped so that a half-read session is not used.
        m_control.CleanConnect();
        return failedToOpen(ip);
    }
    m_openFailure = OpenFailure::None;
    return true;
}

bool DeviceSession::failedToOpen(const QString &ip) const
{
    qDebug().noquote() << "device" << ip << "not opened:" << describe(m_openFailure);
    return false;
}

QString DeviceSession::describe(OpenFailure failure)
{
    switch (failure) {
    case OpenFailure::NoAnswer:
        return QStringLiteral("no answer");
    case OpenFailure::LoginRefused:
        return login::describeFailure(ravelnet::LoginRefused);
    case OpenFailure::OtherPassword:
        return login::describeFailure(ravelnet::LoginRefused, ravelnet::LoginState::OwnPassword);
    case OpenFailure::NotActivated:
        return login::describeFailure(ravelnet::LoginNotActivated);
    case OpenFailure::NoPassword:
        return login::describeFailure(ravelnet::LoginNoPassword);
    case OpenFailure::ReadFailed:
        return QStringLiteral("settings could not be read");
    case OpenFailure::None:
        break;
    }
    // None has no text, so describe returns an empty string for it.
    return QString();
}

void DeviceSession::close()
{
    m_control.CleanConnect();
}

DeviceSettingsForm DeviceSession::form(const QString &ip) const
{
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
    // Name and serial come from the information block, the rest from the network block.
    form.name = m_information.name();
    form.serial = m_information.serial();
    return form;
}

DeviceSession::WriteOutcome DeviceSession::write(const DeviceSettingsForm &form, bool alternateDns)
{
    WriteOutcome outcome;
    // Not while another Vantari upgrades, imports into or configures this device.
    DeviceLock lock(m_address, QStringLiteral("configuring"));
    // When another holder has the lock, write returns at once with busyWith naming it and nothing
    // sent.
    if (!lock.tryLock()) {
        outcome.busyWith = lock.holder();
        qDebug().noquote() << "settings of" << m_address << "not written: busy:" << outcome.busyWith;
        return outcome;
    }
    m_network.setAddress(NetworkConfigBlock::kAddress, form.ip);
    m_network.setAddress(NetworkConfigBlock::kMask, form.mask);
    m_network.setAddress(NetworkConfigBlock::kGateway, form.gateway);
    m_network.setAddress(NetworkConfigBlock::kDns, form.dns);
    // With alternateDns, the same server fills the alternate slot too.
    if (alternateDns)
        m_network.setAddress(NetworkConfigBlock::kAlternateDns, form.dns);
    m_network.setMode(form.mode);
    m_network.setMac(form.mac);

    const int result = m_control.SendAndRecvProtocolPacket(kWriteNetwork, m_network.bytes.data(),
                                                           NetworkConfigBlock::kSize, nullptr, 0);
    // The device must answer and accept with status 1; otherwise serial, name and account are not
    // tried and networkAccepted stays unset.
    if (result <= 0 || m_control.replyStatus != 1)
        return outcome;
    outcome.networkAccepted = true;
    // Written as UTF-8, the encoding they are read in, so a name read from the device goes back unchanged.
    const QByteArray serial = fixedField(form.serial, DeviceInfoBlock::kSerialSize);
    // 30 bytes of text and zero bytes up to kNameSize; with the 32-byte field that is 30 + 2.
    const QByteArray name =
        fixedField(form.name, kNameTextBytes) + QByteArray(DeviceInfoBlock::kNameSize - kNameTextBytes, '\0');
    // Each of these is tried whatever the one before returned, and each refusal is listed in
    // outcome.refused.
    if (!confirmed(kSetSerial, serial))
        outcome.refused.append(Field::Serial);
    if (!confirmed(kSetName, name))
        outcome.refused.append(Field::Name);
    // The account is sent only when both account and password are given.
    if (!form.account.isEmpty() && !form.password.isEmpty() && !setAccount(form.account, form.password))
        outcome.refused.append(Field::Account);
    return outcome;
}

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
    // Refused fields are joined with a translated separator: serial and name give "serial number,
    // device name".
    return QCoreApplication::translate("DeviceInfo", "Setting failed: the device refused the %1")
        .arg(names.join(QCoreApplication::translate("DeviceInfo", ", ")));
}

bool DeviceSession::setAccount(const QString &account, const QString &password)
{
    // Each text is padded to 8 characters and stored one below each byte at its offset in the
    // block; the block's last byte is set to zero.
    accountmac::encodeAccount(accountmac::addBlank(account), m_account.bytes.data() + AccountBlock::kAccount);
    accountmac::encodeAccount(accountmac::addBlank(password), m_account.bytes.data() + AccountBlock::kPassword);
    m_account.bytes[AccountBlock::kSize - 1] = 0;
    const int result =
        m_control.SendAndRecvProtocolPacket(kSetAccount, m_account.bytes.data(), AccountBlock::kSize, nullptr, 0);
    return result > 0 && m_control.replyStatus == 1;
}

bool DeviceSession::factoryReset()
{
    DeviceLock lock(m_address, QStringLiteral("configuring"));
    if (!lock.tryLock()) {
        qDebug().noquote() << "factory reset of" << m_address << "not asked: busy:" << lock.holder();
        return false;
    }
    const unsigned char reset = 1;
    // The reset command carries a single byte of value 1; the lock keeps another instance from
    // working on the device meanwhile.
    const int result = m_control.SendAndRecvProtocolPacket(kFactoryReset, &reset, 1, nullptr, 0);
    return result > 0 && m_control.replyStatus == 1;
}

bool DeviceSession::readParameters(QByteArray *text)
{
    QByteArray buffer(kParameterBuffer, '\0');
    // The buffer is zero-filled first, so a reply without a zero byte is still cut at 1024 bytes.
    if (m_control.SendAndRecvProtocolPacket(kReadParameters, nullptr, 0, buffer.data(), -1) <= 0)
        return false;
    *text = QByteArray(buffer.constData(), int(qstrnlen(buffer.constData(), kParameterBuffer)));
    return true;
}
