#!/bin/sh
# Installs the Debian packages the project needs. Quick and silent when
# everything is present already.
#
#   tools/install-deps.sh                build, tests, fuzzing, benchmarks and
#                                        Xvfb for the GL tests
#   tools/install-deps.sh windows-libs   only what tools/windows/build-deps.sh
#                                        needs to build the Windows libraries
#   tools/install-deps.sh windows        all of the above, and Wine to run the
#                                        Windows programs
set -eu

BASE="
build-essential cmake pkg-config git
libgtest-dev libgmock-dev libbenchmark-dev libtinyxml2-dev
clang libclang-rt-14-dev
zlib1g-dev libminizip-dev minizip zip
libpng-dev libjpeg62-turbo-dev libjpeg-turbo-progs
libglfw3-dev libglew-dev libglu1-mesa-dev libgl-dev libgl1-mesa-dri mesa-utils
libsdl2-dev libsdl2-mixer-dev libasound2-dev sox libsox-fmt-all vorbis-tools
xvfb xauth x11-utils xdotool imagemagick fonts-dejavu-core
python3
"

# dpkg-dev unpacks the Debian sources (apt-get source); zlib itself comes
# built from Debian's MinGW package, the rest is built from source.
WINDOWS_LIBS="
cmake make pkg-config dpkg-dev
g++-mingw-w64-x86-64 libz-mingw-w64-dev
"

case "${1:-}" in
"") PACKAGES=$BASE ;;
windows-libs) PACKAGES=$WINDOWS_LIBS ;;
windows) PACKAGES="$BASE $WINDOWS_LIBS wine wine64" ;;
*)
    echo "usage: $0 [windows-libs|windows]" >&2
    exit 2
    ;;
esac

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed"; then
        missing="$missing $p"
    fi
done

[ -z "$missing" ] && exit 0

echo "install-deps: installing$missing" >&2
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
# shellcheck disable=SC2086
$SUDO apt-get install -y -qq --no-install-recommends $missing >&2
