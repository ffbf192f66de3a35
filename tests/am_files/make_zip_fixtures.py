#!/usr/bin/env python3
"""Writes the ZIP archives that the archive tests read, with Python's zipfile.

Usage: make_zip_fixtures.py <output directory>
"""
import os
import struct
import sys
import zipfile

STORED_TEXT = b"stored bytes\n"
FONT_BYTES = bytes(range(256)) * 3


def deflated_bytes():
    # Compressible but not trivial: a repeating counter pattern, 200 KiB.
    return bytes((i * 7 + i // 251) & 0xFF for i in range(200 * 1024))


def write_good(path):
    with zipfile.ZipFile(path, "w") as z:
        z.writestr(zipfile.ZipInfo("Stored.txt"), STORED_TEXT, zipfile.ZIP_STORED)
        z.writestr(zipfile.ZipInfo("deflated.bin"), deflated_bytes(), zipfile.ZIP_DEFLATED)
        z.writestr(zipfile.ZipInfo("empty"), b"", zipfile.ZIP_STORED)
        z.writestr(zipfile.ZipInfo("dir/Font.PNG"), FONT_BYTES, zipfile.ZIP_DEFLATED)
        # minizip looks up names of at most 255 characters.
        z.writestr(zipfile.ZipInfo("L" * 255), STORED_TEXT, zipfile.ZIP_STORED)
        z.writestr(zipfile.ZipInfo("M" * 256), STORED_TEXT, zipfile.ZIP_STORED)


def write_bad_crc(path):
    """A stored member whose data no longer matches its CRC-32, between two good ones."""
    with zipfile.ZipFile(path, "w") as z:
        z.writestr(zipfile.ZipInfo("before.txt"), b"before", zipfile.ZIP_STORED)
        z.writestr(zipfile.ZipInfo("bad.txt"), b"this text gets one byte changed",
                   zipfile.ZIP_STORED)
        z.writestr(zipfile.ZipInfo("after.txt"), b"after", zipfile.ZIP_DEFLATED)
    with zipfile.ZipFile(path) as z:
        info = z.getinfo("bad.txt")
    with open(path, "r+b") as f:
        # The data follows the 30-byte local header, its name and extra field.
        f.seek(info.header_offset + 26)
        name_len, extra_len = struct.unpack("<HH", f.read(4))
        f.seek(info.header_offset + 30 + name_len + extra_len)
        first = f.read(1)
        f.seek(-1, os.SEEK_CUR)
        f.write(bytes([first[0] ^ 0x20]))


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    write_good(os.path.join(out, "good.zip"))
    write_bad_crc(os.path.join(out, "bad_crc.zip"))
    with open(os.path.join(out, "not_a_zip.zip"), "wb") as f:
        f.write(b"PK but not really a ZIP archive\n")


if __name__ == "__main__":
    main()
