#!/bin/sh
# Encodes the Ogg Vorbis fixture of the audio tests: 4 seconds of a 440 Hz
# tone, 44.1 kHz stereo. Usage: make_fixtures.sh <output directory>
set -eu
mkdir -p "$1"
sox -n -r 44100 -c 2 "$1/tone.part.ogg" synth 4 sine 440 vol 0.5
mv "$1/tone.part.ogg" "$1/tone.ogg"
