#!/usr/bin/env python3
"""Draws every image of the resource bundle. Standard library only, so anyone can redraw them.

Usage: draw_resources.py [output folder]   (default: the images folder next to this script)
"""
import math
import os
import struct
import sys
import zlib

SUPERSAMPLE = 4


class Canvas:
    """RGBA canvas with anti-aliased shape fills by supersampling."""

    def __init__(self, width, height, background=(0, 0, 0, 0)):
        self.width = width
        self.height = height
        self.pixels = [list(background) for _ in range(width * height)]

    def fill(self, inside, colour):
        """Blends colour over every pixel, weighted by how much of it inside(x, y) covers."""
        step = 1.0 / SUPERSAMPLE
        for py in range(self.height):
            for px in range(self.width):
                hits = 0
                for sy in range(SUPERSAMPLE):
                    for sx in range(SUPERSAMPLE):
                        if inside(px + (sx + 0.5) * step, py + (sy + 0.5) * step):
                            hits += 1
                if hits:
                    self.blend(px, py, colour, hits / float(SUPERSAMPLE * SUPERSAMPLE))

    def blend(self, x, y, colour, coverage):
        dst = self.pixels[y * self.width + x]
        alpha = colour[3] / 255.0 * coverage
        out_alpha = alpha + dst[3] / 255.0 * (1 - alpha)
        if out_alpha <= 0:
            return
        for i in range(3):
            dst[i] = int(round((colour[i] * alpha + dst[i] * dst[3] / 255.0 * (1 - alpha)) / out_alpha))
        dst[3] = int(round(out_alpha * 255))

    def rect(self, x0, y0, x1, y1, colour):
        self.fill(lambda x, y: x0 <= x < x1 and y0 <= y < y1, colour)

    def circle(self, cx, cy, r, colour):
        self.fill(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r, colour)

    def polygon(self, points, colour):
        self.fill(lambda x, y: point_in_polygon(x, y, points), colour)

    def line(self, x0, y0, x1, y1, width, colour):
        self.fill(lambda x, y: distance_to_segment(x, y, x0, y0, x1, y1) <= width / 2.0, colour)

    def rounded_rect(self, x0, y0, x1, y1, radius, colour):
        def inside(x, y):
            if not (x0 <= x < x1 and y0 <= y < y1):
                return False
            cx = min(max(x, x0 + radius), x1 - radius)
            cy = min(max(y, y0 + radius), y1 - radius)
            return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius
        self.fill(inside, colour)


def point_in_polygon(x, y, points):
    inside = False
    j = len(points) - 1
    for i in range(len(points)):
        xi, yi = points[i]
        xj, yj = points[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            inside = not inside
        j = i
    return inside


def distance_to_segment(x, y, x0, y0, x1, y1):
    dx, dy = x1 - x0, y1 - y0
    t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / float(dx * dx + dy * dy)))
    return math.hypot(x - (x0 + t * dx), y - (y0 + t * dy))


def star(cx, cy, outer, rotation=-math.pi / 2):
    """Five-pointed star; rotation is the direction of its first point."""
    inner = outer * 0.382
    points = []
    for i in range(10):
        r = outer if i % 2 == 0 else inner
        a = rotation + i * math.pi / 5
        points.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return points


def write_png(path, canvas):
    raw = bytearray()
    for y in range(canvas.height):
        raw.append(0)
        for x in range(canvas.width):
            raw.extend(canvas.pixels[y * canvas.width + x])

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", canvas.width, canvas.height, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
                + chunk(b"IEND", b""))


def lzw_uncompressed(indices, min_code_size):
    """GIF image data made of literal codes only, with a clear code before the table would grow."""
    clear = 1 << min_code_size
    end = clear + 1
    code_size = min_code_size + 1
    per_clear = (1 << code_size) - (end + 1) - 2
    codes = []
    for i, index in enumerate(indices):
        if i % per_clear == 0:
            codes.append(clear)
        codes.append(index)
    codes.append(end)
    out = bytearray()
    bits = 0
    nbits = 0
    for code in codes:
        bits |= code << nbits
        nbits += code_size
        while nbits >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8
    if nbits:
        out.append(bits & 0xFF)
    blocks = bytearray()
    for i in range(0, len(out), 255):
        part = out[i:i + 255]
        blocks.append(len(part))
        blocks.extend(part)
    blocks.append(0)
    return bytes(blocks)


def write_gif(path, width, height, palette, frames, delay_cs):
    """Looping animated GIF; palette index 0 is transparent."""
    bits = 1
    while (1 << bits) < len(palette):
        bits += 1
    size = 1 << bits
    table = bytearray()
    for colour in palette + [(0, 0, 0)] * (size - len(palette)):
        table.extend(colour)
    data = bytearray(b"GIF89a")
    data += struct.pack("<HHBBB", width, height, 0xF0 | (bits - 1), 0, 0)
    data += table
    data += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"
    min_code_size = max(2, bits)
    for frame in frames:
        data += struct.pack("<BBBBHBB", 0x21, 0xF9, 4, (2 << 2) | 1, delay_cs, 0, 0)
        data += struct.pack("<BHHHHB", 0x2C, 0, 0, width, height, 0)
        data.append(min_code_size)
        data += lzw_uncompressed(frame, min_code_size)
    data.append(0x3B)
    with open(path, "wb") as f:
        f.write(bytes(data))


def draw_gear(colour):
    c = Canvas(20, 20)

    def inside(x, y):
        dx, dy = x - 10, y - 10
        r = math.hypot(dx, dy)
        a = (math.degrees(math.atan2(dy, dx)) + 360 + 11.25) % 45
        outer = 9.2 if a < 22.5 else 7.0
        return 3.0 <= r <= outer
    c.fill(inside, colour)
    return c


def draw_loading():
    """Six dots on a ring; the bright one moves on by one dot each frame."""
    width, height = 21, 19
    palette = [(0, 0, 0), (90, 90, 90), (140, 140, 140), (190, 190, 190), (255, 255, 255)]
    centres = [(10.5 + 6.5 * math.cos(math.pi / 3 * i - math.pi / 2), 9.5 + 6.5 * math.sin(math.pi / 3 * i - math.pi / 2))
               for i in range(6)]
    frames = []
    for f in range(6):
        pixels = []
        for y in range(height):
            for x in range(width):
                index = 0
                for i, (cx, cy) in enumerate(centres):
                    if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= 2.4 ** 2:
                        age = (f - i) % 6
                        index = 4 if age == 0 else 3 if age == 1 else 2 if age == 2 else 1
                pixels.append(index)
        frames.append(pixels)
    return width, height, palette, frames


def draw_logo():
    c = Canvas(75, 46)
    c.rounded_rect(1, 1, 74, 45, 8, (0, 121, 140, 255))
    # A "V" made of two strokes, with three signal arcs as dots to its right.
    c.line(12, 11, 24, 35, 5, (255, 255, 255, 255))
    c.line(24, 35, 36, 11, 5, (255, 255, 255, 255))
    for i, r in enumerate((3.0, 2.5, 2.0)):
        c.circle(46 + i * 8, 23, r, (255, 209, 102, 255))
    c.rect(44, 32, 66, 34, (255, 255, 255, 200))
    return c


def draw_app_icon():
    """The logo on a square, for the desktop's menu (the package installs it as the program's icon)."""
    size = 128
    c = Canvas(size, size)
    c.rounded_rect(4, 4, 124, 124, 22, (0, 121, 140, 255))
    c.line(20, 32, 42, 94, 11, (255, 255, 255, 255))
    c.line(42, 94, 64, 32, 11, (255, 255, 255, 255))
    for i, r in enumerate((6.5, 5.5, 4.5)):
        c.circle(80 + i * 14, 64, r, (255, 209, 102, 255))
    c.rect(76, 88, 110, 93, (255, 255, 255, 200))
    return c


def draw_minimise():
    c = Canvas(20, 10)
    c.rect(5, 4, 15, 6, (255, 255, 255, 255))
    return c


def draw_close():
    c = Canvas(20, 10)
    c.line(6, 1, 14, 9, 1.6, (255, 255, 255, 255))
    c.line(14, 1, 6, 9, 1.6, (255, 255, 255, 255))
    return c


def draw_us_flag():
    size = 64
    c = Canvas(size, size)
    top, bottom = 12, 52  # the flag keeps its own proportions inside the square icon
    stripe = (bottom - top) / 13.0
    for i in range(13):
        colour = (178, 34, 52, 255) if i % 2 == 0 else (255, 255, 255, 255)
        c.rect(0, top + i * stripe, size, top + (i + 1) * stripe, colour)
    canton_w, canton_h = 26, stripe * 7
    c.rect(0, top, canton_w, top + canton_h, (60, 59, 110, 255))
    for row in range(5):
        for col in range(6 if row % 2 == 0 else 5):
            x = 2.5 + col * 4.2 + (0 if row % 2 == 0 else 2.1)
            y = top + 2.2 + row * 4.1
            c.polygon(star(x, y, 1.5), (255, 255, 255, 255))
    return c


def draw_china_flag():
    size = 64
    c = Canvas(size, size)
    top, bottom = 11, 53
    c.rect(0, top, size, bottom, (222, 41, 16, 255))
    unit = (bottom - top) / 20.0
    yellow = (255, 222, 0, 255)
    big = (5 * unit, top + 5 * unit)
    c.polygon(star(big[0], big[1], 3 * unit), yellow)
    for gx, gy in ((10, 2), (12, 4), (12, 7), (10, 9)):
        x, y = gx * unit, top + gy * unit
        towards = math.atan2(big[1] - y, big[0] - x)
        c.polygon(star(x, y, unit, towards), yellow)
    return c


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "images")
    os.makedirs(out, exist_ok=True)
    write_png(os.path.join(out, "setting.png"), draw_gear((220, 220, 220, 255)))
    write_png(os.path.join(out, "setting_hover.png"), draw_gear((79, 195, 247, 255)))
    write_png(os.path.join(out, "min.png"), draw_minimise())
    write_png(os.path.join(out, "CLOSE.png"), draw_close())
    write_png(os.path.join(out, "m_logo.png"), draw_logo())
    write_png(os.path.join(out, "vantari.png"), draw_app_icon())
    write_png(os.path.join(out, "en.png"), draw_us_flag())
    write_png(os.path.join(out, "zh.png"), draw_china_flag())
    width, height, palette, frames = draw_loading()
    write_gif(os.path.join(out, "loading.gif"), width, height, palette, frames, 7)


if __name__ == "__main__":
    main()
