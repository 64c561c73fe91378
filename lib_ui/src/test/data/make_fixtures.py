#!/usr/bin/env python3
"""Writes the image tests' sprite sheets with plistlib, and their picture with our PNG writer.

sheet.png is 16x16. Each frame shows the rows "abcd" / "efgh" upright (letters are palette colours, PALETTE
below); a rotated frame stores them turned a quarter clockwise, as 2x4 texels "ea" / "fb" / "gc" / "hd".
"""
import plistlib
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[4] / "scripts"))
from png_writer import write_png  # noqa: E402

HERE = Path(__file__).resolve().parent
PALETTE = {"a": (255, 0, 0), "b": (0, 255, 0), "c": (0, 0, 255), "d": (255, 255, 0),
           "e": (0, 255, 255), "f": (255, 0, 255), "g": (255, 255, 255), "h": (255, 128, 0)}
UPRIGHT = ["abcd", "efgh"]
TURNED = ["ea", "fb", "gc", "hd"]
# Where each frame's texels lie: (x, y, rows).
PLACES = {"up": (0, 0, UPRIGHT), "turned": (8, 0, TURNED), "trim": (0, 4, UPRIGHT), "trimturned": (12, 0, TURNED)}


def picture(x, y):
    for left, top, rows in PLACES.values():
        if left <= x < left + len(rows[0]) and top <= y < top + len(rows):
            return PALETTE[rows[y - top][x - left]] + (255,)
    return (40, 40, 40, 255)


def frames(rotated_entries):
    """The four frames in the rectangle-text form; rotated_entries adds "rotated" to every frame."""
    def entry(x, y, rotated, source, colour_rect):
        e = {"frame": "{{%d,%d},{4,2}}" % (x, y), "offset": "{0,0}", "sourceSize": "{%d,%d}" % source,
             "sourceColorRect": "{{%d,%d},{4,2}}" % colour_rect}
        if rotated_entries:
            e["rotated"] = rotated
        return e
    return {
        "up.png": entry(0, 0, False, (4, 2), (0, 0)),
        "turned.png": entry(8, 0, True, (4, 2), (0, 0)),
        "trim.png": entry(0, 4, False, (8, 4), (2, 1)),
        "trimturned.png": entry(12, 0, True, (6, 6), (1, 3)),
    }


def sheet(name, fmt, entries):
    root = {"frames": entries, "metadata": {"format": fmt, "textureFileName": name + ".png", "size": "{16,16}"}}
    (HERE / (name + ".plist")).write_bytes(plistlib.dumps(root, fmt=plistlib.FMT_XML))


if __name__ == "__main__":
    sheet("format2", 2, frames(True))
    # Formats 0 and 1 carry "rotated" too; neither may read it.
    sheet("format1", 1, frames(True))
    sheet("format0", 0, frames(True))
    write_png(HERE / "sheet.png", 16, 16, picture)
