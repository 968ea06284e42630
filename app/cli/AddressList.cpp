/*
 * Turns a command's address arguments into one ordered list without repeats. readAddresses handles
 * each argument in turn: "-" and "@path" go to readList with an open QFile, and anything else must
 * itself be a dotted address. readList decodes a bounded read and keeps each line's first comma
 * field, trimmed and unquoted. The first failure ends the whole call with its message in *error.
 */
#include "AddressList.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextCodec>

#include "CliIo.h"
#include "DeviceRecord.h"

namespace cli {

namespace {
bool readList(QFile &file, const QString &name, QStringList *lines, QString *error)
{
    // One byte past the limit is asked for, so an over-long list is told apart from one of exactly
    // kMaxListBytes without reading all of it.
    const QByteArray bytes = file.read(kMaxListBytes + 1);
    if (bytes.size() > kMaxListBytes) {
        *error = tr("%1: larger than %2 bytes, not an address list").arg(name).arg(kMaxListBytes);
        return false;
    }
    if (file.error() != QFileDevice::NoError) {
        *error = tr("%1: %2").arg(name, file.errorString());
        return false;
    }
    // UTF-8, or UTF-16 or UTF-8 with a byte-order mark: what Windows' editors and PowerShell's '>' write.
    QTextCodec *const utf8 = QTextCodec::codecForName("UTF-8");
    // A byte-order mark picks UTF-16, UTF-32 or UTF-8; without one the bytes are read as UTF-8.
    QString text = QTextCodec::codecForUtfText(bytes, utf8)->toUnicode(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    int number = 0;
    // Lines are split on '\n' only; the '\r' of a CRLF line is dropped by trimmed() below.
    for (const QString &raw : text.split(QLatin1Char('\n'))) {
        // Every line is counted, skipped ones too, so the message names the line as an editor
        // shows it.
        ++number;
        QString field = raw.section(QLatin1Char(','), 0, 0).trimmed();
        if (field.startsWith(QLatin1Char('"')) && field.endsWith(QLatin1Char('"')) && field.size() >= 2)
            field = field.mid(1, field.size() - 2).trimmed();
        if (field.isEmpty() || field.startsWith(QLatin1Char('#')) ||
            field.compare(QLatin1String("ip"), Qt::CaseInsensitive) == 0)
            continue;
        if (!isDottedAddress(field)) {
            *error = tr("%1, line %2: '%3' is not an IPv4 address").arg(name).arg(number).arg(field.left(64));
            return false;
        }
        lines->append(field);
    }
    return true;
}
} // namespace

bool readAddresses(const QStringList &arguments, QStringList *addresses, QString *error)
{
    QStringList found;
    for (const QString &argument : arguments) {
        if (argument == QLatin1String("-")) {
            QFile input;
            if (!input.open(stdin, QIODevice::ReadOnly)) {
                *error = tr("standard input cannot be read");
                return false;
            }
            if (!readList(input, tr("standard input"), &found, error))
                return false;
        } else if (argument.startsWith(QLatin1Char('@'))) {
            QFile file(argument.mid(1));
            if (!file.open(QIODevice::ReadOnly)) {
                *error = tr("%1: %2").arg(argument.mid(1), file.errorString());
                return false;
            }
            if (!readList(file, argument.mid(1), &found, error))
                return false;
        } else if (isDottedAddress(argument)) {
            found.append(argument);
        } else {
            *error = tr("'%1' is not an IPv4 address").arg(argument.left(64));
            return false;
        }
    }
    // *addresses is cleared only after every argument was read, so a failure leaves it as it was.
    // Each address keeps the place of its first occurrence.
    addresses->clear();
    for (const QString &address : qAsConst(found)) {
        if (!addresses->contains(address))
            addresses->append(address);
    }
    return true;
}

} // namespace cli
