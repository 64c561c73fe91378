"""Draws the battle's demo art into demo/res: the battle map, the HUD (life frame and bars, bout frame, skip and speed
buttons, queue icons, marks and badges), the roster's frames, stars and icons, the intro's banners and portraits, the
quick-time dial, the idle vignette's coins, a fight picture of its own colour for every demo pet and monster, and the
skeletons the battle plays (the opening, the star flags, the death, hit and skill effects, the chest and the two
leaders) in the skeleton form of common/spine/<name>/."""
import json
import math
from pathlib import Path

from png_writer import write_png

RES = Path(__file__).resolve().parent.parent / "res"

# The colour of each demo fighter's body, by its look-face group (pets 101-104, monsters 201-204); the battle test
# finds each fighter on the screen by it.
FIGHTER_COLOURS = {
    "101": (230, 90, 40), "102": (40, 120, 220), "103": (60, 190, 90), "104": (200, 60, 200),
    "201": (120, 220, 40), "202": (90, 70, 160), "203": (210, 180, 40), "204": (40, 200, 200),
}
# Fight pictures are drawn at four times their size on the screen.
FIGHTER_WIDTH, FIGHTER_HEIGHT = 320, 400


def disc(cx, cy, r, x, y):
    """Coverage of a disc at pixel (x, y), softened over one pixel."""
    d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
    return max(0.0, min(1.0, r - d + 0.5))


def fighter(colour):
    """A round-headed figure: a solid body block in the middle (the colour the test looks for), a lighter head."""
    light = tuple(min(255, c + 60) for c in colour)

    def pixel(x, y):
        if 70 <= x < 250 and 150 <= y < 390:
            return colour + (255,)
        head = disc(160, 90, 70, x, y)
        if head:
            return light + (int(255 * head),)
        return (0, 0, 0, 0)
    return pixel


def plate(width, height, fill, rim, radius=None):
    """A rounded plate of the fill with a two-pixel rim."""
    r = min(width, height) // 4 if radius is None else radius

    def pixel(x, y):
        cx = min(max(x + 0.5, r), width - r)
        cy = min(max(y + 0.5, r), height - r)
        d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
        if d > r:
            return (0, 0, 0, 0)
        edge = min(x, y, width - 1 - x, height - 1 - y)
        return (rim if edge < 2 or d > r - 2 else fill) + (255,)
    return pixel


def round_mark(size, colour, inner=None):
    def pixel(x, y):
        cover = disc(size / 2, size / 2, size / 2 - 1, x, y)
        if not cover:
            return (0, 0, 0, 0)
        if inner and disc(size / 2, size / 2, size / 4, x, y):
            return inner + (255,)
        return colour + (int(255 * cover),)
    return pixel


def star(size, colour):
    """A five-pointed star."""
    def pixel(x, y):
        dx, dy = x + 0.5 - size / 2, y + 0.5 - size / 2
        angle = math.atan2(dy, dx) + math.pi / 2
        reach = size / 2 * (0.55 + 0.45 * abs(math.cos(2.5 * angle)))
        return colour + (255,) if math.hypot(dx, dy) < reach else (0, 0, 0, 0)
    return pixel


def strip(cells, cell_width, height, colour):
    """A row of cells of one colour growing lighter, as the grade strip cuts them."""
    def pixel(x, y):
        shade = (x // cell_width) * 40
        return tuple(min(255, c + shade) for c in colour) + (255,)
    return pixel


def battle_map(top, bottom, hill):
    """A sky of the top colour fading to the bottom one, with a hill line."""
    def pixel(x, y):
        t = y / 750
        if y > 520 + 40 * math.sin(x / 90):
            return hill + (255,)
        return tuple(int(a + (b - a) * t) for a, b in zip(top, bottom)) + (255,)
    return pixel


def write_skeleton(name, width, height, colour, animations):
    """A skeleton of one picture and one region; animations are (name, duration, events) with events (time, name,
    int)."""
    folder = RES / "common" / "spine" / name
    write_png(folder / (name + ".png"), width, height, round_mark(min(width, height), colour)
              if width == height else plate(width, height, colour, (255, 255, 255)))
    (folder / (name + ".atlas")).write_text(
        "# %s: its one picture, the whole of it the figure\npicture = %s.png\nwhole = 0, 0, %d, %d\n"
        % (name, name, width, height))
    body = {"width": width, "height": height, "animations": [
        {"name": a, "duration": d, "frames": ["whole"],
         "events": [{"time": t, "name": n, "int": v} for t, n, v in events]} for a, d, events in animations]}
    (folder / (name + ".json")).write_text(json.dumps(body, indent=1) + "\n")


def write_pictures():
    img = RES / "img"
    write_png(RES / "common" / "map" / "99.png", 700, 750, battle_map((90, 140, 210), (200, 220, 240), (70, 120, 60)))
    write_png(RES / "common" / "map" / "99_1.png", 700, 750, battle_map((90, 140, 210), (200, 220, 240), (60, 105, 55)))
    # The map overlay's background plates.
    write_png(img / "img402071.png", 40, 20, plate(40, 20, (80, 60, 40), (140, 110, 70)))
    write_png(img / "img402072.png", 40, 20, plate(40, 20, (80, 60, 40), (140, 110, 70)))
    # HUD: the life frame, the five life bars, the bout frame, the skip, speed and mark buttons.
    write_png(img / "img8915.png", 200, 40, plate(200, 40, (30, 30, 40), (220, 200, 120), 8))
    for n, colour in zip(range(8910, 8915), [(220, 50, 50), (240, 140, 40), (230, 220, 60), (80, 200, 80),
                                             (60, 160, 230)]):
        write_png(img / ("img%d.png" % n), 180, 20, plate(180, 20, colour, colour, 6))
    write_png(img / "img8917.png", 80, 40, plate(80, 40, (30, 30, 40), (220, 200, 120), 8))
    write_png(img / "img9104.png", 60, 60, round_mark(60, (200, 60, 60), (255, 255, 255)))
    for step, colour in zip((9101, 9102, 9103), [(60, 160, 90), (60, 120, 200), (160, 80, 200)]):
        write_png(img / ("img%d.png" % step), 60, 60, round_mark(60, colour, (255, 255, 255)))
    write_png(img / "img9105.png", 40, 40, round_mark(40, (250, 210, 80)))
    write_png(img / "img7503.png", 44, 44, plate(44, 44, (40, 40, 60), (170, 170, 190), 6))
    write_png(img / "3039.png", 24, 24, round_mark(24, (20, 20, 20), (200, 30, 30)))
    write_png(img / "img8923.png", 60, 30, plate(60, 30, (230, 60, 40), (255, 220, 120), 8))
    write_png(img / "img8924.png", 60, 30, plate(60, 30, (80, 180, 230), (255, 255, 255), 8))
    # Restraint: badges, marks and the arrow; element icons (7347-7351) and element badges (5428-5432).
    for n, colour in ((8918, (200, 70, 60)), (8919, (70, 90, 200)), (8920, (240, 200, 60)), (8921, (150, 150, 150)),
                      (8929, (250, 250, 250))):
        write_png(img / ("img%d.png" % n), 32, 32, round_mark(32, colour))
    elements = [(230, 80, 40), (40, 120, 230), (60, 200, 90), (220, 200, 60), (160, 80, 200)]
    for i, colour in enumerate(elements, start=1):
        write_png(img / ("img%d.png" % (7346 + i)), 28, 28, round_mark(28, colour, (255, 255, 255)))
        write_png(img / ("img%d.png" % (5427 + i)), 28, 28, round_mark(28, colour))
    # Roster: star frames (2067-2073), red-level frames (2083-2087), the level badge, the grade strip and the star
    # rows of each tier.
    for star_count in range(1, 8):
        shade = 100 + 20 * star_count
        write_png(img / ("img%d.png" % (2066 + star_count)), 48, 48, frame_ring(48, (shade, shade, 60)))
    for red in range(1, 6):
        write_png(img / ("img%d.png" % (2082 + red)), 48, 48, frame_ring(48, (200, 40 + 20 * red, 40)))
    write_png(img / "img7365.png", 20, 20, round_mark(20, (60, 60, 90)))
    write_png(img / "img7357.png", 42 * 6, 27, strip(6, 42, 27, (120, 80, 40)))
    for n, colour in ((7324, (250, 220, 80)), (7371, (250, 160, 60)), (7372, (240, 90, 90)), (19001, (200, 90, 240)),
                      (90121, (90, 200, 240)), (90122, (250, 250, 250))):
        write_png(img / ("img%d.png" % n), 16, 16, star(16, colour))
    # Icons of the demo's pets and monsters, in their fight colours.
    for group, colour in FIGHTER_COLOURS.items():
        icon = ("100" if group[0] == "1" else "200") + group[2]
        write_png(RES / "icon" / (icon + ".png"), 40, 40, plate(40, 40, colour, (255, 255, 255), 8))
        write_png(RES / "fight" / (group + ".png"), FIGHTER_WIDTH, FIGHTER_HEIGHT, fighter(colour))
    # Intro: the crushing mark, the panels and banners, the two portraits, the clash image.
    write_png(img / "img9453.png", 80, 40, plate(80, 40, (240, 200, 60), (120, 60, 20), 10))
    for n in range(16001, 16008):
        shade = 60 + 25 * (n - 16001)
        write_png(img / ("img%d.png" % n), 300, 60, plate(300, 60, (shade, 40, 120 - shade // 3), (240, 220, 160), 12))
    write_png(img / "img7833.png", 120, 160, plate(120, 160, (200, 100, 150), (255, 230, 240), 16))
    write_png(img / "img7834.png", 120, 160, plate(120, 160, (80, 120, 200), (230, 240, 255), 16))
    write_png(img / "3015.png", 120, 120, round_mark(120, (250, 240, 200), (250, 150, 40)))
    # Quick-time window: the dial, its pointer and the go button.
    write_png(img / "1021.png", 240, 240, round_mark(240, (40, 50, 80), (90, 110, 160)))
    write_png(img / "1022.png", 20, 110, plate(20, 110, (250, 90, 60), (255, 220, 200), 8))
    write_png(img / "img2424.png", 120, 60, plate(120, 60, (60, 170, 80), (230, 255, 230), 14))
    # The idle vignette's three coins.
    for n, colour in ((33016, (240, 200, 60)), (33017, (200, 200, 210)), (33018, (220, 140, 60))):
        write_png(img / ("img%d.png" % n), 24, 24, round_mark(24, colour, tuple(min(255, c + 40) for c in colour)))


def frame_ring(size, colour):
    """A square frame four pixels wide, clear inside, for the roster's buttons."""
    def pixel(x, y):
        edge = min(x, y, size - 1 - x, size - 1 - y)
        return colour + (255,) if edge < 4 else (0, 0, 0, 0)
    return pixel


def write_skeletons():
    write_skeleton("UI_kaichangxiaoguo", 320, 120, (240, 200, 70), [("skill0", 1.0, [])])
    for i, name in enumerate(["feixingqiD", "feixingqiC", "feixingqiB", "feixingqiA", "feixingqiS", "feixingqiSS",
                              "feixingqiSSS"]):
        write_skeleton(name, 64, 64, (80 + 25 * i, 200 - 20 * i, 90 + 15 * i), [("skill0", 0.8, [])])
    write_skeleton("siwangtexiao", 160, 160, (60, 60, 70), [("skill0", 0.6, [])])
    # A hit of one share; a skill of two shares and a shake.
    write_skeleton("dh1_hit1", 120, 120, (250, 240, 150), [("skill0", 0.4, [(0.2, "hit", 11)])])
    write_skeleton("dh1_skill1", 200, 200, (150, 220, 250),
                   [("skill0", 0.6, [(0.2, "hit", 12), (0.2, "shake", 1), (0.4, "hit", 22)])])
    write_skeleton("baoxiang", 96, 80, (170, 110, 40), [("skill0", 0.6, []), ("skill1", 0.6, [])])
    write_skeleton("UI_000_nanzhujue", 120, 200, (70, 110, 200), [("skill0", 0.8, [])])
    write_skeleton("spine_UI_dengrujiemian", 120, 200, (210, 100, 150), [("skill0", 0.8, [])])


def write_battle_art():
    write_pictures()
    write_skeletons()
