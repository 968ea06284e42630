/*
 * Computes HMAC-SHA-256 with libsodium's streaming calls, keyed with the password at its full
 * length, and returns the 32 bytes, or empty when libsodium cannot start.
 */
#include "KeyedDigest.h"

#include <sodium.h>

QByteArray keyedDigest(const QByteArray &password, const QByteArray &message)
{
    if (sodium_init() < 0)
        return QByteArray();
    unsigned char digest[crypto_auth_hmacsha256_BYTES];
    crypto_auth_hmacsha256_state state;
    crypto_auth_hmacsha256_init(&state, reinterpret_cast<const unsigned char *>(password.constData()),
                                size_t(password.size()));
    crypto_auth_hmacsha256_update(&state, reinterpret_cast<const unsigned char *>(message.constData()),
                                  size_t(message.size()));
    crypto_auth_hmacsha256_final(&state, digest);
    // The state holds material derived from the password, so it is wiped before return.
    sodium_memzero(&state, sizeof state);
    return QByteArray(reinterpret_cast<const char *>(digest), sizeof digest);
}
