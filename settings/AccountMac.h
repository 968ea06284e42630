#pragma once

#include <QDateTime>
#include <QString>

// The text helpers behind the settings dialog's account and MAC functions.
namespace accountmac {

// Padded with spaces to 8 characters; a longer text is unchanged.
QString addBlank(const QString &text);
// Each of the first 8 bytes of the text (local 8-bit, up to a zero byte) one below its value, into buffer[0..7].
// A shorter text is completed as if padded with spaces.
void encodeAccount(const QString &text, unsigned char *buffer);

// A non-zero decimal text as it is; else a to f as 10 to 15; anything else unchanged.
QString convertInt(const QString &text);
// Four binary digits as one lower-case hexadecimal digit (a missing digit is not '1').
QString convert(const QString &bits);
// Eight binary digits as two hexadecimal digits.
QString convertDouble(const QString &bits);
// A MAC address made from the first byte of the given one and the moment, to 64 ms.
QString generateMac(const QString &original, const QDateTime &moment);

} // namespace accountmac
