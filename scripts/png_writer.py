"""A PNG writer of our own for the scripts that draw demo art and test fixtures (RGBA, 8 bits, zlib)."""
import struct
import zlib


def chunk(kind, data):
    """One PNG chunk: length, type, data and check value."""
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png_bytes(width, height, depth, colour, rows, extra=b""):
    """A PNG of the given bit depth and colour type from its packed rows; extra chunks go before the data."""
    header = struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, 0)
    raw = b"".join(b"\x00" + row for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + extra + chunk(b"IDAT", zlib.compress(raw, 9)) +
            chunk(b"IEND", b""))


def write_png(path, width, height, pixel):
    """Writes a width x height RGBA PNG; pixel(x, y) gives (r, g, b, a) with y downwards."""
    rows = [b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height)]
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(png_bytes(width, height, 8, 6, rows))
