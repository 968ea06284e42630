#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QTcpSocket>

class SimDevice;

// The ONVIF device service of a simulated device, written from the ONVIF Core standard and the standards it
// builds on (SOAP 1.2 over HTTP/1.1, WS-Security UsernameToken, RFC 2617 Digest), not from any client: one HTTP
// connection, one request after another, each answered in full. GET of anything else gives the device's page.
class OnvifService final : public QObject
{
    Q_OBJECT

public:
    OnvifService(SimDevice *device, QTcpSocket *socket);

    // The whole answer (SOAP envelope) the device gives to an operation that needs nothing more; empty for one it
    // does not offer. Also the fuzz targets' seeds.
    static QByteArray response(const SimDevice &device, const QByteArray &operation);

private:
    void readRequest();
    void answer(const QByteArray &head, const QByteArray &method, const QByteArray &path, const QByteArray &body);
    void send(int status, const QByteArray &reason, const QByteArray &body, const QByteArray &extraHeaders = {},
              const QByteArray &type = "application/soap+xml; charset=utf-8");
    // Whether the request's HTTP authorization is a valid Digest (RFC 2617, qop=auth) for the service's user.
    bool digestHolds(const QByteArray &head, const QByteArray &method) const;
    bool basicHolds(const QByteArray &head) const;
    // Whether the envelope's WS-Security UsernameToken holds: PasswordDigest over the nonce, the creation time
    // (within 5 minutes of the device's clock) and the password.
    bool tokenHolds(const QByteArray &envelope) const;
    static QByteArray operationAnswer(const SimDevice &device, const QByteArray &operation);
    // The settings operations: applied to the device, the answer's body; empty for an operation not offered, a
    // fault's envelope when the values are not valid.
    QByteArray applySetting(const QByteArray &operation, const QByteArray &body, int *status);

    // The upload address StartFirmwareUpgrade gave out last (its path), for one image.
    QByteArray &uploadPath();
    void takeImage(const QByteArray &image);

    SimDevice *m_device;
    QPointer<QTcpSocket> m_socket;
    QByteArray m_buffer;
    QByteArray m_nonce;
};
