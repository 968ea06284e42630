#include "DeviceActivation.h"

#include <QDebug>
#include <QElapsedTimer>

#include <sodium.h>

#include "DeviceRecord.h"
#include "UdpCast.h"
#include "ZetaSearch.h"

namespace activation {
namespace {
const char kRequestLine[] = "ACTIVATE * IMAGE+/1.0";
const char kStatusLine[] = "IMAGE+/1.0  200 OK";
constexpr int kMaxValue = 63;

QByteArray strictHex(const QString &text, int bytes)
{
    if (text.size() != 2 * bytes)
        return QByteArray();
    for (const QChar c : text) {
        if (!c.isDigit() && !(c >= QLatin1Char('a') && c <= QLatin1Char('f')) &&
            !(c >= QLatin1Char('A') && c <= QLatin1Char('F')))
            return QByteArray();
    }
    return QByteArray::fromHex(text.toLatin1());
}

// A header's value, or null when absent or longer than a value may be.
QByteArray value(const QByteArray &text, const char *key)
{
    const QByteArray found = zeta::headerValue(text, key);
    return found.size() > kMaxValue ? QByteArray() : found;
}
} // namespace

bool targetFromRecord(const QString &recordText, Target *target)
{
    if (valueAfterKey(recordText, QStringLiteral("Login=")).trimmed() != QLatin1String("inactive"))
        return false;
    target->mac = valueAfterKey(recordText, QStringLiteral("MAC=")).trimmed();
    target->ip = valueAfterKey(recordText, QStringLiteral("IP=")).trimmed();
    target->deviceKey =
        strictHex(valueAfterKey(recordText, QStringLiteral("Device-Key=")).trimmed(), crypto_box_PUBLICKEYBYTES);
    target->nonce =
        strictHex(valueAfterKey(recordText, QStringLiteral("Activation-Nonce=")).trimmed(), crypto_box_NONCEBYTES);
    return !target->mac.isEmpty() && target->mac.size() <= kMaxValue && !target->deviceKey.isEmpty() &&
           !target->nonce.isEmpty();
}

QByteArray requestText(int sequence, const QString &clientId, const Target &target, const QByteArray &password)
{
    if (sodium_init() < 0 || target.deviceKey.size() != int(crypto_box_PUBLICKEYBYTES) ||
        target.nonce.size() != int(crypto_box_NONCEBYTES))
        return QByteArray();
    // A key pair for this request alone: nothing a listener keeps opens another request.
    unsigned char publicKey[crypto_box_PUBLICKEYBYTES];
    unsigned char secretKey[crypto_box_SECRETKEYBYTES];
    crypto_box_keypair(publicKey, secretKey);
    QByteArray sealed(password.size() + int(crypto_box_MACBYTES), '\0');
    const int failed = crypto_box_easy(
        reinterpret_cast<unsigned char *>(sealed.data()), reinterpret_cast<const unsigned char *>(password.constData()),
        quint64(password.size()), reinterpret_cast<const unsigned char *>(target.nonce.constData()),
        reinterpret_cast<const unsigned char *>(target.deviceKey.constData()), secretKey);
    sodium_memzero(secretKey, sizeof secretKey);
    if (failed != 0)
        return QByteArray();
    return QByteArray(kRequestLine) + "\r\nCSeq:" + QByteArray::number(sequence) +
           "\r\nClient-ID:" + clientId.toLatin1() + "\r\nMAC=" + target.mac.toLatin1() +
           "\r\nClient-Key=" + QByteArray(reinterpret_cast<const char *>(publicKey), sizeof publicKey).toHex() +
           "\r\nActivation-Nonce=" + target.nonce.toHex() + "\r\nSecret=" + sealed.toHex() + "\r\nContent-Length:0\r\n";
}

bool parseAnswer(const QByteArray &decoded, int sequence, const QString &clientId, QString *mac, QString *result)
{
    const int nul = decoded.indexOf('\0');
    const QByteArray text = nul < 0 ? decoded : decoded.left(nul);
    if (!text.startsWith(kStatusLine) || value(text, "CSeq:") != QByteArray::number(sequence) ||
        value(text, "Client-ID:") != clientId.toLatin1())
        return false;
    const QByteArray answer = value(text, "\nActivation=");
    const QByteArray answerMac = value(text, "\nMAC=");
    if (answer.isEmpty() || answerMac.isEmpty())
        return false;
    *mac = QString::fromLatin1(answerMac);
    *result = QString::fromLatin1(answer);
    return true;
}

bool sameMac(const QString &a, const QString &b)
{
    return !a.isEmpty() && bareMac(a) == bareMac(b);
}

} // namespace activation

namespace {
QString describeRefusal(const QString &result)
{
    if (result == QLatin1String("refused:active"))
        return QStringLiteral("refused: already activated");
    if (result == QLatin1String("refused:stale"))
        return QStringLiteral("refused: the request was out of date");
    if (result == QLatin1String("refused:undecryptable"))
        return QStringLiteral("refused: the password did not arrive intact");
    if (result == QLatin1String("refused:weak"))
        return QStringLiteral("refused: the device finds the password too weak");
    if (result == QLatin1String("refused:malformed"))
        return QStringLiteral("refused: the request was malformed");
    return QStringLiteral("refused: %1").arg(result.left(40));
}
} // namespace

DeviceActivator::DeviceActivator(const QString &localAddress) : m_localAddress(localAddress) {}

QList<DeviceActivator::Result> DeviceActivator::activate(const QList<activation::Target> &targets,
                                                         const QByteArray &password,
                                                         const std::function<void(const Result &)> &onResult)
{
    QList<Result> results;
    UdpCast socket;
    socket.setBindMode(1);
    socket.rebind(m_localAddress);
    const QString clientId = makeClientId();
    int sequence = 0;
    for (const activation::Target &target : targets) {
        Result result{target.mac, target.ip, false, QStringLiteral("no answer")};
        const QByteArray request = activation::requestText(++sequence, clientId, target, password);
        if (request.isEmpty()) {
            result.detail = QStringLiteral("the password could not be sealed");
        } else if (!socket.problem().isEmpty()) {
            result.detail = socket.problem();
        }
        QString answer;
        for (int attempt = 0; attempt < kAttempts && answer.isEmpty() && !request.isEmpty() &&
                              socket.problem().isEmpty() && !stopRequested(m_stop);
             ++attempt) {
            socket.send(zeta::complement(request));
            QElapsedTimer waited;
            waited.start();
            socket.listen(
                kAnswerWaitMs,
                [&]() { return !answer.isEmpty() || waited.elapsed() >= kAnswerWaitMs || stopRequested(m_stop); },
                [&](const QByteArray &datagram) {
                    QString mac, outcome;
                    if (activation::parseAnswer(zeta::complement(datagram), sequence, clientId, &mac, &outcome) &&
                        activation::sameMac(mac, target.mac) && answer.isEmpty())
                        answer = outcome;
                    else
                        qDebug().noquote() << "activation: a datagram that answers something else:"
                                           << QString::fromLatin1(zeta::complement(datagram).left(200));
                });
        }
        if (!answer.isEmpty()) {
            result.activated = answer == QLatin1String("done");
            result.detail = result.activated ? QStringLiteral("activated") : describeRefusal(answer);
        }
        qInfo().noquote() << QStringLiteral("activation of %1 (%2): %3").arg(target.mac, target.ip, result.detail);
        if (onResult)
            onResult(result);
        results.append(result);
    }
    if (results.isEmpty() || stopRequested(m_stop))
        return results;

    // Whatever the answers said, the devices are asked again: a device is activated when it says so now.
    ZetaSearch confirm(m_localAddress);
    confirm.setStop(m_stop);
    confirm.runSearch();
    for (Result &result : results) {
        for (const QString &record : confirm.results()) {
            if (!activation::sameMac(valueAfterKey(record, QStringLiteral("MAC=")).trimmed(), result.mac))
                continue;
            const QString login = valueAfterKey(record, QStringLiteral("Login=")).trimmed();
            if (!result.activated && login == QLatin1String("own")) {
                // Its answer was lost, or a retry found the nonce spent: the search shows it took the password.
                result.activated = true;
                result.detail = QStringLiteral("activated (confirmed by a search)");
            } else if (result.activated && login != QLatin1String("own")) {
                result.activated = false;
                result.detail = QStringLiteral("said it was activated, but a search still finds it %1")
                                    .arg(login.isEmpty() ? QStringLiteral("without a login state") : login);
            }
        }
        qInfo().noquote() << QStringLiteral("activation of %1 confirmed: %2").arg(result.mac, result.detail);
    }
    return results;
}
