#!/bin/sh
# Builds the demonstration for running it (Release, build/run/demo/mirelon),
# installing what is missing first, and copies the generated images and music
# (tools/make_assets.sh, built as mirelon_assets) into content/data when they
# are not there yet or were made again. Used by tools/run.sh and
# tools/screenshots.sh.
set -eu
cd "$(dirname "$0")/.."

./tools/install-deps.sh
cmake -S . -B build/run -DCMAKE_BUILD_TYPE=Release -DNORVANE_BUILD_TESTS=OFF \
    -DNORVANE_BUILD_BENCH=OFF >/dev/null
cmake --build build/run -j "$(nproc 2>/dev/null || echo 2)" --target mirelon mirelon_assets
for f in font.png walls.png norvane.png music.ogg; do
    if [ ! -f "content/data/$f" ] || [ "build/run/data/$f" -nt "content/data/$f" ]; then
        cp "build/run/data/$f" "content/data/$f.tmp"
        mv -f "content/data/$f.tmp" "content/data/$f"
    fi
done
