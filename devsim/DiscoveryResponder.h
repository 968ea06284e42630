#pragma once

#include <functional>

#include <QFile>
#include <QList>
#include <QObject>
#include <QSet>
#include <QUdpSocket>

class QNetworkDatagram;
class SimDevice;

// Answers the two searches on behalf of every device of the fleet that is up: the private multicast search
// (answers multicast to the group) and the WS-Discovery probe (ProbeMatches unicast to the prober).
// Each answer leaves from its device's own address.
class DiscoveryResponder final : public QObject
{
    Q_OBJECT

public:
    // Every search datagram the fleet receives is recorded in stateDir/search.log, as it arrived.
    DiscoveryResponder(const QList<SimDevice *> &devices, const QString &stateDir, QObject *parent = nullptr);

    bool start(QString *error);

    // The texts a device answers with; public so the simulator's answers can be checked on their own.
    static QByteArray complement(const QByteArray &bytes);
    static QByteArray privateAnswer(const SimDevice &device, const QByteArray &cseq, const QByteArray &clientId,
                                    int twin = 0);
    static QByteArray otherMakersMatch(const SimDevice &device, const QByteArray &relatesTo);
    static QByteArray probeMatch(const SimDevice &device, const QByteArray &relatesTo, int messageNumber);
    // What a broken or hostile device adds to its answers.
    static QList<QByteArray> hostilePrivateAnswers(const SimDevice &device, const QByteArray &cseq,
                                                   const QByteArray &clientId);
    static QList<QByteArray> hostileProbeMatches(const SimDevice &device, const QByteArray &relatesTo);

private:
    // Runs send now, or after the device's search delay.
    void later(const SimDevice &device, std::function<void()> send);
    void readPrivate();
    // An activation request: the device (or twin) with its MAC handles it and answers to the group.
    void activate(const QByteArray &text);
    // An assignment request: the device (or twin) with its MAC checks it, takes the address and answers from it.
    void assign(const QByteArray &text);
    // The device (and which of its twins) that has the MAC, among the devices that are up.
    bool findIdentity(const QByteArray &macText, SimDevice **found, int *twin) const;
    void readProbes();
    bool bindAndJoin(QUdpSocket &socket, quint16 port, const QHostAddress &group, QString *error);
    void record(const char *kind, const QNetworkDatagram &datagram);

    QList<SimDevice *> m_devices;
    QFile m_searchLog;
    QUdpSocket m_private;
    QUdpSocket m_probe;
    int m_messageNumber = 0;
    // MACs whose first accepted activation answer was dropped (the dropActivationAnswer fault).
    QSet<QByteArray> m_droppedActivations;
    QSet<QByteArray> m_droppedAssignments;
};
