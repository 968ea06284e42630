/*
 * Checks a proposed control password against the rules in a fixed order and returns the first
 * broken rule as translated text, or empty when all hold. rulesText gives the same rules as one
 * translated sentence.
 */
#include "PasswordRules.h"

#include <QCoreApplication>

#include "DeviceLogin.h"

namespace passwords {
namespace {
QString tr(const char *text)
{
    return QCoreApplication::translate("PasswordRules", text);
}
} // namespace

QString problem(const QString &password)
{
    if (password.size() < kMinLength || password.size() > kMaxLength)
        return tr("The password must have 8 to 32 characters.");
    int upper = 0, lower = 0, digit = 0, other = 0;
    for (const QChar c : password) {
        // Anything outside printable ASCII (0x20, space, to 0x7e) fails at once, so the kind
        // checks below only ever see ASCII.
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return tr("The password may only hold letters A-Z and a-z, digits, spaces and the signs of an English "
                      "keyboard.");
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            upper = 1;
        else if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            lower = 1;
        else if (c.isDigit())
            digit = 1;
        else
            other = 1;
    }
    // Each kind counts once however often it occurs: "Abcdefg1" scores upper, lower and digit, 3,
    // and passes; "abcdefgh" scores 1.
    if (upper + lower + digit + other < 3)
        return tr("The password must mix at least three of: upper-case letters, lower-case letters, digits, other "
                  "signs.");
    if (password == QLatin1String(ravelnet::kUniversalPassword))
        return tr("The universal password cannot be a device's own password.");
    // The user name is matched in any case, anywhere in the password.
    if (password.contains(QLatin1String(ravelnet::kControlUser), Qt::CaseInsensitive))
        return tr("The password must not contain the user name \"admin\".");
    return QString();
}

QString rulesText()
{
    return tr("8 to 32 characters (letters, digits, signs), at least three of upper case, lower case, digits and "
              "signs; not the universal password, not containing \"admin\".");
}
} // namespace passwords
