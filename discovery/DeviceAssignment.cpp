#include "DeviceAssignment.h"

#include <sodium.h>

#include "DeviceRecord.h"
#include "KeyedDigest.h"
#include "ZetaSearch.h"

namespace assignment {
namespace {
const char kRequestLine[] = "ASSIGN * IMAGE+/1.0";
const char kStatusLine[] = "IMAGE+/1.0  200 OK";
constexpr int kNonceBytes = 16;
constexpr int kMaxValue = 63;

QByteArray value(const QByteArray &text, const char *key)
{
    const QByteArray found = zeta::headerValue(text, key);
    return found.size() > kMaxValue ? QByteArray() : found;
}
} // namespace

bool targetFromRecord(const QString &recordText, Target *target)
{
    const QString nonce = valueAfterKey(recordText, QStringLiteral("Assign-Nonce=")).trimmed();
    target->mac = valueAfterKey(recordText, QStringLiteral("MAC=")).trimmed();
    target->ip = valueAfterKey(recordText, QStringLiteral("IP=")).trimmed();
    bool hex = nonce.size() == 2 * kNonceBytes;
    for (const QChar c : nonce)
        hex = hex && (c.isDigit() || (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
                      (c >= QLatin1Char('A') && c <= QLatin1Char('F')));
    target->nonce = hex ? QByteArray::fromHex(nonce.toLatin1()) : QByteArray();
    return hex && !target->mac.isEmpty() && target->mac.size() <= kMaxValue;
}

QByteArray requestText(int sequence, const QString &clientId, const Target &target, const QString &ip,
                       const QString &mask, const QString &gateway, const QByteArray &password)
{
    if (sodium_init() < 0 || target.nonce.size() != kNonceBytes)
        return QByteArray();
    const QByteArray mac = target.mac.toLatin1();
    const QByteArray message = "ASSIGN\n" + mac + '\n' + ip.toLatin1() + '\n' + mask.toLatin1() + '\n' +
                               gateway.toLatin1() + '\n' + target.nonce;
    const QByteArray digest = keyedDigest(password, message);
    if (digest.isEmpty())
        return QByteArray();
    return QByteArray(kRequestLine) + "\r\nCSeq:" + QByteArray::number(sequence) +
           "\r\nClient-ID:" + clientId.toLatin1() + "\r\nMAC=" + mac + "\r\nIP=" + ip.toLatin1() +
           "\r\nMASK=" + mask.toLatin1() + "\r\nGateway=" + gateway.toLatin1() +
           "\r\nAssign-Nonce=" + target.nonce.toHex() + "\r\nDigest=" + digest.toHex() + "\r\nContent-Length:0\r\n";
}

bool parseAnswer(const QByteArray &decoded, int sequence, const QString &clientId, QString *mac, QString *ip,
                 QString *result)
{
    const int nul = decoded.indexOf('\0');
    const QByteArray text = nul < 0 ? decoded : decoded.left(nul);
    if (!text.startsWith(kStatusLine) || value(text, "CSeq:") != QByteArray::number(sequence) ||
        value(text, "Client-ID:") != clientId.toLatin1())
        return false;
    const QByteArray answer = value(text, "\nAssign=");
    const QByteArray answerMac = value(text, "\nMAC=");
    if (answer.isEmpty() || answerMac.isEmpty())
        return false;
    *mac = QString::fromLatin1(answerMac);
    *ip = QString::fromLatin1(value(text, "\nIP="));
    *result = QString::fromLatin1(answer);
    return true;
}

} // namespace assignment
