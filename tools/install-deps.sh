#!/bin/sh
# Installs every Debian package the project needs: build, tests, fuzzing,
# benchmarks, Xvfb for the GL tests and the Windows cross-compile check.
# Quick and silent when everything is present already.
set -eu

PACKAGES="
build-essential cmake pkg-config git
libgtest-dev libgmock-dev libbenchmark-dev libtinyxml2-dev
clang libclang-rt-14-dev
zlib1g-dev libminizip-dev minizip zip
libpng-dev libjpeg62-turbo-dev libjpeg-turbo-progs
libglfw3-dev libglew-dev libglu1-mesa-dev libgl-dev libgl1-mesa-dri mesa-utils
libsdl2-dev libsdl2-mixer-dev libasound2-dev sox libsox-fmt-all vorbis-tools
xvfb xauth x11-utils xdotool imagemagick fonts-dejavu-core
g++-mingw-w64-x86-64
python3
"

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed"; then
        missing="$missing $p"
    fi
done

[ -z "$missing" ] && exit 0

echo "install-deps: installing$missing"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
# shellcheck disable=SC2086
$SUDO apt-get install -y -qq --no-install-recommends $missing
