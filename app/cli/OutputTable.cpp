/*
 * Turns a Table into the text the commands print: columns aligned for reading, plain CSV, CSV for
 * a spreadsheet, or indented JSON.
 */
#include "OutputTable.h"

#include <QJsonDocument>

#include "CsvText.h"

namespace cli {

namespace {
// A cell is printed on one line whatever a device put into it.
QString oneLine(QString cell)
{
    // Each \r and each \n becomes one space, so "a\r\nb" prints as "a  b".
    cell.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return cell;
}

} // namespace

QString formatTable(const Table &table)
{
    // The headers fix the column count: a row's extra cells are never printed and its missing
    // cells print empty.
    QVector<int> widths(table.headers.size());
    for (int column = 0; column < table.headers.size(); ++column)
        widths[column] = table.headers.at(column).size();
    for (const QStringList &row : table.rows) {
        for (int column = 0; column < row.size() && column < widths.size(); ++column)
            widths[column] = qMax(widths[column], oneLine(row.at(column)).size());
    }
    QString text;
    auto addLine = [&](const QStringList &cells) {
        QString line;
        for (int column = 0; column < widths.size(); ++column) {
            const QString cell = oneLine(cells.value(column));
            // Every column but the last is padded to its width plus two; with widths 2 and 4, "ip"
            // becomes "ip" and two more spaces before the next cell.
            line += column + 1 < widths.size() ? cell.leftJustified(widths[column] + 2) : cell;
        }
        // Trailing spaces left by empty final cells are trimmed.
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
        text += line + QLatin1Char('\n');
    };
    addLine(table.headers);
    for (const QStringList &row : table.rows)
        addLine(row);
    return text;
}

QString formatCsv(const Table &table)
{
    QString text = csv::line(table.headers);
    for (const QStringList &row : table.rows)
        text += csv::line(row);
    return text;
}

QString formatSpreadsheetCsv(const Table &table)
{
    // The mark as a character, so the stream writes it in its own encoding (UTF-8) like the rest.
    return QChar(0xFEFF) +
           QString::fromUtf8(csv::withoutByteOrderMark(csv::spreadsheetFile(table.headers, table.rows)));
}

QString formatJson(const QJsonDocument &document)
{
    return QString::fromUtf8(document.toJson(QJsonDocument::Indented));
}

} // namespace cli
