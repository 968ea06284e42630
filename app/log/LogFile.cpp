#include "LogFile.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

#include <cstdio>

LogFile::LogFile(const QString &directory) : m_path(QDir(directory).filePath(QStringLiteral("vantari.log"))) {}

QString LogFile::defaultDirectory()
{
    const QString chosen = qEnvironmentVariable("VANTARI_LOG_DIR");
    if (!chosen.isEmpty())
        return chosen;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("Vantari"));
}

bool LogFile::open()
{
    if (!QDir().mkpath(QFileInfo(m_path).absolutePath())) {
        std::fprintf(stderr, "vantari: the log cannot be kept in %s: the folder cannot be made\n",
                     qPrintable(QDir::toNativeSeparators(QFileInfo(m_path).absolutePath())));
        return false;
    }
    m_file.setFileName(m_path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        std::fprintf(stderr, "vantari: the log cannot be kept in %s: %s\n",
                     qPrintable(QDir::toNativeSeparators(m_path)), qPrintable(m_file.errorString()));
        return false;
    }
    return true;
}

bool LogFile::rotate()
{
    // One rotation at a time among every program writing this log: the lock is the system's (released when its
    // holder dies), and the size is read again under it, as another writer may have just rotated.
    QLockFile lock(m_path + QStringLiteral(".lock"));
    lock.setStaleLockTime(10000);
    if (!lock.tryLock(2000))
        return false;
    if (QFileInfo(m_path).size() <= kMaxBytes / 2)
        return true;
    // The current file is moved aside first: where that cannot be done (on Windows, while another program holds
    // it open) nothing else is touched, so no kept file is ever lost to a rotation that did not happen.
    const QString aside = m_path + QStringLiteral(".rotating");
    QFile::remove(aside);
    if (!QFile::rename(m_path, aside))
        return false;
    QFile::remove(m_path + QStringLiteral(".%1").arg(kKeptFiles));
    for (int i = kKeptFiles - 1; i >= 1; --i)
        QFile::rename(m_path + QStringLiteral(".%1").arg(i), m_path + QStringLiteral(".%1").arg(i + 1));
    QFile::rename(aside, m_path + QStringLiteral(".1"));
    return true;
}

bool LogFile::append(const QByteArray &line)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_failed)
        return false;
    // Opened for each line and closed after it: another program that rotates the log meanwhile never leaves this
    // one writing to a file that has gone (its lines lost), and on Windows no file stays open that a rotation
    // would have to move.
    if (!open()) {
        m_failed = true;
        return false;
    }
    const QByteArray whole = line + '\n';
    if (m_file.size() > 0 && m_file.size() + whole.size() > kMaxBytes) {
        m_file.close();
        const bool rotated = rotate();
        if (!open()) {
            m_failed = true;
            return false;
        }
        // It could not be moved aside (on Windows another program may have had it open for that moment): the line
        // goes in all the same and the next one tries again. Only a file that stays full is left as it is rather
        // than let grow without bound.
        if (!rotated && m_file.size() + whole.size() > 2 * kMaxBytes) {
            std::fprintf(stderr, "vantari: the log file %s is full and cannot be rotated; the log goes on without it\n",
                         qPrintable(QDir::toNativeSeparators(m_path)));
            m_file.close();
            m_failed = true;
            return false;
        }
    }
    // One write per line, so the lines of several threads and of the other front end never interleave inside one.
    const bool written = m_file.write(whole) == whole.size() && m_file.flush();
    if (!written) {
        std::fprintf(stderr, "vantari: the log file %s could not be written (%s); the log goes on without it\n",
                     qPrintable(QDir::toNativeSeparators(m_path)), qPrintable(m_file.errorString()));
        m_failed = true;
    }
    m_file.close();
    return written;
}
