#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class QTcpSocket;
class SimDevice;

// One connection to a device's control port: reads request frames, answers them as the device would,
// and misbehaves as the device's faults say.
class ControlSession final : public QObject
{
    Q_OBJECT

public:
    ControlSession(SimDevice *device, QTcpSocket *socket);

    void abort();

private:
    void readFrames();
    void handle(quint8 command, quint32 arg0, quint32 arg1, const QByteArray &payload);
    void handleChallengeLogin(quint8 command, const QByteArray &payload);
    void handleUploadData(quint32 flags, quint32 crc, const QByteArray &payload);
    void answer(quint8 command, quint8 status, const QByteArray &payload = QByteArray(), quint8 flag = 0);
    void send(const QByteArray &bytes, bool closeAfter);
    void pumpSegments();
    void closeAfterWritten();

    SimDevice *m_device;
    QTcpSocket *m_socket;
    QByteArray m_input;
    bool m_loggedIn = false;
    QByteArray m_challenge;
    QElapsedTimer m_challengeAge;
    bool m_closing = false;

    // Firmware upload in progress.
    bool m_uploading = false;
    qint64 m_uploadExpected = 0;
    qint64 m_uploadReceived = 0;
    quint32 m_uploadCrc = 0;
    QByteArray m_uploadHead;

    // Backup read position, in blocks.
    qint64 m_backupBlock = 0;
    int m_backupBlocksServed = 0;

    // Answers written a few bytes at a time.
    QByteArray m_outbox;
    bool m_closeWhenFlushed = false;
    QTimer m_segmentTimer;
};
