#pragma once

#include <QFile>
#include <QString>

#include <mutex>

// The log on disk: lines appended to one file in the user's data folder, shared by the window and the command
// line (several programs may write it at once), rotated by size so it never grows past a few megabytes
// (vantari.log, then vantari.log.1 ... .4, oldest dropped). Safe from any thread; a file that cannot be written is
// said once on standard error and then left.
class LogFile
{
public:
    static constexpr qint64 kMaxBytes = 1024 * 1024;
    static constexpr int kKeptFiles = 4; // besides the current one

    explicit LogFile(const QString &directory);

    // Appends one line (a line end is added). False once the file cannot be written.
    bool append(const QByteArray &line);
    QString path() const { return m_path; }

    // Where both front ends keep their log and reports: VANTARI_LOG_DIR when set, else "Vantari" in the
    // system's data folder (Linux: ~/.local/share/Vantari; Windows: %LOCALAPPDATA%\Vantari).
    static QString defaultDirectory();

private:
    bool open();
    // Moves the full file aside and the kept ones up; false when the current file could not be moved.
    bool rotate();

    QString m_path;
    QFile m_file;
    bool m_failed = false;
    std::mutex m_mutex;
};
