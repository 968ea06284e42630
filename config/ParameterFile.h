#pragma once

#include <QByteArray>
#include <QString>

// Reading a parameter file for an import: the text every selected device is sent, made one line.
namespace parameterfile {

enum class Result
{
    Ok,
    CannotOpen,
    TooLarge, // bigger than one command can carry: refused before a byte of it is read
    NotText,  // zero bytes or bytes the local 8-bit encoding has no character for
};

// The most one command carries; a larger file is not a device's parameter text.
constexpr qint64 kMaxBytes = 32767;

// The file's bytes as text: decoded in the local 8-bit encoding, leading white space skipped, every run of white
// space made one space. False, leaving text alone, when the bytes are not text.
bool decode(const QByteArray &bytes, QString *text);
// Opens, checks the size, reads and decodes the file at path.
Result read(const QString &path, QString *text);
// Why a read failed, for the debug log.
QString describe(Result result);

} // namespace parameterfile
