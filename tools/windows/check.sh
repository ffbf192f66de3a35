#!/bin/sh
# Checks the Windows libraries: builds them (tools/windows/build-deps.sh)
# unless given their prefix, builds tools/windows/check against them with the
# MinGW toolchain in build/windows-check, makes sure the programs import
# Windows' own DLLs only, and runs them under Wine in a private Xvfb.
#
#   tools/windows/check.sh [PREFIX]
set -eu
cd "$(dirname "$0")/../.."
ROOT=$(pwd)
BUILD=$ROOT/build/windows-check
DATA=$BUILD/data
LOG=$BUILD/configure.log

./tools/install-deps.sh windows
PREFIX=${1:-$(./tools/windows/build-deps.sh)}
mkdir -p "$BUILD"

if ! cmake -S tools/windows/check -B "$BUILD" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/toolchain-mingw64.cmake" \
    -DNORVANE_WINDOWS_PREFIX="$PREFIX" >"$LOG" 2>&1; then
    cat "$LOG" >&2
    exit 1
fi
grep "check: " "$LOG" || true
cmake --build "$BUILD" -j 4

# Windows' own DLLs, which every Windows has (and Wine provides); anything
# else (libstdc++-6.dll, libwinpthread-1.dll, zlib1.dll, SDL2.dll...) would
# have to be shipped beside the program.
SYSTEM_DLLS="advapi32 bcrypt cfgmgr32 comdlg32 dinput8 gdi32 glu32 hid imm32 kernel32 msvcrt"
SYSTEM_DLLS="$SYSTEM_DLLS ole32 oleaut32 opengl32 setupapi shell32 shlwapi user32 version winmm"
for exe in check check_gtest; do
    for dll in $(x86_64-w64-mingw32-objdump -p "$BUILD/$exe.exe" |
        sed -n 's/^[[:space:]]*DLL Name: \(.*\)\.[dD][lL][lL]$/\1/p' | tr '[:upper:]' '[:lower:]'); do
        case " $SYSTEM_DLLS " in
        *" $dll "*) ;;
        *)
            echo "check: $exe.exe imports $dll.dll, which is not part of Windows" >&2
            exit 1
            ;;
        esac
    done
    echo "check: $exe.exe imports Windows' own DLLs only"
done

# The test files: two pictures filled with #336699, the PNG inside a zip,
# and a second of Ogg Vorbis.
rm -rf "$DATA"
mkdir -p "$DATA"
convert -size 8x4 xc:'#336699' "PNG24:$DATA/check.png"
convert -size 16x8 xc:'#336699' -quality 95 "$DATA/check.jpg"
(cd "$DATA" && zip -q check.zip check.png && rm check.png)
sox -n -r 44100 -c 2 "$DATA/check.ogg" synth 1 sine 440

WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/norvane-wine.XXXXXX")
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
trap 'wineserver -k 2>/dev/null || true; rm -rf "$WINEPREFIX"' EXIT
export BUILD
cd "$DATA"
# Wine starts its server and fills the prefix first (wineboot), then runs
# the programs in the same display; the server is stopped inside, while the
# display is still there.
# shellcheck disable=SC2016
xvfb-run -a -s "-screen 0 1280x1024x24 +extension GLX +render -noreset" sh -c '
    wineserver -p
    wine cmd /c exit
    status=0
    timeout 300 wine "$BUILD/check.exe" || status=1
    timeout 300 wine "$BUILD/check_gtest.exe" || status=1
    wineserver -k
    exit $status
'
echo "check: the Windows libraries in $PREFIX work"
