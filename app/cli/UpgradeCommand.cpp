// upgrade: the window's upgrade worker for each device, a bounded number at a time, with live progress and a
// report that says what each device was left as.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include "BatchRunner.h"
#include "CommandParser.h"
#include "Commands.h"
#include "FirmwareVersion.h"
#include "Interrupt.h"
#include "LogOutput.h"
#include "OutputTable.h"
#include "UpgradeThread.h"

namespace cli {

namespace {
// Used when --parallel is not given and shown in its help; kMaxParallel is the upper bound the
// value is checked against.
constexpr int kDefaultParallel = 16;
constexpr int kMaxParallel = 256;
// The timer interval for terminal redraws, so the lines are repainted at most four times a second
// however many progress signals arrive.
constexpr int kRedrawMs = 250;

// What the command line shows of one device while the batch runs.
struct DeviceUpgrade
{
    // Indexed like the addresses and the report's rows: deviceStarted sets started, progress sets
    // stage and percent, and deviceFinished sets done.
    QString ip;
    bool started = false;
    bool done = false;
    int stage = 0;
    int percent = 0;
};

// A finished device shows its verdict, then the run's length only when both times are valid
// (started 10:00:00, ended 10:03:05 gives " (185 s) "), then the reason. Otherwise it shows
// waiting before the start, and any stage other than the three named reads as connecting.
QString progressText(const DeviceUpgrade &device, const batchreport::Row &row)
{
    if (device.done) {
        const QString seconds = row.started.isValid() && row.ended.isValid()
                                    ? QStringLiteral(" (%1 s) ").arg(row.started.secsTo(row.ended))
                                    : QStringLiteral(" ");
        return row.verdict.text(Verdict::Batch::Upgrade) + seconds + row.reason;
    }
    if (!device.started)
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
    ProgressView(Io &io, const std::vector<DeviceUpgrade> &devices, const BatchRunner &runner)
        : m_io(io), m_devices(devices), m_runner(runner)
    {}

    // Without a terminal, a line is printed only when the stage changes, so percent updates do not
    // flood a log or pipe. On a terminal the change is only noted, and the timer's redraw paints
    // it.
    void changed(int index, bool stageChanged)
    {
        if (!m_io.terminal) {
            if (stageChanged)
                m_io.err << m_devices[size_t(index)].ip.leftJustified(16) << line(index) << Qt::endl;
            return;
        }
        m_dirty = true;
    }
    // The cursor moves up over the lines drawn last time (three devices give ESC[3A). Each line is
    // then cleared with ESC[2K before it is rewritten, so a shorter text leaves no leftover
    // characters.
    void redraw()
    {
        if (!m_io.terminal || !m_dirty)
            return;
        m_dirty = false;
        QString text;
        // Zero before the first draw, so the first pass writes below whatever came before instead
        // of over it.
        if (m_drawn > 0)
            text += QStringLiteral("\x1b[%1A").arg(m_drawn);
        for (int index = 0; index < int(m_devices.size()); ++index)
            text += QStringLiteral("\r\x1b[2K") + m_devices[size_t(index)].ip.leftJustified(16) + line(index) +
                    QLatin1Char('\n');
        m_drawn = int(m_devices.size());
        m_io.err << text << Qt::flush;
    }

private:
    // Relies on the report's rows having the same index as devices; both are built from the same
    // index at the batch's setup.
    QString line(int index) const { return progressText(m_devices[size_t(index)], m_runner.report().rows.at(index)); }

    Io &m_io;
    const std::vector<DeviceUpgrade> &m_devices;
    const BatchRunner &m_runner;
    int m_drawn = 0;
    // Starts true so the first redraw paints every device as waiting before any signal arrives.
    bool m_dirty = true;
};

// Returns the fallback and leaves *ok untouched when the option is absent. When it is set, *ok
// becomes false for text that is not a number or for a value outside 1 to 3600.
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
                            "only when it was seen going down and coming back with a new version."),
                         CommandShape()
                             .takes(2, -1)
                             .printing(CommandShape::TableOrJson)
                             .from(CommandShape::AdapterOrRouting)
                             .on(CommandShape::AddressesFromSecond));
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
    parser.addOption({QStringLiteral("allow-downgrade"),
                      tr("Also send an image that names an older version than a device runs (refused otherwise).")});
    CommandSetup setup;
    const int status = parser.setUp(arguments, io, &setup);
    if (status >= 0)
        return status;
    const Format format = setup.format;
    QCommandLineParser &options = parser.options();
    bool ok = false;
    // The option has a default value, so it is always present here; only its range needs checking.
    const int parallel = options.value(QStringLiteral("parallel")).toInt(&ok);
    if (!ok || parallel < 1 || parallel > kMaxParallel)
        return parser.usageError(io, tr("--parallel: a number from 1 to %1").arg(kMaxParallel));
    UpgradeThread::RebootBounds bounds;
    // Starts true because seconds does not touch it for an option that is not given.
    ok = true;
    // The default is taken from bounds in milliseconds, turned into seconds and back, so 240000 ms
    // stays 240000 when the option is absent.
    bounds.goneWithinMs = seconds(options, QStringLiteral("gone-within"), bounds.goneWithinMs / 1000, &ok) * 1000;
    bounds.backWithinMs = seconds(options, QStringLiteral("back-within"), bounds.backWithinMs / 1000, &ok) * 1000;
    if (!ok)
        return parser.usageError(io, tr("--gone-within and --back-within take 1 to 3600 seconds"));
    // The first positional is the image; the addresses come from the setup, which reads them from
    // the second positional onward.
    const QString firmware = parser.positional().first();
    const QFileInfo image(firmware);
    // Both checks run before any device is contacted, so a bad path fails as a usage error and not
    // once per device.
    if (!image.isFile() || !image.isReadable())
        return parser.usageError(io, tr("%1: not a readable file").arg(firmware));
    if (image.size() == 0)
        return parser.usageError(io, tr("%1: empty file").arg(firmware));
    const QStringList &addresses = setup.addresses;
    std::vector<DeviceUpgrade> devices(size_t(addresses.size()));
    QVector<BatchRunner::Device> batch;
    // The same index goes into devices and into the batch, and the runner's signals carry it back.
    for (int index = 0; index < addresses.size(); ++index) {
        devices[size_t(index)].ip = addresses.at(index);
        batch.append({index, addresses.at(index)});
    }
    BatchRunner runner(Verdict::Batch::Upgrade, firmware);
    runner.setCap(parallel);
    runner.setReportFolder(logFolder());
    ProgressView view(io, devices, runner);
    // The lambdas capture devices and view by reference; both outlive the run, since waitWatched
    // returns only after the runner stops.
    QObject::connect(&runner, &BatchRunner::deviceStarted, [&](int index) {
        devices[size_t(index)].started = true;
        view.changed(index, true);
    });
    QObject::connect(&runner, &BatchRunner::progress, [&](int index, int stage, int percent) {
        DeviceUpgrade &device = devices[size_t(index)];
        // Compared before the overwrite; a changed percent alone does not count as a change of
        // stage.
        const bool stageChanged = device.stage != stage;
        device.stage = stage;
        device.percent = percent;
        view.changed(index, stageChanged);
    });
    // The second argument is not used here; the result is read from the report once the run ends.
    QObject::connect(&runner, &BatchRunner::deviceFinished, [&](int index, int) {
        devices[size_t(index)].done = true;
        view.changed(index, true);
    });
    const bool allowDowngrade = options.isSet(QStringLiteral("allow-downgrade"));
    // Called by the runner for each device it starts. The firmware is captured by reference, as it
    // lives until this function returns; bounds and allowDowngrade are captured by value.
    runner.start(batch, [&firmware, bounds, allowDowngrade](const QString &address) -> DeviceWorker * {
        auto *worker = new UpgradeThread(address, firmware, bounds);
        // Named by address alone: one that takes no control connection but speaks ONVIF is upgraded through it.
        worker->setOnvifAllowed(true);
        worker->setAllowDowngrade(allowDowngrade);
        return worker;
    });
    QTimer redraw;
    QObject::connect(&redraw, &QTimer::timeout, [&]() { view.redraw(); });
    redraw.start(kRedrawMs);
    // Blocks until the runner is no longer running. The second callback runs on an interrupt: it
    // says what stopping leaves behind and then stops the runner.
    waitWatched([&]() { return !runner.running(); },
                [&]() {
                    io.err << tr("Stopping: uploads under way are cut (those devices keep their old image), reboots "
                                 "are no longer watched, devices not yet begun are left alone. Ctrl-C again quits "
                                 "at once.")
                           << Qt::endl;
                    runner.stop();
                });
    // A last paint, so the terminal shows every device's final state before the table; it does
    // nothing if nothing changed since the last tick.
    view.redraw();

    int failed = 0;
    int downgraded = 0;
    Table table;
    table.headers = QStringList{QStringLiteral("ip"),    QStringLiteral("result"),  QStringLiteral("before"),
                                QStringLiteral("after"), QStringLiteral("seconds"), QStringLiteral("detail")};
    QJsonArray list;
    const QVector<batchreport::Row> &rows = runner.report().rows;
    for (const batchreport::Row &row : rows) {
        failed += row.verdict.succeeded() ? 0 : 1;
        // Counts only succeeded rows with both versions known whose new version compares lower, as
        // before 2.1 and after 2.0.
        downgraded += row.verdict.succeeded() && !row.before.isEmpty() && !row.after.isEmpty() &&
                              compareVersions(row.after, row.before) < 0
                          ? 1
                          : 0;
        // Clamped at zero. The table leaves the cell blank for a device that never started, while
        // the JSON still gives 0.
        const double seconds = qMax(0.0, row.seconds());
        const QString result = row.verdict.word(Verdict::Batch::Upgrade);
        table.rows.append({row.address, result, row.before, row.after,
                           row.started.isValid() ? QString::number(seconds, 'f', 1) : QString(), row.reason});
        list.append(QJsonObject{{QStringLiteral("ip"), row.address},
                                {QStringLiteral("result"), result},
                                {QStringLiteral("verdict"), row.verdict.workerState()},
                                {QStringLiteral("before"), row.before},
                                {QStringLiteral("after"), row.after},
                                {QStringLiteral("seconds"), seconds},
                                {QStringLiteral("detail"), row.reason}});
    }
    // Reported as interrupted in the JSON, so a reader can tell a stopped run from one that
    // finished.
    const bool stopping = runner.stopped();
    io.out << (format == Format::Json ? formatJson(QJsonDocument(QJsonObject{{QStringLiteral("firmware"), firmware},
                                                                             {QStringLiteral("interrupted"), stopping},
                                                                             {QStringLiteral("devices"), list}}))
                                      : formatTable(table));
    io.out.flush();
    // Every verdict that is not a success counts as not upgraded, so the two numbers always add up
    // to the device count.
    io.err << tr("%1 upgraded, %2 not (see the report).").arg(int(devices.size()) - failed).arg(failed) << Qt::endl;
    if (downgraded > 0)
        io.err << QCoreApplication::translate("cli", "%n of them downgraded to an older version.", nullptr, downgraded)
               << Qt::endl;
    tellReport(io, runner.reportPath());
    // Any failed device makes the whole command report SomeFailed.
    return failed ? SomeFailed : Succeeded;
}

} // namespace cli
