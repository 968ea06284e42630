/*
 * Shows and edits one device's network settings, name, serial number and account in a frameless
 * dialog, over the control connection on port 6087. connectDevice must succeed first: it logs in
 * and reads the network and information blocks, fills the form from them, and keeps them as the
 * state that Setting and Factory Reset edit and send back. Both buttons validate the form into
 * networkBlock, write it, and only when the device accepts it send the serial, name and optional
 * account. Results appear in two labels that hideAlert clears after a timeout, enabling Setting
 * again.
 */
#include "DeviceInfo.h"

#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QRegExp>
#include <QStyleOption>
#include <QTimer>

#include "AccountMac.h"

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
constexpr int kShortMessageMs = 2000;
constexpr int kLongMessageMs = 3000;

bool isAddress(const QString &text)
{
    static const QRegExp pattern(QStringLiteral("((25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9][0-9]|[0-9])[\\.]){3}"
                                                "(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9][0-9]|[0-9])"),
                                 Qt::CaseSensitive, QRegExp::RegExp);
    return pattern.exactMatch(text);
}
} // namespace

// Both snapshots start from the record the dialog was opened with; connectDevice replaces them
// with what the device reports.
DeviceInfo::DeviceInfo(const DeviceRecord &record) : QDialog(nullptr), current(record), opening(record)
{
    ui.setupUi(this);
    ui.network_alert->hide();
    ui.network_info->hide();
    ui.MAC_Reset->show();
    // With no title bar to drag by, mousePressEvent and mouseMoveEvent move the dialog instead.
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
}

DeviceInfo::~DeviceInfo()
{
    control.CleanConnect();
}

bool DeviceInfo::connectDevice(const QString &ip)
{
    // Cleared first so a failed connection leaves no name, serial or firmware from an earlier
    // device.
    infoBlock = DeviceInfoBlock();
    if (control.ConnectRemoteServer(ip.toLatin1().constData(), kControlPort) != 0)
        return false;
    if (control.LoginRemoteServer("admin", "52730419") != 0)
        return false;
    // Without both blocks the form would show zeros, and Setting would write them to the device.
    if (control.SendAndRecvProtocolPacket(kReadNetwork, nullptr, 0, networkBlock.bytes.data(),
                                          NetworkConfigBlock::kSize) <= 0 ||
        control.SendAndRecvProtocolPacket(kReadInformation, nullptr, 0, infoBlock.bytes.data(),
                                          DeviceInfoBlock::kSize) <= 0) {
        control.CleanConnect();
        return false;
    }
    readNetworkSettings(networkBlock, current);
    opening = current;
    applySettings(current);
    // The serial number is set only here, so Reset leaves it as typed.
    ui.SerialNumber->setText(infoBlock.serial());
    return true;
}

void DeviceInfo::applySettings(const DeviceRecord &record)
{
    ui.AssignCombo->setCurrentIndex(record.mode);
    ui.IPAddress->setText(record.ip);
    ui.SubnetMask->setText(record.mask);
    ui.Gateway->setText(record.gateway);
    ui.DNS->setText(record.dns);
    ui.PhysicalAddress->setText(record.mac);
    // Name and firmware come from the information block, not from the record passed in.
    ui.DeviceName->setText(infoBlock.name());
    ui.DeviceFirmware->setText(infoBlock.firmware());
}

bool DeviceInfo::fillNetworkBlock(bool alternateDns)
{
    // Only the address and gateway are checked; mask, DNS and MAC go in as typed. Each failure
    // shows its message and returns before any field of networkBlock is changed.
    if (!isAddress(ui.IPAddress->text())) {
        showAlert(tr("Error: IP address is not correct"), kShortMessageMs);
        return false;
    }
    if (!isAddress(ui.Gateway->text())) {
        showAlert(tr("Error: Default gateway is not correct"), kShortMessageMs);
        return false;
    }
    // Texts go out as UTF-8; one that does not fit its field is refused rather than written in part.
    if (ui.DeviceName->text().toUtf8().size() > kNameTextBytes) {
        showAlert(tr("Error: Device name is too long (at most 30 bytes)"), kShortMessageMs);
        return false;
    }
    if (ui.SerialNumber->text().toUtf8().size() > DeviceInfoBlock::kSerialSize) {
        showAlert(tr("Error: Serial number is too long (at most 16 bytes)"), kShortMessageMs);
        return false;
    }
    // The block is the one connectDevice read, edited in place rather than rebuilt.
    networkBlock.setAddress(NetworkConfigBlock::kAddress, ui.IPAddress->text());
    networkBlock.setAddress(NetworkConfigBlock::kMask, ui.SubnetMask->text());
    networkBlock.setAddress(NetworkConfigBlock::kGateway, ui.Gateway->text());
    networkBlock.setAddress(NetworkConfigBlock::kDns, ui.DNS->text());
    // With alternateDns the one DNS field also fills the alternate entry; otherwise that entry
    // keeps what the device sent.
    if (alternateDns)
        networkBlock.setAddress(NetworkConfigBlock::kAlternateDns, ui.DNS->text());
    networkBlock.setMode(ui.AssignCombo->currentIndex());
    networkBlock.setMac(ui.PhysicalAddress->text());
    return true;
}

bool DeviceInfo::writeSettings()
{
    const int result = control.SendAndRecvProtocolPacket(kWriteNetwork, networkBlock.bytes.data(),
                                                         NetworkConfigBlock::kSize, nullptr, 0);
    // Taken right after the network write, so it is that packet's status; only 1 counts as
    // accepted.
    const unsigned char status = control.replyStatus;
    const QString account = ui.account->text();
    const QString password = ui.password->text();
    // A failed or refused network write sends none of serial, name or account.
    if (result <= 0 || status != 1)
        return false;
    // Written as UTF-8, the encoding they are read in, so a name read from the device goes back unchanged.
    const QByteArray serial = fixedField(ui.SerialNumber->text(), DeviceInfoBlock::kSerialSize);
    // Thirty bytes of text, then zeros up to kNameSize, so the field's last bytes stay zero.
    const QByteArray name = fixedField(ui.DeviceName->text(), kNameTextBytes) +
                            QByteArray(DeviceInfoBlock::kNameSize - kNameTextBytes, '\0');
    control.SendAndRecvProtocolPacket(kSetSerial, serial.constData(), serial.size(), nullptr, 0);
    control.SendAndRecvProtocolPacket(kSetName, name.constData(), name.size(), nullptr, 0);
    if (!account.isEmpty() && !password.isEmpty())
        setAccount(account, password);
    return true;
}

void DeviceInfo::on_Setting_clicked()
{
    // Stays disabled until hideAlert runs after the message's timeout; every path below,
    // validation failures included, shows a message, so the button always comes back.
    ui.Setting->setEnabled(false);
    if (!fillNetworkBlock(true))
        return;
    if (writeSettings())
        showInfo(tr("Setting success, please re-search"), kLongMessageMs);
    else
        showAlert(tr("Setting failed"), kLongMessageMs);
}

void DeviceInfo::on_Factory_Reset_clicked()
{
    // Writes the form as Setting does but leaves the alternate DNS as read, and asks for the reset
    // only when that write was accepted.
    ui.Setting->setEnabled(false);
    if (!fillNetworkBlock(false))
        return;
    if (!writeSettings()) {
        showAlert(tr("Setting failed"), kLongMessageMs);
        return;
    }
    const unsigned char reset = 1;
    const int result = control.SendAndRecvProtocolPacket(kFactoryReset, &reset, 1, nullptr, 0);
    if (result > 0 && control.replyStatus == 1)
        showInfo(tr("Factory Reset success"), kShortMessageMs);
    else
        showAlert(tr("Factory Reset failed"), kShortMessageMs);
}

void DeviceInfo::showAlert(const QString &text, int ms)
{
    ui.network_alert->setText(text);
    ui.network_alert->show();
    // Owned by the dialog: a timer still pending when it closes dies with it.
    QTimer::singleShot(ms, this, &DeviceInfo::hideAlert);
}

void DeviceInfo::showInfo(const QString &text, int ms)
{
    ui.network_info->setText(text);
    ui.network_info->show();
    QTimer::singleShot(ms, this, &DeviceInfo::hideAlert);
}

void DeviceInfo::hideAlert()
{
    ui.network_alert->hide();
    ui.network_info->hide();
    ui.Setting->setEnabled(true);
}

// Each text is padded by addBlank, encoded at its offset in accountBlock, and the block's last
// byte is zeroed before sending; the reply is not checked here.
void DeviceInfo::setAccount(QString account, QString password)
{
    account = add_blank(account);
    password = add_blank(password);
    account_encode(account, accountBlock.bytes.data() + AccountBlock::kAccount);
    account_encode(password, accountBlock.bytes.data() + AccountBlock::kPassword);
    accountBlock.bytes[AccountBlock::kSize - 1] = 0;
    control.SendAndRecvProtocolPacket(kSetAccount, accountBlock.bytes.data(), AccountBlock::kSize, nullptr, 0);
}

QString DeviceInfo::add_blank(QString str)
{
    return accountmac::addBlank(str);
}

// The encoded bytes go to buffer; the returned string is always empty.
QString DeviceInfo::account_encode(QString str, unsigned char *buffer)
{
    accountmac::encodeAccount(str, buffer);
    return QString();
}

// Restores the snapshot taken when the device was read, or the opening record if it never was;
// name and firmware are shown from the information block again.
void DeviceInfo::on_Reset_clicked()
{
    applySettings(opening);
}

void DeviceInfo::on_MAC_Reset_clicked()
{
    ui.PhysicalAddress->setText(generateMAC(ui.PhysicalAddress->text()));
}

QString DeviceInfo::generateMAC(QString ori_mac)
{
    return accountmac::generateMac(ori_mac, QDateTime::currentDateTime());
}

QString DeviceInfo::convertInt(QString str)
{
    return accountmac::convertInt(str);
}

QString DeviceInfo::convertDouble(QString tmp)
{
    return accountmac::convertDouble(tmp);
}

QString DeviceInfo::convert(QString tmp)
{
    return accountmac::convert(tmp);
}

void DeviceInfo::on_parameter_export_clicked()
{
    // Zero-filled, so the text ends at the first zero the device left and never runs past the
    // buffer's 1024 bytes.
    QByteArray text(kParameterBuffer, '\0');
    if (control.SendAndRecvProtocolPacket(kReadParameters, nullptr, 0, text.data(), -1) <= 0)
        return;
    // The save dialog opens only after the device answered; cancelling it returns with nothing
    // written.
    const QString path = QFileDialog::getSaveFileName(this, tr("save parameter"), QStringLiteral("config"),
                                                      tr("Parameter Files (*.txt)"));
    if (path.isEmpty())
        return;
    QFile file(path);
    // Recorded before opening, since opening for writing creates the file.
    const bool existed = file.exists();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        QMessageBox::warning(this, tr("Error"), tr("Save error"), QMessageBox::Ok);
        return;
    }
    const QByteArray content(text.constData(), int(qstrnlen(text.constData(), kParameterBuffer)));
    // A write that did not reach the disk is a failed save, not a success.
    const bool written = file.write(content) == content.size() && file.flush();
    // close flushes again and can fail too, so the file's error is checked after it as well as the
    // write's count.
    file.close();
    if (!written || file.error() != QFileDevice::NoError) {
        // An empty or cut file that this save created would pass for an export; one that was there before is
        // the operator's and is left alone.
        if (!existed)
            file.remove();
        qDebug() << "parameter export: writing" << path << "failed:" << file.errorString();
        QMessageBox::warning(this, tr("Error"), tr("Save error"), QMessageBox::Ok);
        return;
    }
    QMessageBox::information(this, tr("Save"), tr("Save succes"), QMessageBox::Ok);
}

void DeviceInfo::on_Close_clicked()
{
    close();
}

void DeviceInfo::mousePressEvent(QMouseEvent *event)
{
    // Keeps the cursor's offset from the window's corner: a window at (100, 100) pressed at (150,
    // 120) gives (50, 20), and a move to (300, 200) puts the window at (250, 180).
    windowPos = pos();
    pressPos = event->globalPos();
    dragOffset = pressPos - windowPos;
}

void DeviceInfo::mouseMoveEvent(QMouseEvent *event)
{
    move(event->globalPos() - dragOffset);
}

// Draws the style's widget background so the style sheet's background shows on this translucent
// dialog.
void DeviceInfo::paintEvent(QPaintEvent *)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
