#!/bin/sh
# Takes one picture of each part of the show, as the README shows them: builds
# mirelon as tools/run.sh does (tools/build-demo.sh), then runs it under a
# private Xvfb once per picture, in a scratch copy of content/ whose
# setup.local.xml starts the clock at the beginning of that part (sound off, no
# position bar). It waits for the window, lets the show play on to the chosen
# moment and saves the window as OUTDIR/<name>.png; a picture larger than
# 100 KB is saved with fewer colours. The pictures appear in OUTDIR all
# together or not at all, and no process of the run is left behind.
#
# usage: tools/screenshots.sh OUTDIR
set -eu

# One row per picture: its name, the time the run starts at and the moment of
# the picture, in seconds of content/timeline.xml, and why that moment. A run
# starts at the beginning of its part, so that what the part builds up (the
# characters of the credits, one at a time) is there by then. The particles
# advance one step per drawn frame and scatter over a long run: the
# picture of them comes soon after their run starts, while they gather.
SHOTS='
opening     0    9     the logo at full strength (6 to 13) over the first particles
particles   16   16.4  the first bolt of the section flashes at 16 and fades by 17.2
city-above  32   33.5  the first camera, from above, once the towers have faded in
city-street 40   44.5  the second camera, flying in at street level
greetings   80   93    every name complete from 88, the strands half grown by 96
credits     128  139   every line shown by 137.3, the logo and the darkening until 140
'
LIMIT=102400
XVFB_SCREEN="-screen 0 1280x1024x24 +extension GLX +render -noreset"
WINDOW_TIMEOUT=120  # seconds for the window to appear, on a loaded machine

# The part that runs inside Xvfb: tools/screenshots.sh --in-xvfb OUTDIR
if [ "${1:-}" = "--in-xvfb" ]; then
    OUT=$2
    cd "$(dirname "$0")/.."
    BIN="$(pwd)/build/run/demo/mirelon"
    WORK=$(mktemp -d)
    pid=""
    cleanup() {
        if [ -n "$pid" ]; then
            kill "$pid" 2>/dev/null || true
            wait "$pid" 2>/dev/null || true
        fi
        rm -rf "$WORK"
    }
    trap cleanup EXIT
    trap 'exit 130' INT TERM

    mkdir "$WORK/stage" "$WORK/pictures"
    cp -R content/. "$WORK/stage"

    # Saves picture $1 as $2, with fewer colours while it is larger than
    # LIMIT (not dithered: on the gradients dithering costs more than it saves).
    fit() {
        convert "$1" -strip "$2"
        for colours in 256 128 64; do
            [ "$(stat -c %s "$2")" -gt "$LIMIT" ] || return 0
            convert "$1" -strip +dither -colors "$colours" "$2"
        done
    }

    # Ends the run with the program's output.
    fail() {
        echo "screenshots: $1" >&2
        cat "$WORK/mirelon.log" >&2
        exit 1
    }

    while read -r name start at why; do
        [ -n "$name" ] || continue
        cat >"$WORK/stage/setup.local.xml" <<EOF
<?xml version="1.0"?>
<demo>
	<time start="$start" loop="off"/>
	<display width="800" height="600" fullscreen="off" title="mirelon"/>
	<music mute="nosound" filename="data/music.ogg"/>
	<osd show="off"/>
	<script filename="timeline.xml"/>
</demo>
EOF
        (cd "$WORK/stage" && exec "$BIN") >"$WORK/mirelon.log" 2>&1 &
        pid=$!
        window=""
        polls=$((WINDOW_TIMEOUT * 10))
        while [ -z "$window" ]; do
            if ! kill -0 "$pid" 2>/dev/null || [ "$polls" -eq 0 ]; then
                fail "mirelon showed no window for '$name'"
            fi
            polls=$((polls - 1))
            sleep 0.1
            window=$(xdotool search --onlyvisible --name '^mirelon$' 2>/dev/null | head -n 1)
        done
        # The clock starts as the window opens; the show runs in real time.
        sleep "$(awk -v at="$at" -v start="$start" 'BEGIN { print at - start }')"
        kill -0 "$pid" 2>/dev/null || fail "mirelon ended before the picture '$name'"
        import -window "$window" "$WORK/window.png"
        kill "$pid"
        wait "$pid" 2>/dev/null || true
        pid=""
        if [ "$(convert "$WORK/window.png" -format '%[fx:standard_deviation < 0.02]' info:)" = 1 ]; then
            fail "the picture '$name' is blank"
        fi
        fit "$WORK/window.png" "$WORK/pictures/$name.png"
        echo "screenshots: $name.png at ${at}s ($(stat -c %s "$WORK/pictures/$name.png") bytes): $why"
    done <<EOF
$SHOTS
EOF
    mkdir -p "$OUT"
    mv -f "$WORK"/pictures/*.png "$OUT"/
    exit 0
fi

if [ $# -ne 1 ]; then
    echo "usage: $0 OUTDIR" >&2
    exit 2
fi
mkdir -p "$1"
OUT=$(cd "$1" && pwd)
cd "$(dirname "$0")/.."
./tools/build-demo.sh
# Always a private Xvfb, even on a desktop: the same screen every time, and no
# window pops up.
exec xvfb-run -a -s "$XVFB_SCREEN" "$(pwd)/tools/screenshots.sh" --in-xvfb "$OUT"
