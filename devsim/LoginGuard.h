#pragma once

#include <QByteArray>
#include <QString>

// The control login of one simulated device (or of one twin sharing its address): its login state, its key pair
// and activation nonce, and its own password once activated. What it accepts is written in docs/device-protocol.md.
class LoginGuard
{
public:
    enum State
    {
        Universal = 0,
        Inactive = 1,
        Own = 2,
    };

    // state: "universal", "inactive" or "own" (then with password).
    LoginGuard(const QString &state, const QString &password);

    State state() const { return m_state; }
    // A current device tells its state (0x49's extra byte, "Login=" in its search answer); an older one does not.
    bool reportsState() const { return m_hasStates; }
    QString stateName() const;
    // The lines an inactive device adds to its private search answer (with CRLF), "Login=" for the others.
    QByteArray searchLines() const;
    // The byte after the information block.
    char informationByte() const { return char(m_state); }

    // An ACTIVATE request's values: the result text of the answer ("done", "refused:stale", ...), and with "done"
    // the Proof line's hex in *proofHex. The request last accepted, sent again, is answered "done" again.
    QByteArray activate(const QByteArray &macText, const QByteArray &clientKeyHex, const QByteArray &nonceHex,
                        const QByteArray &secretHex, QByteArray *proofHex);
    // 0x01 with the universal password: only a device on it takes it.
    bool acceptsUniversal() const { return m_state == Universal; }
    // A fresh nonce for 0x02 and the check of a 0x03 digest over it.
    static QByteArray freshNonce();
    bool checkDigest(const QByteArray &nonce, const QByteArray &userField, const QByteArray &digest) const;
    // An ASSIGN request's MAC text, values, nonce and digest: "" when it may be taken, else the refusal
    // ("refused:inactive", "refused:stale", "refused:digest"). Every request handled spends the nonce.
    QByteArray checkAssign(const QByteArray &macText, const QByteArray &ip, const QByteArray &mask,
                           const QByteArray &gateway, const QByteArray &nonceHex, const QByteArray &digestHex);
    // A factory reset: a device that has a login state of its own is inactive again.
    void reset();
    int activations() const { return m_activations; }

private:
    void newNonce();

    State m_state;
    bool m_hasStates; // a current device (inactive or own at the start), not an older one
    QByteArray m_password;
    QByteArray m_publicKey;
    QByteArray m_secretKey;
    QByteArray m_nonce;
    QByteArray m_assignNonce;
    int m_activations = 0;
    // The request last accepted (its Client-Key, nonce and Secret) and the proof it was answered with.
    QByteArray m_acceptedRequest;
    QByteArray m_acceptedProof;
};
