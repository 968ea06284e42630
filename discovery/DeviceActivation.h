#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

#include "SearchStop.h"

// Activation of factory-new devices, one by MAC, through the private search's framing: the password sealed with
// a key agreed with the device (docs/device-protocol.md, "Activation").
namespace activation {

// An inactive device as its private search answer describes it.
struct Target
{
    QString mac;
    QString ip;
    QByteArray deviceKey; // X25519 public key, 32 bytes
    QByteArray nonce;     // the activation nonce, 24 bytes
};

// A target from a search record text; false when the record is not an inactive device's with a well-formed key
// and nonce.
bool targetFromRecord(const QString &recordText, Target *target);

// The request text (before it is complemented) that gives target the password. Empty when the sealing failed.
QByteArray requestText(int sequence, const QString &clientId, const Target &target, const QByteArray &password);

// An activation answer, decoded: true when it answers the request with that sequence and client ID, with the
// MAC and result it names, and the hex of its Proof line (empty when it has none).
bool parseAnswer(const QByteArray &decoded, int sequence, const QString &clientId, QString *mac, QString *result,
                 QByteArray *proofHex = nullptr);

// Whether proofHex is the proof a device holding password gives for the request text (its MAC, nonce and client
// key lines): HMAC-SHA-256 keyed with the password over "ACTIVATED\n<MAC>\n<Activation-Nonce>\n<Client-Key>".
bool proofHolds(const QByteArray &request, const QByteArray &password, const QByteArray &proofHex);

} // namespace activation

// Activates devices one after another from a chosen local address and confirms each by a search. Blocking: run it
// on a worker thread (or in the command line).
class DeviceActivator
{
public:
    struct Result
    {
        QString mac;
        QString ip;
        bool activated = false;
        // In words: "activated", or why not ("refused: weak password", "no answer", ...).
        QString detail;
    };

    explicit DeviceActivator(const QString &localAddress);
    void setStop(const SearchStop *stop) { m_stop = stop; }

    // Each target given the password, then one search confirming who is activated now. A device counts as
    // activated only when proven to hold this password: by its answer's proof, or, where none came, by a login
    // with it when the search finds the device alone at its address. onResult (optional) hears each device's
    // answer as it comes, before the confirmation.
    QList<Result> activate(const QList<activation::Target> &targets, const QByteArray &password,
                           const std::function<void(const Result &)> &onResult = nullptr);

    static constexpr int kAnswerWaitMs = 2000;
    static constexpr int kAttempts = 3;
    static constexpr int kControlPort = 6087;

private:
    // Whether the device at ip takes a challenge login with password (it holds it).
    bool logsInWith(const QString &ip, const QByteArray &password) const;

    QString m_localAddress;
    const SearchStop *m_stop = nullptr;
};
