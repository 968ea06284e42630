#pragma once

#include <QObject>
#include <QStringList>

#include "DeviceQueries.h"
#include "SearchStop.h"
#include "UdpCast.h"

// The WS-Discovery side of a search, kept apart so it can be checked on its own.
namespace onvif {
// The two fixed Probe messages.
QByteArray probeForDevices();
QByteArray probeForTransmitters();
// From just after the first start marker to just before the last end marker; to the end of the text when the end
// marker is missing or lies before; empty when the start marker is missing.
QString textBetween(const QString &text, const QString &start, const QString &end);
// The device host an answer names in its XAddrs, or empty when the answer names none.
QString hostOfAnswer(const QString &answer);
// The host a datagram's answer names, read as the listening window reads it (up to a zero byte).
QString hostOfDatagram(const QByteArray &datagram);
// Whether a result already lists host as its address (whole addresses: 198.18.13.2 is not 198.18.13.25).
bool alreadyListed(const QStringList &results, const QString &host);
} // namespace onvif

// Multicasts two WS-Discovery probes and names every answering device through the control library.
class OnvifTool final : public QObject
{
    Q_OBJECT

public:
    explicit OnvifTool(const QString &localAddress);
    ~OnvifTool() override;

    bool runSearch();
    QStringList results() const { return m_results; }
    // The device's record text, or empty when it cannot be reached or does not answer: its information block
    // (0x49, which needs no login) over a connection of the caller's.
    static QString queryDevice(ProtocolControl &control, const QString &ip);
    // queryDevice over a connection that leaves from localAddress (the adapter the search uses) and waits at most
    // connectMs for a host that may not exist.
    static QString queryFrom(ProtocolControl &control, const QString &localAddress, int connectMs, const QString &ip);
    void setStop(const SearchStop *stop) { m_stop = stop; }
    UdpCast &socket() { return m_socket; }

    static constexpr int kQuietMs = 2000;

private:
    QString m_localAddress;
    QStringList m_results;
    UdpCast m_socket;
    DeviceQueries m_queries;
    const SearchStop *m_stop = nullptr;
};
