/*
 * Builds and reads the messages that assign an address to one device by MAC. targetFromRecord
 * takes the MAC, IP and nonce from a search record, requestText signs the new address, mask and
 * gateway with a keyed digest over that nonce and frames it, and parseAnswer reads the device's
 * reply. Only a target with a 16-byte nonce gives a request, so a failed record check leaves
 * nothing to send.
 */
#include "DeviceAssignment.h"

#include <sodium.h>

#include "DeviceRecord.h"
#include "KeyedDigest.h"
#include "PrivateFraming.h"
#include "ZetaSearch.h"

namespace assignment {
namespace {
constexpr int kNonceBytes = 16;
} // namespace

bool targetFromRecord(const QString &recordText, Target *target)
{
    const QString nonce = valueAfterKey(recordText, QStringLiteral("Assign-Nonce=")).trimmed();
    target->mac = valueAfterKey(recordText, QStringLiteral("MAC=")).trimmed();
    target->ip = valueAfterKey(recordText, QStringLiteral("IP=")).trimmed();
    // The nonce must be exactly 32 hex characters (16 bytes). A 31-character nonce, or one holding
    // a 'g', leaves hex false and the target's nonce empty.
    bool hex = nonce.size() == 2 * kNonceBytes;
    for (const QChar c : nonce)
        hex = hex && (c.isDigit() || (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
                      (c >= QLatin1Char('A') && c <= QLatin1Char('F')));
    target->nonce = hex ? QByteArray::fromHex(nonce.toLatin1()) : QByteArray();
    // The MAC and IP are set even when this returns false; false also covers an empty MAC or one
    // longer than zeta::kMaxValue.
    return hex && !target->mac.isEmpty() && target->mac.size() <= zeta::kMaxValue;
}

QByteArray requestText(int sequence, const QString &clientId, const Target &target, const QString &ip,
                       const QString &mask, const QString &gateway, const QByteArray &password)
{
    if (sodium_init() < 0 || target.nonce.size() != kNonceBytes)
        return QByteArray();
    const QByteArray mac = target.mac.toLatin1();
    // The digest covers the raw nonce bytes, not their hex, after the MAC, address, mask and
    // gateway, each separated by a newline.
    const QByteArray message = "ASSIGN\n" + mac + '\n' + ip.toLatin1() + '\n' + mask.toLatin1() + '\n' +
                               gateway.toLatin1() + '\n' + target.nonce;
    const QByteArray digest = keyedDigest(password, message);
    if (digest.isEmpty())
        return QByteArray();
    // The nonce and digest travel as hex, while the digest was made over the raw nonce.
    return zeta::frameRequest("ASSIGN", sequence, clientId,
                              {{"MAC=", mac},
                               {"IP=", ip.toLatin1()},
                               {"MASK=", mask.toLatin1()},
                               {"Gateway=", gateway.toLatin1()},
                               {"Assign-Nonce=", target.nonce.toHex()},
                               {"Digest=", digest.toHex()}});
}

bool parseAnswer(const QByteArray &decoded, int sequence, const QString &clientId, QString *mac, QString *ip,
                 QString *result)
{
    const QByteArray text = zeta::answerText(decoded, sequence, clientId);
    const QByteArray answer = zeta::lineValue(text, "Assign=");
    const QByteArray answerMac = zeta::lineValue(text, "MAC=");
    // Both an Assign= line and a MAC= line are needed; on false the outputs keep their values, and
    // the IP may come back empty.
    if (answer.isEmpty() || answerMac.isEmpty())
        return false;
    *mac = QString::fromLatin1(answerMac);
    *ip = QString::fromLatin1(zeta::lineValue(text, "IP="));
    *result = QString::fromLatin1(answer);
    return true;
}

} // namespace assignment
