#!/bin/sh
# The whole test run: installs what is missing, then builds and runs every
# test three times over: a plain build, an AddressSanitizer + UBSan build
# (leak checking on), and short libFuzzer runs. Exits non-zero on any failure.
set -eu
cd "$(dirname "$0")/.."
ROOT=$(pwd)
JOBS=$(nproc 2>/dev/null || echo 2)

./tools/install-deps.sh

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

echo "All tests passed."
