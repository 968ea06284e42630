#pragma once

#include <QObject>
#include <QString>

#include <functional>

// The operating system's credential store, where Vantari keeps the control passwords it was given: the Secret
// Service on Linux (through QtKeychain), the Credential Manager on Windows. Nothing is ever written to a file of
// ours. Two implementations, chosen when building: CredentialStoreKeychain.cpp and CredentialStoreWin.cpp.
namespace credentials {

struct Answer
{
    bool ok = false;      // done (for a read: found)
    bool missing = false; // a read found nothing under the key (not an error)
    QString secret;       // what a read found
    QString error;        // why the store could not be used, in its own words
};
using Done = std::function<void(const Answer &)>;

// Each call ends by calling done on context's thread, which needs a running event loop.
void read(const QString &key, QObject *context, Done done);
void write(const QString &key, const QString &secret, QObject *context, Done done);
void remove(const QString &key, QObject *context, Done done);

// The same, waited for (a local event loop, at most kWaitMs): for the command line and worker threads.
Answer readNow(const QString &key);
Answer writeNow(const QString &key, const QString &secret);
Answer removeNow(const QString &key);
constexpr int kWaitMs = 20000;

// The entries' names: one password for a whole site, or one for a device (by MAC).
QString siteKey(const QString &site);
QString deviceKey(const QString &mac);
// The name entries are kept under ("Vantari"), so a person finds them in the system's password manager.
QString serviceName();

} // namespace credentials
