#!/bin/sh
# Long fuzzing outside CI: builds the libFuzzer targets (clang) in build/fuzz,
# as tools/test.sh does, and runs every target for SECONDS (default 600),
# FUZZ_JOBS at a time (default: half the cores). Each target keeps its corpus
# in build/fuzz between runs. Prints each target's runs and coverage; exits
# non-zero when a target fails (the crashing input is written beside the run).
#
# Usage: tools/fuzz.sh [SECONDS]
set -eu
cd "$(dirname "$0")/.."
SECONDS_EACH=${1:-600}
CORES=$(nproc 2>/dev/null || echo 2)
JOBS=${FUZZ_JOBS:-$(( CORES > 1 ? CORES / 2 : 1 ))}
LOG=build/fuzz/fuzz.log

./tools/install-deps.sh

CC=clang CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DNORVANE_FUZZ=ON -DNORVANE_BUILD_TESTS=OFF -DNORVANE_BUILD_BENCH=OFF \
    -DNORVANE_BUILD_DEMO=OFF -DNORVANE_FUZZ_SECONDS="$SECONDS_EACH" >/dev/null
cmake --build build/fuzz -j "$JOBS"

echo "fuzz: every target for ${SECONDS_EACH}s, $JOBS at a time; full output in $LOG"
status=0
ASAN_OPTIONS=detect_leaks=1 ctest --test-dir build/fuzz -V -j "$JOBS" -L fuzz >"$LOG" 2>&1 ||
    status=$?

# ctest -V prefixes each test's output with its number: pair the numbers with
# the names, then report each target's last coverage line and its run count.
awk '
    /^ *Start +[0-9]+: / { sub(":", "", $2); name[$2] = $3 }
    /^[0-9]+: #[0-9]+[ \t]+[A-Za-z]*[ \t]+cov: / {
        n = $1; sub(":", "", n)
        for (i = 2; i <= NF; ++i) if ($i == "cov:") cov[n] = $(i + 1)
    }
    /^[0-9]+: stat::number_of_executed_units: / { n = $1; sub(":", "", n); runs[n] = $3 }
    /Test +#[0-9]+: / {
        n = $0; sub(/.*#/, "", n); sub(/:.*/, "", n)
        result[n] = $0 ~ / Passed / ? "clean" : "FAILED"
    }
    END {
        for (n in name)
            printf "%-22s %12s runs  cov %6s  %s\n", name[n], runs[n], cov[n], result[n]
    }' "$LOG" | sort

[ "$status" -eq 0 ] && echo "fuzz: all targets ran clean." || echo "fuzz: FAILED (see $LOG)"
exit "$status"
