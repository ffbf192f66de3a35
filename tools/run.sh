#!/bin/sh
# Builds the demonstration (Release, in build/run) and runs it in content/.
# Installs what is missing first, and copies the generated images and music
# into content/data when they are not there yet or were made again
# (tools/build-demo.sh). On a machine without a display it runs the
# program under Xvfb instead and saves a screenshot every few seconds into
# build/run/screenshots (or $MIRELON_SHOTS), so its pictures can be looked at.
set -eu
cd "$(dirname "$0")/.."
ROOT=$(pwd)

./tools/build-demo.sh
BIN="$ROOT/build/run/demo/mirelon"

cd "$ROOT/content"
if [ -n "${DISPLAY:-}" ]; then
    exec "$BIN"
fi

SHOTS=${MIRELON_SHOTS:-$ROOT/build/run/screenshots}
INTERVAL=${MIRELON_SHOT_SECONDS:-3}
mkdir -p "$SHOTS"
echo "run: no display found: running mirelon under Xvfb," \
     "saving a screenshot every $INTERVAL seconds into $SHOTS (Ctrl+C stops it)"
export SHOTS INTERVAL BIN
exec xvfb-run -a -s "-screen 0 1280x1024x24 +extension GLX +render -noreset" sh -c '
    "$BIN" &
    pid=$!
    trap "kill $pid 2>/dev/null" INT TERM
    n=0
    while kill -0 "$pid" 2>/dev/null; do
        sleep "$INTERVAL"
        n=$((n + 1))
        shot=$(printf "%s/shot-%04d.png" "$SHOTS" "$n")
        import -window root "$shot" 2>/dev/null && echo "run: saved $shot"
    done
    wait "$pid"
'
