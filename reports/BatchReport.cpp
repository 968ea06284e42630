/*
 * Turns a batch Report into CSV and JSON that share one column list and one conversion of each
 * row, and saves both under a name no other report holds. cells must give values in csvHeader's
 * order, since toJson pairs them by position. save reserves the name by creating its JSON file,
 * writes both files, and removes both when either write fails; saveAndLog wraps save with a log
 * line.
 */
#include "BatchReport.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

#include "CsvText.h"
#include "WholeFile.h"

namespace batchreport {

namespace {
// Names tried for one stem: the stem itself, then -2 up to -100.
constexpr int kMaxSameSecond = 100;

// Local time with its offset from UTC: what the installer's watch said, and unambiguous.
QString timeText(const QDateTime &time)
{
    if (!time.isValid())
        return QString();
    // Converting to its own offset keeps the wall-clock time and makes the ISO text end in that
    // offset, such as +02:00.
    return time.toOffsetFromUtc(time.offsetFromUtc()).toString(Qt::ISODate);
}

QString secondsText(const Row &row)
{
    const double seconds = row.seconds();
    // One decimal: 90500 ms gives 90.5; a row without both times gives an empty cell.
    return seconds < 0 ? QString() : QString::number(seconds, 'f', 1);
}

QStringList cells(const Report &report, const Row &row)
{
    // The order must match csvHeader, which toJson relies on to name each value.
    return {row.address,
            row.mac,
            row.model,
            row.before,
            row.after,
            row.verdict.word(report.batch),
            row.verdict.succeeded() ? QStringLiteral("yes") : QStringLiteral("no"),
            row.reason,
            timeText(row.started),
            timeText(row.ended),
            secondsText(row),
            row.maker};
}
} // namespace

QStringList csvHeader()
{
    return {QStringLiteral("address"), QStringLiteral("mac"),     QStringLiteral("model"),   QStringLiteral("before"),
            QStringLiteral("after"),   QStringLiteral("verdict"), QStringLiteral("success"), QStringLiteral("reason"),
            QStringLiteral("started"), QStringLiteral("ended"),   QStringLiteral("seconds"), QStringLiteral("maker")};
}

QByteArray toCsv(const Report &report)
{
    QList<QStringList> rows;
    for (const Row &row : report.rows)
        rows.append(cells(report, row));
    return csv::spreadsheetFile(csvHeader(), rows);
}

QJsonDocument toJson(const Report &report)
{
    const QStringList names = csvHeader();
    QJsonArray devices;
    for (const Row &row : report.rows) {
        const QStringList values = cells(report, row);
        QJsonObject device;
        for (int column = 0; column < names.size(); ++column)
            device.insert(names.at(column), values.at(column));
        // Typed where a script would compute with them.
        device.insert(QStringLiteral("success"), row.verdict.succeeded());
        // Every cell went in as text; success and seconds are replaced by a bool and a number, and
        // seconds by null when empty.
        const QString seconds = values.at(names.indexOf(QStringLiteral("seconds")));
        device.insert(QStringLiteral("seconds"), seconds.isEmpty() ? QJsonValue() : QJsonValue(seconds.toDouble()));
        devices.append(device);
    }
    int succeeded = 0;
    for (const Row &row : report.rows)
        succeeded += row.verdict.succeeded() ? 1 : 0;
    return QJsonDocument(QJsonObject{{QStringLiteral("batch"), Verdict::batchName(report.batch)},
                                     {QStringLiteral("subject"), report.subject},
                                     {QStringLiteral("started"), timeText(report.started)},
                                     {QStringLiteral("ended"), timeText(report.ended)},
                                     {QStringLiteral("interrupted"), report.interrupted},
                                     {QStringLiteral("succeeded"), succeeded},
                                     {QStringLiteral("not_succeeded"), int(report.rows.size()) - succeeded},
                                     {QStringLiteral("devices"), devices}});
}

bool save(const Report &report, const QString &folder, QString *basePath, QString *error)
{
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        *error = QStringLiteral("cannot make the folder %1").arg(folder);
        return false;
    }
    // A report with no end time is named by the moment of saving.
    const QDateTime when = report.ended.isValid() ? report.ended : QDateTime::currentDateTime();
    const QString stem = QDir(folder).filePath(
        QStringLiteral("vantari-%1-%2")
            .arg(Verdict::batchName(report.batch), when.toString(QStringLiteral("yyyyMMdd-HHmmss"))));
    // Two batches may end within one second, in this program or another: the name is taken by creating its JSON
    // file, which only one of them can do (the system refuses a second creation); the other takes the next name.
    QString base;
    // A name is skipped if its CSV exists and taken only if creating its JSON with NewOnly
    // succeeds; after 100 tries save gives up.
    for (int n = 1; n <= kMaxSameSecond && base.isEmpty(); ++n) {
        const QString candidate = n == 1 ? stem : QStringLiteral("%1-%2").arg(stem).arg(n);
        if (QFileInfo::exists(candidate + QStringLiteral(".csv")))
            continue;
        QFile reserved(candidate + QStringLiteral(".json"));
        // The reserved empty JSON is closed when reserved leaves scope and is overwritten below.
        if (reserved.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            base = candidate;
    }
    if (base.isEmpty()) {
        *error = QStringLiteral("no free report name in %1").arg(folder);
        return false;
    }
    if (!wholefile::write(base + QStringLiteral(".csv"), toCsv(report), wholefile::Mode::Binary, error) ||
        !wholefile::write(base + QStringLiteral(".json"), toJson(report).toJson(QJsonDocument::Indented),
                          wholefile::Mode::Binary, error)) {
        // Both files are removed, the reserved JSON too, so no half report remains; error already
        // holds the write's reason.
        QFile::remove(base + QStringLiteral(".csv"));
        QFile::remove(base + QStringLiteral(".json"));
        return false;
    }
    *basePath = base;
    return true;
}

QString saveAndLog(const Report &report, const QString &folder)
{
    QString base;
    QString error;
    if (save(report, folder, &base, &error))
        qInfo().noquote() << QStringLiteral("batch report: %1.csv and %1.json").arg(QDir::toNativeSeparators(base));
    else
        qWarning().noquote() << QStringLiteral("batch report not saved: %1").arg(error);
    // Empty when not saved, as base is only set by a successful save.
    return base;
}

} // namespace batchreport
