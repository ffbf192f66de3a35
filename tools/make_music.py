#!/usr/bin/env python3
"""Composes the demonstration's soundtrack and writes it as OUTFILE (Ogg
Vorbis): 120 beats a minute in A minor, a plucked bass, a square-wave
arpeggio and a beat of sine kicks and noise bursts, 145 seconds in nine
sections of 16 seconds and a tail. Every sound is synthesised here with sox;
sox runs with its random numbers fixed and oggenc with a fixed stream serial,
so the same tools give the same file on every run.

usage: make_music.py OUTFILE
"""

import os
import shutil
import subprocess
import sys
import tempfile

RATE = "48000"          # a sixteenth is a whole number of samples
BEAT = 0.5               # 120 beats a minute
STEP = BEAT / 4          # a sixteenth
BAR_STEPS = 16
SECTION_BARS = 8         # 16 seconds: four chords of two bars
# A minor: Am, F, C, G, as MIDI notes of root, third, fifth.
CHORDS = [(57, 60, 64), (53, 57, 60), (48, 52, 55), (55, 59, 62)]
# Which layers play in each of the nine sections ("soft" is the filtered
# arpeggio of the intro); the timeline follows these sections.
SECTIONS = [
    {"arp_soft"},
    {"arp", "bass"},
    {"arp", "bass", "kick"},
    {"arp", "bass", "kick", "snare", "hat"},
    {"arp", "bass", "kick", "snare", "hat"},
    {"arp_soft", "bass", "hat"},
    {"arp", "bass", "kick", "snare", "hat"},
    {"arp", "bass", "kick", "snare", "hat"},
    {"arp", "bass"},
]
# Mix volumes: their sum stays below 1, so the mix cannot clip before "norm".
LAYERS = {"arp": 0.20, "arp_soft": 0.22, "bass": 0.28, "kick": 0.36, "snare": 0.18, "hat": 0.10}


def hz(note):
    return "%.3f" % (440.0 * 2 ** ((note - 69) / 12))


class Studio:
    """Runs sox in a scratch directory and names its files."""

    def __init__(self, workdir):
        self.dir = workdir
        self.count = 0

    def path(self, name):
        return os.path.join(self.dir, name + ".wav")

    def sox(self, *args):
        # -R: the same noise on every run; -D: no dither, which is random too.
        subprocess.run(["sox", "-R", "-D", *args], check=True)

    def synth(self, name, seconds, tone, *effects):
        """A mono sound of exactly `seconds`: synth's `tone` (a list of its
        arguments), 8 dB down so that the filters after it have headroom,
        then `effects`."""
        out = self.path(name)
        if not os.path.exists(out):
            self.sox("-n", "-r", RATE, "-c", "1", "-b", "16", out,
                     "synth", "%.4f" % seconds, *tone, "gain", "-8", *effects)
        return out

    def join(self, name, parts):
        """Concatenates parts into one file (sox takes its inputs in turn)."""
        out = self.path(name)
        self.sox(*parts, out)
        return out


def arp_note(studio, note):
    return studio.synth("arp%d" % note, STEP, ["square", hz(note)], "fade", "q", "0.002",
                        "%.4f" % STEP, "0.09", "lowpass", "3200")


def bass_note(studio, note):
    return studio.synth("bass%d" % note, BEAT / 2, ["pluck", hz(note)], "fade", "q", "0.003",
                        "%.4f" % (BEAT / 2), "0.08", "lowpass", "900")


def drums_bar(studio, kind):
    """One bar of a drum layer, as sixteenths of hit or rest."""
    rest = studio.synth("rest", STEP, ["sine", "0"], "vol", "0")
    if kind == "kick":
        hit = studio.synth("kick", BEAT, ["sine", "150:38"], "fade", "q", "0.001",
                           "%.4f" % BEAT, "0.42")
        return [hit] * 4
    if kind == "snare":
        hit = studio.synth("snare", BEAT, ["noise"], "highpass", "900", "fade", "q", "0.001",
                           "%.4f" % BEAT, "0.46")
        quiet = studio.synth("beatrest", BEAT, ["sine", "0"], "vol", "0")
        return [quiet, hit, quiet, hit]
    hit = studio.synth("hat", STEP, ["noise"], "highpass", "7000", "fade", "q", "0.001",
                       "%.4f" % STEP, "0.1")
    return [rest, rest, hit, rest] * 4


def section_loop(studio, layer):
    """The 16-second loop of one layer."""
    parts = []
    for chord in CHORDS:
        root, third, fifth = chord
        for _ in range(2):
            if layer in ("arp", "arp_soft"):
                tones = [root, third, fifth, root + 12, fifth, third, root, third,
                         fifth, root + 12, third + 12, root + 12, fifth, third, fifth, root + 12]
                parts += [arp_note(studio, n + 12) for n in tones]
            elif layer == "bass":
                low = root - 24 if root - 24 >= 28 else root - 12
                line = [low, low, low + 12, low, low, low + 12, low, low + 7]
                parts += [bass_note(studio, n) for n in line]
            else:
                parts += drums_bar(studio, layer)
    loop = studio.join(layer + "_raw", parts)
    if layer == "arp_soft":
        out = studio.path(layer)
        studio.sox(loop, out, "lowpass", "700", "reverb", "40")
        return out
    if layer == "arp":
        out = studio.path(layer)
        studio.sox(loop, out, "reverb", "25")
        return out
    return loop


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_music.py OUTFILE")
    target = sys.argv[1]
    work = tempfile.mkdtemp(prefix="mirelon-music.")
    try:
        studio = Studio(work)
        silence = studio.synth("silence", SECTION_BARS * BAR_STEPS * STEP, ["sine", "0"],
                               "vol", "0")
        tracks = []
        for layer, volume in LAYERS.items():
            loop = section_loop(studio, layer)
            parts = [loop if layer in section else silence for section in SECTIONS]
            tracks += ["-v", str(volume), studio.join(layer + "_track", parts)]
        mix = studio.path("mix")
        studio.sox("-m", *tracks, mix, "pad", "0", "1", "fade", "t", "0.3", "-0", "9",
                   "norm", "-1")
        tmp = target + ".tmp"
        subprocess.run(["oggenc", "-Q", "-q", "5", "-s", "17", "-t", "mirelon",
                        "-a", "the mirelon team", "-o", tmp, mix], check=True)
        os.replace(tmp, target)
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
