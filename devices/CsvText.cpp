/*
 * Writes and reads CSV. cell quotes a field only when it holds a comma, quote or line break, line
 * joins the cells, and the spreadsheet variants add an apostrophe guard and a byte-order mark.
 * records is a character-by-character state machine that splits what line and spreadsheetLine
 * wrote back into fields.
 */
#include "CsvText.h"

namespace csv {

namespace {
QString cell(const QString &text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n')) &&
        !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}
bool needsGuard(const QString &text)
{
    // The apostrophe is in the set so that a value already starting with one is guarded too, and
    // fromSpreadsheet strips exactly one: "'x" is written as "''x" and read back as "'x".
    static const QString kFirst = QStringLiteral("=+-@\t\r'");
    return !text.isEmpty() && kFirst.contains(text.at(0));
}
} // namespace

QString spreadsheetLine(const QStringList &cells)
{
    QStringList guarded;
    for (const QString &text : cells)
        guarded.append(needsGuard(text) ? QLatin1Char('\'') + text : text);
    return line(guarded);
}

QString fromSpreadsheet(const QString &field)
{
    // A leading apostrophe is removed only when what follows would itself have needed the guard,
    // so a field "'abc" stays as it is.
    return field.startsWith(QLatin1Char('\'')) && needsGuard(field.mid(1)) ? field.mid(1) : field;
}

namespace {
const QByteArray kByteOrderMark("\xEF\xBB\xBF");
}

QByteArray withByteOrderMark(const QByteArray &utf8)
{
    return kByteOrderMark + utf8;
}

QByteArray withoutByteOrderMark(const QByteArray &bytes)
{
    return bytes.startsWith(kByteOrderMark) ? bytes.mid(kByteOrderMark.size()) : bytes;
}

QList<QStringList> records(const QString &text)
{
    QList<QStringList> read;
    QStringList fields;
    QString field;
    bool quoted = false;
    bool any = false; // the record holds something, so an end of text ends it
    int i = text.startsWith(QChar(0xFEFF)) ? 1 : 0;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // Inside quotes, a doubled quote adds one quote and skips its twin, a single quote
            // ends the quoting, and any other character, line breaks included, joins the field.
            if (c == QLatin1Char('"') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                field += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                field += c;
            }
            continue;
        }
        if (c == QLatin1Char('"')) {
            quoted = true;
            any = true;
        } else if (c == QLatin1Char(',')) {
            fields.append(field);
            field.clear();
            any = true;
        } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            fields.append(field);
            read.append(fields);
            fields.clear();
            field.clear();
            // A line break ends the record even when the line is empty, so a blank line gives a
            // record of one empty field. Only text after the last break decides whether a final
            // record is added.
            any = false;
        } else {
            field += c;
            any = true;
        }
    }
    if (any) {
        fields.append(field);
        read.append(fields);
    }
    return read;
}

QByteArray spreadsheetFile(const QStringList &headers, const QList<QStringList> &rows)
{
    QString text = line(headers);
    for (const QStringList &row : rows)
        text += spreadsheetLine(row);
    return withByteOrderMark(text.toUtf8());
}

QString line(const QStringList &cells)
{
    QStringList quoted;
    for (const QString &text : cells)
        quoted.append(cell(text));
    return quoted.join(QLatin1Char(',')) + QLatin1Char('\n');
}

} // namespace csv
