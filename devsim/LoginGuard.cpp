/*
 * Keeps one simulated device's login state (inactive, own or universal) and checks the requests
 * that change or use it. Activation decrypts a password that was sealed to the device's
 * per-instance key pair with crypto_box, and proves success with an HMAC keyed by that password.
 * Assignments and digest logins are then HMACs checked against the stored password. Activation and
 * assignment nonces are one-shot: handling a request replaces them whether it succeeds or not.
 */
#include "LoginGuard.h"

#include <sodium.h>

namespace {
const QByteArray kUniversalPassword = QByteArrayLiteral("52730419");

// The device's own copy of the password rules.
bool strongEnough(const QByteArray &password)
{
    if (password.size() < 8 || password.size() > 32 || password == kUniversalPassword ||
        password.toLower().contains("admin"))
        return false;
    int upper = 0, lower = 0, digit = 0, other = 0;
    for (const char c : password) {
        if (c < 0x20 || c > 0x7e)
            return false;
        if (c >= 'A' && c <= 'Z')
            upper = 1;
        else if (c >= 'a' && c <= 'z')
            lower = 1;
        else if (c >= '0' && c <= '9')
            digit = 1;
        else
            other = 1;
    }
    // Needs at least three of the four character classes: "Passw0rd" has upper, lower and digit
    // and passes, while "password1" has only two and fails.
    return upper + lower + digit + other >= 3;
}

// Returns an empty array unless the text is exactly 2*bytes hex digits, so wrong-length or non-hex
// input is refused rather than partly decoded.
QByteArray strictHex(const QByteArray &hex, int bytes)
{
    if (hex.size() != 2 * bytes)
        return QByteArray();
    for (const char c : hex) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return QByteArray();
    }
    return QByteArray::fromHex(hex);
}
} // namespace

// Any state text other than "inactive" or "own" means Universal, and only Universal devices lack
// login states.
LoginGuard::LoginGuard(const QString &state, const QString &password)
    : m_state(state == QLatin1String("inactive") ? Inactive
              : state == QLatin1String("own")    ? Own
                                                 : Universal),
      m_hasStates(m_state != Universal), m_password(password.toUtf8())
{
    if (sodium_init() < 0)
        qFatal("libsodium cannot start");
    m_publicKey.resize(crypto_box_PUBLICKEYBYTES);
    m_secretKey.resize(crypto_box_SECRETKEYBYTES);
    crypto_box_keypair(reinterpret_cast<unsigned char *>(m_publicKey.data()),
                       reinterpret_cast<unsigned char *>(m_secretKey.data()));
    newNonce();
}

QString LoginGuard::stateName() const
{
    switch (m_state) {
    case Inactive:
        return QStringLiteral("inactive");
    case Own:
        return QStringLiteral("own");
    case Universal:
        break;
    }
    return QStringLiteral("universal");
}

QByteArray LoginGuard::searchLines() const
{
    // An older device says nothing of its login.
    if (!m_hasStates)
        return QByteArray();
    // These lines give a client what it needs for its next step: the device key and nonce to seal
    // a password while inactive, or the nonce to sign an assignment once owned.
    QByteArray lines = "Login=" + stateName().toLatin1() + "\r\n";
    if (m_state == Inactive)
        lines += "Device-Key=" + m_publicKey.toHex() + "\r\nActivation-Nonce=" + m_nonce.toHex() + "\r\n";
    if (m_state == Own)
        lines += "Assign-Nonce=" + m_assignNonce.toHex() + "\r\n";
    return lines;
}

void LoginGuard::newNonce()
{
    m_nonce.resize(crypto_box_NONCEBYTES);
    randombytes_buf(m_nonce.data(), size_t(m_nonce.size()));
    m_assignNonce.resize(16);
    randombytes_buf(m_assignNonce.data(), size_t(m_assignNonce.size()));
}

QByteArray LoginGuard::checkAssign(const QByteArray &macText, const QByteArray &ip, const QByteArray &mask,
                                   const QByteArray &gateway, const QByteArray &nonceHex, const QByteArray &digestHex)
{
    if (m_state != Own)
        return "refused:inactive";
    const QByteArray nonce = strictHex(nonceHex, 16);
    const QByteArray digest = strictHex(digestHex, crypto_auth_hmacsha256_BYTES);
    // Compared before the nonce is replaced just below, so every assignment request spends the
    // current nonce, even a refused one.
    const bool current = !nonce.isEmpty() && nonce == m_assignNonce;
    m_assignNonce.resize(16);
    randombytes_buf(m_assignNonce.data(), size_t(m_assignNonce.size()));
    if (!current)
        return "refused:stale";
    // The HMAC covers the MAC, all three address fields and the nonce, so changing any of them
    // invalidates the digest.
    const QByteArray message = "ASSIGN\n" + macText + '\n' + ip + '\n' + mask + '\n' + gateway + '\n' + nonce;
    unsigned char expected[crypto_auth_hmacsha256_BYTES];
    crypto_auth_hmacsha256_state state;
    crypto_auth_hmacsha256_init(&state, reinterpret_cast<const unsigned char *>(m_password.constData()),
                                size_t(m_password.size()));
    crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char *>(message.constData()),
                                  size_t(message.size()));
    crypto_auth_hmacsha256_final(&state, expected);
    // The size check also catches a digest that strictHex rejected and returned empty.
    if (digest.size() != int(sizeof expected) || sodium_memcmp(expected, digest.constData(), sizeof expected) != 0)
        return "refused:digest";
    return QByteArray();
}

QByteArray LoginGuard::activate(const QByteArray &macText, const QByteArray &clientKeyHex, const QByteArray &nonceHex,
                                const QByteArray &secretHex, QByteArray *proofHex)
{
    const QByteArray request = clientKeyHex + '\n' + nonceHex + '\n' + secretHex;
    // Resending the exact request that was already accepted returns the same proof, so a client
    // whose answer was lost can retry after the nonce has changed.
    if (m_state == Own && !m_acceptedRequest.isEmpty() && request == m_acceptedRequest) {
        *proofHex = m_acceptedProof;
        return "done";
    }
    if (m_state != Inactive)
        return "refused:active";
    const QByteArray clientKey = strictHex(clientKeyHex, crypto_box_PUBLICKEYBYTES);
    const QByteArray nonce = strictHex(nonceHex, crypto_box_NONCEBYTES);
    // The sealed secret must be longer than the 16-byte MAC and hold at most 64 password bytes;
    // for example, a 10-byte password gives 26 bytes, or 52 hex digits. Odd-length hex truncates
    // here, then fails strictHex's length check.
    const int secretBytes = secretHex.size() / 2;
    const QByteArray secret = secretBytes > int(crypto_box_MACBYTES) && secretBytes <= 64 + int(crypto_box_MACBYTES)
                                  ? strictHex(secretHex, secretBytes)
                                  : QByteArray();
    if (clientKey.isEmpty() || nonce.isEmpty() || secret.isEmpty())
        return "refused:malformed";
    // Every request the device handles spends its nonce, so nothing captured can be sent again.
    const bool current = nonce == m_nonce;
    // This replaces the assignment nonce as well.
    newNonce();
    if (!current)
        return "refused:stale";
    // crypto_box_open_easy writes the plaintext, which is the secret minus its MAC.
    QByteArray password(secret.size() - int(crypto_box_MACBYTES), '\0');
    if (crypto_box_open_easy(reinterpret_cast<unsigned char *>(password.data()),
                             reinterpret_cast<const unsigned char *>(secret.constData()), quint64(secret.size()),
                             reinterpret_cast<const unsigned char *>(nonce.constData()),
                             reinterpret_cast<const unsigned char *>(clientKey.constData()),
                             reinterpret_cast<const unsigned char *>(m_secretKey.constData())) != 0)
        return "refused:undecryptable";
    if (!strongEnough(password))
        return "refused:weak";
    m_password = password;
    m_state = Own;
    ++m_activations;
    // The proof binds the MAC, the nonce and the client key under the new password, so the client
    // can confirm the device really took its password.
    const QByteArray message = "ACTIVATED\n" + macText + '\n' + nonceHex + '\n' + clientKeyHex;
    unsigned char proof[crypto_auth_hmacsha256_BYTES];
    crypto_auth_hmacsha256_state state;
    crypto_auth_hmacsha256_init(&state, reinterpret_cast<const unsigned char *>(m_password.constData()),
                                size_t(m_password.size()));
    crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char *>(message.constData()),
                                  size_t(message.size()));
    crypto_auth_hmacsha256_final(&state, proof);
    m_acceptedRequest = request;
    m_acceptedProof = QByteArray(reinterpret_cast<const char *>(proof), sizeof proof).toHex();
    *proofHex = m_acceptedProof;
    return "done";
}

QByteArray LoginGuard::freshNonce()
{
    // Returned but not stored; the caller must pass it back to checkDigest.
    QByteArray nonce(32, '\0');
    randombytes_buf(nonce.data(), size_t(nonce.size()));
    return nonce;
}

bool LoginGuard::checkDigest(const QByteArray &nonce, const QByteArray &userField, const QByteArray &digest) const
{
    // Every field must be exactly 32 bytes, and only an owned device accepts digest logins.
    if (m_state != Own || nonce.size() != 32 || userField.size() != 32 || digest.size() != 32)
        return false;
    unsigned char expected[crypto_auth_hmacsha256_BYTES];
    crypto_auth_hmacsha256_state state;
    crypto_auth_hmacsha256_init(&state, reinterpret_cast<const unsigned char *>(m_password.constData()),
                                size_t(m_password.size()));
    crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char *>(nonce.constData()), 32);
    crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char *>(userField.constData()), 32);
    crypto_auth_hmacsha256_final(&state, expected);
    return sodium_memcmp(expected, digest.constData(), sizeof expected) == 0;
}

void LoginGuard::reset()
{
    // Universal devices cannot be reset. Other devices return to inactive with fresh nonces but
    // keep their key pair.
    if (!m_hasStates)
        return;
    m_state = Inactive;
    m_password.clear();
    newNonce();
}
