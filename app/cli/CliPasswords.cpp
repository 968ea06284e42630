/*
 * Reads secrets from standard input, hiding the echo only when input is a terminal, and feeds the
 * site's control password to ControlPasswords. prepareControlPasswords tries $VANTARI_PASSWORD,
 * then the credential store under the site's key, then a prompting asker built on readSecret.
 * keepSitePassword writes to the same key that siteName() chooses.
 */
#include "CliPasswords.h"

#include <QDebug>
#include <QTextStream>

#include "ControlPasswords.h"
#include "CredentialStore.h"
#include "PasswordRules.h"
#include "Terminal.h"

namespace cli {

namespace {
// This is the longest line readLine keeps for a secret.
constexpr int kMaxSecret = 256;
}

QString siteName()
{
    const QString site = qEnvironmentVariable("VANTARI_SITE").trimmed();
    // A blank or whitespace-only VANTARI_SITE means "default"; longer names are cut to 64
    // characters.
    return site.isEmpty() ? QStringLiteral("default") : site.left(64);
}

QString readSecret(Io &io, const QString &prompt)
{
    QTextStream input(stdin);
    if (!inputIsTerminal())
        return input.readLine(kMaxSecret);
    io.err << prompt << Qt::flush;
    // Echo is off only for the read and is turned back on right after it.
    setInputEcho(false);
    const QString secret = input.readLine(kMaxSecret);
    setInputEcho(true);
    io.err << Qt::endl;
    return secret;
}

bool readNewPassword(Io &io, const QString &prompt, QString *password)
{
    const QString first = readSecret(io, prompt);
    // Null means input ended; an empty line is not null and goes on to the rule check.
    if (first.isNull()) {
        io.err << tr("No password given.") << Qt::endl;
        return false;
    }
    const QString problem = passwords::problem(first);
    if (!problem.isEmpty()) {
        io.err << problem << '\n' << passwords::rulesText() << Qt::endl;
        return false;
    }
    // The second entry is asked for only on a terminal; piped input gives one line.
    if (inputIsTerminal() && readSecret(io, tr("Type it again: ")) != first) {
        io.err << tr("The two passwords differ.") << Qt::endl;
        return false;
    }
    *password = first;
    return true;
}

bool keepSitePassword(Io &io, const QString &password)
{
    const credentials::Answer kept = credentials::writeNow(credentials::siteKey(siteName()), password);
    if (kept.ok) {
        io.err << tr("The password is kept in the system's credential store for site '%1'.").arg(siteName())
               << Qt::endl;
        return true;
    }
    io.err << tr("The system's credential store did not take the password (%1): give it with VANTARI_PASSWORD or "
                 "when asked.")
                  .arg(kept.error)
           << Qt::endl;
    return false;
}

void prepareControlPasswords(Io &io)
{
    ControlPasswords &passwords = ControlPasswords::instance();
    const QString fromEnvironment = qEnvironmentVariable("VANTARI_PASSWORD");
    if (!fromEnvironment.isEmpty()) {
        passwords.setSitePassword(fromEnvironment);
        return;
    }
    const credentials::Answer stored = credentials::readNow(credentials::siteKey(siteName()));
    // An empty stored secret counts as none.
    if (stored.ok && !stored.secret.isEmpty()) {
        passwords.setSitePassword(stored.secret);
        return;
    }
    // A merely missing entry is not logged; other store errors go to the debug log only.
    if (!stored.ok && !stored.missing)
        qDebug().noquote() << "credential store:" << stored.error;
    // Asked only when a device with its own password is met: older devices need none.
    if (inputIsTerminal())
        passwords.setAsker(
            [&io]() { return readSecret(io, tr("Control password of the devices of site '%1': ").arg(siteName())); });
}

} // namespace cli
