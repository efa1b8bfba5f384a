#!/usr/bin/env python3
"""Writes the benchmark's sprite: a 32 x 32 RGBA PNG of a bunny-like shape on a transparent background, with
half-transparent edges so that blending does real work. Usage: makeBunny.py out.png [out.rgba]
The second file, when named, holds the same pixels as raw RGBA bytes, rows from the top (for the GL floor)."""
import struct
import sys
import zlib


def pixel(x, y):
    # Head (a circle), two ears (thin ellipses) and soft edges.
    def inside_ellipse(cx, cy, rx, ry):
        return ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2
    d = min(inside_ellipse(16, 21, 10, 9), inside_ellipse(11, 8, 3, 8), inside_ellipse(21, 8, 3, 8))
    if d > 1.15:
        return (0, 0, 0, 0)
    alpha = 255 if d <= 0.85 else 128
    eye = inside_ellipse(12, 20, 1.5, 1.5) <= 1 or inside_ellipse(20, 20, 1.5, 1.5) <= 1
    if eye:
        return (30, 30, 40, 255)
    return (240, 230 - y * 2, 235, alpha)


def main(path, raw_path=None):
    rows = b""
    for y in range(32):
        rows += b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(32))

    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 32, 32, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)
    if raw_path:
        with open(raw_path, "wb") as f:
            f.write(b"".join(bytes(pixel(x, y)) for y in range(32) for x in range(32)))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2] if len(sys.argv) > 2 else None)
