/*
 * POSIX version of replaceFile, with one rename(2) call.
 */
#include "ReplaceFile.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

bool replaceFile(const QString &from, const QString &to, QString *error)
{
    // rename(2) replaces an existing file atomically.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    // strerror reads errno right after rename fails, before anything else can change it.
    if (error)
        *error = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}
