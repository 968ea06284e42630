#pragma once

#include <QList>
#include <QStringList>

class QJsonDocument;

namespace cli {

// A result as printed: the columns' names and the rows' cells.
struct Table
{
    QStringList headers;
    QList<QStringList> rows;
};

// Columns padded to their widest cell, two spaces apart, a header line first.
QString formatTable(const Table &table);
// RFC 4180: a header line, then a line per row; a cell holding a comma, quote or line break is quoted.
QString formatCsv(const Table &table);
// The same as a file for a spreadsheet (reports and inventories): UTF-8's byte-order mark first, and a cell a
// spreadsheet would take for a formula guarded (see csv::spreadsheetFile).
QString formatSpreadsheetCsv(const Table &table);
// Indented JSON with a final line break.
QString formatJson(const QJsonDocument &document);

} // namespace cli
