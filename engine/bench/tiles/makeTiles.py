#!/usr/bin/env python3
"""Writes the benchmark's tile sheet: a 256 x 256 opaque PNG of 8 x 8 tiles of 32 x 32 pixels, each tile its own
colour with a darker border, so a wrong frame or a seam would show. The PNG has an alpha channel, 255 everywhere:
LOVE keeps every image as 8-bit RGBA and the floor uploads RGBA bytes, and so, from an RGBA PNG, does the engine
(from an RGB one it keeps an RGB texture, which the software rasteriser samples more slowly). With a second path it
also writes the same pixels as raw RGBA bytes (rows from the top) for the floor program.
Usage: makeTiles.py out.png [out.rgba]"""
import struct
import sys
import zlib


def pixel(x, y):
    column, row = x // 32, y // 32
    border = x % 32 in (0, 31) or y % 32 in (0, 31)
    r, g, b = 40 + column * 26, 40 + row * 26, 200 - (column + row) * 10
    return (r // 2, g // 2, b // 2) if border else (r, g, b)


def chunk(tag, data):
    return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)


rows = b"".join(b"\x00" + b"".join(bytes(pixel(x, y)) + b"\xff" for x in range(256)) for y in range(256))
png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 256, 256, 8, 6, 0, 0, 0)) +
       chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))
with open(sys.argv[1], "wb") as out:
    out.write(png)
if len(sys.argv) > 2:
    with open(sys.argv[2], "wb") as out:
        out.write(b"".join(bytes(pixel(x, y)) + b"\xff" for y in range(256) for x in range(256)))
