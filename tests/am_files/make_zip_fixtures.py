#!/usr/bin/env python3
"""Writes the ZIP archives that the archive tests read, with Python's zipfile
and the zip tool.

Usage: make_zip_fixtures.py <output directory>
"""
import os
import random
import struct
import subprocess
import sys
import tempfile
import zipfile
import zlib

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


# Declared sizes patched into sizes.zip, by member: (uncompressed size, CRC-32
# or None to keep it). The `zip` tool writes the archive; the patch changes
# the local header and the central directory alike, as a forger would.
HUGE = 0x71000000  # 1.9 GB
SIZE_PATCHES = {
    "huge_stored": (HUGE, None),
    "huge_deflated": (HUGE, None),
    "over_bound": (300 << 20, None),  # within the deflate limit, over any asset
    "long_deflated": (5000, None),  # within the deflate limit; the data ends short
    # One byte less than stored, with the CRC-32 of what remains: consistent
    # but for the size.
    "short_stored": (len(STORED_TEXT) - 1, zlib.crc32(STORED_TEXT[:-1])),
}


def size_members():
    noise = random.Random(13)
    return {
        "huge_stored": (STORED_TEXT, "-0"),
        "huge_deflated": (b"abc" * 2000, "-9"),
        "over_bound": (bytes(noise.getrandbits(8) for _ in range(300 * 1024)), "-1"),
        "long_deflated": (b"xyz" * 1000, "-9"),
        "short_stored": (STORED_TEXT, "-0"),
        "stored_ok": (STORED_TEXT, "-0"),
        "zeros": (bytes(1 << 20), "-9"),  # deflate near its limit, about 1000:1
    }


def patch_sizes(path):
    with open(path, "r+b") as f:
        data = bytearray(f.read())
        end = data.rindex(b"PK\x05\x06")
        count, _, directory = struct.unpack_from("<HII", data, end + 10)
        at = directory
        for _ in range(count):
            name_len, extra_len, comment_len = struct.unpack_from("<HHH", data, at + 28)
            name = data[at + 46:at + 46 + name_len].decode()
            local = struct.unpack_from("<I", data, at + 42)[0]
            if name in SIZE_PATCHES:
                size, crc = SIZE_PATCHES[name]
                for crc_at, size_at in ((at + 16, at + 24), (local + 14, local + 22)):
                    struct.pack_into("<I", data, size_at, size)
                    if crc is not None:
                        struct.pack_into("<I", data, crc_at, crc)
            at += 46 + name_len + extra_len + comment_len
        f.seek(0)
        f.write(data)


def write_sizes(path):
    """Members whose declared sizes their data cannot produce, and two that it can."""
    if os.path.exists(path):
        os.remove(path)
    with tempfile.TemporaryDirectory() as work:
        for name, (data, level) in size_members().items():
            with open(os.path.join(work, name), "wb") as f:
                f.write(data)
            subprocess.run(["zip", "-q", "-X", level, os.path.abspath(path), name],
                           cwd=work, check=True)
    patch_sizes(path)


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    write_good(os.path.join(out, "good.zip"))
    write_bad_crc(os.path.join(out, "bad_crc.zip"))
    write_sizes(os.path.join(out, "sizes.zip"))
    with open(os.path.join(out, "not_a_zip.zip"), "wb") as f:
        f.write(b"PK but not really a ZIP archive\n")


if __name__ == "__main__":
    main()
