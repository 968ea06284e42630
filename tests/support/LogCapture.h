/*
 * Construction installs a process-wide message handler and points the static current() at this
 * object; destruction restores the handler that was there before. The two statics hold one handler
 * and one capture, so captures must not overlap.
 */
#pragma once

#include <QStringList>
#include <QtGlobal>

#include <mutex>

// Collects the debug log lines of every thread while it lives, for tests that check what a worker logged.
class LogCapture
{
public:
    LogCapture()
    {
        previous() = qInstallMessageHandler(&LogCapture::handle);
        current() = this;
    }
    ~LogCapture()
    {
        qInstallMessageHandler(previous());
        current() = nullptr;
    }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    QStringList lines() const
    {
        std::lock_guard<std::mutex> locker(m_lock);
        return m_lines;
    }
    QStringList linesStartingWith(const QString &prefix) const
    {
        QStringList matching;
        // Filters a copy taken by lines(), so the lock is not held while matching.
        for (const QString &line : lines())
            if (line.startsWith(prefix))
                matching.append(line);
        return matching;
    }
    void clear()
    {
        std::lock_guard<std::mutex> locker(m_lock);
        m_lines.clear();
    }

private:
    static QtMessageHandler &previous()
    {
        static QtMessageHandler handler = nullptr;
        return handler;
    }
    static LogCapture *&current()
    {
        static LogCapture *capture = nullptr;
        return capture;
    }
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        // Every message type is recorded under the lock, because workers log from other threads.
        // Only non-debug messages reach the previous handler, so debug lines stay out of the
        // output while capturing.
        if (LogCapture *capture = current()) {
            std::lock_guard<std::mutex> locker(capture->m_lock);
            capture->m_lines.append(message);
        }
        if (type != QtDebugMsg)
            previous()(type, context, message);
    }

    mutable std::mutex m_lock;
    QStringList m_lines;
};
