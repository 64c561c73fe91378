#!/usr/bin/env python3
"""Writes the engine test fixtures with independent encoders: a sprite sheet by plistlib, a PNG by zlib."""
import plistlib
import struct
import zlib
from pathlib import Path

HERE = Path(__file__).resolve().parent


def sheet():
    frames = {
        "hero.png": {
            "frame": "{{2,4},{30,20}}",
            "offset": "{1,-2}",
            "rotated": True,
            "sourceColorRect": "{{3,0},{30,20}}",
            "sourceSize": "{34,24}",
        },
        "coin.png": {
            "frame": "{{40,0},{16,16}}",
            "offset": "{0,0}",
            "rotated": False,
            "sourceColorRect": "{{0,0},{16,16}}",
            "sourceSize": "{16,16}",
        },
    }
    root = {
        "frames": frames,
        "metadata": {"format": 2, "textureFileName": "sheet.png", "size": "{64,64}", "scale": 1.5},
        "texture": {"width": 64, "height": 64},
        "list": ["a", 7, 2.5, False],
    }
    (HERE / "sheet.plist").write_bytes(plistlib.dumps(root, fmt=plistlib.FMT_XML))


def png(path, width, height, pixel):
    rows = b"".join(b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    path.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows)) +
                     chunk(b"IEND", b""))


if __name__ == "__main__":
    sheet()
    # 64x64: the pixel at (x, y) holds (x*4, y*4, 100, 255), so tests can tell where a texel came from.
    png(HERE / "sheet.png", 64, 64, lambda x, y: (x * 4, y * 4, 100, 255))
