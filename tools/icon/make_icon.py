#!/usr/bin/env python3
"""Draws the program's icon: 42 by 42 pixels, 32-bit RGBA (the alpha channel is its mask).

A navy rounded tile with a light door and a magnifying glass over its lower right corner.
Run it to write ui/icons/ombrix-search.png, ui/icons/ombrix-search.ico (the Windows icon: the
same drawing at each of SIZES, 32-bit with its mask) and ui/icons/hicolor/NxN/ombrix-search.png
(the desktop theme's icon at the same sizes) again; the standard library is all it needs.
"""
import math
import os
import struct
import sys
import zlib

SIZE = 42
# The sizes of the Windows icon and of the desktop theme's.
SIZES = (16, 32, 48)


def inside_rounded(x, y, left, top, right, bottom, radius):
    cx = min(max(x, left + radius), right - radius)
    cy = min(max(y, top + radius), bottom - radius)
    return (x - cx) ** 2 + (y - cy) ** 2 <= radius ** 2


def pixel(x, y):
    px, py = x + 0.5, y + 0.5
    if not inside_rounded(px, py, 1, 1, 41, 41, 7):
        return (0, 0, 0, 0)
    colour = (0, 0, 128, 255)  # navy tile
    if 9 <= px <= 25 and 7 <= py <= 35:
        colour = (235, 235, 220, 255)  # door
        if 11 <= px <= 23 and 9 <= py <= 33:
            colour = (190, 140, 70, 255)  # door leaf
        if (px - 20.5) ** 2 + (py - 22) ** 2 <= 2.2:
            colour = (250, 220, 90, 255)  # knob
    distance = math.hypot(px - 27, py - 26)
    if 6.5 <= distance <= 9.5:
        colour = (250, 250, 250, 255)  # lens ring
    elif distance < 6.5:
        colour = (120, 190, 255, 255)  # lens
    along = (px - 27) * 0.7071 + (py - 26) * 0.7071
    across = abs((px - 27) * 0.7071 - (py - 26) * 0.7071)
    if 9.5 <= along <= 17 and across <= 2.2:
        colour = (250, 250, 250, 255)  # handle
    return colour


def png(width, height, rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in rows)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def scaled(size, samples=6):
    """The drawing at another size: each pixel averages samples x samples points of the 42-pixel one."""
    rows = []
    step = SIZE / size
    for y in range(size):
        row = []
        for x in range(size):
            total = [0.0, 0.0, 0.0, 0.0]
            for sy in range(samples):
                for sx in range(samples):
                    r, g, b, a = pixel_at((x + (sx + 0.5) / samples) * step, (y + (sy + 0.5) / samples) * step)
                    total = [total[0] + r * a, total[1] + g * a, total[2] + b * a, total[3] + a]
            alpha = total[3] / samples**2
            if total[3] == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append(tuple(round(c / total[3]) for c in total[:3]) + (round(alpha),))
        rows.append(row)
    return rows


def pixel_at(fx, fy):
    return pixel(fx - 0.5, fy - 0.5)


def ico(images):
    """A Windows icon file of 32-bit device-independent bitmaps, each with its AND mask."""
    entries, blobs = b"", b""
    offset = 6 + 16 * len(images)
    for rows in images:
        size = len(rows)
        header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
        colour = b"".join(bytes((b, g, r, a)) for row in reversed(rows) for (r, g, b, a) in row)
        mask_stride = ((size + 31) // 32) * 4
        mask = b""
        for row in reversed(rows):
            bits = bytearray(mask_stride)
            for x, (_, _, _, a) in enumerate(row):
                if a == 0:
                    bits[x // 8] |= 0x80 >> (x % 8)
            mask += bytes(bits)
        blob = header + colour + mask
        entries += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(blob), offset)
        blobs += blob
        offset += len(blob)
    return struct.pack("<HHH", 0, 1, len(images)) + entries + blobs


if __name__ == "__main__":
    target = sys.argv[1] if len(sys.argv) > 1 else "ui/icons/ombrix-search.png"
    with open(target, "wb") as f:
        f.write(png(SIZE, SIZE, [[pixel(x, y) for x in range(SIZE)] for y in range(SIZE)]))
    windows_icon = sys.argv[2] if len(sys.argv) > 2 else "ui/icons/ombrix-search.ico"
    with open(windows_icon, "wb") as f:
        f.write(ico([scaled(size) for size in SIZES]))
    theme = sys.argv[3] if len(sys.argv) > 3 else "ui/icons/hicolor"
    for size in SIZES:
        folder = os.path.join(theme, f"{size}x{size}")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "ombrix-search.png"), "wb") as f:
            f.write(png(size, size, scaled(size)))
