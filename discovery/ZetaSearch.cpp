#include "ZetaSearch.h"

#include "DeviceText.h"

#include <QDebug>
#include <QRandomGenerator>
#include <QTextCodec>

#include <cstdlib>
#include <ctime>

namespace {
const char kRequestLine[] = "SEARCH * IMAGE+/1.0";
const char kStatusLine[] = "IMAGE+/1.0  200 OK";
constexpr int kMaxValue = 63;

} // namespace

namespace zeta {
QByteArray headerValue(const QByteArray &text, const char *key)
{
    const int at = text.indexOf(key);
    if (at < 0)
        return QByteArray();
    const int start = at + int(qstrlen(key));
    int end = start;
    while (end < text.size() && text.at(end) != '\r' && text.at(end) != '\n' && text.at(end) != '\0')
        ++end;
    return text.mid(start, end - start);
}
} // namespace zeta

namespace {
bool valueMatches(const QByteArray &text, const char *key, const QByteArray &expected)
{
    if (text.indexOf(key) < 0)
        return false;
    const QByteArray value = zeta::headerValue(text, key);
    return value.size() <= kMaxValue && value == expected;
}
} // namespace

QString makeClientId()
{
    // From the system's random source, for every request: two programs started in the same second (or two
    // requests of one) never share an ID, so neither takes the other's answers.
    QString id = QStringLiteral("UUxNTkVUREVWSUNFUUw=");
    for (int i = 0; i < 10; ++i) {
        const quint32 draw = QRandomGenerator::system()->bounded(50u);
        id.append(QChar((draw < 25 ? 'a' : 'A') + int(draw % 25)));
    }
    return id;
}

namespace zeta {

QByteArray complement(const QByteArray &bytes)
{
    QByteArray out = bytes;
    for (char &c : out)
        c = char(~quint8(c));
    return out;
}

QByteArray requestText(int sequence, const QString &clientId)
{
    return QStringLiteral("%1\r\nCSeq:%2\r\nClient-ID:%3\r\n%4\r\n%5\r\n")
        .arg(QLatin1String(kRequestLine), QString::number(sequence), clientId,
             QStringLiteral("Accept-Type:text/IMAGE+"), QStringLiteral("Content-Length:0"))
        .toLatin1();
}

bool accepts(const QByteArray &decoded, int sequence, const QString &clientId)
{
    // The text is read as a zero-terminated string: a NUL ends it.
    const int nul = decoded.indexOf('\0');
    const QByteArray text = nul < 0 ? decoded : decoded.left(nul);
    return text.startsWith(kStatusLine) && valueMatches(text, "CSeq:", QByteArray::number(sequence)) &&
           valueMatches(text, "Client-ID:", clientId.toLatin1());
}

bool takeAnswer(const QByteArray &datagram, int sequence, const QString &clientId, QStringList &results)
{
    const QByteArray decoded = complement(datagram);
    qDebug().noquote() << "ZetaSearch answer:" << QString::fromLatin1(decoded);
    if (!accepts(decoded, sequence, clientId))
        return false;
    const int nul = decoded.indexOf('\0');
    results.append(decodeDeviceText(nul < 0 ? decoded : decoded.left(nul)));
    qDebug().noquote() << "ZetaSearch accepted:" << results.size();
    return true;
}

} // namespace zeta

ZetaSearch::ZetaSearch(const QString &localAddress) : m_localAddress(localAddress)
{
    m_socket.setBindMode(1);
    m_socket.rebind(localAddress);
    m_clientId = makeClientId();
}

bool ZetaSearch::runSearch()
{
    m_results.clear();
    // Nothing goes out once the program has asked the search to end.
    if (stopRequested(m_stop))
        return false;
    ++m_sequence;
    m_socket.send(zeta::complement(zeta::requestText(m_sequence, m_clientId)));

    m_socket.listen(
        kQuietMs, [this]() { return stopRequested(m_stop); },
        [this](const QByteArray &datagram) { zeta::takeAnswer(datagram, m_sequence, m_clientId, m_results); });
    return !m_results.isEmpty();
}
