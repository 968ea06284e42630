/*
 * Reads WS-Discovery answers with QXmlStreamReader and picks out what a client needs from them.
 * parseMatches checks the SOAP envelope and body, then hands each ProbeMatch or Hello element to
 * readMatch, which fills one Match by tracking element depth. items turns each list's text into
 * bounded entries. chooseXAddr, hostOf, scopeValue and makerOf then work on a Match's lists
 * without further XML.
 */
#include "ProbeMatch.h"

#include <QHostAddress>
#include <QUrl>
#include <QXmlStreamReader>

namespace wsdiscovery {
namespace {
const QString kSoap12 = QStringLiteral("http://www.w3.org/2003/05/soap-envelope");
const QString kSoap11 = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
const QString kDiscovery2005 = QStringLiteral("http://schemas.xmlsoap.org/ws/2005/04/discovery");
const QString kDiscovery2009 = QStringLiteral("http://docs.oasis-open.org/ws-dd/ns/discovery/2009/01");
// A value longer than this is no address, type or scope list a device sends; it is cut, never kept whole.
constexpr int kMaxText = 4096;
// At most this many entries of one list are kept, after kMaxText has cut the text.
constexpr int kMaxItems = 32;

bool isDiscovery(const QStringRef &ns)
{
    return ns == kDiscovery2005 || ns == kDiscovery2009;
}

QStringList items(const QString &text)
{
    // Example: " urn:a  urn:b " gives ["urn:a", "urn:b"]; trimming and then removing empties also
    // drops entries made only of other whitespace.
    QStringList list = text.left(kMaxText).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (QString &item : list)
        item = item.trimmed();
    list.removeAll(QString());
    return list.mid(0, kMaxItems);
}

// Reads one ProbeMatch (the reader at its start element) up to its end.
Match readMatch(QXmlStreamReader &xml)
{
    Match match;
    // level counts open elements, starting at 1 for the match itself; the loop ends when the
    // match's own end element closes it.
    const int depth = 1;
    int level = depth;
    while (level > 0 && !xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement()) {
            --level;
            continue;
        }
        if (!xml.isStartElement())
            continue;
        ++level;
        const QStringRef name = xml.name();
        // The first Address of any namespace, at any depth, is the endpoint; later ones are passed
        // over.
        if (name == QLatin1String("Address") && match.endpoint.isEmpty()) {
            match.endpoint = xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed().left(kMaxText);
            // readElementText consumes the element's end tag, which the depth count would
            // otherwise never see.
            --level;
        } else if (isDiscovery(xml.namespaceUri()) &&
                   (name == QLatin1String("Types") || name == QLatin1String("Scopes") ||
                    name == QLatin1String("XAddrs"))) {
            QString text = xml.readElementText(QXmlStreamReader::SkipChildElements);
            // Tabs and line breaks become spaces so that items can split on spaces alone.
            text.replace(QLatin1Char('\t'), QLatin1Char(' '))
                .replace(QLatin1Char('\n'), QLatin1Char(' '))
                .replace(QLatin1Char('\r'), QLatin1Char(' '));
            (name == QLatin1String("Types")    ? match.types
             : name == QLatin1String("Scopes") ? match.scopes
                                               : match.xaddrs) = items(text);
            --level;
        }
    }
    return match;
}

bool isLinkLocal(quint32 address)
{
    return (address & 0xffff0000u) == 0xa9fe0000u;
}
} // namespace

QList<Match> parseMatches(const QByteArray &datagram)
{
    QList<Match> matches;
    QXmlStreamReader xml(datagram);
    bool inEnvelope = false;
    bool inBody = false;
    QString envelopeNs;
    while (!xml.atEnd()) {
        xml.readNext();
        // SOAP forbids a DTD; one in a datagram is an attack on the parser, not an answer.
        if (xml.tokenType() == QXmlStreamReader::DTD || xml.tokenType() == QXmlStreamReader::EntityReference)
            return {};
        if (!xml.isStartElement())
            continue;
        const QStringRef name = xml.name();
        const QStringRef ns = xml.namespaceUri();
        if (!inEnvelope) {
            if (name != QLatin1String("Envelope") || (ns != kSoap12 && ns != kSoap11))
                return {};
            inEnvelope = true;
            envelopeNs = ns.toString();
        } else if (!inBody && name == QLatin1String("Body") && ns == envelopeNs) {
            inBody = true;
        } else if (inBody && (name == QLatin1String("ProbeMatch") || name == QLatin1String("Hello")) &&
                   isDiscovery(ns)) {
            // Past kMaxMatches the rest of the datagram is left unread.
            if (matches.size() >= kMaxMatches)
                break;
            matches.append(readMatch(xml));
        }
    }
    // A datagram cut short is no answer: its last address may be cut too ("198.18.1" is an address of its own).
    if (xml.hasError())
        return {};
    return matches;
}

QString hostOf(const QString &xaddr)
{
    // StrictMode refuses malformed addresses; the host of an IPv6 address comes back without
    // brackets.
    const QUrl url(xaddr, QUrl::StrictMode);
    if (!url.isValid())
        return QString();
    return url.host();
}

QString chooseXAddr(const QStringList &xaddrs, quint32 adapter, quint32 mask)
{
    // Rank 0 is best; kinds the client cannot use are left out.
    QString best;
    // 4 is the unusable rank, so an address whose host is a name rather than an IP address is
    // never chosen.
    int bestRank = 4;
    for (const QString &xaddr : xaddrs) {
        const QUrl url(xaddr, QUrl::StrictMode);
        const QString scheme = url.scheme().toLower();
        if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
            url.host().isEmpty())
            continue;
        const QHostAddress host(url.host());
        int rank = 4;
        if (host.protocol() == QAbstractSocket::IPv4Protocol) {
            const quint32 address = host.toIPv4Address();
            if (isLinkLocal(address))
                rank = 2;
            else if (mask != 0 && (address & mask) == (adapter & mask))
                rank = 0;
            else
                rank = 1;
        } else if (host.protocol() == QAbstractSocket::IPv6Protocol) {
            rank = 3;
        }
        // Strictly less, so of two addresses with the same rank the first listed stays.
        if (rank < bestRank) {
            bestRank = rank;
            best = xaddr;
        }
    }
    return best;
}

QString scopeValue(const QStringList &scopes, const QString &category)
{
    const QString prefix = QStringLiteral("onvif://www.onvif.org/%1/").arg(category);
    for (const QString &scope : scopes) {
        if (scope.startsWith(prefix, Qt::CaseInsensitive))
            return QUrl::fromPercentEncoding(scope.mid(prefix.size()).toUtf8()).left(64).trimmed();
    }
    return QString();
}

QString makerOf(const QStringList &scopes)
{
    // The three category names are tried in this order; the first non-empty value wins.
    for (const QString &category : {QStringLiteral("mfr"), QStringLiteral("manufacturer"), QStringLiteral("MfrName")}) {
        const QString maker = scopeValue(scopes, category);
        if (!maker.isEmpty())
            return maker;
    }
    return QString();
}

} // namespace wsdiscovery
