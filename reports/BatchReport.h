#pragma once

#include <QDateTime>
#include <QJsonDocument>
#include <QString>
#include <QStringList>
#include <QVector>

#include "Verdict.h"

// What a batch did to each device, saved as CSV and JSON next to the log when the batch ends: the record an
// installer hands over. The window and the command line write it through here, from the same rows.
namespace batchreport {

struct Row
{
    QString address;
    QString mac;
    QString model;
    QString maker = QString(); // an ONVIF device's manufacturer; empty for ours
    // Upgrade: the firmware versions before the upload and after the reboot; import: the firmware the device ran;
    // assignment: the old and the new address. Empty where nothing was read.
    QString before;
    QString after;
    Verdict verdict;
    QString reason;
    QDateTime started; // invalid when the device's turn never came
    QDateTime ended;

    // From start to verdict; negative for a device that never started or has no verdict yet.
    double seconds() const
    {
        return started.isValid() && ended.isValid() ? double(started.msecsTo(ended)) / 1000.0 : -1.0;
    }
};

struct Report
{
    Verdict::Batch batch = Verdict::Batch::Upgrade;
    // What the batch sent: the firmware image or the parameter file (empty for an assignment).
    QString subject;
    QDateTime started;
    QDateTime ended;
    bool interrupted = false;
    QVector<Row> rows;
};

QStringList csvHeader();
QByteArray toCsv(const Report &report);
QJsonDocument toJson(const Report &report);

// Writes "vantari-<batch>-<date>-<time>.csv" and ".json" in folder (made when missing), each whole or not at all,
// never over an earlier report. The path written without its extension in *basePath; false with the reason.
bool save(const Report &report, const QString &folder, QString *basePath, QString *error);
// save(), and the batch's last log line: "batch report: P.csv and P.json", or why it was not saved. The path
// without its extension, empty when not saved.
QString saveAndLog(const Report &report, const QString &folder);

} // namespace batchreport
