#pragma once

#include <QString>
#include <QStringList>

// CSV as every file and output of this program writes it: RFC 4180, a cell holding a comma, quote or line break
// quoted with its quotes doubled, lines ending with LF.
namespace csv {
QString line(const QStringList &cells);

// For files handed to people who open them in a spreadsheet (reports, inventories): a cell a spreadsheet would take
// for a formula ("=", "+", "-", "@", a tab or carriage return first, all of which a device's name may begin with)
// is written with an apostrophe before it, as is a cell that begins with one, so that fromSpreadsheet() gives back
// exactly what was written.
QString spreadsheetLine(const QStringList &cells);
QString fromSpreadsheet(const QString &field);

// Files for a spreadsheet start with UTF-8's byte-order mark: without it a spreadsheet takes the bytes for the
// system's 8-bit encoding and shows Chinese names garbled. Readers take files with or without it.
QByteArray withByteOrderMark(const QByteArray &utf8);
QByteArray withoutByteOrderMark(const QByteArray &bytes);

// The records of a CSV text as line() and spreadsheetFile() write them (RFC 4180): a quoted field may hold commas,
// doubled quotes and line breaks; records end with LF or CRLF; a byte-order mark before the first is skipped.
// Fields come back as written (fromSpreadsheet() takes a guard off).
QList<QStringList> records(const QString &text);

// A whole file for a spreadsheet: the byte-order mark, the header line, then each row guarded as spreadsheetLine
// does. Every report and inventory is written by it.
QByteArray spreadsheetFile(const QStringList &headers, const QList<QStringList> &rows);
} // namespace csv
