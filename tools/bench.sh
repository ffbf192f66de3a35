#!/bin/sh
# Builds in Release and runs every benchmark program (bench/<component>/).
set -eu
cd "$(dirname "$0")/.."
./tools/install-deps.sh
cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DNORVANE_BUILD_TESTS=OFF >/dev/null
cmake --build build/bench -j "$(nproc 2>/dev/null || echo 2)"
for b in build/bench/bench/*; do
    [ -f "$b" ] && [ -x "$b" ] || continue
    echo "==== $(basename "$b")"
    (cd build/bench && "../../$b")
done
