#!/usr/bin/env python3
"""Python's own reading of bytes, to check the filter's character walk and lower-casing against.

usage: text_reference.py keys|lower IN OUT
       text_reference.py sample OUT

keys: IN must be valid UTF-8; OUT gets one line per character: its byte length and the integer of its bytes,
first byte lowest. lower: OUT gets bytes.lower() of IN. sample: OUT gets a UTF-8 text of characters of every
length, the edges of each length among them.
"""
import sys


EDGES = [0x0, 0x41, 0x7F, 0x80, 0x7FF, 0x800, 0xD7FF, 0xE000, 0xFFFF, 0x10000, 0x10FFFF]


def sample():
    points = EDGES + [c for c in range(1, 0x110000, 997) if not 0xD800 <= c <= 0xDFFF]
    return "".join(chr(c) for c in points).encode("utf-8")


def main(argv):
    if len(argv) == 3 and argv[1] == "sample":
        with open(argv[2], "wb") as f:
            f.write(sample())
        return 0
    if len(argv) != 4 or argv[1] not in ("keys", "lower"):
        sys.stderr.write(__doc__)
        return 2
    with open(argv[2], "rb") as f:
        data = f.read()
    if argv[1] == "lower":
        out = data.lower()
    else:
        lines = []
        for ch in data.decode("utf-8"):
            encoded = ch.encode("utf-8")
            lines.append("%d %d\n" % (len(encoded), int.from_bytes(encoded, "little")))
        out = "".join(lines).encode()
    with open(argv[3], "wb") as f:
        f.write(out)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
