#include "ZetaSearch.h"

#include "DeviceText.h"
#include "PrivateFraming.h"

#include <QDebug>
#include <QRandomGenerator>
#include <QTextCodec>

#include <cstdlib>
#include <ctime>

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
    return frameRequest("SEARCH", sequence, clientId, {{"Accept-Type:", "text/IMAGE+"}});
}

bool accepts(const QByteArray &decoded, int sequence, const QString &clientId)
{
    return !answerText(decoded, sequence, clientId).isNull();
}

bool takeAnswer(const QByteArray &datagram, int sequence, const QString &clientId, QStringList &results)
{
    const QByteArray decoded = complement(datagram);
    qDebug().noquote() << "ZetaSearch answer:" << QString::fromLatin1(decoded);
    const QByteArray text = answerText(decoded, sequence, clientId);
    if (text.isNull())
        return false;
    results.append(decodeDeviceText(text));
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
