#include "ParameterFile.h"

#include <QDebug>
#include <QFile>
#include <QTextCodec>

#include "WholeFile.h"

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
    QString why;
    if (wholefile::write(path, content, wholefile::Mode::Text, &why))
        return true;
    qDebug() << "parameter export: writing" << path << "failed:" << why;
    if (error)
        *error = why;
    return false;
}

} // namespace parameterfile
