#pragma once

#include <QByteArray>
#include <QString>

// Address assignment by MAC through the private search's framing: a request keyed with the device's control
// password over a nonce of the device's search answer (docs/device-protocol.md, "Address assignment by MAC").
namespace assignment {

// A device as its private search answer describes it, with the nonce an assignment must carry.
struct Target
{
    QString mac;
    QString ip;
    QByteArray nonce; // 16 bytes
};

// A target from a search record text; false when the answer carries no well-formed nonce (an older device, or
// one not activated).
bool targetFromRecord(const QString &recordText, Target *target);

// The request text (before it is complemented) giving target the address, mask and gateway.
QByteArray requestText(int sequence, const QString &clientId, const Target &target, const QString &ip,
                       const QString &mask, const QString &gateway, const QByteArray &password);

// An assignment answer, decoded: true when it answers the request with that sequence and client ID, with the MAC,
// the address it came from and the result it names.
bool parseAnswer(const QByteArray &decoded, int sequence, const QString &clientId, QString *mac, QString *ip,
                 QString *result);

} // namespace assignment
