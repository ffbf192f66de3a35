#!/usr/bin/env python3
"""Draws the demonstration's three images into OUTDIR: font.png (the bitmap
font sheet), walls.png (the animated band strip) and norvane.png (the logo).

Everything is our own: ImageMagick only rasterises DejaVu glyphs (a free
font) as grey coverage; the pictures are composed here, pixel by pixel, and
written with zlib, so the same tools give the same bytes on every run.

usage: make_images.py OUTDIR
"""

import os
import struct
import subprocess
import sys
import zlib

FONT_DIR = "/usr/share/fonts/truetype/dejavu"
GLYPH_FONT = os.path.join(FONT_DIR, "DejaVuSans-Bold.ttf")
LOGO_FONT = os.path.join(FONT_DIR, "DejaVuSans-Bold.ttf")
CONVERT = os.environ.get("CONVERT", "convert")


# ---- PNG and coverage helpers ------------------------------------------------

def write_png(path, width, height, rgba):
    """Writes 8-bit RGBA rows (bytes, top row first) as a PNG, via a temporary
    file so that a failed run never leaves half an image behind."""

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    stride = width * 4
    raw = b"".join(b"\0" + bytes(rgba[y * stride:(y + 1) * stride]) for y in range(height))
    png = (b"\x89PNG\r\n\x1a\n"
           + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
           + chunk(b"IDAT", zlib.compress(raw, 9))
           + chunk(b"IEND", b""))
    tmp = path + ".tmp"
    with open(tmp, "wb") as out:
        out.write(png)
    os.replace(tmp, path)


def escape_annotation(text):
    """ImageMagick reads '%' as a property escape, '\\' as an escape and a
    leading '@' as a file name: quote them so the glyph itself is drawn."""
    text = text.replace("\\", "\\\\").replace("%", "%%")
    return "\\" + text if text.startswith("@") else text


def coverage(width, height, font, pointsize, texts, extra=()):
    """Rasterises texts, each (x, y, text) with y the baseline, white on black,
    and returns the grey coverage (0..255), one byte per pixel."""
    args = [CONVERT, "-size", "%dx%d" % (width, height), "xc:black", "-font", font,
            "-pointsize", str(pointsize), "-fill", "white", *extra]
    for x, y, text in texts:
        args += ["-annotate", "+%d+%d" % (x, y), escape_annotation(text)]
    args += ["-depth", "8", "gray:-"]
    data = subprocess.run(args, check=True, stdout=subprocess.PIPE).stdout
    if len(data) != width * height:
        sys.exit("make_images: %s gave %d bytes, not %d" % (CONVERT, len(data), width * height))
    return data


# ---- font.png ------------------------------------------------------------------

CELL = 24            # a 384 x 384 sheet: five credit lines 30 pixels apart
BASELINE = 18        # glyph baseline within its cell; descenders reach row 22
GLYPH_POINTS = 18
SLOT_W, SLOT_H = 48, 32  # rendering slot, wide enough for any glyph's bearings
SLOT_BASE = 22
INK_MIN = 24         # fainter coverage is dropped: it would widen the advance


def make_font(path):
    codes = list(range(33, 127))
    per_row = 16
    rows = (len(codes) + per_row - 1) // per_row
    w, h = per_row * SLOT_W, rows * SLOT_H
    texts = [(8 + (i % per_row) * SLOT_W, (i // per_row) * SLOT_H + SLOT_BASE, chr(g))
             for i, g in enumerate(codes)]
    grey = coverage(w, h, GLYPH_FONT, GLYPH_POINTS, texts)

    size = 16 * CELL
    sheet = bytearray(size * size * 4)  # all 0,0,0,0: transparent, no ink
    for i, g in enumerate(codes):
        sx, sy = (i % per_row) * SLOT_W, (i // per_row) * SLOT_H
        ink = [x for x in range(SLOT_W)
               if any(grey[(sy + y) * w + sx + x] >= INK_MIN for y in range(SLOT_H))]
        if not ink:
            sys.exit("make_images: glyph %d rendered empty" % g)
        if ink[-1] - ink[0] + 2 > CELL:
            sys.exit("make_images: glyph %d is %d pixels wide" % (g, ink[-1] - ink[0] + 1))
        # Left-aligned at column 1: the font's advance is the rightmost ink + 2,
        # and ink in column 0 alone would count as an empty cell (12 pixels).
        shift = ink[0] - 1
        cx, cy = (g % 16) * CELL, (g // 16) * CELL
        for y in range(CELL):
            src_y = sy + SLOT_BASE - BASELINE + y
            if not 0 <= src_y < h:
                continue
            for x in range(CELL - 1):
                src_x = sx + shift + x
                if src_x >= sx + SLOT_W:
                    break
                a = grey[src_y * w + src_x]
                if a >= INK_MIN:
                    # White, and blue and alpha odd wherever there is ink:
                    # the loader measures glyph widths from the blue byte's
                    # low bit, on Windows from the alpha byte's.
                    o = ((cy + y) * size + cx + x) * 4
                    sheet[o:o + 4] = bytes((255, 255, 255, a | 1))
    write_png(path, size, size, sheet)


# ---- walls.png -----------------------------------------------------------------

WALL_W, FRAME_H, FRAMES = 256, 64, 32
SHOWN_W = WALL_W * 25 // 32  # the effect samples only the left 25/32


def lerp(a, b, t):
    return tuple(int(round(p + (q - p) * t)) for p, q in zip(a, b))


def wall_pixel(x, y, f, accent, direction):
    """One pixel of band frame f (0..15); row 0 lies at the screen edge, row
    63 at the inner edge, where the band fades out. Every moving part travels
    a whole period in 16 frames, so the animation loops seamlessly."""
    t = y / (FRAME_H - 1)
    colour = lerp((10, 14, 24), (38, 48, 70), t)
    # Diagonal stripes, 32 pixels apart, 2 pixels further each frame.
    phase = (x + direction * (y // 2) - direction * 2 * f) % 32
    if 8 <= y < 44 and phase < 10:
        colour = lerp(colour, (70, 86, 118), 0.7)
    # A row of lights, 16 pixels apart, one pixel further each frame.
    if 47 <= y <= 49 and (x - direction * f) % 16 in (0, 1, 2):
        colour = accent if y == 48 else lerp(accent, colour, 0.5)
    # Bright rim near the inner edge.
    if y in (53, 54):
        colour = lerp((200, 214, 235), colour, 0.2 if y == 53 else 0.5)
    alpha = 255 if y < 56 else int(round(255 * (FRAME_H - 1 - y) / (FRAME_H - 56)))
    return colour + (alpha,)


def make_walls(path):
    height = FRAME_H * FRAMES
    data = bytearray(WALL_W * height * 4)
    for frame in range(FRAMES):
        bottom = frame < 16
        accent = (90, 220, 255) if bottom else (255, 176, 70)
        direction = 1 if bottom else -1
        for y in range(FRAME_H):
            row = ((frame * FRAME_H + y) * WALL_W) * 4
            # The top band is drawn turned half round: its frames' last row
            # meets the screen edge.
            edge_y = y if bottom else FRAME_H - 1 - y
            for x in range(SHOWN_W):
                data[row + x * 4:row + x * 4 + 4] = bytes(
                    wall_pixel(x, edge_y, frame % 16, accent, direction))
            # The unused right part repeats the left so that filtering at the
            # seam, if any, finds the same picture.
            for x in range(SHOWN_W, WALL_W):
                src = row + (x - SHOWN_W) * 4
                data[row + x * 4:row + x * 4 + 4] = data[src:src + 4]
    write_png(path, WALL_W, height, data)


# ---- norvane.png ---------------------------------------------------------------

LOGO_W, LOGO_H = 400, 300


def box_blur(values, width, height, radius):
    """One horizontal and one vertical box pass over a float field."""
    out = [0.0] * (width * height)
    span = 2 * radius + 1
    for y in range(height):
        row = y * width
        for x in range(width):
            lo, hi = max(0, x - radius), min(width - 1, x + radius)
            out[row + x] = sum(values[row + lo:row + hi + 1]) / span
    result = [0.0] * (width * height)
    for x in range(width):
        column = out[x::width]
        for y in range(height):
            lo, hi = max(0, y - radius), min(height - 1, y + radius)
            result[y * width + x] = sum(column[lo:hi + 1]) / span
    return result


def dilate(values, width, height, radius):
    """Grows coverage by radius pixels (a square max filter, separable)."""
    out = [0] * (width * height)
    for y in range(height):
        row = y * width
        for x in range(width):
            out[row + x] = max(values[row + max(0, x - radius):row + min(width, x + radius + 1)])
    result = [0] * (width * height)
    for x in range(width):
        column = out[x::width]
        for y in range(height):
            result[y * width + x] = max(column[max(0, y - radius):min(height, y + radius + 1)])
    return result


def over(dst, src):
    """Porter-Duff 'over' of two straight-alpha colours with alphas in 0..1."""
    (dr, dg, db, da), (sr, sg, sb, sa) = dst, src
    a = sa + da * (1 - sa)
    if a <= 0:
        return (0.0, 0.0, 0.0, 0.0)
    mix = lambda s, d: (s * sa + d * da * (1 - sa)) / a
    return (mix(sr, dr), mix(sg, dg), mix(sb, db), a)


def make_logo(path):
    w, h = LOGO_W, LOGO_H
    word = coverage(w, h, LOGO_FONT, 84, [(0, -8, "mirelon")], ("-gravity", "center"))
    sub = coverage(w, h, LOGO_FONT, 20, [(0, 62, "a norvane production")],
                   ("-gravity", "center", "-kerning", "3"))
    outline = dilate([max(a, b) for a, b in zip(word, sub)], w, h, 3)
    shadow = box_blur(box_blur([v / 255 for v in outline], w, h, 3), w, h, 3)
    data = bytearray(w * h * 4)
    for y in range(h):
        t = y / (h - 1)
        # The letters: ice white at the top to a deep blue, like the sky of
        # the background gradient turned around.
        fill = lerp((250, 252, 255), (60, 110, 200), min(1.0, max(0.0, (t - 0.3) / 0.35)))
        for x in range(w):
            i = y * w + x
            sx, sy = x - 5, y - 6  # shadow offset
            s = shadow[sy * w + sx] * 0.55 if 0 <= sx < w and 0 <= sy < h else 0.0
            px = (0.0, 0.0, 0.0, s)
            px = over(px, (12, 20, 40, outline[i] / 255))
            px = over(px, fill + (word[i] / 255,))
            px = over(px, (255, 190, 90, sub[i] / 255))
            r, g, b, a = px
            alpha = int(round(a * 255))
            if alpha:
                data[i * 4:i * 4 + 4] = bytes((int(round(r)), int(round(g)), int(round(b)), alpha))
    write_png(path, w, h, data)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_images.py OUTDIR")
    out = sys.argv[1]
    make_font(os.path.join(out, "font.png"))
    make_walls(os.path.join(out, "walls.png"))
    make_logo(os.path.join(out, "norvane.png"))


if __name__ == "__main__":
    main()
