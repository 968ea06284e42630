#pragma once

#include <QString>

#include "CliIo.h"

// Control passwords on the command line: never from its arguments (a process list shows them), but from the
// environment, the system's credential store, a prompt without echo or standard input.
namespace cli {

// The site whose password is used: $VANTARI_SITE, or "default".
QString siteName();

// Readies the control password of the site for a command that logs in to devices: $VANTARI_PASSWORD, else the
// site's entry in the credential store, else (on a terminal) a prompt the first time a device asks for it.
void prepareControlPasswords(Io &io);

// One secret: typed without echo on a terminal, else one line of standard input (at most 256 characters).
// Null when standard input ended without one.
QString readSecret(Io &io, const QString &prompt);

// A new password, checked against the password rules: typed twice on a terminal, or one line of standard input.
// False after a message.
bool readNewPassword(Io &io, const QString &prompt, QString *password);

// Keeps password as the site's in the credential store and says on standard error how it went; false when the
// store could not take it.
bool keepSitePassword(Io &io, const QString &password);

} // namespace cli
