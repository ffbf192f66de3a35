#!/bin/sh
# The whole test run: installs what is missing, then builds and runs every
# test: a plain build, an AddressSanitizer + UBSan build (leak checking on),
# short libFuzzer runs, and the Windows build under Wine (tools/windows/test.sh,
# which also compares its show with the plain build's). NORVANE_SKIP_WINDOWS=1
# leaves the Windows build out, for a quicker local run. Exits non-zero on any
# failure.
set -eu
cd "$(dirname "$0")/.."
ROOT=$(pwd)
JOBS=$(nproc 2>/dev/null || echo 2)

if [ "${NORVANE_SKIP_WINDOWS:-0}" = 1 ]; then
    ./tools/install-deps.sh
else
    ./tools/install-deps.sh windows
fi

# GL tests need an X server: use the user's, or a private Xvfb (GLX on).
with_display() {
    if [ -n "${DISPLAY:-}" ]; then
        "$@"
    else
        xvfb-run -a -s "-screen 0 1280x1024x24 +extension GLX +render -noreset" "$@"
    fi
}

build_and_test() {
    dir=$1; shift
    echo "==== $dir"
    cmake -S . -B "build/$dir" -DCMAKE_BUILD_TYPE=Debug -DNORVANE_WERROR=ON "$@" >/dev/null
    cmake --build "build/$dir" -j "$JOBS"
    with_display ctest --test-dir "build/$dir" --output-on-failure -j "$JOBS" -LE fuzz
}

build_and_test plain

ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1 \
LSAN_OPTIONS=suppressions=$ROOT/tools/lsan.supp:print_suppressions=0 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    build_and_test asan -DNORVANE_SANITIZE=ON -DNORVANE_BUILD_BENCH=OFF

echo "==== fuzz"
CC=clang CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DNORVANE_FUZZ=ON -DNORVANE_BUILD_TESTS=OFF -DNORVANE_BUILD_BENCH=OFF \
    -DNORVANE_BUILD_DEMO=OFF -DNORVANE_FUZZ_SECONDS="${NORVANE_FUZZ_SECONDS:-20}" >/dev/null
cmake --build build/fuzz -j "$JOBS"
ASAN_OPTIONS=detect_leaks=1 ctest --test-dir build/fuzz --output-on-failure -j "$JOBS" -L fuzz \
    --no-tests=ignore

if [ "${NORVANE_SKIP_WINDOWS:-0}" = 1 ]; then
    echo "==== windows: skipped (NORVANE_SKIP_WINDOWS=1)"
else
    NORVANE_LINUX_MIRELON="$ROOT/build/plain/demo/mirelon" ./tools/windows/test.sh
fi

echo "All tests passed."
