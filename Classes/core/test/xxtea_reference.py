#!/usr/bin/env python3
"""An independent XXTEA (corrected block TEA, Wheeler and Needham 1998) with the data-file framing.

usage: xxtea_reference.py encrypt|decrypt KEY IN OUT

The framing: plaintext, zero bytes to a whole word, one little-endian word with the plaintext length;
the key is padded with zero bytes to 16. Exits 1 when IN does not decipher.
"""
import struct
import sys

DELTA = 0x9E3779B9
MASK = 0xFFFFFFFF


def mx(total, y, z, p, e, k):
    return ((((z >> 5) ^ (y << 2) & MASK) + ((y >> 3) ^ (z << 4) & MASK)) ^ ((total ^ y) + (k[(p & 3) ^ e] ^ z))) & MASK


def btea(v, k, encrypt):
    n = len(v)
    if n < 2:
        return v
    rounds = 6 + 52 // n
    if encrypt:
        total, z = 0, v[n - 1]
        for _ in range(rounds):
            total = (total + DELTA) & MASK
            e = (total >> 2) & 3
            for p in range(n):
                y = v[(p + 1) % n]
                v[p] = (v[p] + mx(total, y, z, p, e, k)) & MASK
                z = v[p]
    else:
        total, y = (rounds * DELTA) & MASK, v[0]
        for _ in range(rounds):
            e = (total >> 2) & 3
            for p in range(n - 1, -1, -1):
                z = v[(p - 1) % n]
                v[p] = (v[p] - mx(total, y, z, p, e, k)) & MASK
                y = v[p]
            total = (total - DELTA) & MASK
    return v


def key_words(key):
    return list(struct.unpack("<4I", (key.encode() + bytes(16))[:16]))


def words(data):
    data = data + bytes(-len(data) % 4)
    return list(struct.unpack("<%dI" % (len(data) // 4), data))


def encrypt(plain, key):
    v = btea(words(plain) + [len(plain)], key_words(key), True)
    return struct.pack("<%dI" % len(v), *v)


def decrypt(data, key):
    v = words(data)
    n = len(v)
    if n < 2:
        return None
    v = btea(v, key_words(key), False)
    m = v[-1]
    if m < 4 * n - 7 or m > 4 * n - 4:
        return None
    return struct.pack("<%dI" % n, *v)[:m]


def main(argv):
    if len(argv) != 5 or argv[1] not in ("encrypt", "decrypt"):
        sys.stderr.write(__doc__)
        return 2
    with open(argv[3], "rb") as f:
        data = f.read()
    out = encrypt(data, argv[2]) if argv[1] == "encrypt" else decrypt(data, argv[2])
    if out is None:
        sys.stderr.write("does not decipher\n")
        return 1
    with open(argv[4], "wb") as f:
        f.write(out)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
