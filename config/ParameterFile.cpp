#include "ParameterFile.h"

#include <QDebug>
#include <QFile>
#include <QTextCodec>

#include "ReplaceFile.h"

namespace parameterfile {

bool decode(const QByteArray &bytes, QString *text)
{
    if (bytes.contains('\0'))
        return false;
    QTextCodec *codec = QTextCodec::codecForLocale();
    QTextCodec::ConverterState state;
    const QString decoded = codec->toUnicode(bytes.constData(), bytes.size(), &state);
    // A character the encoding cannot read would reach the device altered (as U+FFFD), so none may be there.
    if (state.invalidChars > 0 || state.remainingChars > 0)
        return false;
    *text = decoded.simplified();
    return true;
}

Result read(const QString &path, QString *text)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return Result::CannotOpen;
    if (file.size() > kMaxBytes)
        return Result::TooLarge;
    // Read with a bound too: a file that grows while it is read (or a device file) is not read without end.
    const QByteArray bytes = file.read(kMaxBytes + 1);
    if (bytes.size() > kMaxBytes)
        return Result::TooLarge;
    QString decoded;
    if (!decode(bytes, &decoded))
        return Result::NotText;
    if (decoded.isEmpty())
        return Result::Empty;
    // As the import sends it.
    if (decoded.toLocal8Bit().size() > kDeviceKeeps)
        return Result::TooLongForDevice;
    *text = decoded;
    return Result::Ok;
}

QString describe(Result result)
{
    switch (result) {
    case Result::Ok:
        return QStringLiteral("read");
    case Result::CannotOpen:
        return QStringLiteral("cannot be opened");
    case Result::TooLarge:
        return QStringLiteral("larger than %1 bytes, more than one command carries").arg(kMaxBytes);
    case Result::NotText:
        return QStringLiteral("not text in the local encoding (zero bytes or invalid characters)");
    case Result::Empty:
        return QStringLiteral("empty or only white space: importing it would wipe the devices' parameters");
    case Result::TooLongForDevice:
        return QStringLiteral("more than the %1 bytes of parameter text a device keeps").arg(kDeviceKeeps);
    }
    return QString();
}

bool save(const QString &path, const QByteArray &content, QString *error)
{
    // Written beside the target and moved over it once complete (QSaveFile reports success on a full disk).
    const QString partial = partialName(path);
    QFile file(partial);
    bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text) &&
                   file.write(content) == content.size() && file.flush();
    file.close();
    QString why = file.errorString();
    written = written && file.error() == QFileDevice::NoError;
    if (written && !replaceWith(partial, path)) {
        written = false;
        why = QStringLiteral("cannot replace the file");
    }
    if (!written) {
        QFile::remove(partial);
        qDebug() << "parameter export: writing" << path << "failed:" << why;
        if (error)
            *error = why;
    }
    return written;
}

QString partialName(const QString &path)
{
    return path + QStringLiteral(".part");
}

bool replaceWith(const QString &partial, const QString &path)
{
    QString why;
    if (replaceFile(partial, path, &why))
        return true;
    qDebug().noquote() << "cannot move" << partial << "over" << path << ":" << why;
    return false;
}

} // namespace parameterfile
