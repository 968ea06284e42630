/*
 * LabFleet collects device descriptions, writes them as one fleet.json in a temporary folder, and
 * runs the simulator through netlab exec in the lab namespace of its side. start must come after
 * setDefaults, addDevice and generate: it first has netlab add every address, then writes the file
 * and waits for the simulator's ready line. state, log and commandData read what the simulator
 * leaves under the state folder for each address.
 */
#include "LabFleet.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>

LabFleet::LabFleet(const QString &side) : m_side(side)
{
    // Separate channels let start look for the ready line in standard output alone and report
    // standard error on its own.
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
}

LabFleet::~LabFleet()
{
    stop();
}

QString LabFleet::labName()
{
    return qEnvironmentVariable("VANTARI_LAB");
}

bool LabFleet::inLab(QString *why)
{
    // why is written without a check, so callers must pass a valid pointer.
    if (labName().isEmpty()) {
        *why = QStringLiteral("not inside a lab: run the test through scripts/netlab run");
        return false;
    }
    return true;
}

void LabFleet::generate(const QString &first, int count, const QJsonObject &fields)
{
    QJsonObject g = fields;
    // first and count are set after the copy, so they override any keys of the same name in
    // fields.
    g["first"] = first;
    g["count"] = count;
    m_generate.append(g);
}

bool LabFleet::netlab(const QStringList &arguments, QString *error)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral(VANTARI_NETLAB), arguments);
    // Failure covers a run still going after 60 seconds, a crash and a non-zero exit code; merged
    // output goes into the error text.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        *error = QStringLiteral("netlab %1: %2").arg(arguments.join(' '), QString::fromLocal8Bit(process.readAll()));
        return false;
    }
    return true;
}

bool LabFleet::addAddresses(QString *error)
{
    // Each generate block adds its range in one call and each device its single address; the first
    // failing call stops the rest.
    for (const QJsonValue &g : qAsConst(m_generate)) {
        const QJsonObject o = g.toObject();
        if (!netlab(
                {"addrs", labName(), m_side, o.value("first").toString(), QString::number(o.value("count").toInt())},
                error))
            return false;
    }
    for (const QJsonValue &d : qAsConst(m_devices)) {
        if (!netlab({"addrs", labName(), m_side, d.toObject().value("address").toString(), "1"}, error))
            return false;
    }
    return true;
}

bool LabFleet::start(QString *error)
{
    if (!inLab(error) || !addAddresses(error))
        return false;
    QJsonObject fleet;
    fleet["defaults"] = m_defaults;
    fleet["generate"] = m_generate;
    fleet["devices"] = m_devices;
    const QString fleetPath = m_dir.filePath(QStringLiteral("fleet.json"));
    QFile file(fleetPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(fleet).toJson()) < 0) {
        *error = QStringLiteral("cannot write %1").arg(fleetPath);
        return false;
    }
    file.close();

    m_process.start(QStringLiteral(VANTARI_NETLAB),
                    {"exec", labName(), m_side, QStringLiteral(VANTARI_DEVSIM), "--fleet", fleetPath, "--state-dir",
                     m_dir.filePath(QStringLiteral("state"))});
    QElapsedTimer timer;
    timer.start();
    QByteArray output;
    // Polls every 200 ms for up to 30 seconds; output accumulates across reads, so a ready line
    // split between two reads is still found.
    while (timer.elapsed() < 30000) {
        if (m_process.waitForReadyRead(200))
            output += m_process.readAllStandardOutput();
        if (output.contains("devsim: ready"))
            return true;
        // A simulator that has exited ends the wait early instead of spending the full 30 seconds.
        if (m_process.state() == QProcess::NotRunning)
            break;
    }
    *error = QStringLiteral("simulator did not start: %1 %2")
                 .arg(QString::fromLocal8Bit(output), QString::fromLocal8Bit(m_process.readAllStandardError()));
    stop();
    return false;
}

void LabFleet::stop()
{
    // Only a running simulator is killed, so calling stop twice, or before start, does nothing.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

QJsonObject LabFleet::state(const QString &address) const
{
    QFile file(m_dir.filePath(QStringLiteral("state/%1.state.json").arg(address)));
    if (!file.open(QIODevice::ReadOnly))
        return QJsonObject();
    return QJsonDocument::fromJson(file.readAll()).object();
}

QStringList LabFleet::log(const QString &address) const
{
    QFile file(m_dir.filePath(QStringLiteral("state/%1.log").arg(address)));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

QStringList LabFleet::commandData(const QString &address, int command) const
{
    const QRegularExpression pattern(
        QStringLiteral(" cmd=0x%1 .* data=([0-9a-f]*)$").arg(command, 2, 16, QLatin1Char('0')));
    QStringList data;
    for (const QString &line : log(address)) {
        const QRegularExpressionMatch match = pattern.match(line);
        if (match.hasMatch())
            data.append(match.captured(1));
    }
    return data;
}
