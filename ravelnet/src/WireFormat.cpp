/*
 * Writes and reads little-endian integers and builds the 14-byte request header: marker, command,
 * a 32-bit length that counts header and payload, then two 32-bit arguments.
 */
#include "WireFormat.h"

namespace ravelnet::wire {

void putLe16(uint8_t *at, uint16_t value)
{
    at[0] = uint8_t(value);
    at[1] = uint8_t(value >> 8);
}

void putLe32(uint8_t *at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = uint8_t(value >> (8 * i));
}

void putLe64(uint8_t *at, uint64_t value)
{
    for (int i = 0; i < 8; ++i)
        at[i] = uint8_t(value >> (8 * i));
}

uint32_t getLe32(const uint8_t *at)
{
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

int16_t getLe16Signed(const uint8_t *at)
{
    return int16_t(uint16_t(at[0] | at[1] << 8));
}

void makeRequestHeader(uint8_t *header, uint8_t command, uint32_t payloadLength, uint32_t arg0, uint32_t arg1)
{
    header[0] = kMarker;
    header[1] = command;
    // The length includes the header: a 100-byte payload is written as 114.
    putLe32(header + 2, uint32_t(kRequestHeaderSize) + payloadLength);
    putLe32(header + 6, arg0);
    putLe32(header + 10, arg1);
}

} // namespace ravelnet::wire
