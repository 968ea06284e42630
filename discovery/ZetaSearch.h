#pragma once

#include <QObject>
#include <QStringList>

#include "SearchStop.h"
#include "UdpCast.h"

// A client ID that marks one request and the answers meant for it: drawn anew from the system's random source at
// every call.
QString makeClientId();

// The private search protocol's texts and rules, kept apart so they can be checked on their own.
namespace zeta {
// Every byte complemented, which is how the protocol's texts travel in both directions.
QByteArray complement(const QByteArray &bytes);
// The request text for a sequence number and client ID.
QByteArray requestText(int sequence, const QString &clientId);
// Whether a decoded answer belongs to the request with that sequence number and client ID.
bool accepts(const QByteArray &decoded, int sequence, const QString &clientId);
// One datagram as the listening window handles it: decoded, logged, and when it is an answer to that request,
// appended to results as text (GBK, up to a zero byte). True when it was kept.
bool takeAnswer(const QByteArray &datagram, int sequence, const QString &clientId, QStringList &results);
} // namespace zeta

// Sends one private multicast search request per search and keeps the answers meant for it.
class ZetaSearch final : public QObject
{
    Q_OBJECT

public:
    explicit ZetaSearch(const QString &localAddress);

    bool runSearch();
    QStringList results() const { return m_results; }
    void setStop(const SearchStop *stop) { m_stop = stop; }
    UdpCast &socket() { return m_socket; }

    // A search ends once this long has passed without any datagram.
    static constexpr int kQuietMs = 2000;

private:
    QString m_localAddress;
    QString m_clientId;
    int m_sequence = 0;
    QStringList m_results;
    UdpCast m_socket;
    const SearchStop *m_stop = nullptr;
};
