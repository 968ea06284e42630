#include "LogFile.h"

#include <QDir>
#include <QFileInfo>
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
    m_size = m_file.size();
    return true;
}

void LogFile::rotate()
{
    m_file.close();
    // Oldest out, each one up, the current one becomes .1; another process writing meanwhile keeps appending to
    // its open file, which is then one of the kept ones.
    QFile::remove(m_path + QStringLiteral(".%1").arg(kKeptFiles));
    for (int i = kKeptFiles - 1; i >= 1; --i)
        QFile::rename(m_path + QStringLiteral(".%1").arg(i), m_path + QStringLiteral(".%1").arg(i + 1));
    QFile::rename(m_path, m_path + QStringLiteral(".1"));
}

bool LogFile::append(const QByteArray &line)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_failed)
        return false;
    if (!m_file.isOpen() && !open()) {
        m_failed = true;
        return false;
    }
    if (m_size > 0 && m_size + line.size() + 1 > kMaxBytes) {
        rotate();
        if (!open()) {
            m_failed = true;
            return false;
        }
        // Still full: it could not be moved aside (on Windows, while another program holds it open). The file is
        // left as it is rather than let grow without bound.
        if (m_size + line.size() + 1 > kMaxBytes) {
            std::fprintf(stderr, "vantari: the log file %s is full and cannot be rotated; the log goes on without it\n",
                         qPrintable(QDir::toNativeSeparators(m_path)));
            m_file.close();
            m_failed = true;
            return false;
        }
    }
    // One write per line, so the lines of several threads and of the other front end never interleave inside one.
    const QByteArray whole = line + '\n';
    if (m_file.write(whole) != whole.size() || !m_file.flush()) {
        std::fprintf(stderr, "vantari: the log file %s could not be written (%s); the log goes on without it\n",
                     qPrintable(QDir::toNativeSeparators(m_path)), qPrintable(m_file.errorString()));
        m_file.close();
        m_failed = true;
        return false;
    }
    m_size += whole.size();
    return true;
}
