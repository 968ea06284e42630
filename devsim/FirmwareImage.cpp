/*
 * Derives every byte from the seed and its position alone: each aligned 8-byte word mixes the seed
 * with the word index, so any range reads back identically in any order. The checksum streams the
 * image through that reader in 64 KiB chunks.
 */
#include "FirmwareImage.h"

#include <QByteArray>
#include <zlib.h>

namespace {
quint64 mix(quint64 x)
{
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}
} // namespace

FirmwareImage::FirmwareImage(quint64 seed, qint64 size) : m_seed(seed), m_size(qMax<qint64>(0, size)) {}

void FirmwareImage::read(qint64 offset, char *out, int length) const
{
    qint64 at = offset;
    int i = 0;
    while (i < length) {
        const quint64 word = mix(m_seed ^ quint64(at / 8));
        // Offset 13 starts in word 1 at byte 5; bytes leave each word least significant first.
        for (int byte = int(at % 8); byte < 8 && i < length; ++byte, ++i, ++at)
            out[i] = char(word >> (8 * byte));
    }
}

quint32 FirmwareImage::crc32() const
{
    QByteArray chunk(64 * 1024, Qt::Uninitialized);
    uLong crc = ::crc32(0L, Z_NULL, 0);
    for (qint64 offset = 0; offset < m_size; offset += chunk.size()) {
        const int length = int(qMin<qint64>(chunk.size(), m_size - offset));
        read(offset, chunk.data(), length);
        crc = ::crc32(crc, reinterpret_cast<const Bytef *>(chunk.constData()), uInt(length));
    }
    return quint32(crc);
}
