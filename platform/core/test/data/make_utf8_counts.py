#!/usr/bin/env python3
"""Writes utf8_counts.txt: texts as hex bytes with the character count Python's UTF-8 decoder gives."""
from pathlib import Path

TEXTS = [
    "", "a", "hello world", "caf\u00e9", "\u0633\u0644\u0627\u0645", "\u0646\u0645\u06cc \u062a\u0648\u0627\u0646",
    "\u65e5\u672c\u8a9e", "\U0001F600 smile", "mix \u00e9\u20ac\U00010348!", "\u200c\u200d", "tab\tnew\nline",
]

with open(Path(__file__).resolve().parent / "utf8_counts.txt", "w") as out:
    for text in TEXTS:
        data = text.encode("utf-8")
        out.write(f"{data.hex() or '-'} {len(data.decode('utf-8'))}\n")
