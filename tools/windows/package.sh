#!/bin/sh
# Builds mirelon.exe for 64-bit Windows (Release, in build/windows/release)
# and packs it with what it reads into build/windows/mirelon-windows.zip:
#   mirelon/mirelon.exe, setup.xml, timeline.xml and data/ (images, music).
# Unzip and start mirelon.exe: Windows starts it in its own folder, where it
# finds its settings. Installs the MinGW-w64 tool chain and builds the
# Windows libraries first when they are missing (tools/windows/build-deps.sh).
set -eu
cd "$(dirname "$0")/../.."
ROOT=$(pwd)
JOBS=$(nproc 2>/dev/null || echo 2)

./tools/install-deps.sh
# build-deps.sh prints the prefix last; when it fails, so does this script.
PREFIX=$(./tools/windows/build-deps.sh)
PREFIX=$(printf '%s\n' "$PREFIX" | tail -n 1)
BUILD=build/windows/release
cmake -S . -B "$BUILD" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/toolchain-mingw64.cmake" \
    -DNORVANE_WINDOWS_PREFIX="$PREFIX" -DCMAKE_BUILD_TYPE=Release \
    -DNORVANE_BUILD_TESTS=OFF -DNORVANE_BUILD_BENCH=OFF >/dev/null
cmake --build "$BUILD" -j "$JOBS" --target mirelon mirelon_assets

STAGE=$(mktemp -d)
trap 'rm -rf "$STAGE"' EXIT
mkdir -p "$STAGE/mirelon/data"
cp "$BUILD/demo/mirelon.exe" content/setup.xml content/timeline.xml "$STAGE/mirelon/"
for f in font.png walls.png norvane.png music.ogg; do
    cp "$BUILD/data/$f" "$STAGE/mirelon/data/"
done
ZIP="$ROOT/build/windows/mirelon-windows.zip"
rm -f "$ZIP.tmp"
(cd "$STAGE" && zip -qr -X "$ZIP.tmp" mirelon)
mv -f "$ZIP.tmp" "$ZIP"
echo "package: $ZIP"
