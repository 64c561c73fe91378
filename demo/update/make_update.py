#!/usr/bin/env python3
"""Makes the demo update server's content from demo/update/:

  make_update.py --datafile TOOL [--emulator PROGRAM] --texts I18N OUT

OUT/update/r11.zip is the archive that brings the installed resources to version 11, made with Info-ZIP zip:
"common/version.txt", the localised texts with the lines of demo/update/texts put in place, and the scripts
under demo/update/scripts/, both enciphered with the datafile tool (key from the environment or its build).
OUT/update/shop.xml is the version list of the channel "shop", an XML property list written with plistlib: one
entry "11" naming the archive, with its SHA-256. URLs in the lists start with "{{origin}}", which the update
server (update_server.py --fill-origin) replaces with its own address, so the content does not depend on the
port it listens on.

OUT/faults/ holds what the fault tests serve instead: bad.zip (the archive with one byte of its first entry's
data flipped), and lists that replace shop.xml: nodigest.xml (bad.zip, without a digest), mismatch.xml
(r11.zip with the digest of bad.zip) and drip.xml (r11.zip through the server's slow route, with its digest).
"""
import argparse
import hashlib
import os
import plistlib
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
VERSION = "11"
# The application version code the update needs: the one the demo runs with.
VERSION_CODE = "27"
ARCHIVE = "r%s.zip" % VERSION
TEXT_LINE = re.compile(r'^\s*"([^"]+)"\s*=')


def merged_texts(installed_path, changes_path):
    """The installed texts with each line of the changes in place of the line of its key."""
    with open(changes_path, encoding="utf-8") as changes:
        replacements = {m.group(1): line for line in changes for m in [TEXT_LINE.match(line)] if m}
    lines = []
    with open(installed_path, encoding="utf-8") as installed:
        for line in installed:
            match = TEXT_LINE.match(line)
            lines.append(replacements.pop(match.group(1)) if match and match.group(1) in replacements else line)
    lines.extend(replacements.values())
    return "".join(lines)


def encipher(tool, plaintext_path, out_path):
    os.makedirs(os.path.dirname(out_path), exist_ok=True)
    subprocess.run(tool + ["encipher", plaintext_path, out_path], check=True)


def data_file_name(tool, logical):
    return subprocess.run(tool + ["name", logical], check=True, capture_output=True, text=True).stdout.strip()


def make_archive(tool, texts_path, work, archive_path):
    staging = os.path.join(work, "staging")
    version_file = os.path.join(staging, "common", "version.txt")
    os.makedirs(os.path.dirname(version_file))
    shutil.copyfile(os.path.join(HERE, "common", "version.txt"), version_file)
    plain = os.path.join(work, "i18n")
    with open(plain, "w", encoding="utf-8") as out:
        out.write(merged_texts(texts_path, os.path.join(HERE, "texts")))
    entries = ["common/version.txt"]
    entries.append(data_file_name(tool, "i18n"))
    encipher(tool, plain, os.path.join(staging, entries[-1]))
    scripts = os.path.join(HERE, "scripts")
    for folder, _, files in sorted(os.walk(scripts)):
        for name in sorted(files):
            relative = os.path.relpath(os.path.join(folder, name), scripts)
            entries.append("common/config/" + relative)
            encipher(tool, os.path.join(folder, name), os.path.join(staging, entries[-1]))
    # Files only (-D), no extra attributes (-X), in this order; zip writes a temporary file and renames it.
    subprocess.run(["zip", "-q", "-D", "-X", archive_path] + entries, cwd=staging, check=True)


def flipped_copy(archive_path, out_path):
    """The archive with the last byte of its first entry's compressed data inverted."""
    with open(archive_path, "rb") as f:
        data = bytearray(f.read())
    with zipfile.ZipFile(archive_path) as archive:
        first = archive.infolist()[0]
    name_length, extra_length = struct.unpack_from("<HH", data, first.header_offset + 26)
    start = first.header_offset + 30 + name_length + extra_length
    data[start + first.compress_size - 1] ^= 0xFF
    with open(out_path, "wb") as f:
        f.write(data)


def sha256_of(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def write_list(path, url, digest):
    entry = {"resUrl": url, "versionCode": VERSION_CODE, "appUrl": "", "size": ""}
    if digest:
        entry["sha256"] = digest
    with open(path, "wb") as f:
        plistlib.dump({VERSION: entry}, f, fmt=plistlib.FMT_XML)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--datafile", required=True)
    parser.add_argument("--emulator", default="")
    parser.add_argument("--texts", required=True, help="the installed localised texts, readable")
    parser.add_argument("out")
    options = parser.parse_args()
    tool = ([options.emulator] if options.emulator else []) + [options.datafile]

    update = os.path.join(options.out, "update")
    faults = os.path.join(options.out, "faults")
    shutil.rmtree(options.out, ignore_errors=True)
    os.makedirs(update)
    os.makedirs(faults)
    archive = os.path.join(update, ARCHIVE)
    with tempfile.TemporaryDirectory() as work:
        make_archive(tool, options.texts, work, archive)
    bad = os.path.join(faults, "bad.zip")
    flipped_copy(archive, bad)

    origin = "{{origin}}"
    write_list(os.path.join(update, "shop.xml"), origin + "/update/" + ARCHIVE, sha256_of(archive))
    write_list(os.path.join(faults, "nodigest.xml"), origin + "/faults/bad.zip", None)
    write_list(os.path.join(faults, "mismatch.xml"), origin + "/update/" + ARCHIVE, sha256_of(bad))
    write_list(os.path.join(faults, "drip.xml"), origin + "/_/slow/256/100/update/" + ARCHIVE, sha256_of(archive))
    return 0


if __name__ == "__main__":
    sys.exit(main())
