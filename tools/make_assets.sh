#!/bin/sh
# Generates the demonstration's assets into OUTDIR: font.png, walls.png,
# norvane.png and music.ogg. All of them are our own, made here from nothing
# but DejaVu glyphs (fonts-dejavu-core), ImageMagick, sox, oggenc and python3;
# the same tools give the same files on every run. The files appear in OUTDIR
# whole or not at all: they are made in a scratch directory and moved in.
#
# usage: tools/make_assets.sh OUTDIR
set -eu

if [ $# -ne 1 ]; then
    echo "usage: $0 OUTDIR" >&2
    exit 2
fi
TOOLS=$(cd "$(dirname "$0")" && pwd)
OUT=$1

for tool in python3 convert sox oggenc; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "make_assets: '$tool' not found; run tools/install-deps.sh" >&2
        exit 1
    fi
done
if [ ! -f /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf ]; then
    echo "make_assets: DejaVu fonts not found; run tools/install-deps.sh" >&2
    exit 1
fi

mkdir -p "$OUT"
WORK=$(mktemp -d "$OUT/.make_assets.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
trap 'exit 1' INT TERM

python3 "$TOOLS/make_images.py" "$WORK"
python3 "$TOOLS/make_music.py" "$WORK/music.ogg"

for f in font.png walls.png norvane.png music.ogg; do
    mv -f "$WORK/$f" "$OUT/$f"
done
