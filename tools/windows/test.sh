#!/bin/sh
# The Windows test run: cross-builds the engine, mirelon.exe and the tests
# with MinGW-w64 against the Windows libraries of tools/windows/build-deps.sh
# (build/windows), then runs the tests with CTest through Wine, in a private
# Wine prefix and, without a DISPLAY, a private Xvfb. Exits non-zero on any
# failure.
#   tools/windows/test.sh [Debug|Release]   (Debug by default)
set -eu
cd "$(dirname "$0")/../.."
JOBS=$(nproc 2>/dev/null || echo 2)
BUILD=build/windows

# Inside the X session: a wineserver that stays up between the tests, the
# prefix made and Wine's background processes started before the first test
# (on a cold server GoogleTest's test discovery runs into its timeout), the
# tests, and the server ended before the X server goes.
run_tests() {
    wineserver -p
    wine cmd /c exit
    status=0
    # Now and then Wine itself fails a process: one does not end after its
    # test has passed (seen under load, with GL and audio tests alike), or one
    # ends at start with no output. Such a test runs once more, its first
    # output kept above; a test that fails twice fails the run.
    ctest --test-dir "$BUILD" --output-on-failure -j "$JOBS" -LE fuzz --repeat until-pass:2 ||
        status=$?
    wineserver -k 2>/dev/null || true
    return "$status"
}
if [ "${1:-}" = --run-tests ]; then
    run_tests
    exit
fi

CONFIG=${1:-Debug}
./tools/install-deps.sh windows
# build-deps.sh builds what is missing and prints the prefix alone; when it
# fails, so does this script.
PREFIX=$(tools/windows/build-deps.sh)
PREFIX=$(printf '%s\n' "$PREFIX" | tail -n 1)
echo "==== windows ($CONFIG, libraries in $PREFIX)"
# With NORVANE_LINUX_MIRELON naming the Linux build's program, the tests also
# compare the two builds' show (tools/windows/compare_show.py).
cmake -S . -B "$BUILD" -DCMAKE_TOOLCHAIN_FILE="$(pwd)/cmake/toolchain-mingw64.cmake" \
    -DNORVANE_WINDOWS_PREFIX="$PREFIX" -DCMAKE_BUILD_TYPE="$CONFIG" -DNORVANE_WERROR=ON \
    -DNORVANE_LINUX_MIRELON="${NORVANE_LINUX_MIRELON:-}" >/dev/null
cmake --build "$BUILD" -j "$JOBS"

# A Wine prefix of our own, made on first use and removed at the end; no
# debug channels, no offers to install Mono or Gecko, and no debugger: a
# program that crashes ends at once instead of waiting in winedbg. No XInput
# either: GLFW loads it in glfwInit and frees it in glfwTerminate, and Wine's
# XInput thread can still be running then and fault in the unloaded code
# (the tests open and close many displays in one process).
WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/norvane-wine.XXXXXX")
WINEDEBUG=-all
WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d;xinput1_1,xinput1_2,xinput1_3,xinput1_4,xinput9_1_0=d"
export WINEPREFIX WINEDEBUG WINEDLLOVERRIDES
cleanup() {
    wineserver -k 2>/dev/null || true
    rm -rf "$WINEPREFIX"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

if [ -n "${DISPLAY:-}" ]; then
    run_tests
else
    # The server options of tools/test.sh.
    xvfb-run -a -s "-screen 0 1280x1024x24 +extension GLX +render -noreset" \
        "$(pwd)/tools/windows/test.sh" --run-tests
fi
echo "Windows tests passed."
