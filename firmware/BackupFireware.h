#pragma once

#include <QThread>

#include <atomic>

class BaseProtocol;

// Saves a device's firmware image to a file on a thread of its own, block by block as the device sends it.
class BackupFireware final : public QThread
{
    Q_OBJECT

public:
    BackupFireware(QString address, QString destinationPath);
    ~BackupFireware() override;

    // How a backup ended.
    enum Outcome
    {
        Running,
        Complete,       // the device sent its last block; the file holds the whole image
        DeviceFailed,   // no answer, a broken or refused answer, or a closed connection
        LoginFailed,    // the device needs a login it refused (or is not activated): loginResult() says which
        CannotOpenFile, // nothing was asked of the device
        WriteFailed,    // the disk refused a block (full, removed, read-only)
        TooLarge,       // the device sent more than kMaxImageBytes without a last block
        Stopped,        // stop() was called
        Busy,           // another program (or worker) works on the device: nothing was asked, busyWith() says who
    };

    // Safe from any thread, at any moment: ends the backup within a few milliseconds, keeping what was written.
    void stop();
    // Read after the thread has finished.
    Outcome outcome() const { return m_outcome.load(std::memory_order_acquire); }
    qint64 bytesWritten() const { return m_written.load(); }
    // With LoginFailed: ProtocolControl::LoginDevice's result.
    int loginResult() const { return m_loginResult.load(); }
    // With Busy: who holds the device ("vantari-cli (process 1234), upgrading").
    QString busyWith() const { return m_busyWith; }

    // No firmware image comes near 1 GiB (they are tens of MB); a device that keeps sending past it without a
    // last block is broken, and the disk is not filled for it. A smaller bound may be given before start().
    static constexpr qint64 kMaxImageBytes = qint64(1) << 30;
    void setMaxImageBytes(qint64 bytes) { m_maxImageBytes = bytes; }

signals:
    // From the worker thread after each block: bytes written so far.
    void progress(qint64 bytesWritten);

protected:
    void run() override;

private:
    Outcome receiveFile(QString address, QString destinationPath);
    // Logs how it ended and hands the outcome back.
    Outcome finish(Outcome outcome, const char *line);

    QString m_address;
    QString m_destination;
    BaseProtocol *m_protocol = nullptr;
    std::atomic<bool> m_stopped{false};
    std::atomic<Outcome> m_outcome{Running};
    QString m_busyWith; // written before the outcome is stored
    std::atomic<int> m_loginResult{0};
    std::atomic<qint64> m_written{0};
    qint64 m_maxImageBytes = kMaxImageBytes;
};
