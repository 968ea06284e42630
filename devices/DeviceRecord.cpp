#include "DeviceRecord.h"

#include <QRegularExpression>

const char *const kDeviceRecordTemplate =
    "IP=%1\n Platform-Message=%2\n \t\t\t\t\t\t\t\t\t\t\tMASK=%3 \n Gateway=%4 \n SYS_VER=%5 \n MAC=%6";

QString makeDeviceRecordText(const QString &ip, const QString &platformMessage, const QString &mask,
                             const QString &gateway, const QString &sysVer, const QString &mac)
{
    // One pass over the template: a value sent by a device may itself contain "%n" text,
    // which must stay as it is rather than be filled by a later argument.
    return QString::fromLatin1(kDeviceRecordTemplate).arg(ip, platformMessage, mask, gateway, sysVer, mac);
}

QString bareMac(const QString &mac)
{
    QString out;
    for (const QChar c : mac) {
        if (c.isLetterOrNumber())
            out.append(c.toUpper());
    }
    return out;
}

namespace {
bool endsLine(QChar c)
{
    return c == QChar(0) || c == QLatin1Char('\n') || c == QLatin1Char('\r');
}
bool endsLine(char c)
{
    return c == '\0' || c == '\n' || c == '\r';
}
bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}
bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Whether the key at pos begins its line: nothing but blanks before it since the last line end. A device's own
// texts (its name) sit after a key of their own, so "Login=own" inside a name is never taken for the header.
template <typename Text>
bool beginsLine(const Text &text, int pos)
{
    for (int i = pos - 1; i >= 0; --i) {
        if (endsLine(text.at(i)))
            return true;
        if (!isBlank(text.at(i)))
            return false;
    }
    return true;
}

// The one reading of an answer's lines, for texts and for bytes as they came.
template <typename Text, typename Key>
Text lineValue(const Text &text, const Key &key, int keySize)
{
    int keyPos = text.indexOf(key);
    while (keyPos >= 0 && !beginsLine(text, keyPos))
        keyPos = text.indexOf(key, keyPos + 1);
    if (keyPos < 0)
        return Text();
    const int start = keyPos + keySize;
    int end = start;
    while (end < text.size() && !endsLine(text.at(end)))
        ++end;
    return text.mid(start, end - start);
}
} // namespace

QString valueAfterKey(const QString &text, const QString &key)
{
    return lineValue(text, key, key.size());
}

QByteArray valueAfterKey(const QByteArray &text, const char *key)
{
    return lineValue(text, key, int(qstrlen(key)));
}

namespace {
// A device's text on one line of a record: no line end (which would start a key of its own), no control
// character, and bounded.
QString oneLine(const QString &text)
{
    QString line = text.left(256);
    for (QChar &c : line) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = QLatin1Char(' ');
    }
    return line.trimmed();
}
} // namespace

QString makeOnvifRecordText(const QString &host, const QString &xaddr, const QString &maker, const QString &model,
                            const QString &name, const QString &endpoint)
{
    return makeDeviceRecordText(host, oneLine(model)) + QStringLiteral("\n Source=onvif\n XAddr=") + oneLine(xaddr) +
           QStringLiteral("\n Maker=") + oneLine(maker) + QStringLiteral("\n Device-Name=") + oneLine(name) +
           QStringLiteral("\n Endpoint=") + oneLine(endpoint);
}

bool isOnvifRecord(const QString &record)
{
    return valueAfterKey(record, QStringLiteral("Source=")).trimmed() == QLatin1String("onvif");
}

DeviceRecord DeviceRecord::fromText(const QString &recordText)
{
    DeviceRecord record;
    record.ip = valueAfterKey(recordText, QStringLiteral("IP="));
    record.mask = valueAfterKey(recordText, QStringLiteral("MASK="));
    record.gateway = valueAfterKey(recordText, QStringLiteral("Gateway="));
    record.dns = QStringLiteral("192.168.1.1");
    record.mac = valueAfterKey(recordText, QStringLiteral("MAC="));
    record.platformMessage = valueAfterKey(recordText, QStringLiteral("Platform-Message="));
    record.sysVer = valueAfterKey(recordText, QStringLiteral("SYS_VER="));
    record.mode = 0;
    return record;
}

bool isDottedAddress(const QString &text)
{
    // A const QRegularExpression may be used from several threads at once.
    static const QRegularExpression pattern(
        QStringLiteral("\\A((25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9][0-9]|[0-9])[\\.]){3}"
                       "(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9][0-9]|[0-9])\\z"));
    return pattern.match(text).hasMatch();
}
