#!/usr/bin/env python3
"""Draws the demo's small pictures into demo/res: a hero, a coin, two ground tiles, a nine-patch frame, the
window skins (close and back buttons, the window frame, the title bar), the scroll box's sliders and page
dots, the 24 digit fonts, the progress-bar pieces, a sprite sheet with a rotated and a trimmed frame, and the pictures
of the figure demo (the walking skeleton, the knight armature's sheet, the video's still), the multi-page tabs with their
badge and the radio button's pictures, the busy spinner's frame animation, the map demo's walker in two layers, and
the dialogue pictures (the message box's panel, buttons and titles, the guide's marker, pointer and portrait, and
the speech-bubble frame), and the update scene's three logos, its loading background and its two progress bars with
the tip, the battle's art (battle_art.py), and the demo game's login panel, tiles, animation frames and chat
strip."""
import math
import plistlib
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "scripts"))
from png_writer import write_png  # noqa: E402
from battle_art import disc, write_battle_art  # noqa: E402

RES = Path(__file__).resolve().parent.parent / "res"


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


def round_button(base, mark):
    """A 48x48 disc of the base colour with a light mark where mark(x, y) holds."""
    def pixel(x, y):
        a = disc(24, 24, 22, x, y)
        if not a:
            return (0, 0, 0, 0)
        if mark(x - 24 + 0.5, y - 24 + 0.5):
            return (250, 245, 235, int(255 * a))
        return base + (int(255 * a),)
    return pixel


def cross(dx, dy):
    return abs(abs(dx) - abs(dy)) < 3 and abs(dx) < 11


def arrow(dx, dy):
    return (abs(dy) < 3 and -11 < dx < 11) or (abs(abs(dy) - (dx + 11)) < 3 and dx < 0)


def window_frame(x, y):
    # A 32x32 window frame: a 10-pixel bevelled border around a deep blue pane.
    edge = min(x, y, 31 - x, 31 - y)
    if edge < 2:
        return (240, 200, 110, 255)
    if edge < 10:
        return (90 + 8 * edge, 60 + 6 * edge, 35, 255)
    return (24, 32, 58, 235)


def bar_middle(x, y):
    return (60 + 2 * y, 90 + 2 * y, 150, 230)


def bar_right(x, y):
    # The rounded end of the title bar.
    return (60 + 2 * y, 90 + 2 * y, 150, int(230 * disc(0, 20, 20, x, y)))


def slider_part(x, y):
    # Caps and body of a slider: a light bar, its ends a little fainter.
    return (235, 230, 210, 220)


def page_dot(radius, colour):
    """A disc of the radius filling a square of twice its size."""
    def pixel(x, y):
        return colour + (int(255 * disc(radius, radius, radius, x, y)),)
    return pixel


def write_scroll_art():
    # Slider caps are one pixel along the axis; the body stretches. Across, 3 pixels for the 2.5-point bar.
    for part in ("up", "mid", "down"):
        write_png(RES / "kernal" / f"h-slider-{part}.png", 1, 3, slider_part)
        write_png(RES / "kernal" / f"v-slider-{part}.png", 3, 1, slider_part)
    write_png(RES / "kernal" / "page-other.png", 10, 10, page_dot(5, (150, 150, 160)))
    write_png(RES / "kernal" / "page-current.png", 14, 14, page_dot(7, (250, 220, 120)))


# Digit fonts: glyphs 0-9, '+', '-', '/', '%', ':' side by side in 14x22 columns, seven-segment style.
DIGIT_W, DIGIT_H = 14, 22
SEGMENTS = {  # a top, b top right, c bottom right, d bottom, e bottom left, f top left, g middle
    0: "abcdef", 1: "bc", 2: "abdeg", 3: "abcdg", 4: "bcfg", 5: "acdfg", 6: "acdefg", 7: "abc", 8: "abcdefg",
    9: "abcdfg",
}


def digit_columns(font):
    """The glyph columns of each font, as the digit node cuts them."""
    if font in (7, 10, 14, 18, 20, 21):
        return 10
    if font in (12, 13, 17):
        return 13
    return {4: 14, 19: 15}.get(font, 12)


def glyph_on(index, x, y):
    """Whether pixel (x, y) of a 14x22 cell is ink for the glyph index."""
    mid = DIGIT_H // 2
    if index < 10:
        on = SEGMENTS[index]
        horizontal = 3 <= x <= 10
        return ((("a" in on) and y <= 2 and horizontal) or (("g" in on) and mid - 1 <= y <= mid + 1 and horizontal)
                or (("d" in on) and y >= DIGIT_H - 3 and horizontal)
                or (("f" in on) and 1 <= x <= 3 and 2 <= y <= mid) or (("b" in on) and 10 <= x <= 12 and 2 <= y <= mid)
                or (("e" in on) and 1 <= x <= 3 and mid <= y <= DIGIT_H - 3)
                or (("c" in on) and 10 <= x <= 12 and mid <= y <= DIGIT_H - 3))
    dx, dy = x - 6.5, y - mid
    if index == 10:  # +
        return (abs(dy) <= 1 and abs(dx) <= 5) or (abs(dx) <= 1 and abs(dy) <= 5)
    if index == 11:  # -
        return abs(dy) <= 1 and abs(dx) <= 5
    if index == 12:  # /
        return abs(dx + dy * 0.5) <= 1.5 and abs(dy) <= 9
    if index == 13:  # %
        return abs(dx + dy * 0.5) <= 1.2 and abs(dy) <= 9 or math.hypot(x - 3, y - 5) < 2.5 or \
            math.hypot(x - 10, y - 16) < 2.5
    return abs(dx) <= 1.5 and (abs(dy - 5) <= 1.5 or abs(dy + 5) <= 1.5)  # :


def digit_font(font):
    hue = font / 24.0
    ink = tuple(int(255 * (0.55 + 0.45 * math.cos(2 * math.pi * (hue + k / 3.0)))) for k in range(3))

    def pixel(x, y):
        index, cx = divmod(x, DIGIT_W)
        if glyph_on(index, cx, y):
            return ink + (255,)
        return (0, 0, 0, 0)
    return pixel


def bar_piece(colour, height, cap):
    """A bar piece of the colour, shaded top to bottom; cap is 'left', 'right' or None for the middle."""
    def pixel(x, y):
        shade = 1.15 - 0.5 * y / height
        rgb = tuple(min(255, int(c * shade)) for c in colour)
        r = height / 2
        if cap == "left":
            return rgb + (int(255 * disc(r, r, r, x, y)) if x < r else 255,)
        if cap == "right":
            return rgb + (int(255 * disc(0, r, r, x, y)),)
        return rgb + (255,)
    return pixel


def track_left(x, y):
    # The track's left end, matching the title bar's middle and right pieces that look 5 shares.
    return (60 + 2 * y, 90 + 2 * y, 150, int(230 * disc(20, 20, 20, x, y)) if x < 20 else 230)


# The demo sheet: a trimmed gem, a sword stored turned a quarter clockwise, and a shield.
SHEET_FRAMES = {
    # name: (x, y, width, height upright, rotated, source size, trimmed offset)
    "gem": (0, 0, 28, 26, False, (48, 48), (10, 12)),
    "sword": (30, 0, 16, 44, True, (16, 44), (0, 0)),
    "shield": (0, 28, 32, 36, False, (32, 36), (0, 0)),
}


def gem(x, y):
    d = abs(x - 13.5) / 14 + abs(y - 12.5) / 13
    return (90, 220, 200, 255) if d < 0.8 else (40, 140, 170, 255) if d < 1 else (0, 0, 0, 0)


def sword(x, y):
    if 6 <= x < 10 and y < 30:
        return (220, 225, 235, 255)
    if 30 <= y < 34:
        return (200, 160, 60, 255)
    if 6 <= x < 10 and y >= 34:
        return (110, 70, 40, 255)
    return (0, 0, 0, 0)


def shield(x, y):
    inside = disc(16, 14, 16, x, y) if y < 14 else (1.0 if abs(x - 15.5) < 16 - (y - 14) * 0.6 else 0.0)
    cross = abs(x - 15.5) < 3 or abs(y - 14) < 3
    return ((230, 200, 80) if cross else (160, 40, 40)) + (int(255 * inside),)


def sheet_picture(x, y):
    pictures = {"gem": gem, "sword": sword, "shield": shield}
    for name, (fx, fy, w, h, rotated, _, _) in SHEET_FRAMES.items():
        if rotated:  # stored turned clockwise: h wide, w high
            if fx <= x < fx + h and fy <= y < fy + w:
                return pictures[name](y - fy, h - 1 - (x - fx))
        elif fx <= x < fx + w and fy <= y < fy + h:
            return pictures[name](x - fx, y - fy)
    return (0, 0, 0, 0)


def demo_sheet():
    frames = {}
    for name, (x, y, w, h, rotated, source, offset) in SHEET_FRAMES.items():
        centre = (offset[0] + w / 2 - source[0] / 2, source[1] / 2 - offset[1] - h / 2)
        frames[name + ".png"] = {"frame": "{{%d,%d},{%d,%d}}" % (x, y, w, h), "rotated": rotated,
                                 "offset": "{%g,%g}" % centre, "sourceSize": "{%d,%d}" % source,
                                 "sourceColorRect": "{{%d,%d},{%d,%d}}" % (offset + (w, h))}
    root = {"frames": frames, "metadata": {"format": 2, "textureFileName": "demo.png", "size": "{80,64}"}}
    (RES / "common" / "ui" / "plist").mkdir(parents=True, exist_ok=True)
    (RES / "common" / "ui" / "plist" / "demo.plist").write_bytes(plistlib.dumps(root, fmt=plistlib.FMT_XML))
    write_png(RES / "common" / "ui" / "img" / "demo.png", 80, 64, sheet_picture)


def widget_art():
    for font in range(24):
        write_png(RES / "kernal" / ("digit%d.png" % font), DIGIT_W * digit_columns(font), DIGIT_H, digit_font(font))
    write_png(RES / "kernal" / "bar5-left.png", 20, 40, track_left)
    for look, colour in ((1, (70, 200, 90)), (2, (230, 180, 60))):
        for cap, width in (("left", 14), (None, 1), ("right", 14)):
            name = "bar%d-%s.png" % (look, cap or "mid")
            write_png(RES / "kernal" / name, width, 28, bar_piece(colour, 28, cap))
    demo_sheet()


# The figure demo: a skeleton walking in two frames, an armature knight with a body and a sword, a video still.
def walker(x, y):
    """Two 32x48 frames side by side: a head, a body and legs apart (left frame) or together (right frame)."""
    frame, fx = divmod(x, 32)
    head = disc(16, 9, 7, fx, y)
    if head:
        return (250, 210, 170, int(255 * head))
    if 11 <= fx < 21 and 16 <= y < 34:
        return (200, 60, 60, 255)
    spread = 6 if frame == 0 else 2
    for leg in (16 - spread, 16 + spread - 3):
        if leg <= fx < leg + 3 and 34 <= y < 48:
            return (60, 50, 110, 255)
    return (0, 0, 0, 0)


def knight_sheet(x, y):
    """A 64x48 sheet: the body (40x48) on the left, the sword (24x8) at the top right."""
    if x < 40:
        if disc(20, 10, 9, x, y):
            return (190, 190, 205, 255)
        if 8 <= x < 32 and 20 <= y < 48:
            return (120, 130, 160, 255) if (x + y) % 6 else (90, 100, 130, 255)
        return (0, 0, 0, 0)
    if y < 8:
        if x < 46 and 1 <= y < 7:
            return (150, 100, 50, 255)
        if 46 <= x and 2 <= y < 6:
            return (230, 235, 245, 255)
    return (0, 0, 0, 0)


def video_still(x, y):
    """A 48x27 sunset: sky fading into an orange sun over a dark sea."""
    if y > 19:
        return (20, 30, 60 + 2 * y, 255)
    if disc(24, 19, 8, x, y):
        return (250, 170, 60, 255)
    return (80 + 6 * y, 60 + 3 * y, 140 - 3 * y, 255)


def write_figure_art():
    write_png(RES / "common" / "spine" / "hero" / "hero.png", 64, 48, walker)
    write_png(RES / "common" / "Armature" / "knight.png", 64, 48, knight_sheet)
    (RES / "common" / "Armature" / "knight.plist").write_text(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n"
        "<key>frames</key><dict>\n"
        "<key>knight-body.png</key><dict><key>frame</key><string>{{0,0},{40,48}}</string></dict>\n"
        "<key>knight-sword.png</key><dict><key>frame</key><string>{{40,0},{24,8}}</string></dict>\n"
        "</dict>\n<key>metadata</key><dict><key>format</key><integer>2</integer></dict>\n</dict></plist>\n")
    write_png(RES / "video" / "intro.png", 48, 27, video_still)


def tab(width, height, colour):
    """A tab skin: a rounded top, a lighter rim along it, square at the bottom where it meets its page."""
    r = height / 3

    def pixel(x, y):
        cx = min(max(x + 0.5, r), width - r)
        a = disc(cx, r, r, x, y) if y + 0.5 < r else 1.0
        rim = y < 3 or x < 2 or x >= width - 2
        rgb = tuple(min(255, c + 60) for c in colour) if rim else colour
        return rgb + (int(255 * a),)
    return pixel


def badge(x, y):
    # A red disc with a white exclamation mark.
    a = disc(12, 12, 11, x, y)
    mark = 11 <= x <= 12 and (5 <= y <= 13 or 16 <= y <= 18)
    return ((255, 255, 255) if mark else (220, 40, 40)) + (int(255 * a),)


def radio_ring(x, y):
    # The radio button's background: a light ring with a clear middle, so the selected dot under it shows.
    d = math.hypot(x + 0.5 - 14, y + 0.5 - 14)
    return (230, 225, 210, int(255 * max(0.0, min(1.0, 3 - abs(d - 11)))))


def radio_dot(x, y):
    return (250, 200, 70, int(255 * disc(14, 14, 6, x, y)))


def write_list_art():
    for size, (width, height) in (("large", (96, 40)), ("small", (72, 32))):
        write_png(RES / "kernal" / f"multi-page-{size}-current.png", width, height, tab(width, height, (60, 110, 190)))
        write_png(RES / "kernal" / f"multi-page-{size}-other.png", width, height, tab(width, height, (50, 60, 90)))
    write_png(RES / "img" / "img1010.png", 24, 24, badge)
    write_png(RES / "kernal" / "radioBtnNormalBg.png", 28, 28, radio_ring)
    write_png(RES / "kernal" / "radioBtnSelected.png", 28, 28, radio_dot)


SPINNER_FRAMES, SPINNER_SIZE = 8, 64


def spinner(x, y):
    """Frame x // 64 of the busy spinner: eight dots on a ring, the brightest one step further round in each
    frame (clockwise) and the ones behind it fading."""
    frame, fx = divmod(x, SPINNER_SIZE)
    for dot in range(SPINNER_FRAMES):
        angle = 2 * math.pi * dot / SPINNER_FRAMES
        cover = disc(32 + 22 * math.sin(angle), 32 - 22 * math.cos(angle), 5.5, fx, y)
        if cover:
            age = (frame - dot) % SPINNER_FRAMES
            light = 255 - 22 * age
            return (light, light, 255, int(cover * (255 - 26 * age)))
    return (0, 0, 0, 0)


def busy_spinner():
    """The busy spinner, frame animation 58010 of group 58010 (the folder's property-list form)."""
    folder = RES / "common" / "animation"
    write_png(folder / "58010.png", SPINNER_FRAMES * SPINNER_SIZE, SPINNER_SIZE, spinner)
    frames = [{"rect": "{{%d,0},{%d,%d}}" % (i * SPINNER_SIZE, SPINNER_SIZE, SPINNER_SIZE)}
              for i in range(SPINNER_FRAMES)]
    group = {"animations": {"58010": {"picture": "58010.png", "frameDuration": 0.08, "useFrameRect": True,
                                      "frames": frames}}}
    (folder / "58010.plist").write_bytes(plistlib.dumps(group, fmt=plistlib.FMT_XML))


# The map demo's walker: frame animations 1 (the body) and 2 (its cap) of group 60001, laid over each other as
# the layers of one map character.
ROLE_FRAMES, ROLE_WIDTH, ROLE_HEIGHT = 4, 24, 32


def role_layers(x, y):
    """Row 0: four 24x32 body frames, the legs swinging; row 1: the cap, bobbing with the stride."""
    layer, fy = divmod(y, ROLE_HEIGHT)
    frame, fx = divmod(x, ROLE_WIDTH)
    bob = frame % 2
    if layer == 1:
        if 6 <= fx < 18 and 2 + bob <= fy < 6 + bob:
            return (210, 40, 40, 255)
        if 15 <= fx < 21 and 5 + bob <= fy < 7 + bob:
            return (150, 20, 20, 255)
        return (0, 0, 0, 0)
    head = disc(12, 8 + bob, 5.5, fx, fy)
    if head:
        return (250, 210, 170, int(255 * head))
    if 7 <= fx < 17 and 14 + bob <= fy < 24:
        return (60, 150, 90, 255)
    swing = (-3, 0, 3, 0)[frame]
    for leg, side in ((9, 1), (13, -1)):
        lx = leg + side * swing
        if lx <= fx < lx + 3 and 24 <= fy < 32:
            return (70, 60, 120, 255)
    return (0, 0, 0, 0)


def map_role():
    """The walker's group file and picture in the folder's property-list form."""
    folder = RES / "common" / "animation"
    write_png(folder / "60001.png", ROLE_FRAMES * ROLE_WIDTH, 2 * ROLE_HEIGHT, role_layers)
    animations = {}
    for layer in (1, 2):
        frames = [{"rect": "{{%d,%d},{%d,%d}}" % (i * ROLE_WIDTH, (layer - 1) * ROLE_HEIGHT, ROLE_WIDTH, ROLE_HEIGHT)}
                  for i in range(ROLE_FRAMES)]
        animations[str(layer)] = {"picture": "60001.png", "frameDuration": 0.125, "useFrameRect": True,
                                  "frames": frames}
    (folder / "60001.plist").write_bytes(plistlib.dumps({"animations": animations}, fmt=plistlib.FMT_XML))


BOX_WIDTH, BOX_HEIGHT = 614, 373


def rounded(x, y, width, height, radius):
    """Coverage of a rectangle with rounded corners at pixel (x, y), and the pixel's distance from its edge."""
    cx, cy = min(x, width - 1 - x), min(y, height - 1 - y)
    cover = disc(radius, radius, radius, cx, cy) if cx < radius and cy < radius else 1.0
    return cover, min(cx, cy)


def box_panel(x, y):
    """The message box's panel: a rounded gold rim around a deep blue pane that lightens towards the top."""
    cover, edge = rounded(x, y, BOX_WIDTH, BOX_HEIGHT, 14)
    if edge < 3:
        return (240, 200, 110, int(255 * cover))
    if edge < 9:
        return (130, 90, 45, int(255 * cover))
    light = 40 - 30 * y // BOX_HEIGHT
    return (18 + light, 26 + light, 52 + light, 240)


def box_button(colour):
    """A 120x52 rounded button of the colour, lighter in its upper half."""
    def pixel(x, y):
        cover, edge = rounded(x, y, 120, 52, 12)
        if edge < 3:
            return (235, 225, 200, int(255 * cover))
        lift = 30 if y < 26 else 0
        return tuple(min(255, c + lift) for c in colour) + (int(255 * cover),)
    return pixel


def check_mark(x, y):
    """The YES title: a light tick in a 40x32 picture."""
    on = (abs((y - 20) - (x - 12)) < 3 and 6 <= x <= 16) or (abs((y - 20) + (x - 16) * 0.8) < 3 and 14 <= x <= 34)
    return (250, 250, 235, 255) if on else (0, 0, 0, 0)


def cross_mark(x, y):
    """The NO title: a light cross in a 40x32 picture."""
    dx, dy = x - 19.5, y - 15.5
    return (250, 250, 235, 255) if cross(dx, dy) else (0, 0, 0, 0)


def marker_ring(x, y):
    """The guide's marker: a bright ring with a soft glow."""
    d = math.hypot(x + 0.5 - 24, y + 0.5 - 24)
    ring = max(0.0, 1 - abs(d - 17) / 3)
    glow = max(0.0, 1 - abs(d - 17) / 8) * 0.4
    return (255, 230, 120, int(255 * max(ring, glow)))


def pointer(x, y):
    """The guide's pointer: an arrow whose tip is at the bottom middle of a 36x52 picture."""
    shaft = 13 <= x < 23 and y < 30
    head = y >= 28 and abs(x + 0.5 - 18) <= (51 - y) * 0.85
    if shaft or head:
        rim = not (15 <= x < 21 and y < 29) and abs(x + 0.5 - 18) > (51 - y) * 0.85 - 3
        return (200, 120, 20, 255) if rim else (255, 210, 60, 255)
    return (0, 0, 0, 0)


def portrait(x, y):
    """The guide's character: a round face with a cap over shoulders, 72x96."""
    face = disc(36, 40, 20, x, y)
    cap = disc(36, 30, 22, x, y) if y < 30 else 0.0
    body = 1.0 if y >= 62 and abs(x - 36) < 12 + (y - 62) * 0.7 else 0.0
    if cap:
        return (60, 130, 70, int(255 * cap))
    if face:
        eye = disc(28, 42, 2.5, x, y) or disc(44, 42, 2.5, x, y)
        return (40, 30, 30, 255) if eye else (250, 205, 165, int(255 * face))
    if body:
        return (70, 110, 190, 255)
    return (0, 0, 0, 0)


def bubble_frame(x, y):
    """The 24x24 speech-bubble skin: a gold rim around a dark translucent pane."""
    cover, edge = rounded(x, y, 24, 24, 8)
    if edge < 2:
        return (235, 195, 100, int(255 * cover))
    return (28, 34, 62, int(225 * cover))


def write_dialog_art():
    write_png(RES / "img" / "img402036.png", BOX_WIDTH, BOX_HEIGHT, box_panel)
    write_png(RES / "img" / "img10905.png", 48, 48, round_button((200, 50, 50), cross))
    write_png(RES / "img" / "img10992.png", 120, 52, box_button((50, 120, 70)))
    write_png(RES / "img" / "img10993.png", 120, 52, box_button((150, 50, 50)))
    write_png(RES / "img" / "img9956.png", 40, 32, check_mark)
    write_png(RES / "img" / "img9971.png", 40, 32, cross_mark)
    write_png(RES / "img" / "6085.png", 48, 48, marker_ring)
    write_png(RES / "img" / "1115.png", 36, 52, pointer)
    write_png(RES / "npc" / "601.png", 72, 96, portrait)
    write_png(RES / "kernal" / "9Atlas27.png", 24, 24, bubble_frame)
    (RES / "kernal" / "9Atlas27.txt").write_text(
        "# kernal/9Atlas27.png: the speech bubble and the notice bar\nleft = 8\nright = 8\ntop = 8\nbottom = 8\n")


def logo(mark, colour):
    """A logo: the mark in its colour on a dark blue field."""
    def pixel(x, y):
        cover = mark(x + 0.5 - 48, y + 0.5 - 48)
        back = (16, 24, 52)
        return tuple(int(b + (c - b) * cover) for b, c in zip(back, colour)) + (255,)
    return pixel


def ring_mark(dx, dy):
    d = math.hypot(dx, dy)
    return max(0.0, min(1.0, 6 - abs(d - 28) + 0.5))


def diamond_mark(dx, dy):
    return max(0.0, min(1.0, 30 - (abs(dx) + abs(dy)) + 0.5))


def bars_mark(dx, dy):
    return 1.0 if abs(dy) < 26 and int(dx + 30) % 20 < 12 and abs(dx) < 30 else 0.0


def loading_background(x, y):
    """Dusk over two hills: the sky darkens upwards, the nearer hill is darker."""
    t = y / 90
    sky = (int(40 + 150 * t), int(50 + 90 * t), int(110 + 40 * t), 255)
    if y > 62 + 10 * math.sin(x / 23):
        return (30, 70, 50, 255)
    if y > 50 + 12 * math.sin(x / 31 + 1.5):
        return (50, 100, 70, 255)
    return sky


def bar(width, height, inner, rim):
    """A rounded bar of the colour with a rim of another; rim None for a fill without one."""
    def pixel(x, y):
        cover, edge = rounded(x, y, width, height, height // 2)
        colour = rim if rim and edge < 2 else inner
        return colour + (int(255 * cover),)
    return pixel


def write_update_art():
    write_png(RES / "img" / "logo.png", 96, 96, logo(ring_mark, (240, 200, 110)))
    write_png(RES / "img" / "logo_1.png", 96, 96, logo(diamond_mark, (120, 200, 240)))
    write_png(RES / "img" / "logo_2.png", 96, 96, logo(bars_mark, (200, 120, 220)))
    write_png(RES / "img" / "loading.png", 160, 90, loading_background)
    write_png(RES / "update" / "img7010.png", 240, 20, bar(240, 20, (20, 24, 40), (200, 200, 210)))
    write_png(RES / "update" / "img7011.png", 240, 20, bar(240, 20, (80, 190, 100), None))
    write_png(RES / "img" / "img7010.png", 300, 18, bar(300, 18, (20, 24, 40), (240, 200, 110)))
    write_png(RES / "img" / "img7018.png", 290, 10, bar(290, 10, (240, 170, 60), None))
    write_png(RES / "img" / "img7019.png", 16, 16, lambda x, y: (255, 250, 220, int(255 * disc(8, 8, 7, x, y))))


# The demo game's screens, in flat colours a picture test can sample: the login window's panel (a nine-patch, flat
# inside a light rim), the main scene's two ground tiles, the four frames of its animation (group 61001,
# animation 1) and the chat strip's bar.
DEMO_TILE = 48
DEMO_TILE_COLOURS = ((230, 140, 30), (30, 170, 150))
DEMO_FRAME = 96
DEMO_FRAME_COLOURS = ((220, 40, 40), (40, 200, 60), (50, 80, 230), (240, 220, 40))


def demo_tiles(x, y):
    return DEMO_TILE_COLOURS[x // DEMO_TILE] + (255,)


def demo_frames(x, y):
    return DEMO_FRAME_COLOURS[x // DEMO_FRAME] + (255,)


def demo_login_frame(x, y):
    return (230, 210, 250, 255) if min(x, y, 23 - x, 23 - y) < 4 else (90, 40, 140, 255)


def write_demo_game_art():
    write_png(RES / "img" / "demo_login_frame.png", 24, 24, demo_login_frame)
    (RES / "img" / "demo_login_frame.txt").write_text(
        "# img/demo_login_frame.png: the demo's login window\nleft = 8\nright = 8\ntop = 8\nbottom = 8\n")
    write_png(RES / "img" / "demo_tiles.png", 2 * DEMO_TILE, DEMO_TILE, demo_tiles)
    write_png(RES / "img" / "demo_strip.png", 1334, 64, lambda x, y: (15, 20, 30, 255))
    folder = RES / "common" / "animation"
    write_png(folder / "61001.png", len(DEMO_FRAME_COLOURS) * DEMO_FRAME, DEMO_FRAME, demo_frames)
    frames = [{"rect": "{{%d,0},{%d,%d}}" % (i * DEMO_FRAME, DEMO_FRAME, DEMO_FRAME)}
              for i in range(len(DEMO_FRAME_COLOURS))]
    group = {"animations": {"1": {"picture": "61001.png", "frameDuration": 0.25, "useFrameRect": True,
                                  "frames": frames}}}
    (folder / "61001.plist").write_bytes(plistlib.dumps(group, fmt=plistlib.FMT_XML))


if __name__ == "__main__":
    write_png(RES / "img" / "hero.png", 48, 48, hero)
    write_png(RES / "img" / "coin.png", 32, 32, coin)
    write_png(RES / "img" / "tiles.png", 64, 32, tiles)
    write_png(RES / "kernal" / "9Atlas0.png", 24, 24, frame)
    (RES / "kernal" / "9Atlas0.txt").write_text(
        "# kernal/9Atlas0.png: the demo's panel frame\nleft = 6\nright = 6\ntop = 6\nbottom = 6\n")
    write_png(RES / "kernal" / "b_close.png", 48, 48, round_button((200, 50, 50), cross))
    write_png(RES / "kernal" / "s_close.png", 48, 48, round_button((140, 30, 30), cross))
    write_png(RES / "kernal" / "1035.png", 48, 48, round_button((50, 90, 190), arrow))
    write_png(RES / "kernal" / "9Atlas14.png", 32, 32, window_frame)
    (RES / "kernal" / "9Atlas14.txt").write_text(
        "# kernal/9Atlas14.png: the window frame\nleft = 10\nright = 10\ntop = 10\nbottom = 10\n")
    write_png(RES / "kernal" / "bar5-mid.png", 8, 40, bar_middle)
    write_png(RES / "kernal" / "bar5-right.png", 20, 40, bar_right)
    write_scroll_art()
    widget_art()
    write_figure_art()
    write_list_art()
    busy_spinner()
    map_role()
    write_dialog_art()
    write_update_art()
    write_battle_art()
    write_demo_game_art()
