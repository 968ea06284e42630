#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// What a WS-Discovery answer says of a device, read as XML: whatever prefixes it binds, SOAP 1.1 or 1.2, the
// 2005/04 discovery namespace or the 2009/01 one.
namespace wsdiscovery {

struct Match
{
    QString endpoint; // the device's endpoint reference (urn:uuid:...), which stays when its address changes
    QStringList types;
    QStringList scopes;
    QStringList xaddrs; // as listed; see chooseXAddr
};

// The ProbeMatch elements of one datagram (a ProbeMatches answer, or a Hello), at most kMaxMatches; none when the
// datagram is not a well-formed SOAP envelope, carries a DTD, or holds no match.
QList<Match> parseMatches(const QByteArray &datagram);
constexpr int kMaxMatches = 32;

// The service address a client should use of those listed: http or https only; an IPv4 address in the adapter's
// subnet first, then any other IPv4 address, then link-local IPv4 (169.254/16), then an IPv6 address; within one
// kind, the first listed. adapter and mask in host order (mask 0: the subnet is not known). Empty: none usable.
QString chooseXAddr(const QStringList &xaddrs, quint32 adapter, quint32 mask);
// The host of a service address ("198.18.1.5", or an IPv6 address without brackets); empty when it has none.
QString hostOf(const QString &xaddr);

// The value of the first scope onvif://www.onvif.org/<category>/..., percent-decoded; empty when absent.
QString scopeValue(const QStringList &scopes, const QString &category);
// The maker a device's scopes name (an "mfr", "manufacturer" or "MfrName" scope), else empty.
QString makerOf(const QStringList &scopes);

} // namespace wsdiscovery
