// backup: a device's firmware image saved whole or not at all.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include "BackupFireware.h"
#include "CommandParser.h"
#include "Commands.h"
#include "Interrupt.h"
#include "LoginWords.h"
#include "OnvifClient.h"
#include "WholeFile.h"

namespace cli {

namespace {
// Off a terminal, progress lines are at least this far apart.
constexpr int kPlainLineEveryMs = 1000;

// Gives the reason text for each outcome that ends a failed backup; Running and Complete give an
// empty string.
QString whyItEnded(const BackupFireware &backup)
{
    switch (backup.outcome()) {
    case BackupFireware::LoginFailed:
        // The backup logs in only when the device asks for its own password.
        return login::describeFailure(backup.loginResult(), ravelnet::LoginState::OwnPassword);
    case BackupFireware::DeviceFailed:
        return tr("the device did not send its image (no answer, a broken or refused answer, or a closed "
                  "connection)");
    case BackupFireware::CannotOpenFile:
        return tr("the file cannot be written");
    case BackupFireware::WriteFailed:
        return tr("the disk refused the image (full, removed or read-only)");
    case BackupFireware::TooLarge:
        return tr("the device sent more than %1 bytes without an end").arg(BackupFireware::kMaxImageBytes);
    case BackupFireware::Stopped:
        return tr("stopped");
    case BackupFireware::Busy:
        return tr("the device is busy: %1").arg(backup.busyWith());
    case BackupFireware::Running:
    case BackupFireware::Complete:
        break;
    }
    return QString();
}
} // namespace

// The .part file is tested before the device is contacted. The image is renamed to FILE only once
// it is whole and the move succeeds, and the .part file is removed on every other ending.
int backupCommand(const QStringList &arguments, Io &io)
{
    CommandParser parser(QStringLiteral("backup"),
                         tr("Saves a device's firmware image to a file. The image is written under FILE.part and "
                            "named FILE only once the device has sent all of it."),
                         CommandShape().takes(2, 2).from(CommandShape::AdapterOrRouting).on(CommandShape::OneAddress));
    parser.addPositional(QStringLiteral("address"), tr("The device's IPv4 address."));
    parser.addPositional(QStringLiteral("file"), tr("The file to write."));
    CommandSetup setup;
    const int status = parser.setUp(arguments, io, &setup);
    if (status >= 0)
        return status;
    const QString address = setup.address;
    const QString path = parser.positional().at(1);
    const QString partial = wholefile::partialName(path);
    // Where the image cannot be written is found out before the download, not after it.
    if (QFileInfo(path).isDir())
        return parser.usageError(io, tr("%1 is a folder: name the file to write").arg(path));
    {
        // Creating the .part file and removing it again shows that the folder takes writes. A
        // failure returns SomeFailed with nothing sent.
        QFile probe(partial);
        if (!probe.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            io.err << tr("Backup failed: %1 cannot be written (%2). Nothing was asked of %3.")
                          .arg(partial, probe.errorString(), address)
                   << Qt::endl;
            return SomeFailed;
        }
        probe.close();
        probe.remove();
    }

    BackupFireware backup(address, partial);
    // Off a terminal: the first block, then a line a second.
    QElapsedTimer sinceLine;
    // The connection is queued with backup as context, so the lambda runs only when this thread
    // processes events; the processEvents call below delivers any updates still pending.
    QObject::connect(
        &backup, &BackupFireware::progress, &backup,
        [&](qint64 bytes) {
            if (io.terminal) {
                // A carriage return and the ANSI erase-line sequence redraw the same line for each
                // update.
                io.err << QStringLiteral("\r\x1b[2K") << tr("%1: %2 bytes received").arg(address).arg(bytes)
                       << Qt::flush;
            } else if (!sinceLine.isValid() || sinceLine.elapsed() >= kPlainLineEveryMs) {
                sinceLine.start();
                io.err << tr("%1: %2 bytes received").arg(address).arg(bytes) << Qt::endl;
            }
        },
        Qt::QueuedConnection);
    backup.start();
    // Polls until the backup is finished; an interrupt asks it to stop.
    waitWatched([&]() { return backup.isFinished(); }, [&]() { backup.stop(); });
    // Waits for the backup to end before its outcome and byte count are read.
    backup.wait();
    QCoreApplication::processEvents();
    // Ends the line that the redrawn progress left open.
    if (io.terminal)
        io.err << '\n';

    const BackupFireware::Outcome outcome = backup.outcome();
    // Example: if the outcome is Complete but the rename fails, the code falls through with the
    // reason '%1 cannot be replaced'.
    if (outcome == BackupFireware::Complete && wholefile::moveOver(partial, path)) {
        io.out << tr("Backup complete: %1 bytes from %2 in %3").arg(backup.bytesWritten()).arg(address, path)
               << Qt::endl;
        return Succeeded;
    }
    // What arrived is not an image: nothing is left that could pass for one.
    QFile::remove(partial);
    // When no byte arrived and no control answer came, yet an ONVIF service answers, the message
    // says this device offers no backup at all.
    if (outcome == BackupFireware::DeviceFailed && backup.bytesWritten() == 0 && onvif::serviceAnswers(address)) {
        io.err << tr("Backup failed: %1 takes no control connection; it answers ONVIF, which offers no firmware "
                     "backup. Nothing was saved as %2.")
                      .arg(address, path)
               << Qt::endl;
        return SomeFailed;
    }
    const QString why =
        outcome == BackupFireware::Complete ? tr("%1 cannot be replaced").arg(path) : whyItEnded(backup);
    io.err << tr("Backup failed after %1 bytes: %2. Nothing was saved as %3.").arg(backup.bytesWritten()).arg(why, path)
           << Qt::endl;
    return SomeFailed;
}

} // namespace cli
