#pragma once

#include <QByteArray>
#include <QString>

// Files written whole or not at all: under partialName(path) first, and moved over path only once complete, so a
// cut write or a full disk never leaves a file that looks whole, and a file already there is kept until the new one
// is on disk. (QSaveFile reports success on a full disk, so it is not used.)
namespace wholefile {

enum class Mode
{
    Binary,
    Text, // line ends as the platform writes them
};

// Writes content to path; false (with the reason in *error) when it could not, and then nothing is left behind.
bool write(const QString &path, const QByteArray &content, Mode mode, QString *error = nullptr);

QString partialName(const QString &path);
// Moves the complete partial file over whatever path held, in one step (ReplaceFile.h); false, logged, when not.
bool moveOver(const QString &partial, const QString &path);

} // namespace wholefile
