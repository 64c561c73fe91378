#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets of the engine, the engine core, the data files and the tables.

usage: scripts/fuzz-seeds.py   (from anywhere; rewrites the seeds in place)

Seeds are small valid inputs of every kind a parser reads, plus a few near misses, taken from the test
fixtures and the demo resources or built here. Inputs the fuzzers found are added to the corpora by hand,
beside these, and are not written by this script.
"""
import os
import shutil
import struct
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "Classes", "core", "test"))
sys.path.insert(0, os.path.join(ROOT, "scripts"))
import xxtea_reference  # noqa: E402
from png_writer import chunk, png_bytes as png  # noqa: E402

DATA_FILE_KEY = "521"  # the build's default key


def corpus(folder, name):
    path = os.path.join(ROOT, folder, "fuzz", "corpus", name)
    os.makedirs(path, exist_ok=True)
    return path


def write(folder, name, seed, data):
    with open(os.path.join(corpus(folder, name), seed), "wb") as f:
        f.write(data.encode() if isinstance(data, str) else data)


def copy(folder, name, seed, source):
    shutil.copyfile(os.path.join(ROOT, source), os.path.join(corpus(folder, name), seed))


# Server frames: the first byte is the size of the pieces the bytes arrive in.
def frame(command, body=b""):
    return struct.pack("<HH", len(body) + 4, command) + body


def text(value):
    return struct.pack("<H", len(value)) + value


def server_frames():
    fields = struct.pack("<iH", -7, 513) + text(b"hello") + text(b"\x00\x01\xff") + b"\x09"
    write("platform/core", "ServerFrames", "one-frame-at-once", b"\x00" + frame(0x2D16, fields))
    write("platform/core", "ServerFrames", "two-frames-byte-by-byte", b"\x01" + frame(0x0001) + frame(0x7FFF, fields))
    write("platform/core", "ServerFrames", "frame-then-half", b"\x07" + frame(0x1249, fields) + frame(0x3333, fields)[:5])
    write("platform/core", "ServerFrames", "cut-off-text", b"\x00" + frame(0x00C0, struct.pack("<H", 40) + b"short"))
    write("platform/core", "ServerFrames", "length-below-header", b"\x03" + frame(0x0010) + b"\x03\x00\x01\x00")


# PNG pictures of the colour types and depths libpng converts.
def png_images():
    copy("platform/engine", "PngImage", "rgba-hero.png", "demo/res/img/hero.png")
    copy("platform/engine", "PngImage", "frame.png", "demo/res/kernal/9Atlas0.png")
    write("platform/engine", "PngImage", "gray-1bit.png", png(5, 2, 1, 0, [b"\xa8", b"\x50"]))
    palette = chunk(b"PLTE", b"\xff\x00\x00\x00\xff\x00") + chunk(b"tRNS", b"\x80")
    write("platform/engine", "PngImage", "palette-4bit-trns.png", png(3, 2, 4, 3, [b"\x01\x00", b"\x10\x10"], palette))
    write("platform/engine", "PngImage", "gray-alpha-16bit.png", png(2, 2, 16, 4, [b"\x12\x34\xff\xff\x00\x00\x80\x00"] * 2))
    write("platform/engine", "PngImage", "rgb-8bit.png", png(3, 1, 8, 2, [b"\x10\x20\x30\x40\x50\x60\x70\x80\x90"]))
    write("platform/engine", "PngImage", "truncated.png", png(4, 4, 8, 6, [bytes(16)] * 4)[:60])


def plist(body):
    return '<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0">\n' + body + "\n</plist>\n"


def frame_entry(name, body):
    return "<key>" + name + "</key><dict>" + body + "</dict>"


def sheet(format_, frames, texture=""):
    metadata = "<key>format</key><integer>%d</integer>" % format_
    if texture:
        metadata += "<key>textureFileName</key><string>" + texture + "</string>"
    return plist("<dict><key>frames</key><dict>" + frames + "</dict><key>metadata</key><dict>" + metadata + "</dict></dict>")


def property_lists():
    copy("platform/engine", "PropertyList", "sheet.plist", "platform/engine/test/data/sheet.plist")
    write("platform/engine", "PropertyList", "array-of-every-kind.plist",
          plist("<array><string>a &amp; b</string><integer>-3</integer><real>2.5e3</real><true/><false/>"
                "<date>2024-01-01T00:00:00Z</date><data>AAEC</data><array/><dict/></array>"))
    write("platform/engine", "PropertyList", "nested-dict.plist",
          plist("<dict><key>a</key><dict><key>b</key><array><dict><key>c</key><string/></dict></array></dict></dict>"))
    write("platform/engine", "PropertyList", "key-without-value.plist", plist("<dict><key>lonely</key></dict>"))
    write("platform/engine", "PropertyList", "bare-dict-root", "<dict><key>k</key><string>v</string></dict>")


def sprite_sheets():
    copy("platform/engine", "SpriteSheet", "format2.plist", "platform/engine/test/data/sheet.plist")
    write("platform/engine", "SpriteSheet", "format0.plist",
          sheet(0, frame_entry("z", "<key>x</key><real>1</real><key>y</key><real>2</real><key>width</key><real>3</real>"
                                    "<key>height</key><real>4</real><key>offsetX</key><real>0.5</real><key>offsetY</key>"
                                    "<real>-1</real><key>originalWidth</key><integer>5</integer><key>originalHeight</key>"
                                    "<integer>6</integer>")))
    write("platform/engine", "SpriteSheet", "format1.plist",
          sheet(1, frame_entry("o", "<key>frame</key><string>{{8,9},{10,11}}</string><key>offset</key><string>{1,1}</string>"
                                    "<key>sourceSize</key><string>{12,13}</string>")
                + frame_entry("p", "<key>frame</key><string>{{60,60},{30,30}}</string><key>sourceColorRect</key>"
                                   "<string>{{-2,3},{0,0}}</string>"), "sheet.png"))
    write("platform/engine", "SpriteSheet", "format3.plist", sheet(3, frame_entry("q", "")))


def font_tables():
    write("platform/engine", "FontTable", "names",
          "# the game's fonts\nArialRoundedMTBold = DejaVuSans-Bold.ttf\nBody=DejaVuSans.ttf\r\n"
          "Title = fonts/title.ttf   # not installed\nMono = /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf\n")
    write("platform/engine", "FontTable", "removal-and-refusals", "Gone =\nUp = ../secret.ttf\nRooted = /nowhere.ttf\n")
    write("platform/engine", "FontTable", "line-without-equals", "Body = DejaVuSans.ttf\njust words\n")


def nine_patch_layouts():
    copy("platform/core", "NinePatchLayout", "demo-panel.txt", "demo/res/kernal/9Atlas0.txt")
    write("platform/core", "NinePatchLayout", "fits-exactly", "left = 6\r\nright = 6\r\ntop = 4\r\nbottom = 4\r\n")
    write("platform/core", "NinePatchLayout", "too-wide", "left=7\nright=6\ntop=0\nbottom=0\n")
    write("platform/core", "NinePatchLayout", "missing-bottom", "left = 1\nright = 1\ntop = 1\n")
    write("platform/core", "NinePatchLayout", "negative", "left = -1\nright = 1\ntop = 1\nbottom = 1\n")


# Data files: bit 0 of the first byte, encipher the rest; bit 1, read it as the settings file.
TEXTS = ('\ufeff"str1" = "Hello";\n"str2" = "B";\n// "str3" = "commented";\n/* block "str4" = "in";\n'
         'end */ "str5" = "closing line";\n"GmUrl" = "http://gm.example/x//y";\n"str1" = "replaced";\n').encode()
SETTINGS = b'"ServerIp" = "10.0.0.1";\n"ServerPort" = "9001";\n"\xef\xbb\xbfKey" = "bom kept";\n"broken = "x\n'


def data_files():
    write("Classes/core", "DataFileTexts", "texts", b"\x01" + TEXTS)
    write("Classes/core", "DataFileTexts", "settings", b"\x03" + SETTINGS)
    write("Classes/core", "DataFileTexts", "long-line", b"\x01" + b'"k" = "' + b"x" * 1100 + b'";\n')
    write("Classes/core", "DataFileTexts", "enciphered-file", b"\x00" + xxtea_reference.encrypt(TEXTS, DATA_FILE_KEY))
    write("Classes/core", "DataFileTexts", "damaged-file", b"\x02" + xxtea_reference.encrypt(SETTINGS, DATA_FILE_KEY)[:-5])


# Table files: the first byte is the table index - 1, the rest the plaintext.
def plaintext_of(readable):
    lines = []
    with open(os.path.join(ROOT, "demo", "tables", readable), encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if line and not line.startswith("#"):
                lines.append("|".join(cell.strip() for cell in line.split("|")) + "|")
    return "\n".join(lines) + "\n"


def table_lines():
    write("Classes/tables", "TableLines", "shop", bytes([83]) + plaintext_of("shop.txt").encode())
    write("Classes/tables", "TableLines", "red-scale-lists", bytes([89]) + plaintext_of("red_scale.txt").encode())
    write("Classes/tables", "TableLines", "bom-marks-and-crlf",
          bytes([90]) + "\ufeff1|7|a\\u200Fb\\u200Ec|\r\n\ufeff2||9|x|\r\n".encode())
    write("Classes/tables", "TableLines", "ends-at-empty-line", bytes([0]) + b"1|2|3|\n\n4|5|6|\n")
    write("Classes/tables", "TableLines", "numbers-at-the-ends",
          bytes([83]) + b"4294967297|-9223372036854775809|0x1p4|nan|inf|1e40|-1|\n")


if __name__ == "__main__":
    server_frames()
    png_images()
    property_lists()
    sprite_sheets()
    font_tables()
    nine_patch_layouts()
    data_files()
    table_lines()
