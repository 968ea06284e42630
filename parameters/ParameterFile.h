#pragma once

#include <QByteArray>
#include <QString>

// Reading a parameter file for an import: the text every selected device is sent, made one line.
namespace parameterfile {

enum class Result
{
    Ok,
    CannotOpen,
    TooLarge,         // bigger than one command can carry: refused before a byte of it is read
    NotText,          // zero bytes or bytes the local 8-bit encoding has no character for
    Empty,            // nothing but white space: sending it would wipe the device's parameters
    TooLongForDevice, // more than a device keeps (kDeviceKeeps bytes of text)
};

// A device keeps at most this much parameter text (its 1024-byte buffer holds a terminating zero).
constexpr int kDeviceKeeps = 1023;

// The most one command carries; a larger file is not a device's parameter text.
constexpr qint64 kMaxBytes = 32767;

// The file's bytes as text: decoded in the local 8-bit encoding, leading white space skipped, every run of white
// space made one space. False, leaving text alone, when the bytes are not text.
bool decode(const QByteArray &bytes, QString *text);
// Opens, checks the size, reads and decodes the file at path.
Result read(const QString &path, QString *text);
// Why a read failed, in words (for the log and the command line).
QString describe(Result result);

// Writes an exported parameter text to path as text. Whole or not at all: a file already there is replaced only
// once the new one is on disk, and nothing is left behind when the disk refuses it. False (with the reason in
// *error) when it could not be written.
bool save(const QString &path, const QByteArray &content, QString *error = nullptr);

} // namespace parameterfile
