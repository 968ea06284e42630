// What the window does to devices after a search: batches over the checked rows, the settings dialog of one
// row, and the firmware backup.
#include "Vantari.h"

#include <QDebug>
#include <QFileDialog>
#include <QMessageBox>

#include "BackupFireware.h"
#include "BatchRunner.h"
#include "DeviceInfo.h"
#include "DeviceModel.h"
#include "ImportParams.h"
#include "LogOutput.h"
#include "ParameterFile.h"
#include "Verdict.h"

void showError(const QString &text)
{
    QMessageBox::critical(nullptr, QStringLiteral("error"), text, QMessageBox::Ok, QMessageBox::NoButton);
}

void Vantari::on_all_action_stateChanged(int state)
{
    if (state == Qt::Checked)
        deviceModel->checkAll();
    else if (state == Qt::Unchecked)
        deviceModel->uncheckAll();
}

QMap<int, QString> Vantari::collectSelectedDevices() const
{
    QMap<int, QString> selected;
    const QVector<DeviceRow> &rows = deviceModel->rows();
    for (int row = 0; row < rows.size(); ++row) {
        if (rows.at(row).checked)
            selected.insert(row, deviceModel->data(deviceModel->index(row, 1)).toString());
    }
    return selected;
}

bool Vantari::beginBatch(bool logEmpty)
{
    ui.centralWidget->setEnabled(false);
    selectedDevices = collectSelectedDevices();
    pendingCount = successCount = failCount = checkCount = 0;
    if (selectedDevices.isEmpty()) {
        if (logEmpty)
            qDebug() << "empty column";
        QMessageBox::about(nullptr, tr("information"), tr("Please select one device "));
        endBatch();
        return false;
    }
    pendingCount = selectedDevices.size();
    ui.upgrateDevicesNum->setText(QString::number(pendingCount));
    ui.upgrateAlert->show();
    return true;
}

void Vantari::endBatch()
{
    ui.centralWidget->setEnabled(true);
    ui.upgrateAlert->hide();
}

void Vantari::runBatch(Verdict::Batch batch, const QString &subject,
                       const std::function<DeviceWorker *(const QString &)> &make, const QString &refusal)
{
    delete batchRunner;
    batchRunner = new BatchRunner(batch, subject, this);
    batchRunner->setReportFolder(logFolder());
    // Queued (the workers run on their own threads); the model repaints only the row that moved. The workers'
    // stages are the model's.
    static_assert(int(UpgradeThread::Sending) == int(DeviceModel::Sending) &&
                      int(UpgradeThread::Rebooting) == int(DeviceModel::Rebooting) &&
                      int(UpgradeThread::Checking) == int(DeviceModel::Checking),
                  "upgrade stages and table stages must agree");
    connect(batchRunner, &BatchRunner::progress, this,
            [this](int row, int stage, int percent) { deviceModel->setProgress(row, stage, percent); });
    connect(batchRunner, &BatchRunner::deviceFinished, this, &Vantari::FinishUpload);
    QVector<BatchRunner::Device> devices;
    for (auto it = selectedDevices.cbegin(); it != selectedDevices.cend(); ++it) {
        if (batch == Verdict::Batch::Upgrade)
            qDebug() << "upgrade row" << it.key();
        devices.append({it.key(), deviceModel->data(deviceModel->index(it.key(), 1)).toString()});
    }
    if (refusal.isEmpty())
        batchRunner->start(devices, make);
    else
        batchRunner->refuse(devices, refusal);
}

void Vantari::on_updateButton_clicked()
{
    firmwarePath = QFileDialog::getOpenFileName(this, tr("Upgrate Device"), QString(), QStringLiteral("File(*.*)"));
    ui.update_file_name->setText(firmwarePath);
    ui.update_action->setVisible(!firmwarePath.isEmpty());
    ui.allowDowngrade->setVisible(!firmwarePath.isEmpty());
}

void Vantari::on_update_action_clicked()
{
    if (!beginBatch(true))
        return;
    const QString path = ui.update_file_name->text();
    const UpgradeThread::RebootBounds bounds = rebootBounds;
    const bool allowDowngrade = ui.allowDowngrade->isChecked();
    // Rows of devices of other makers are upgraded through their device service; ours through our protocol only.
    QSet<QString> onvifRows;
    for (const DeviceRow &row : deviceModel->rows()) {
        if (row.onvif)
            onvifRows.insert(row.ip);
    }
    runBatch(Verdict::Batch::Upgrade, path,
             [path, bounds, allowDowngrade, onvifRows](const QString &address) -> DeviceWorker * {
                 auto *worker = new UpgradeThread(address, path, bounds);
                 worker->setAllowDowngrade(allowDowngrade);
                 worker->setOnvifAllowed(onvifRows.contains(address));
                 return worker;
             });
}

void Vantari::on_importButton_clicked()
{
    const QString path =
        QFileDialog::getOpenFileName(this, tr("Import Device"), QString(), QStringLiteral("File(*.txt)"));
    if (path.isEmpty())
        return;
    if (!beginBatch(false))
        return;
    QString parameters;
    const parameterfile::Result read = parameterfile::read(path, &parameters);
    if (read == parameterfile::Result::CannotOpen) {
        showError(tr("open file error"));
        endBatch();
        return;
    }
    if (read != parameterfile::Result::Ok) {
        // Sending an altered, cut or empty text would be worse than sending none: the operator is told why, every
        // device fails, nothing goes out.
        qDebug().noquote() << "import of" << path << "refused:" << parameterfile::describe(read);
        showError(importRefusal(int(read)));
        runBatch(Verdict::Batch::Import, path, nullptr,
                 QStringLiteral("file refused, nothing sent: %1").arg(parameterfile::describe(read)));
        return;
    }
    runBatch(Verdict::Batch::Import, path,
             [parameters](const QString &address) -> DeviceWorker * { return new ImportParams(address, parameters); });
}

QString Vantari::importRefusal(int result)
{
    switch (parameterfile::Result(result)) {
    case parameterfile::Result::Empty:
        return tr("The file is empty: importing it would wipe the devices' parameters. Nothing was sent.");
    case parameterfile::Result::TooLongForDevice:
        return tr("The file holds more than the %1 bytes of parameters a device keeps. Nothing was sent.")
            .arg(parameterfile::kDeviceKeeps);
    case parameterfile::Result::TooLarge:
        return tr("The file is too large to be a device's parameters. Nothing was sent.");
    case parameterfile::Result::NotText:
        return tr("The file is not a parameter text (it holds bytes that are not text). Nothing was sent.");
    case parameterfile::Result::CannotOpen:
        return tr("open file error");
    case parameterfile::Result::Ok:
        break;
    }
    return QString();
}

void Vantari::FinishUpload(int index, int state)
{
    const Verdict verdict = Verdict::fromWorker(state);
    const QString reason = batchRunner ? batchRunner->reasonFor(index) : QString();
    if (verdict.rowState() >= 0)
        deviceModel->setState(index, verdict.rowState(), reason);
    switch (verdict.kind()) {
    case Verdict::Succeeded:
        ++successCount;
        queueBox(QMessageBox::Information, tr("information"), tr("Update success "));
        break;
    case Verdict::Unconfirmed:
        // Not a success: the device took the image but was not seen back with it. Amber, counted apart.
        ++checkCount;
        queueBox(QMessageBox::Information, tr("information"), tr("Update success but reboot failed "));
        break;
    case Verdict::Failed:
        ++failCount;
        queueBox(QMessageBox::Critical, tr("error"), tr("Update failed !!!"));
        break;
    case Verdict::Stopped:
    case Verdict::NotStarted:
        break;
    }
    --pendingCount;
    ui.successNum->setText(QString::number(successCount));
    ui.failNum->setText(QString::number(failCount));
    if (pendingCount == 0) {
        qDebug().noquote() << QStringLiteral("batch done: %1 succeeded, %2 failed, %3 to check by hand")
                                  .arg(successCount)
                                  .arg(failCount)
                                  .arg(checkCount);
        if (checkCount > 0)
            queueBox(QMessageBox::Warning, tr("information"),
                     tr("%n device(s) took the image but were not seen back after the reboot: "
                        "check them by hand (amber rows).",
                        nullptr, checkCount));
    }
    showQueuedBoxes();
}

void Vantari::queueBox(int icon, const QString &title, const QString &text)
{
    queuedBoxes.enqueue(QueuedBox{icon, title, text});
}

void Vantari::showQueuedBoxes()
{
    // One box at a time, in the order the verdicts came: a verdict that arrives while a box is open waits in the
    // queue for the box before it to close, instead of opening a box inside that box's modal run (boxes stacked
    // that way under a busy event loop were never painted).
    if (showingBoxes)
        return;
    showingBoxes = true;
    while (!queuedBoxes.isEmpty()) {
        const QueuedBox box = queuedBoxes.dequeue();
        if (box.icon == QMessageBox::Critical)
            QMessageBox::critical(nullptr, box.title, box.text, QMessageBox::Ok, QMessageBox::NoButton);
        else if (box.icon == QMessageBox::Warning)
            QMessageBox::warning(nullptr, box.title, box.text, QMessageBox::Ok, QMessageBox::NoButton);
        else
            QMessageBox::about(nullptr, box.title, box.text);
    }
    showingBoxes = false;
    // The batch ends once its last verdict is in and its last box was closed.
    if (pendingCount == 0 && !ui.centralWidget->isEnabled())
        endBatch();
}

void Vantari::getSystemClick(int index)
{
    qDebug() << "index:" << index;
    const QString address = deviceModel->data(deviceModel->index(index, 1)).toString();
    auto *dialog = new DeviceInfo(DeviceRecord::fromText(searchResults.value(index)));
    if (dialog->connectDevice(address)) {
        dialog->exec();
    } else {
        // A device that answered but wants a password (or its activation) is told apart from one that did not.
        QString why;
        switch (dialog->openFailure()) {
        case DeviceSession::OpenFailure::NotActivated:
            why = tr("The device is not activated: check it and choose \"Activate checked devices...\" (right "
                     "click).");
            break;
        case DeviceSession::OpenFailure::OtherPassword:
            why = tr("The device refused the login: it was activated with another control password than this "
                     "site's. Give its password with \"Control password...\" (right click).");
            break;
        case DeviceSession::OpenFailure::LoginRefused:
        case DeviceSession::OpenFailure::NoPassword:
            why = tr("The device refused the login: give its control password with \"Control password...\" "
                     "(right click).");
            break;
        default:
            break;
        }
        showError(why.isEmpty() ? tr("Failed to connect to camera")
                                : tr("Failed to connect to camera") + QLatin1Char('\n') + why);
    }
    delete dialog;
}

void Vantari::on_backupButton_clicked()
{
    const QString path = QFileDialog::getSaveFileName(this, tr("save Fireware"), QStringLiteral("hi_3519"),
                                                      tr("Fireware Files (*.bin)"));
    if (path.isEmpty())
        return;
    backupPath = path;
    ui.backup_file_name->setText(path);
}

void Vantari::on_backup_action_clicked()
{
    // A running backup is never destroyed; the press waits for it to end.
    if (backupWorker && backupWorker->isRunning()) {
        qDebug() << "backup already running";
        return;
    }
    delete backupWorker;
    backupWorker = nullptr;
    // The device backed up is the first one of the table, never a fixed address that may belong to anything.
    const QString address = deviceModel->data(deviceModel->index(0, 1)).toString();
    if (address.isEmpty()) {
        qDebug() << "no device to back up";
        return;
    }
    backupWorker = new BackupFireware(address, ui.backup_file_name->text());
    backupWorker->start(QThread::InheritPriority);
}
