/*
 * Activates inactive devices found by the private search. Each device gets the password sealed
 * with libsodium's crypto_box to the device key and nonce from its search record, sent as a framed
 * ACTIVATE request through UdpCast, and its answer is checked against a keyed digest of the
 * request. targetFromRecord turns a record into a Target, requestText builds the request,
 * parseAnswer reads a reply and proofHolds checks the proof. DeviceActivator::activate does this
 * for each device in turn, then searches again and, where the answer was missing, unproven or
 * stale, tries a login with the password.
 */
#include "DeviceActivation.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QSet>

#include <sodium.h>

#include "DeviceLock.h"
#include "DeviceRecord.h"
#include "KeyedDigest.h"
#include "PrivateFraming.h"
#include "ProtocolControl.h"
#include "SharedMacs.h"
#include "UdpCast.h"
#include "ZetaSearch.h"

namespace activation {
namespace {

// Accepts only text of exactly twice the byte count, made of hex digits, and gives an empty array
// otherwise. The check is needed because QByteArray::fromHex skips invalid characters instead of
// failing.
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

} // namespace

bool targetFromRecord(const QString &recordText, Target *target)
{
    // Only a record that reports Login=inactive is a target; any other record returns false before
    // its other fields are read.
    if (valueAfterKey(recordText, QStringLiteral("Login=")).trimmed() != QLatin1String("inactive"))
        return false;
    target->mac = valueAfterKey(recordText, QStringLiteral("MAC=")).trimmed();
    target->ip = valueAfterKey(recordText, QStringLiteral("IP=")).trimmed();
    target->deviceKey =
        strictHex(valueAfterKey(recordText, QStringLiteral("Device-Key=")).trimmed(), crypto_box_PUBLICKEYBYTES);
    target->nonce =
        strictHex(valueAfterKey(recordText, QStringLiteral("Activation-Nonce=")).trimmed(), crypto_box_NONCEBYTES);
    // Requires a MAC no longer than zeta::kMaxValue, plus a key and nonce of exact size (strictHex
    // leaves them empty otherwise); the IP is copied but not required.
    return !target->mac.isEmpty() && target->mac.size() <= zeta::kMaxValue && !target->deviceKey.isEmpty() &&
           !target->nonce.isEmpty();
}

QByteArray requestText(int sequence, const QString &clientId, const Target &target, const QByteArray &password)
{
    // Any failure returns an empty array, which activate reports as a password that could not be
    // sealed.
    if (sodium_init() < 0 || target.deviceKey.size() != int(crypto_box_PUBLICKEYBYTES) ||
        target.nonce.size() != int(crypto_box_NONCEBYTES))
        return QByteArray();
    // A key pair for this request alone: nothing a listener keeps opens another request.
    unsigned char publicKey[crypto_box_PUBLICKEYBYTES];
    unsigned char secretKey[crypto_box_SECRETKEYBYTES];
    crypto_box_keypair(publicKey, secretKey);
    // The sealed output is the password plus crypto_box_MACBYTES of authentication tag.
    QByteArray sealed(password.size() + int(crypto_box_MACBYTES), '\0');
    const int failed = crypto_box_easy(
        reinterpret_cast<unsigned char *>(sealed.data()), reinterpret_cast<const unsigned char *>(password.constData()),
        quint64(password.size()), reinterpret_cast<const unsigned char *>(target.nonce.constData()),
        reinterpret_cast<const unsigned char *>(target.deviceKey.constData()), secretKey);
    // The secret key is wiped whether or not sealing worked; only the public key travels in the
    // request, so the device can open the secret with it.
    sodium_memzero(secretKey, sizeof secretKey);
    if (failed != 0)
        return QByteArray();
    // The device's own nonce is sent back, so the device can tell which nonce the secret was
    // sealed with.
    return zeta::frameRequest(
        "ACTIVATE", sequence, clientId,
        {{"MAC=", target.mac.toLatin1()},
         {"Client-Key=", QByteArray(reinterpret_cast<const char *>(publicKey), sizeof publicKey).toHex()},
         {"Activation-Nonce=", target.nonce.toHex()},
         {"Secret=", sealed.toHex()}});
}

bool parseAnswer(const QByteArray &decoded, int sequence, const QString &clientId, QString *mac, QString *result,
                 QByteArray *proofHex)
{
    const QByteArray text = zeta::answerText(decoded, sequence, clientId);
    const QByteArray answer = zeta::lineValue(text, "Activation=");
    const QByteArray answerMac = zeta::lineValue(text, "MAC=");
    // An answer counts only when it carries both an Activation result and a MAC.
    if (answer.isEmpty() || answerMac.isEmpty())
        return false;
    *mac = QString::fromLatin1(answerMac);
    *result = QString::fromLatin1(answer);
    if (proofHex) {
        // 64 hex digits: longer than the other values may be.
        const QByteArray proof = zeta::lineValue(text, "Proof=", 2 * int(crypto_auth_hmacsha256_BYTES));
        *proofHex = proof.size() == 2 * int(crypto_auth_hmacsha256_BYTES) ? proof : QByteArray();
    }
    return true;
}

bool proofHolds(const QByteArray &request, const QByteArray &password, const QByteArray &proofHex)
{
    // A proof that is not exact hex fails before libsodium is used.
    const QByteArray proof = strictHex(QString::fromLatin1(proofHex), crypto_auth_hmacsha256_BYTES);
    if (proof.isEmpty() || sodium_init() < 0)
        return false;
    // The request's own lines, whole (the client key is longer than an answer's values may be).
    const QByteArray message = "ACTIVATED\n" + valueAfterKey(request, "MAC=") + '\n' +
                               valueAfterKey(request, "Activation-Nonce=") + '\n' +
                               valueAfterKey(request, "Client-Key=");
    const QByteArray expected = keyedDigest(password, message);
    // sodium_memcmp compares in constant time, and the size check keeps the call within both
    // buffers.
    return expected.size() == proof.size() &&
           sodium_memcmp(expected.constData(), proof.constData(), size_t(expected.size())) == 0;
}

} // namespace activation

namespace {
// Known refusal codes get a readable text; any other code is cut to 40 characters, so a long
// answer cannot fill the log.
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

// True only when the connection and the login both return 0 and the device reports its own
// password; CleanConnect runs in every case.
bool DeviceActivator::logsInWith(const QString &ip, const QByteArray &password) const
{
    ProtocolControl control;
    control.SetLocalAddress(m_localAddress.toLatin1().constData());
    control.SetLoginPassword(password.toStdString());
    const bool loggedIn = control.ConnectRemoteServer(ip.toLatin1().constData(), kControlPort) == 0 &&
                          control.LoginDevice() == 0 && control.LastLoginState() == ravelnet::LoginState::OwnPassword;
    control.CleanConnect();
    return loggedIn;
}

QList<DeviceActivator::Result> DeviceActivator::activate(const QList<activation::Target> &targets,
                                                         const QByteArray &password,
                                                         const std::function<void(const Result &)> &onResult)
{
    QList<Result> results;
    // Devices with no proof of their own yet: a lost answer (the retries then find the nonce spent), or a "done"
    // from firmware that gives none. Proven, where it can be, by a login after the search.
    QList<int> toProve;
    // Holds one entry per result, in the same order, so the confirmation pass can tell whether a
    // device said "done".
    QList<bool> saidDone;
    UdpCast socket;
    socket.setBindMode(1);
    socket.rebind(m_localAddress);
    int sequence = 0;
    for (const activation::Target &target : targets) {
        // The result stays "no answer" unless a lock, sealing or socket problem, or an answer,
        // replaces it.
        Result result{target.mac, target.ip, false, QStringLiteral("no answer")};
        // An ID of its own for every request: no other request's answer is ever taken for this one's.
        const QString clientId = makeClientId();
        // Not while another program works on the device's address (an assignment moving it, above all).
        DeviceLock lock(target.ip, QStringLiteral("activating"));
        // A device whose address is locked gets no request; its result names the lock holder.
        const bool free = lock.tryLock();
        const QByteArray request =
            free ? activation::requestText(++sequence, clientId, target, password) : QByteArray();
        if (!free) {
            result.detail = QStringLiteral("busy: %1").arg(lock.holder());
        } else if (request.isEmpty()) {
            result.detail = QStringLiteral("the password could not be sealed");
        } else if (!socket.problem().isEmpty()) {
            result.detail = socket.problem();
        }
        QString answer;
        QByteArray proof;
        // Each attempt resends the same request, with the same nonce. The loop stops after
        // kAttempts, at the first answer, when there is no request, on a socket problem, or when a
        // stop is asked for.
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
                    QByteArray proofHex;
                    // An answer is taken only if it parses for this sequence and client ID, names
                    // the target's MAC, and is the first to arrive; every other datagram is only
                    // logged.
                    if (activation::parseAnswer(zeta::complement(datagram), sequence, clientId, &mac, &outcome,
                                                &proofHex) &&
                        sharedmacs::sameMac(mac, target.mac) && answer.isEmpty()) {
                        answer = outcome;
                        proof = proofHex;
                    } else {
                        qDebug().noquote() << "activation: a datagram that answers something else:"
                                           << QString::fromLatin1(zeta::complement(datagram).left(200));
                    }
                });
        }
        const bool done = answer == QLatin1String("done");
        // A proof that does not match leaves the device not activated, even though it said "done".
        if (done && !proof.isEmpty()) {
            result.activated = activation::proofHolds(request, password, proof);
            result.detail = result.activated ? QStringLiteral("activated")
                                             : QStringLiteral("refused: its proof does not match the password sent");
        } else if (done) {
            result.detail = QStringLiteral("said it took the password, but gave no proof");
        } else if (!answer.isEmpty()) {
            result.detail = describeRefusal(answer);
        }
        // Only a device that may hold this password is worth a login: one that said so without proof, or one
        // whose answer never came or came too late (its nonce spent by the request that did arrive). A proof
        // that does not match is no such device: something answered in its stead.
        if (!result.activated && !request.isEmpty() &&
            ((done && proof.isEmpty()) || answer.isEmpty() || answer == QLatin1String("refused:stale")))
            toProve.append(results.size());
        saidDone.append(done);
        qInfo().noquote() << QStringLiteral("activation of %1 (%2): %3").arg(target.mac, target.ip, result.detail);
        if (onResult)
            onResult(result);
        results.append(result);
    }
    // There is no confirmation search when nothing was tried or a stop was asked for.
    if (results.isEmpty() || stopRequested(m_stop))
        return results;

    // Whatever the answers said, the devices are asked again. The search proves nothing of whose password a
    // device holds; it tells which devices are to be proven by a login, and which can be (alone at an address).
    ZetaSearch confirm(m_localAddress);
    confirm.setStop(m_stop);
    confirm.runSearch();
    for (int index = 0; index < results.size(); ++index) {
        Result &result = results[index];
        QSet<QString> macsAtItsAddress;
        // Collects the distinct MACs that answer at this result's IP, to tell whether a login
        // there could only reach this device.
        for (const QString &record : confirm.results()) {
            if (valueAfterKey(record, QStringLiteral("IP=")).trimmed() == result.ip)
                macsAtItsAddress.insert(bareMac(valueAfterKey(record, QStringLiteral("MAC="))));
        }
        const sharedmacs::Found found = sharedmacs::answerFor(confirm.results(), result.mac, result.ip);
        if (!found.warning.isEmpty())
            qWarning().noquote() << found.warning;
        const QString login = valueAfterKey(found.answer, QStringLiteral("Login=")).trimmed();
        // A device that gave a valid proof but is not found with its own password is marked as not
        // activated.
        if (result.activated && login != QLatin1String("own")) {
            result.activated = false;
            result.detail = QStringLiteral("said it was activated, but a search still finds it %1")
                                .arg(login.isEmpty() ? QStringLiteral("without a login state") : login);
        } else if (toProve.contains(index) && login == QLatin1String("own")) {
            // A login goes to an address, so it proves anything only when exactly one device
            // answers there.
            if (macsAtItsAddress.size() != 1) {
                result.detail = QStringLiteral("has its own password now, but it could not be proven to be this one "
                                               "(it shares its address): check it by hand");
            } else if (logsInWith(result.ip, password)) {
                result.activated = true;
                result.detail = QStringLiteral("activated (proven by a login)");
            } else {
                // saidDone separates a device that claimed to take this password from one that was
                // set by someone else.
                result.detail = saidDone.at(index)
                                    ? QStringLiteral("said it took the password, but refuses it at a login")
                                    : QStringLiteral("activated by someone else: it refuses this password");
            }
        }
        qInfo().noquote() << QStringLiteral("activation of %1 confirmed: %2").arg(result.mac, result.detail);
    }
    return results;
}
