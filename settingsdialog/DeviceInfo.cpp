/*
 * A frameless settings dialog for one device, built around a DeviceSession it owns.
 * connectDevice() opens the session, copies the device's network values into current and into the
 * snapshot opening, and fills the widgets; later checks and Reset compare against that snapshot.
 * Setting and Factory Reset both go through writeSettings(). It checks the entered form against
 * the snapshot, refuses an address something else answers at, writes, and shows each outcome in a
 * timed banner. After a successful address change, a detached thread watches the new address and a
 * non-modal box reports what it found.
 */
#include "DeviceInfo.h"

#include <QApplication>

#include <QDateTime>
#include <QDebug>
#include <QFileDialog>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>
#include <QThread>
#include <QTimer>

#include "AccountMac.h"
#include "AddressInUse.h"
#include "MoveCheck.h"
#include "ParameterFile.h"
#include "SettingsRules.h"

namespace {
constexpr int kShortMessageMs = 2000;
constexpr int kLongMessageMs = 3000;
} // namespace

// Both copies start as the record; a successful connectDevice replaces them with the device's own
// values.
DeviceInfo::DeviceInfo(const DeviceRecord &record) : QDialog(nullptr), current(record), opening(record)
{
    ui.setupUi(this);
    ui.network_alert->hide();
    ui.network_info->hide();
    ui.MAC_Reset->show();
    // Frameless and translucent, so paintEvent draws the styled background and the mouse handlers
    // move the window.
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
}

DeviceInfo::~DeviceInfo() = default;

bool DeviceInfo::connectDevice(const QString &ip)
{
    if (!session.open(ip))
        return false;
    readNetworkSettings(session.network(), current);
    // The snapshot is taken only after the read, so changes are judged against what the device
    // held, not against the record the dialog was built from.
    opening = current;
    applySettings(current);
    // applySettings leaves the serial number alone, so it is filled once here.
    ui.SerialNumber->setText(session.information().serial());
    return true;
}

void DeviceInfo::applySettings(const DeviceRecord &record)
{
    // The combo's index is the mode itself: 0 DHCP, 1 manual.
    ui.AssignCombo->setCurrentIndex(record.mode);
    ui.IPAddress->setText(record.ip);
    ui.SubnetMask->setText(record.mask);
    ui.Gateway->setText(record.gateway);
    ui.DNS->setText(record.dns);
    ui.PhysicalAddress->setText(record.mac);
    ui.DeviceName->setText(session.information().name());
    ui.DeviceFirmware->setText(session.information().firmware());
}

DeviceSettingsForm DeviceInfo::openingForm() const
{
    // What the dialog showed when it opened: the device's own values (what Reset puts back).
    DeviceSettingsForm form;
    // Name, serial, account and password stay empty; checkForm judges those four texts whatever
    // the opening holds.
    form.mode = opening.mode;
    form.ip = opening.ip;
    form.mask = opening.mask;
    form.gateway = opening.gateway;
    form.dns = opening.dns;
    form.mac = opening.mac;
    return form;
}

DeviceSettingsForm DeviceInfo::enteredSettings() const
{
    DeviceSettingsForm form;
    form.mode = ui.AssignCombo->currentIndex();
    form.ip = ui.IPAddress->text();
    form.mask = ui.SubnetMask->text();
    form.gateway = ui.Gateway->text();
    form.dns = ui.DNS->text();
    form.mac = ui.PhysicalAddress->text();
    form.name = ui.DeviceName->text();
    form.serial = ui.SerialNumber->text();
    form.account = ui.account->text();
    form.password = ui.password->text();
    return form;
}

bool DeviceInfo::writeSettings(bool alternateDns)
{
    const DeviceSettingsForm form = enteredSettings();
    const DeviceSettingsForm asRead = openingForm();
    // Here only changed values can be refused, or every address when the mode turns from DHCP to
    // manual. Odd kept values are logged below instead.
    const settingsrules::Problem problem = settingsrules::check(form, asRead);
    if (problem != settingsrules::Problem::None) {
        showAlert(settingsrules::describe(problem), kShortMessageMs);
        return false;
    }
    for (const QString &odd : settingsrules::oddKeptValues(form, asRead))
        qDebug().noquote() << "settings of" << form.ip << ":" << odd;
    // A new address must be free: two devices at one address reach neither reliably.
    if (form.mode == 1 && form.ip != asRead.ip) {
        // A non-empty answer names what answers there, and nothing is written.
        const QString inUse = whoAnswersAt(form.ip);
        if (!inUse.isEmpty()) {
            qDebug().noquote() << "address" << form.ip << "in use:" << inUse;
            showAlert(tr("Error: %1 is already in use (%2)").arg(form.ip, inUse), kLongMessageMs);
            return false;
        }
    }
    // The outcome is read in order. busyWith means nothing was sent. A refused network block means
    // nothing after it was sent. refused lists the later parts the device turned down.
    const DeviceSession::WriteOutcome outcome = session.write(form, alternateDns);
    if (!outcome.busyWith.isEmpty()) {
        showAlert(tr("Setting failed: the device is busy (%1)").arg(outcome.busyWith), kLongMessageMs);
        return false;
    }
    if (!outcome.networkAccepted) {
        showAlert(tr("Setting failed"), kLongMessageMs);
        return false;
    }
    if (!outcome.refused.isEmpty()) {
        const QString refused = DeviceSession::describeRefused(outcome.refused);
        qDebug().noquote() << "settings of" << form.ip << "partly refused:" << refused;
        showAlert(refused, kLongMessageMs);
        return false;
    }
    return true;
}

void DeviceInfo::on_Setting_clicked()
{
    // The button stays disabled until hideAlert runs. Every path from here ends in showAlert or
    // showInfo, whose timer calls hideAlert 2 or 3 seconds later.
    ui.Setting->setEnabled(false);
    if (!writeSettings(true))
        return;
    showInfo(tr("Setting success, please re-search"), kLongMessageMs);
    const QString newAddress = ui.IPAddress->text();
    // Only an actual move away from the opening address is watched, against the MAC that
    // session.network() holds.
    if (newAddress != opening.ip)
        logMoveCheck(newAddress, session.network().mac());
}

void DeviceInfo::logMoveCheck(const QString &newAddress, const QString &mac)
{
    // The check takes up to its bound; it runs on a thread of its own, so the dialog stays free and may close
    // meanwhile. What it found is logged and told in a box of its own that holds no window.
    QThread *check = QThread::create([newAddress, mac]() {
        const MoveCheck found = watchMove(newAddress, mac);
        qInfo().noquote() << "address change:" << describeMove(found, newAddress);
        // Queued to qApp, so the box is built on the main thread, where widgets must live;
        // showMoveCheck is static and needs no dialog.
        QMetaObject::invokeMethod(
            qApp, [found, newAddress]() { showMoveCheck(found, newAddress); }, Qt::QueuedConnection);
    });
    // The thread deletes itself once it has finished; no one else keeps the pointer.
    connect(check, &QThread::finished, check, &QObject::deleteLater);
    check->start();
}

void DeviceInfo::showMoveCheck(MoveCheck found, const QString &newAddress)
{
    // Information only when the device answers with its MAC; another device, or none, gives a
    // warning.
    auto *box = new QMessageBox(found == MoveCheck::Answering ? QMessageBox::Information : QMessageBox::Warning,
                                tr("Address change"), tellMove(found, newAddress), QMessageBox::Ok);
    box->setObjectName(QStringLiteral("moveCheckBox"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
}

void DeviceInfo::on_Factory_Reset_clicked()
{
    ui.Setting->setEnabled(false);
    // The reset is sent only after the form was written without the alternate DNS; a failed write
    // stops here, with its alert already shown.
    if (!writeSettings(false))
        return;
    if (session.factoryReset())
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
    // The same hideAlert hides both banners and re-enables Setting.
    QTimer::singleShot(ms, this, &DeviceInfo::hideAlert);
}

void DeviceInfo::hideAlert()
{
    ui.network_alert->hide();
    ui.network_info->hide();
    ui.Setting->setEnabled(true);
}

void DeviceInfo::setAccount(QString account, QString password)
{
    session.setAccount(account, password);
}

QString DeviceInfo::add_blank(QString str)
{
    return accountmac::addBlank(str);
}

QString DeviceInfo::account_encode(QString str, unsigned char *buffer)
{
    // The encoded account lands in buffer; the returned string is always empty.
    accountmac::encodeAccount(str, buffer);
    return QString();
}

void DeviceInfo::on_Reset_clicked()
{
    // Restores mode, addresses and MAC from the snapshot, and name and firmware from the session's
    // block; serial, account and password keep what was typed.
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
    QByteArray content;
    // A device that does not answer ends the export quietly, before any file is asked for.
    if (!session.readParameters(&content))
        return;
    const QString path = QFileDialog::getSaveFileName(this, tr("save parameter"), QStringLiteral("config"),
                                                      tr("Parameter Files (*.txt)"));
    if (path.isEmpty())
        return;
    // A write that did not reach the disk is a failed save, not a success; it leaves no cut file behind.
    if (!parameterfile::save(path, content)) {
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
    windowPos = pos();
    pressPos = event->globalPos();
    // The pointer's offset from the window's corner, kept while dragging. Window at (100,100) and
    // a press at (150,120) give (50,20); moving the pointer to (300,200) then puts the window at
    // (250,180).
    dragOffset = pressPos - windowPos;
}

void DeviceInfo::mouseMoveEvent(QMouseEvent *event)
{
    move(event->globalPos() - dragOffset);
}

void DeviceInfo::paintEvent(QPaintEvent *)
{
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    // Drawing PE_Widget lets a style sheet paint this dialog's background.
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
