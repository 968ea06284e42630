#pragma once

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

// A fleet of simulated devices in one device namespace of the lab the test runs in (scripts/netlab run).
// Devices are described as in docs/device-simulator.md; start() gives the namespace their addresses and
// starts the simulator; the destructor stops it.
class LabFleet
{
public:
    // side: "a" or "b", the link the devices sit behind.
    explicit LabFleet(const QString &side = QStringLiteral("a"));
    ~LabFleet();

    // True when the test runs inside a lab; otherwise why not.
    static bool inLab(QString *why);
    static QString labName();

    void setDefaults(const QJsonObject &defaults) { m_defaults = defaults; }
    void addDevice(const QJsonObject &device) { m_devices.append(device); }
    // count devices from first on, with the given extra fields.
    void generate(const QString &first, int count, const QJsonObject &fields = QJsonObject());

    // Starts the simulator; false with the reason in error.
    bool start(QString *error);
    void stop();

    QString stateDir() const { return m_dir.path(); }
    QJsonObject state(const QString &address) const;
    QStringList log(const QString &address) const;
    // The data of every logged command with that code, as hex, in order of arrival.
    QStringList commandData(const QString &address, int command) const;

    // Runs scripts/netlab with the given arguments; true when it succeeded.
    static bool netlab(const QStringList &arguments, QString *error);

private:
    bool addAddresses(QString *error);

    QString m_side;
    QTemporaryDir m_dir;
    QJsonObject m_defaults;
    QJsonArray m_devices;
    QJsonArray m_generate;
    QProcess m_process;
};
