// The window's side of device logins: the marks of inactive devices and of devices on the universal password,
// activating the checked ones, and the site's control password kept in the system's credential store.
#include "Vantari.h"

#include <QDebug>
#include <QMenu>
#include <QMessageBox>
#include <QThread>

#include "AssignDialog.h"
#include "ControlPasswords.h"
#include "CredentialStore.h"
#include "DeviceActivation.h"
#include "DeviceModel.h"
#include "LoginWords.h"
#include "PasswordDialog.h"
#include "SharedMacs.h"

namespace {
// The window keeps one password, the site's.
const QString kSite = QStringLiteral("default");
} // namespace

void Vantari::configureDeviceMenu()
{
    ui.tableView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui.tableView, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        QMenu menu(this);
        menu.setObjectName(QStringLiteral("deviceMenu"));
        QAction *activate = menu.addAction(tr("Activate checked devices..."), this, &Vantari::activateCheckedDevices);
        activate->setObjectName(QStringLiteral("activateAction"));
        QAction *password = menu.addAction(tr("Control password..."), this, &Vantari::askSitePassword);
        password->setObjectName(QStringLiteral("passwordAction"));
        // Devices sharing the address of the row under the pointer get an address each.
        const int row = ui.tableView->indexAt(at).row();
        const bool shared = row >= 0 && row < deviceModel->rows().size() && deviceModel->rows().at(row).sharing > 1;
        QAction *assign = menu.addAction(tr("Assign addresses..."), this, [this, row]() { assignAddresses(row); });
        assign->setObjectName(QStringLiteral("assignAction"));
        assign->setEnabled(shared);
        QAction *inventory = menu.addAction(tr("Save inventory..."), this, &Vantari::saveInventory);
        inventory->setObjectName(QStringLiteral("inventoryAction"));
        inventory->setEnabled(!deviceModel->rows().isEmpty() && !inventoryThread);
        menu.exec(ui.tableView->viewport()->mapToGlobal(at));
    });
    // The site's password from an earlier run, if the store has one; until it answers, logins ask nothing of it.
    ControlPasswords::instance();
    credentials::read(credentials::siteKey(kSite), this, [](const credentials::Answer &answer) {
        if (answer.ok && !answer.secret.isEmpty())
            ControlPasswords::instance().setSitePassword(answer.secret);
        else if (!answer.ok && !answer.missing)
            qDebug().noquote() << "credential store:" << answer.error;
    });
}

int Vantari::loginMarkOf(bool anyInactive, const QString &recordText)
{
    // Several devices may answer from one address: the row is marked inactive while any of them is.
    if (anyInactive)
        return int(ravelnet::LoginState::Inactive);
    const ravelnet::LoginState state =
        login::stateFromName(valueAfterKey(recordText, QStringLiteral("Login=")).trimmed());
    // A device that says nothing of its login is an older one, on the universal password.
    return int(state == ravelnet::LoginState::Unknown ? ravelnet::LoginState::Universal : state);
}

void Vantari::activateCheckedDevices()
{
    if (activationThread)
        return;
    // Every inactive device answering from a checked row's address, each by its own MAC.
    QList<activation::Target> targets;
    for (const DeviceRow &row : deviceModel->rows()) {
        if (!row.checked)
            continue;
        for (const QString &answer : sharedmacs::onePerMac(searchUtils.privateAnswers())) {
            activation::Target target;
            if (valueAfterKey(answer, QStringLiteral("IP=")).trimmed() == row.ip &&
                activation::targetFromRecord(answer, &target))
                targets.append(target);
        }
    }
    if (targets.isEmpty()) {
        QMessageBox::information(this, tr("information"),
                                 tr("Check the devices to activate: they are marked with a blue sign."));
        return;
    }
    PasswordDialog dialog(PasswordDialog::NewPassword,
                          tr("%n device(s) will get this control password. It is sent sealed for each device alone "
                             "and kept in the system's credential store.",
                             nullptr, targets.size()),
                          this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QByteArray password = dialog.password().toUtf8();
    const QString adapter = ui.IPSel->currentText();
    qDebug().noquote() << QStringLiteral("activating %1 device(s) from %2").arg(targets.size()).arg(adapter);
    ui.SearchBtn->setEnabled(false);
    activationStop = false;
    activationThread = QThread::create([this, targets, password, adapter]() {
        DeviceActivator activator(adapter);
        activator.setStop(&activationStop);
        const QList<DeviceActivator::Result> results = activator.activate(targets, password);
        QMetaObject::invokeMethod(
            this, [this, results, password]() { activationDone(results, password); }, Qt::QueuedConnection);
    });
    activationThread->start();
}

void Vantari::activationDone(const QList<DeviceActivator::Result> &results, const QByteArray &password)
{
    activationThread->wait();
    delete activationThread;
    activationThread = nullptr;
    ui.SearchBtn->setEnabled(true);
    QStringList failed;
    int activated = 0;
    for (const DeviceActivator::Result &result : results) {
        if (result.activated)
            ++activated;
        else
            failed.append(QStringLiteral("%1 (%2): %3").arg(result.mac, result.ip, result.detail));
    }
    if (activated > 0) {
        const QString text = QString::fromUtf8(password);
        ControlPasswords::instance().setSitePassword(text);
        credentials::write(credentials::siteKey(kSite), text, this, [this](const credentials::Answer &answer) {
            if (answer.ok)
                return;
            qDebug().noquote() << "credential store:" << answer.error;
            queueBox(QMessageBox::Warning, tr("information"),
                     tr("The system's credential store did not keep the password (%1): give it again with "
                        "\"Control password...\" after a restart.")
                         .arg(answer.error));
            showQueuedBoxes();
        });
    }
    qInfo().noquote() << QStringLiteral("activation done: %1 activated, %2 not").arg(activated).arg(failed.size());
    if (failed.isEmpty())
        queueBox(QMessageBox::Information, tr("information"),
                 tr("%n device(s) activated with their own password.", nullptr, activated));
    else
        queueBox(QMessageBox::Warning, tr("information"),
                 tr("%1 device(s) activated; not activated:").arg(activated) + QLatin1Char('\n') +
                     failed.join(QLatin1Char('\n')));
    showQueuedBoxes();
    // The list is searched again, so every row shows what its devices say now.
    on_SearchBtn_clicked();
}

void Vantari::assignAddresses(int row)
{
    if (row < 0 || row >= deviceModel->rows().size())
        return;
    AssignDialog dialog(ui.IPSel->currentText(), deviceModel->rows().at(row).ip, searchUtils.privateAnswers(), this);
    dialog.exec();
    // The list is searched again, so every row shows the devices where they answer now.
    if (dialog.assigned())
        on_SearchBtn_clicked();
}

void Vantari::askSitePassword()
{
    PasswordDialog dialog(PasswordDialog::SitePassword,
                          tr("The control password of this site's activated devices. It is kept in the system's "
                             "credential store."),
                          this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString password = dialog.password();
    ControlPasswords::instance().setSitePassword(password);
    credentials::write(credentials::siteKey(kSite), password, this, [](const credentials::Answer &answer) {
        if (!answer.ok)
            qDebug().noquote() << "credential store:" << answer.error;
    });
}
