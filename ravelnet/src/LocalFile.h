#pragma once

#include <cstddef>
#include <cstdint>

namespace ravelnet {

// A regular file read from start to end, by a path given in UTF-8: on POSIX systems the name's bytes as they are,
// on Windows turned into the wide form, which opens any name (Chinese folder names included). Two
// implementations, chosen when building: LocalFilePosix.cpp and LocalFileWin.cpp.
class LocalFile
{
public:
    LocalFile() = default;
    ~LocalFile();
    LocalFile(const LocalFile &) = delete;
    LocalFile &operator=(const LocalFile &) = delete;

    // False when the path does not name a readable regular file.
    bool open(const char *path);
    // The size when it was opened.
    int64_t size() const { return m_size; }
    // Up to length bytes; 0 at the end, -1 on an error.
    int64_t read(void *buffer, size_t length);
    void close();

private:
    std::intptr_t m_handle = -1;
    int64_t m_size = 0;
};

} // namespace ravelnet
