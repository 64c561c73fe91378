#!/usr/bin/env python3
"""An independent encoder of the battle messages and report files, written with struct from the wire form.

usage: battle_wire_reference.py CASE OUT

Writes the bytes of one named case to OUT. The message cases (begin, begin-absent-names, fighters, acts)
are a command number and its body, as a stream holds them; report-every-type is a whole report file.
The wire form: integers little-endian of their width; a text or data field is an unsigned 16-bit count and
the bytes; a report file is a row of frames, each an unsigned 16-bit length counting its own two bytes,
then the command and the body.
"""
import struct
import sys


def u8(v):
    return struct.pack("<B", v)


def u16(v):
    return struct.pack("<H", v)


def u32(v):
    return struct.pack("<I", v)


def i16(v):
    return struct.pack("<h", v)


def i32(v):
    return struct.pack("<i", v)


def text(s):
    raw = s.encode("utf-8")
    return u16(len(raw)) + raw


def data(b):
    return u16(len(b)) + bytes(b)


def message(command, *fields):
    return u16(command) + b"".join(fields)


def frame(contents):
    return u16(len(contents) + 2) + contents


def begin():
    return message(6001, u16(0), u8(23), u32(0xFFFFFFFF), u32(0x01020304), text('Ann "the" \u5de6'), text(""),
                   u32(1), u32(2), u32(3), u32(4), u32(4000000000), u32(0x7FFFFFFF))


def begin_absent_names():
    return message(6001, u16(0), u8(1), u32(5), u32(6))


def fighter(kind, template, life, max_life, level, side, slot, name, tips, stars, grade, extras):
    return b"".join([u8(kind), u32(template), u32(0xAABBCCDD), u32(life), u32(max_life), u32(7), u8(level), u16(side),
                     u16(slot), text(name)] + [u32(t) for t in tips] + [u32(stars), u32(grade), i32(len(extras))] +
                    [i32(e) for e in extras])


def fighters():
    first = fighter(0, 1001, 1200, 4000000000, 255, 1, 4, "Wolf \u72fc", [11, 12, 13, 14], 5, 3, [-1, 2147483647])
    second = fighter(1, 2001, 0, 1, 1, 0, 0, "", [0, 0, 0, 65536], 0, 0, [])
    return message(6002, i32(2), first, second, i32(3), i32(-2))


def act(session, bout, attack, kind, side, slot, skills, statuses, changes, hit):
    return b"".join([i32(session), i32(bout), u8(attack), u16(kind), u16(side), u16(slot), i32(len(skills))] +
                    [i32(a) + i32(b) for a, b in skills] + [i32(len(statuses))] +
                    [i32(a) + i32(b) for a, b in statuses] + [i32(len(changes))] + [i32(c) for c in changes] +
                    [u16(hit)])


def acts():
    first = act(2, 1, 71, 7, 0, 3, [(3001, 9), (3002, -1)], [(-5, 0)], [-120, 0, 45], 2)
    second = act(-1, 65537, 255, 65535, 1, 0, [], [], [], 1)
    return message(6004, i32(2), first, second)


def report_every_type():
    every = message(6005, u8(255), u16(65535), u32(4294967295), i16(-32768), i32(-2147483648),
                    text('\u00e9 "q" \\'), data([0x00, 0x01, 0xFE, 0xFF]), data([]), u8(0), i16(-1), i32(2147483647))
    return frame(every) + frame(message(1004, text(""))) + bytes([0x01, 0x02, 0x03])


CASES = {
    "begin": begin,
    "begin-absent-names": begin_absent_names,
    "fighters": fighters,
    "acts": acts,
    "report-every-type": report_every_type,
}


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in CASES:
        sys.stderr.write(__doc__)
        return 2
    with open(sys.argv[2], "wb") as out:
        out.write(CASES[sys.argv[1]]())
    return 0


if __name__ == "__main__":
    sys.exit(main())
