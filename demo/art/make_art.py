#!/usr/bin/env python3
"""Draws the demo's small pictures into demo/res: a hero, a coin, two ground tiles and a nine-patch frame."""
import math
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "scripts"))
from png_writer import write_png  # noqa: E402

RES = Path(__file__).resolve().parent.parent / "res"


def disc(cx, cy, r, x, y):
    """Coverage of a disc at pixel (x, y), softened over one pixel."""
    d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
    return max(0.0, min(1.0, r - d + 0.5))


def hero(x, y):
    head = disc(24, 14, 9, x, y)
    body = 1.0 if 16 <= x < 32 and 24 <= y < 44 else 0.0
    if head:
        return (250, 210, 170, int(255 * head))
    if body:
        return (40, 90, 200, 255)
    return (0, 0, 0, 0)


def coin(x, y):
    a = disc(16, 16, 15, x, y)
    shade = 200 + int(55 * (1 - math.hypot(x - 11, y - 11) / 22))
    return (shade, int(shade * 0.8), 30, int(255 * a))


def tiles(x, y):
    if x < 32:  # grass with a darker top-left corner, so turns and flips show
        g = 150 + (x * 3 + y * 5) % 40
        return (40, g, 50, 255) if (x > 6 or y > 6) else (20, 60, 20, 255)
    bx, by = x - 32, y
    mortar = by % 8 == 0 or (bx + (8 if (by // 8) % 2 else 0)) % 16 == 0
    return (200, 200, 190, 255) if mortar else (170, 70, 50, 255)


def frame(x, y):
    # A 24x24 panel: 6-pixel rounded border, translucent dark centre.
    edge = min(x, y, 23 - x, 23 - y)
    corner = disc(6, 6, 6, min(x, 23 - x), min(y, 23 - y)) if min(x, 23 - x) < 6 and min(y, 23 - y) < 6 else 1.0
    if edge < 2:
        return (230, 190, 90, int(255 * corner))
    if edge < 6:
        return (120, 80, 40, int(255 * corner))
    return (20, 25, 40, 200)


if __name__ == "__main__":
    write_png(RES / "img" / "hero.png", 48, 48, hero)
    write_png(RES / "img" / "coin.png", 32, 32, coin)
    write_png(RES / "img" / "tiles.png", 64, 32, tiles)
    write_png(RES / "kernal" / "9Atlas0.png", 24, 24, frame)
    (RES / "kernal" / "9Atlas0.txt").write_text(
        "# kernal/9Atlas0.png: the demo's panel frame\nleft = 6\nright = 6\ntop = 6\nbottom = 6\n")
