#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

// A tiny tmpfs mounted on a temporary folder, for writes that must meet a full disk. Lab tests run in a mount
// namespace of their own (ip netns exec makes one), so the mount is never seen outside the test.
class SmallDisk
{
public:
    explicit SmallDisk(int kilobytes)
    {
        m_mounted = QProcess::execute("mount", {"-t", "tmpfs", "-o", QString("size=%1k").arg(kilobytes), "vantari-test",
                                                m_dir.path()}) == 0;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            QProcess::execute("umount", {m_dir.path()});
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool mounted() const { return m_mounted; }
    QString filePath(const QString &name) const { return QDir(m_dir.path()).filePath(name); }
    // Leaves no byte free.
    void fill()
    {
        QFile filler(filePath(".filler"));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Append))
            return;
        const QByteArray block(4096, 'f');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
        const QByteArray one(1, 'f');
        while (filler.write(one) == 1 && filler.flush()) {
        }
    }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};
