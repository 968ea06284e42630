// vantari-devsim: a fleet of simulated devices for the lab. See docs/device-simulator.md.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <sys/resource.h>

#include <cstdio>

#include "DeviceConfig.h"
#include "DiscoveryResponder.h"
#include "SimDevice.h"

namespace {
// Hundreds of devices each keep two listening sockets and their connections.
void raiseFileLimit()
{
    // Raises the soft limit to the hard limit; if either call fails, the limit is left as it was
    // and startup goes on.
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

int fail(const QString &message)
{
    std::fprintf(stderr, "devsim: %s\n", qPrintable(message));
    return 1;
}
} // namespace

// Reads the fleet, starts every device, then one discovery responder over all of them, then runs
// the event loop until the process is stopped.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Simulated cameras and encoders for the Vantari lab."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("fleet"), QStringLiteral("Fleet description (JSON)."), QStringLiteral("file")});
    parser.addOption({QStringLiteral("state-dir"), QStringLiteral("Where each device writes its log and state."),
                      QStringLiteral("dir")});
    parser.process(app);
    if (!parser.isSet("fleet") || !parser.isSet("state-dir"))
        return fail(QStringLiteral("--fleet and --state-dir are required"));

    QFile fleetFile(parser.value("fleet"));
    if (!fleetFile.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read %1").arg(fleetFile.fileName()));
    QString error;
    // An empty fleet counts as a failure, and error is printed as readFleet left it.
    const QList<DeviceConfig> fleet = readFleet(fleetFile.readAll(), &error);
    if (fleet.isEmpty())
        return fail(error);
    const QString stateDir = parser.value("state-dir");
    if (!QDir().mkpath(stateDir))
        return fail(QStringLiteral("cannot create %1").arg(stateDir));

    raiseFileLimit();
    QList<SimDevice *> devices;
    for (const DeviceConfig &config : fleet) {
        // Each device is parented to the application, so it lives as long as the event loop; the
        // first device that cannot start ends the program with its error.
        auto *device = new SimDevice(config, stateDir, &app);
        if (!device->start(&error))
            return fail(error);
        devices.append(device);
    }
    // The responder starts only after every device is up, and it gets the whole list.
    DiscoveryResponder responder(devices, stateDir);
    if (!responder.start(&error))
        return fail(error);

    // The ready line is flushed at once because stdout is block-buffered when it is a pipe, so a
    // process waiting for the line would otherwise not see it.
    std::printf("devsim: ready %d devices\n", int(devices.size()));
    std::fflush(stdout);
    return app.exec();
}
