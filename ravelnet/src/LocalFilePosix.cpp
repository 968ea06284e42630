#include "LocalFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ravelnet {

LocalFile::~LocalFile()
{
    close();
}

bool LocalFile::open(const char *path)
{
    close();
    const int file = path ? ::open(path, O_RDONLY | O_CLOEXEC) : -1;
    struct stat info
    {};
    if (file < 0 || ::fstat(file, &info) != 0 || !S_ISREG(info.st_mode)) {
        if (file >= 0)
            ::close(file);
        return false;
    }
    m_handle = file;
    m_size = int64_t(info.st_size);
    return true;
}

int64_t LocalFile::read(void *buffer, size_t length)
{
    for (;;) {
        const ssize_t got = ::read(int(m_handle), buffer, length);
        if (got >= 0 || errno != EINTR)
            return got;
    }
}

void LocalFile::close()
{
    if (m_handle >= 0)
        ::close(int(m_handle));
    m_handle = -1;
}

} // namespace ravelnet
