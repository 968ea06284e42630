// The window's side of the site inventory: the device table's "Save inventory...", which reads every listed device
// as `vantari-cli inventory` does and saves the same file.
#include "Vantari.h"

#include <QDebug>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QStandardPaths>
#include <QThread>

#include "SiteInventory.h"
#include "WholeFile.h"

void Vantari::saveInventory()
{
    if (inventoryThread || searchResults.isEmpty())
        return;
    // In the user's documents, not wherever the program was started from.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QString path = QFileDialog::getSaveFileName(this, tr("Save inventory"),
                                                QDir(documents).filePath(QStringLiteral("inventory.json")),
                                                tr("JSON (*.json);;CSV (*.csv)"));
    if (path.isEmpty())
        return;
    const bool asCsv = path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive);
    const QString adapter = ui.IPSel->currentText();
    const QStringList listed = searchResults;
    const QStringList answers = searchUtils.privateAnswers();
    ui.SearchBtn->setEnabled(false);
    qDebug().noquote() << QStringLiteral("reading %1 device(s) for the inventory").arg(listed.size());
    // The devices are read on a thread of the inventory's; the file is written here once they all answered.
    inventoryStop = false;
    inventoryThread = QThread::create([this, listed, answers, adapter, asCsv, path]() {
        const QList<inventory::Entry> entries = inventory::collect(listed, answers, &inventoryStop);
        const QByteArray data = asCsv ? inventory::toCsv(entries) : inventory::toJson(adapter, entries).toJson();
        QStringList unread;
        for (const inventory::Entry &entry : entries) {
            if (entry.unread)
                unread.append(QStringLiteral("%1 (%2)").arg(entry.ip, entry.note));
        }
        QMetaObject::invokeMethod(
            this,
            [this, data, path, unread, count = entries.size()]() {
                inventoryThread->wait();
                delete inventoryThread;
                inventoryThread = nullptr;
                ui.SearchBtn->setEnabled(true);
                // Whole or not at all: a full disk leaves no half inventory.
                QString why;
                const bool saved = wholefile::write(path, data, wholefile::Mode::Binary, &why);
                QString text = saved ? tr("Inventory of %1 device(s) saved to %2.").arg(count).arg(path)
                                     : tr("The inventory could not be saved to %1: %2").arg(path, why);
                if (saved && !unread.isEmpty())
                    text +=
                        QLatin1Char('\n') +
                        tr("%1 device(s) could not be read: their rows hold what the search gave.").arg(unread.size()) +
                        QLatin1Char('\n') + unread.join(QLatin1Char('\n'));
                qDebug().noquote() << text;
                auto *box = new QMessageBox(saved ? QMessageBox::Information : QMessageBox::Warning, tr("information"),
                                            text, QMessageBox::Ok, this);
                box->setObjectName(QStringLiteral("inventoryBox"));
                box->setAttribute(Qt::WA_DeleteOnClose);
                box->open();
            },
            Qt::QueuedConnection);
    });
    inventoryThread->start();
}
