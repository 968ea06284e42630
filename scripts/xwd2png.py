#!/usr/bin/env python3
"""Converts an X window dump (xwd, 24/32-bit TrueColor, ZPixmap) to PNG. Standard library only.

Usage: xwd2png.py in.xwd out.png
"""
import struct
import sys
import zlib


def mask_shift(mask):
    shift = 0
    while mask and not mask & 1:
        mask >>= 1
        shift += 1
    return shift, mask


def main():
    data = open(sys.argv[1], "rb").read()
    fields = struct.unpack(">25I", data[:100])
    header_size, _, pixmap_format, _, width, height = fields[:6]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    red_mask, green_mask, blue_mask = fields[14], fields[15], fields[16]
    ncolors = fields[19]
    if pixmap_format != 2 or bits_per_pixel not in (24, 32):
        sys.exit("only 24/32-bit ZPixmap dumps are supported")
    offset = header_size + ncolors * 12
    step = bits_per_pixel // 8
    fmt = "<I" if byte_order == 0 else ">I"
    shifts = [mask_shift(m) for m in (red_mask, green_mask, blue_mask)]
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        line = offset + y * bytes_per_line
        for x in range(width):
            chunk = data[line + x * step:line + x * step + step]
            if step == 3:
                chunk += b"\0"
            pixel = struct.unpack(fmt, chunk)[0]
            for shift, mask in shifts:
                raw.append(((pixel >> shift) & mask) * 255 // mask)

    def png_chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    with open(sys.argv[2], "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(png_chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(png_chunk(b"IDAT", zlib.compress(bytes(raw), 6)))
        f.write(png_chunk(b"IEND", b""))


if __name__ == "__main__":
    main()
