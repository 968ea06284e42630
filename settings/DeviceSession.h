#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include "ProtocolControl.h"
#include "WireBlocks.h"

// The values the settings dialog shows and writes back. mode: 0 DHCP, 1 manual.
struct DeviceSettingsForm
{
    int mode = 0;
    QString ip;
    QString mask;
    QString gateway;
    QString dns;
    QString mac;
    QString name;
    QString serial;
    QString account;
    QString password;
};

// One device's settings over a control connection of its own: what the settings dialog and the command line read,
// check and write, with the same checks and the same commands in the same order.
class DeviceSession
{
public:
    // The parts of a write, each answered by the device on its own.
    enum class Field
    {
        Network,
        Serial,
        Name,
        Account,
    };
    struct WriteOutcome
    {
        // False: the network block was refused or unanswered, and nothing else was sent.
        bool networkAccepted = false;
        // What the device refused (or did not answer) after it took the network block, in the order sent.
        QList<Field> refused;
        // Not empty when nothing was sent because another Vantari holds the device: who, and doing what.
        QString busyWith;
        bool ok() const { return networkAccepted && refused.isEmpty(); }
    };

    DeviceSession();
    ~DeviceSession();
    DeviceSession(const DeviceSession &) = delete;
    DeviceSession &operator=(const DeviceSession &) = delete;

    // Connects, logs in and reads the network (0x50) and information (0x49) blocks; false when any of that fails,
    // and openFailure() then says which step.
    bool open(const QString &ip);
    enum class OpenFailure
    {
        None,
        NoAnswer,      // nothing accepted the connection
        LoginRefused,  // the device answered and refused the login
        OtherPassword, // a device with its own password refused the one known for it (activated with another)
        NotActivated,  // the device is inactive: it takes nothing before its activation
        NoPassword,    // the device has its own password and none is known for it
        ReadFailed,    // logged in, but the settings could not be read
    };
    OpenFailure openFailure() const { return m_openFailure; }
    // What the device said of its login when open() logged in.
    ravelnet::LoginState loginState() const { return m_loginState; }
    // The cause in a few words, for the log and the command line.
    static QString describe(OpenFailure failure);
    void close();

    // The device's values as read by open(), for the address it was reached at.
    DeviceSettingsForm form(const QString &ip) const;
    const NetworkConfigBlock &network() const { return m_network; }
    const DeviceInfoBlock &information() const { return m_information; }

    // Sends the checked form: the network block (0x51, with the DNS also as the alternate one when asked); then,
    // only if the device accepted it, serial number (0x4A), name (0x4B) and, when both are given, the account
    // (0x48). Each answer is judged: a part the device refused is named in the outcome.
    WriteOutcome write(const DeviceSettingsForm &form, bool alternateDns);
    // The field's name as the dialog's texts say it, and the dialog's line for what was refused.
    static QString fieldName(Field field);
    static QString describeRefused(const QList<Field> &refused);
    // 0xC5 with 1; true when the device confirmed.
    bool factoryReset();
    // The device's parameter text (0x74) up to its first zero byte; false when it did not answer.
    bool readParameters(QByteArray *text);
    // The account block (0x48) for that account and password, each padded to 8 characters; true when the
    // device confirmed it.
    bool setAccount(const QString &account, const QString &password);

    ProtocolControl &control() { return m_control; }

private:
    // Logs why open() failed; false.
    bool failedToOpen(const QString &ip) const;
    // Sends command with data; true when the device answered and accepted it.
    bool confirmed(unsigned char command, const QByteArray &data);

    ProtocolControl m_control;
    QString m_address;
    OpenFailure m_openFailure = OpenFailure::None;
    ravelnet::LoginState m_loginState = ravelnet::LoginState::Unknown;
    NetworkConfigBlock m_network;
    DeviceInfoBlock m_information;
    AccountBlock m_account;
};
