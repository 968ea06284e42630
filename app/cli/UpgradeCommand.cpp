// upgrade: the window's upgrade worker for each device, a bounded number at a time, with live progress and a
// report that says what each device was left as.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <memory>

#include "CommandParser.h"
#include "Commands.h"
#include "Interrupt.h"
#include "OutputTable.h"
#include "UpgradeThread.h"

namespace cli {

namespace {
constexpr int kDefaultParallel = 16;
constexpr int kMaxParallel = 256;
constexpr int kRedrawMs = 250;

struct DeviceUpgrade
{
    QString ip;
    std::unique_ptr<UpgradeThread> worker;
    int stage = 0;
    int percent = 0;
    bool done = false;
    int verdict = 0;
    QString before;
    QString after;
    QString summary;
    QElapsedTimer clock;
    qint64 ms = 0;
};

QString resultName(const DeviceUpgrade &device)
{
    if (!device.worker)
        return QStringLiteral("not started");
    switch (device.verdict) {
    case 1:
        return QStringLiteral("upgraded");
    case 2:
        return QStringLiteral("unconfirmed");
    case -1:
        return QStringLiteral("failed");
    default:
        return QStringLiteral("stopped");
    }
}

QString progressText(const DeviceUpgrade &device)
{
    if (device.done)
        return resultName(device) + QStringLiteral(" (%1 s) ").arg(device.ms / 1000) + device.summary;
    if (!device.worker)
        return tr("waiting");
    switch (device.stage) {
    case UpgradeThread::Sending:
        return tr("sending %1%").arg(device.percent);
    case UpgradeThread::Rebooting:
        return tr("rebooting");
    case UpgradeThread::Checking:
        return tr("checking");
    default:
        return tr("connecting");
    }
}

// One line per device: redrawn in place on a terminal, a plain line at each change of stage elsewhere.
class ProgressView
{
public:
    ProgressView(Io &io, const std::vector<DeviceUpgrade> &devices) : m_io(io), m_devices(devices) {}

    void changed(int index, bool stageChanged)
    {
        if (!m_io.terminal) {
            if (stageChanged)
                m_io.err << m_devices[size_t(index)].ip.leftJustified(16) << progressText(m_devices[size_t(index)])
                         << Qt::endl;
            return;
        }
        m_dirty = true;
    }
    void redraw()
    {
        if (!m_io.terminal || !m_dirty)
            return;
        m_dirty = false;
        QString text;
        if (m_drawn > 0)
            text += QStringLiteral("\x1b[%1A").arg(m_drawn);
        for (const DeviceUpgrade &device : m_devices)
            text +=
                QStringLiteral("\r\x1b[2K") + device.ip.leftJustified(16) + progressText(device) + QLatin1Char('\n');
        m_drawn = int(m_devices.size());
        m_io.err << text << Qt::flush;
    }

private:
    Io &m_io;
    const std::vector<DeviceUpgrade> &m_devices;
    int m_drawn = 0;
    bool m_dirty = true;
};

int seconds(const QCommandLineParser &options, const QString &name, int fallback, bool *ok)
{
    if (!options.isSet(name))
        return fallback;
    const int value = options.value(name).toInt(ok);
    *ok = *ok && value > 0 && value <= 3600;
    return value;
}
} // namespace

int upgradeCommand(const QStringList &arguments, Io &io)
{
    CommandParser parser(QStringLiteral("upgrade"),
                         tr("Upgrades devices' firmware and waits for each to reboot into the new image: 'upgraded' "
                            "only when it was seen going down and coming back with a new version."));
    parser.addPositional(QStringLiteral("firmware"), tr("The firmware image file."));
    parser.addPositional(QStringLiteral("addresses"),
                         tr("Device addresses; '-' reads them from standard input, "
                            "'@file' from a file, one per line (a search's CSV too)."),
                         QStringLiteral("address..."));
    parser.addOption({QStringLiteral("parallel"),
                      tr("Devices upgraded at once (1 to %1, default %2).").arg(kMaxParallel).arg(kDefaultParallel),
                      QStringLiteral("n"), QString::number(kDefaultParallel)});
    parser.addOption({QStringLiteral("gone-within"),
                      tr("Seconds a device may keep running after taking the image before it must reboot "
                         "(default 240)."),
                      QStringLiteral("seconds")});
    parser.addOption({QStringLiteral("back-within"), tr("Seconds a rebooting device may stay away (default 300)."),
                      QStringLiteral("seconds")});
    parser.addOption(formatOption(false));
    parser.addAdapterOption();
    int status = parser.parse(arguments, io, 2);
    QString adapter;
    if (status < 0 && !parser.adapter(io, false, &adapter, &status))
        return status;
    Format format = Format::Table;
    if (status >= 0 || !readFormat(parser, io, false, &format, &status))
        return status;
    QCommandLineParser &options = parser.options();
    bool ok = false;
    const int parallel = options.value(QStringLiteral("parallel")).toInt(&ok);
    if (!ok || parallel < 1 || parallel > kMaxParallel)
        return parser.usageError(io, tr("--parallel: a number from 1 to %1").arg(kMaxParallel));
    UpgradeThread::RebootBounds bounds;
    ok = true;
    bounds.goneWithinMs = seconds(options, QStringLiteral("gone-within"), bounds.goneWithinMs / 1000, &ok) * 1000;
    bounds.backWithinMs = seconds(options, QStringLiteral("back-within"), bounds.backWithinMs / 1000, &ok) * 1000;
    if (!ok)
        return parser.usageError(io, tr("--gone-within and --back-within take 1 to 3600 seconds"));
    const QString firmware = parser.positional().first();
    const QFileInfo image(firmware);
    if (!image.isFile() || !image.isReadable())
        return parser.usageError(io, tr("%1: not a readable file").arg(firmware));
    if (image.size() == 0)
        return parser.usageError(io, tr("%1: empty file").arg(firmware));
    QStringList addresses;
    if (!parser.deviceAddresses(1, io, &addresses, &status))
        return status;
    UpgradeThread::setRebootBounds(bounds);

    std::vector<DeviceUpgrade> devices(size_t(addresses.size()));
    for (int index = 0; index < addresses.size(); ++index)
        devices[size_t(index)].ip = addresses.at(index);
    ProgressView view(io, devices);
    int next = 0;
    int running = 0;
    bool stopping = false;

    std::function<void()> startMore = [&]() {
        while (!stopping && running < parallel && next < int(devices.size())) {
            const int index = next++;
            DeviceUpgrade &device = devices[size_t(index)];
            device.worker.reset(new UpgradeThread(device.ip, firmware));
            UpgradeThread *worker = device.worker.get();
            worker->setIndex(index);
            QObject::connect(
                worker, &UpgradeThread::upgradeProgress, worker,
                [&](int row, int stage, int percent) {
                    DeviceUpgrade &d = devices[size_t(row)];
                    const bool stageChanged = d.stage != stage;
                    d.stage = stage;
                    d.percent = percent;
                    view.changed(row, stageChanged);
                },
                Qt::QueuedConnection);
            QObject::connect(
                worker, &UpgradeThread::versionsRead, worker,
                [&](int row, const QString &before, const QString &after) {
                    devices[size_t(row)].before = before;
                    devices[size_t(row)].after = after;
                },
                Qt::QueuedConnection);
            QObject::connect(
                worker, &UpgradeThread::updateFinishByIndex, worker,
                [&](int row, int state) {
                    DeviceUpgrade &d = devices[size_t(row)];
                    d.worker->wait();
                    d.done = true;
                    d.verdict = state;
                    d.summary = d.worker->summary();
                    d.ms = d.clock.elapsed();
                    --running;
                    view.changed(row, true);
                    startMore();
                },
                Qt::QueuedConnection);
            ++running;
            device.clock.start();
            view.changed(index, true);
            worker->start();
        }
    };
    startMore();
    QTimer redraw;
    QObject::connect(&redraw, &QTimer::timeout, [&]() { view.redraw(); });
    redraw.start(kRedrawMs);
    waitWatched([&]() { return running == 0; },
                [&]() {
                    stopping = true;
                    io.err << tr("Stopping: uploads under way are cut (those devices keep their old image), reboots "
                                 "are no longer watched, devices not yet begun are left alone. Ctrl-C again quits "
                                 "at once.")
                           << Qt::endl;
                    for (DeviceUpgrade &device : devices) {
                        if (device.worker && !device.done)
                            device.worker->stop();
                    }
                });
    view.redraw();

    int failed = 0;
    Table table;
    table.headers = QStringList{QStringLiteral("ip"),    QStringLiteral("result"),  QStringLiteral("before"),
                                QStringLiteral("after"), QStringLiteral("seconds"), QStringLiteral("detail")};
    QJsonArray list;
    for (const DeviceUpgrade &device : devices) {
        failed += device.verdict == 1 ? 0 : 1;
        const QString detail = device.worker ? device.summary : tr("stopped before it began");
        const QString secs = device.worker ? QString::number(double(device.ms) / 1000.0, 'f', 1) : QString();
        table.rows.append({device.ip, resultName(device), device.before, device.after, secs, detail});
        list.append(QJsonObject{{QStringLiteral("ip"), device.ip},
                                {QStringLiteral("result"), resultName(device)},
                                {QStringLiteral("verdict"), device.verdict},
                                {QStringLiteral("before"), device.before},
                                {QStringLiteral("after"), device.after},
                                {QStringLiteral("seconds"), double(device.ms) / 1000.0},
                                {QStringLiteral("detail"), detail}});
    }
    io.out << (format == Format::Json ? formatJson(QJsonDocument(QJsonObject{{QStringLiteral("firmware"), firmware},
                                                                             {QStringLiteral("interrupted"), stopping},
                                                                             {QStringLiteral("devices"), list}}))
                                      : formatTable(table));
    io.out.flush();
    io.err << tr("%1 upgraded, %2 not (see the report).").arg(int(devices.size()) - failed).arg(failed) << Qt::endl;
    return failed ? SomeFailed : Succeeded;
}

} // namespace cli
