#pragma once

#include <QHash>
#include <QMutex>
#include <QString>

#include <functional>

// The control passwords known to this run of the program: one for the site, and a device's own where it has a
// different one (by MAC; the searches tell which address has which MAC). Installed as the login's password source
// (ravelnet::setPasswordLookup), so every worker that logs in finds them without being handed a password.
// Safe from any thread. Held in memory only; what is kept between runs lives in the system's credential store.
class ControlPasswords
{
public:
    static ControlPasswords &instance();

    void setSitePassword(const QString &password);
    bool hasSitePassword() const;
    void setDevicePassword(const QString &mac, const QString &password);
    // From a search: the device at ip has this MAC.
    void noteAddress(const QString &ip, const QString &mac);
    // The device's own password when one is known for its MAC, else the site's; empty when neither.
    QString passwordFor(const QString &ip);
    // The same for a device known by its MAC.
    QString passwordForMac(const QString &mac);
    // Asked, once per run, when a login needs a password and none is known (the command line's prompt). It runs
    // on the thread that logs in, while other logins wait for it.
    void setAsker(std::function<QString()> asker);
    void clear();

private:
    ControlPasswords();
    // The device's own or the site's (asking once when neither is known); the mutex is held.
    QString ownOrSite(const QString &key);

    QMutex m_mutex;
    QString m_site;
    QHash<QString, QString> m_byMac;
    QHash<QString, QString> m_macByAddress;
    std::function<QString()> m_asker;
    bool m_asked = false;
};
