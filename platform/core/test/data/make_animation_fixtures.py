#!/usr/bin/env python3
"""Writes the frame-animation tests' group files with plistlib into animation/, with their pictures.

strip.png is 256x32: four frames of 64x32 side by side. Each frame has four quadrants: its top left in the
frame's own colour (red, green, blue, yellow for frames 0 to 3), top right white, bottom left cyan, bottom right
magenta. sheet.png (16x8) holds a format-2 sheet's two frames, "up.png" upright at (0, 0) and "turned.png"
stored turned a quarter clockwise at (8, 0); both show the same 8x4 picture with those quadrants in red.
"""
import plistlib
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[4] / "scripts"))
from png_writer import write_png  # noqa: E402

OUT = Path(__file__).resolve().parent / "animation"
FRAME_COLOURS = [(255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 0)]
WHITE, CYAN, MAGENTA = (255, 255, 255), (0, 255, 255), (255, 0, 255)


def quadrant(first, x, y, width, height):
    """The colour at (x, y) of a width x height picture whose top-left quadrant is `first`."""
    right, bottom = x >= width // 2, y >= height // 2
    return (first, WHITE, CYAN, MAGENTA)[right + 2 * bottom] + (255,)


def strip(x, y):
    return quadrant(FRAME_COLOURS[x // 64], x % 64, y, 64, 32)


def sheet_picture(x, y):
    if x < 8:
        return quadrant(FRAME_COLOURS[0], x, y, 8, 4) if y < 4 else (0, 0, 0, 0)
    # Turned a quarter clockwise: stored pixel (u, v) shows upright pixel (v, 3 - u).
    u, v = x - 8, y
    if u >= 4:
        return (0, 0, 0, 0)
    return quadrant(FRAME_COLOURS[0], v, 3 - u, 8, 4)


def frames(count, width=64, height=32, **extra):
    return [dict({"rect": "{{%d,0},{%d,%d}}" % (i * width, width, height)}, **extra) for i in range(count)]


def write_group(name, animations):
    root = {"animations": {str(key): value for key, value in animations.items()}}
    (OUT / name).write_bytes(plistlib.dumps(root, fmt=plistlib.FMT_XML))


if __name__ == "__main__":
    OUT.mkdir(exist_ok=True)
    write_png(OUT / "strip.png", 256, 32, strip)
    write_png(OUT / "other.png", 8, 8, lambda x, y: (90, 90, 200, 255))
    write_png(OUT / "sheet.png", 16, 8, sheet_picture)
    sheet = {"frames": {
        "up.png": {"frame": "{{0,0},{8,4}}", "offset": "{0,0}", "rotated": False, "sourceSize": "{8,4}",
                   "sourceColorRect": "{{0,0},{8,4}}"},
        "turned.png": {"frame": "{{8,0},{8,4}}", "offset": "{0,0}", "rotated": True, "sourceSize": "{8,4}",
                       "sourceColorRect": "{{0,0},{8,4}}"}},
        "metadata": {"format": 2, "textureFileName": "sheet.png", "size": "{16,8}"}}
    (OUT / "sheet.plist").write_bytes(plistlib.dumps(sheet, fmt=plistlib.FMT_XML))
    write_group("1.plist", {
        # Four untrimmed frames of 0.1 s.
        1: {"picture": "strip.png", "frameDuration": 0.1, "useFrameRect": True, "frames": frames(4)},
        # Two trimmed frames in a 100x60 source box, moved right and down by their offset.
        2: {"picture": "strip.png", "frameDuration": 0.1, "useFrameRect": False,
            "frames": frames(2, sourceSize="{100,60}", offset="{10,-5}")},
        3: {"picture": "missing.png", "frameDuration": 0.1, "frames": frames(1)},
        # A duration of 0: the first frame only.
        4: {"picture": "strip.png", "frameDuration": 0.0, "frames": frames(2)},
        # The sheet's frames, upright and stored turned.
        5: {"picture": "sheet.plist", "frameDuration": 0.1, "frames": [{"name": "up.png"}, {"name": "turned.png"}]},
        # A frame past the picture's right edge.
        6: {"picture": "strip.png", "frameDuration": 0.1, "frames": [{"rect": "{{224,0},{64,32}}"}]},
    })
    write_group("2.plist", {1: {"picture": "other.png", "frameDuration": 0.5, "frames": frames(1, 8, 8)}})
    (OUT / "3.plist").write_text("<plist><dict><key>animations</key><dict><key>1</key></dict>\n")
