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
