#!/usr/bin/env python3
"""Makes the image fixtures of the am_images tests with real tools.

Usage: make_fixtures.py OUTDIR

A source picture is written as PAM (RGBA) and PPM (RGB); ImageMagick's
convert turns it into PNGs of every colour type and depth the decoder meets,
cjpeg into JPEGs, and djpeg gives the reference pixels of each JPEG. Each PNG
header is checked, so a tool that wrote something else fails here, not in a
test. Damaged files are cut or spliced from the real ones.
"""

import os
import shutil
import struct
import subprocess
import sys
import zipfile
import zlib

WIDTH, HEIGHT = 19, 13  # odd sizes: rows that are no multiple of anything


def source_pixels():
    """RGBA bytes of the source picture, every channel varying."""
    out = bytearray()
    for y in range(HEIGHT):
        for x in range(WIDTH):
            out += bytes(((x * 13 + 7) % 256, (y * 19 + 3) % 256,
                          (x * y * 7 + 40) % 256, 30 + (x * 11 + y * 5) % 226))
    return bytes(out)


# A larger odd-sized picture with smooth shapes and grain, as a photo has:
# several IDAT chunks, every PNG row filter and several JPEG MCU rows.
PHOTO_WIDTH, PHOTO_HEIGHT = 301, 97


def photo_pixels():
    out = bytearray()
    for y in range(PHOTO_HEIGHT):
        for x in range(PHOTO_WIDTH):
            grain = (x * 7919 + y * 104729) % 17
            shade = (x * x // 91 + y * 3) % 256
            out += bytes(((shade + grain) % 256, (x + y * 2 + grain) % 256,
                          (255 - shade + x // 5) % 256, (x * 3 + y) % 256))
    return bytes(out)


def write_pnm(path, rgba, width=WIDTH, height=HEIGHT):
    rgb = b"".join(rgba[i:i + 3] for i in range(0, len(rgba), 4))
    with open(path + ".ppm", "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (width, height) + rgb)
    with open(path + ".pam", "wb") as f:
        f.write(b"P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n"
                % (width, height) + rgba)


def png_chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(
        ">I", zlib.crc32(kind + body) & 0xFFFFFFFF)


def splice_png(source, target, before_idat, after_idat):
    """Copies a PNG with chunks added in front of its first IDAT and after its last."""
    data = open(source, "rb").read()
    first = data.index(b"IDAT") - 4
    last = data.index(b"IEND") - 4
    open(target, "wb").write(data[:first] + before_idat + data[first:last] + after_idat
                             + data[last:])


def run(*args, stdout=None):
    subprocess.run(args, check=True, stdout=stdout)


def png_header(path):
    """(bit depth, colour type, interlace) from the IHDR of a PNG."""
    with open(path, "rb") as f:
        data = f.read(33)
    assert data[12:16] == b"IHDR", path
    return data[24], data[25], data[28]


def jpeg_segments(data):
    """(marker, offset) of each marker segment up to and including SOS."""
    at, found = 2, []
    while at < len(data):
        marker = data[at + 1]
        found.append((marker, at))
        if marker == 0xDA:
            break
        at += 2 + struct.unpack(">H", data[at + 2:at + 4])[0]
    return found


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    os.chdir(out)
    rgba = source_pixels()
    write_pnm("source", rgba)
    write_pnm("photo", photo_pixels(), PHOTO_WIDTH, PHOTO_HEIGHT)
    convert = shutil.which("convert-im6.q16") or "convert"

    # PNGs: name, source, convert options, (depth, colour type, interlace).
    pngs = [
        ("rgb8.png", "source.ppm", ["PNG24:"], (8, 2, 0)),
        ("rgba8.png", "source.pam", ["PNG32:"], (8, 6, 0)),
        ("rgb8_interlaced.png", "source.ppm", ["-interlace", "PNG", "PNG24:"], (8, 2, 1)),
        ("rgba8_interlaced.png", "source.pam", ["-interlace", "PNG", "PNG32:"], (8, 6, 1)),
        ("photo_rgb8.png", "photo.ppm", ["PNG24:"], (8, 2, 0)),
        ("photo_rgba8.png", "photo.pam", ["PNG32:"], (8, 6, 0)),
        ("photo_rgba8_interlaced.png", "photo.pam", ["-interlace", "PNG", "PNG32:"], (8, 6, 1)),
        ("rgba16.png", "source.pam", ["PNG64:"], (16, 6, 0)),
        ("palette.png", "source.ppm", ["-colors", "16", "PNG8:"], (8, 3, 0)),
        ("grey8.png", "source.ppm",
         ["-colorspace", "Gray", "-depth", "8", "-define", "png:color-type=0",
          "-define", "png:bit-depth=8", ""], (8, 0, 0)),
        ("greyalpha8.png", "source.pam",
         ["-colorspace", "Gray", "-depth", "8", "-define", "png:color-type=4",
          "-define", "png:bit-depth=8", ""], (8, 4, 0)),
    ]
    for name, src, options, header in pngs:
        run(convert, src, *options[:-1], options[-1] + name)
        got = png_header(name)
        if got != header:
            sys.exit("%s: wanted depth/type/interlace %s, convert wrote %s" % (name, header, got))

    # Chunks the decoder reads past: a transparent colour on an RGB image (its
    # alpha stays 255) and text after the image data.
    splice_png("rgb8.png", "rgb8_trns.png", png_chunk(b"tRNS", struct.pack(">HHH", 7, 3, 40)),
               png_chunk(b"tEXt", b"Comment\0after the pixels"))
    # The photo's image data spread over many small IDAT chunks.
    data = open("photo_rgba8.png", "rb").read()
    at = data.index(b"IDAT") - 4
    length = struct.unpack(">I", data[at:at + 4])[0]
    stream = data[at + 8:at + 8 + length]
    pieces = b"".join(png_chunk(b"IDAT", stream[i:i + 997]) for i in range(0, length, 997))
    open("photo_rgba8_split.png", "wb").write(data[:at] + pieces + data[at + 12 + length:])

    # PNGs cut off in the middle of their image data; a damaged image of a
    # format the decoder refuses is reported as damaged.
    for name in ("rgba8", "grey8", "palette"):
        data = open(name + ".png", "rb").read()
        idat = data.index(b"IDAT")
        length = struct.unpack(">I", data[idat - 4:idat])[0]
        cut = "truncated.png" if name == "rgba8" else "truncated_%s.png" % name
        open(cut, "wb").write(data[:idat + 4 + length // 2])
    # All the pixels, but the file ends before IEND.
    data = open("rgba8.png", "rb").read()
    open("no_iend.png", "wb").write(data[:data.index(b"IEND") - 4])

    # JPEGs and the pixels djpeg decodes from them (the same library and
    # defaults as the decoder, so the reference is exact).
    with open("colour.jpg", "wb") as f:
        run("cjpeg", "-quality", "90", "source.ppm", stdout=f)
    with open("grey.jpg", "wb") as f:
        run("cjpeg", "-quality", "90", "-grayscale", "source.ppm", stdout=f)
    # The photo in the layouts an encoder may choose: chroma at full, half
    # and quarter resolution, progressive, with restart markers, and RGB
    # stored without a colour transform.
    photos = {
        "photo_444": ["-sample", "1x1"],
        "photo_422": ["-sample", "2x1"],
        "photo_420": [],
        "photo_progressive": ["-progressive"],
        "photo_restart": ["-restart", "1"],
        "photo_rgb": ["-rgb"],
    }
    for name, options in photos.items():
        with open(name + ".jpg", "wb") as f:
            run("cjpeg", "-quality", "85", *options, "photo.ppm", stdout=f)
    for name in ["colour", "grey"] + list(photos):
        with open(name + ".ref.pnm", "wb") as f:
            run("djpeg", "-pnm", name + ".jpg", stdout=f)
    run(convert, "source.ppm", "-colorspace", "CMYK", "-quality", "90", "cmyk.jpg")
    cmyk = open("cmyk.jpg", "rb").read()
    sof = [at for marker, at in jpeg_segments(cmyk) if marker in (0xC0, 0xC1, 0xC2)][0]
    if cmyk[sof + 9] != 4:
        sys.exit("cmyk.jpg: convert did not write four components")

    jpeg = open("colour.jpg", "rb").read()
    segments = jpeg_segments(jpeg)
    sos = segments[-1][1]
    open("truncated.jpg", "wb").write(jpeg[:sos + (len(jpeg) - sos) // 2])
    # Three stray bytes in front of the second marker segment (cjpeg: DQT).
    second = segments[1]
    if second[0] != 0xDB:
        sys.exit("colour.jpg: the second segment is not DQT")
    open("extraneous.jpg", "wb").write(jpeg[:second[1]] + b"\0\0\0" + jpeg[second[1]:])
    # An APP1 segment whose length runs far past the end of the data.
    open("overlong_segment.jpg", "wb").write(jpeg[:2] + b"\xff\xe1\x40\x00" + b"x" * 16)
    shutil.copyfile("colour.jpg", "colour.jpeg")
    shutil.copyfile("colour.jpg", "jpeg_named.png")

    run(convert, "source.ppm", "image.tga")

    # A ZIP file with a text member and a PNG member, as Python's zipfile writes it.
    with zipfile.ZipFile("pack.zip", "w", zipfile.ZIP_DEFLATED) as pack:
        pack.writestr("f.txt", "zip")
        pack.write("rgba8.png", "images/rgba8.png")

    open("stamp", "w").write("done\n")


if __name__ == "__main__":
    main()
