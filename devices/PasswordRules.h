#pragma once

#include <QString>

// The rules every control password must meet before it is given to a device (the device checks them too):
// 8 to 32 printable ASCII characters, at least three kinds of upper case, lower case, digit and other, not the
// universal password, not containing the user name.
namespace passwords {
constexpr int kMinLength = 8;
constexpr int kMaxLength = 32;
// Empty when the password may be used; otherwise what is wrong with it, in the reader's language.
QString problem(const QString &password);
// The rules in one sentence, for a dialog or a prompt.
QString rulesText();
} // namespace passwords
