#!/bin/sh
# Builds in Release and runs every benchmark program (bench/<component>/).
# The effect benchmarks need an X server: without a DISPLAY they all run
# under a private Xvfb (GLX on), as the tests do.
set -eu
cd "$(dirname "$0")/.."
./tools/install-deps.sh
cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DNORVANE_BUILD_TESTS=OFF >/dev/null
cmake --build build/bench -j "$(nproc 2>/dev/null || echo 2)"
RUN_ALL='set -eu
for b in build/bench/bench/*; do
    [ -f "$b" ] && [ -x "$b" ] || continue
    echo "==== $(basename "$b")"
    (cd build/bench && "../../$b")
done'
if [ -n "${DISPLAY:-}" ]; then
    sh -c "$RUN_ALL"
else
    xvfb-run -a -s "-screen 0 1280x1024x24 +extension GLX +render -noreset" sh -c "$RUN_ALL"
fi
