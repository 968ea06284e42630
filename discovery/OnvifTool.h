#pragma once

#include <QHash>
#include <QObject>
#include <QStringList>

#include <mutex>

#include "DeviceQueries.h"
#include "SearchStop.h"
#include "UdpCast.h"

// The WS-Discovery side of a search, kept apart so it can be checked on its own.
namespace onvif {
// The two fixed Probe messages.
QByteArray probeForDevices();
QByteArray probeForTransmitters();
// A device a WS-Discovery answer names: the host of the service address chosen of its XAddrs (see
// wsdiscovery::chooseXAddr), that address, and the record it is listed with when it does not answer our
// information query (a device of another maker, reached by ONVIF alone).
struct Answer
{
    QString host;
    QString xaddr;
    QString record;
};
// Every device one datagram names (a ProbeMatches answer read as XML); adapter and mask in host order.
QList<Answer> answersOf(const QByteArray &datagram, quint32 adapter, quint32 mask);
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
    // The record from the information block, on a connection already open to ip; empty when it is not answered.
    static QString readRecord(ProtocolControl &control, const QString &ip);
    // queryDevice over a connection that leaves from localAddress (the adapter the search uses) and waits at most
    // connectMs for a host that may not exist.
    static QString queryFrom(ProtocolControl &control, const QString &localAddress, int connectMs, const QString &ip);
    // What a host a WS-Discovery answer named turns out to be: one of ours (its record from 0x49), else, when it
    // holds a connection on its ONVIF service's port (evidence that it is there: a match may name a host that went
    // away), the ONVIF record given; else empty.
    static QString identify(ProtocolControl &control, const QString &localAddress, int connectMs, const QString &host,
                            const QString &onvifRecord);
    void setStop(const SearchStop *stop) { m_stop = stop; }
    UdpCast &socket() { return m_socket; }

    static constexpr int kQuietMs = 2000;
    // The probes go out twice, the second time after a random gap in this range (SOAP-over-UDP's retransmission
    // of a multicast message): one lost datagram on a busy link no longer hides a device.
    static constexpr int kRepeatMinMs = 50;
    static constexpr int kRepeatMaxMs = 250;

private:
    QString m_localAddress;
    // The ONVIF record of each host named in this search, read by the queries' threads.
    std::mutex m_onvifLock;
    QHash<QString, QString> m_onvifRecords;
    quint32 m_adapter = 0;
    quint32 m_mask = 0;
    QStringList m_results;
    UdpCast m_socket;
    DeviceQueries m_queries;
    const SearchStop *m_stop = nullptr;
};
