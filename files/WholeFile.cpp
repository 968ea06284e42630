/*
 * Writes content first to path plus ".part", and moves it over path with replaceFile only when the
 * open, the full-length write, the flush and the close all succeed. Any failure removes the
 * partial file.
 */
#include "WholeFile.h"

#include <QDebug>
#include <QFile>

#include "ReplaceFile.h"

namespace wholefile {

bool write(const QString &path, const QByteArray &content, Mode mode, QString *error)
{
    const QString partial = partialName(path);
    QFile file(partial);
    QIODevice::OpenMode openMode = QIODevice::WriteOnly | QIODevice::Truncate;
    if (mode == Mode::Text)
        openMode |= QIODevice::Text;
    bool written = file.open(openMode) && file.write(content) == content.size() && file.flush();
    file.close();
    // The error is read after close, since closing can still report a write the disk refused.
    QString why = file.errorString();
    written = written && file.error() == QFileDevice::NoError;
    if (written && !moveOver(partial, path)) {
        written = false;
        why = QStringLiteral("cannot replace the file");
    }
    if (!written) {
        // This also runs when the move failed, so no ".part" file is left behind.
        QFile::remove(partial);
        if (error)
            *error = why;
    }
    return written;
}

QString partialName(const QString &path)
{
    return path + QStringLiteral(".part");
}

bool moveOver(const QString &partial, const QString &path)
{
    QString why;
    if (replaceFile(partial, path, &why))
        return true;
    qDebug().noquote() << "cannot move" << partial << "over" << path << ":" << why;
    return false;
}

} // namespace wholefile
