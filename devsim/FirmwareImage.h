#pragma once

#include <QtGlobal>

// A device's firmware image, generated on demand from a seed so that even a large one costs no memory.
class FirmwareImage
{
public:
    FirmwareImage(quint64 seed, qint64 size);

    qint64 size() const { return m_size; }
    // Copies length bytes from offset into out; the caller keeps the range inside the image.
    void read(qint64 offset, char *out, int length) const;
    // CRC-32 (as zlib computes it) of the whole image.
    quint32 crc32() const;

private:
    quint64 m_seed;
    qint64 m_size;
};
