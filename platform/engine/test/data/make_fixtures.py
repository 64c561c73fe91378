#!/usr/bin/env python3
"""Writes the engine test fixtures with independent encoders: a sprite sheet by plistlib, a PNG by zlib."""
import plistlib
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[4] / "scripts"))
from png_writer import write_png  # noqa: E402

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


if __name__ == "__main__":
    sheet()
    # 64x64: the pixel at (x, y) holds (x*4, y*4, 100, 255), so tests can tell where a texel came from.
    write_png(HERE / "sheet.png", 64, 64, lambda x, y: (x * 4, y * 4, 100, 255))
