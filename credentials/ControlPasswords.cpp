/*
 * Holds the site's control password and each device's own password behind one mutex, and maps
 * addresses to MACs so that a login knowing only an address finds a device's own password. The
 * constructor registers passwordFor as the login's lookup, so the first call to instance()
 * installs it. Every lookup goes through ownOrSite.
 */
#include "ControlPasswords.h"

#include "DeviceLogin.h"
#include "DeviceRecord.h"

ControlPasswords &ControlPasswords::instance()
{
    static ControlPasswords passwords;
    return passwords;
}

ControlPasswords::ControlPasswords()
{
    ravelnet::setPasswordLookup(
        [](const std::string &host) { return instance().passwordFor(QString::fromStdString(host)).toStdString(); });
}

void ControlPasswords::setSitePassword(const QString &password)
{
    QMutexLocker lock(&m_mutex);
    m_site = password;
}

bool ControlPasswords::hasSitePassword() const
{
    QMutexLocker lock(const_cast<QMutex *>(&m_mutex));
    return !m_site.isEmpty();
}

void ControlPasswords::setDevicePassword(const QString &mac, const QString &password)
{
    QMutexLocker lock(&m_mutex);
    // The key goes through bareMac here and in every lookup, so stored and looked-up MACs take the
    // same form.
    m_byMac.insert(bareMac(mac), password);
}

void ControlPasswords::noteAddress(const QString &ip, const QString &mac)
{
    if (ip.isEmpty() || mac.isEmpty())
        return;
    QMutexLocker lock(&m_mutex);
    m_macByAddress.insert(ip, bareMac(mac));
}

QString ControlPasswords::passwordFor(const QString &ip)
{
    QMutexLocker lock(&m_mutex);
    return ownOrSite(m_macByAddress.value(ip));
}

QString ControlPasswords::passwordForMac(const QString &mac)
{
    QMutexLocker lock(&m_mutex);
    return ownOrSite(bareMac(mac));
}

QString ControlPasswords::ownOrSite(const QString &key)
{
    const QString own = m_byMac.value(key);
    if (!own.isEmpty())
        return own;
    // m_asked lets the asker run at most once until setAsker or clear resets it, even when it
    // returns an empty password.
    if (m_site.isEmpty() && m_asker && !m_asked) {
        m_asked = true;
        m_site = m_asker();
    }
    return m_site;
}

void ControlPasswords::setAsker(std::function<QString()> asker)
{
    QMutexLocker lock(&m_mutex);
    m_asker = std::move(asker);
    m_asked = false;
}

void ControlPasswords::clear()
{
    QMutexLocker lock(&m_mutex);
    m_site.clear();
    m_byMac.clear();
    m_macByAddress.clear();
    m_asked = false;
}
