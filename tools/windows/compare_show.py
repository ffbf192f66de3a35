#!/usr/bin/env python3
"""Plays the Windows build (under Wine) and the Linux build of mirelon to the
same fixed moments and compares their windows pixel for pixel.

Only what both builds must draw alike is compared: the shipped timeline with
the background, the overlay's bands and logo and the credits' text. City,
Particles and Grow are left out: they draw from rand(), whose values differ
by design (the Windows run-time's rand() stops at 32767), so their pictures
differ too.

Each program runs in a scratch folder of its own, with sound off and the
position bar off, starting at the moment; Space then T holds it there. The
Linux picture is taken once two screenshots in a row agree; the Windows
picture is awaited until it equals it (or a deadline passes, which fails).

Needs DISPLAY (an X server with GLX), xdotool, ImageMagick's import and, for
the Windows build, wine with WINEPREFIX set up by the caller.
Exit status: 0 when every moment matches, 1 when one differs, 2 on a failure
to run.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ET

MOMENTS = ("9", "60", "139")  # the opening's logo, the bands alone, the credits
LEFT_OUT = {"city", "particles", "grow"}
DEADLINE = 120.0  # seconds for a window to appear or a picture to settle


def run(args):
    return subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout


def timeline_without_random(content):
    tree = ET.parse(os.path.join(content, "timeline.xml"))
    root = tree.getroot()
    for effect in list(root):
        if effect.get("name") in LEFT_OUT:
            root.remove(effect)
    return ET.tostring(root, encoding="unicode")


def stage(base, name, moment, timeline, assets):
    folder = os.path.join(base, name + "-" + moment)
    os.makedirs(os.path.join(folder, "data"))
    for image in ("font.png", "walls.png", "norvane.png"):
        shutil.copy(os.path.join(assets, image), os.path.join(folder, "data", image))
    with open(os.path.join(folder, "timeline.xml"), "w") as f:
        f.write(timeline)
    title = "mirelon-compare-%d-%s-%s" % (os.getpid(), name, moment)
    with open(os.path.join(folder, "setup.local.xml"), "w") as f:
        f.write('<demo>\n  <time start="%s" loop="off"/>\n'
                '  <display width="800" height="600" title="%s"/>\n'
                '  <music mute="nosound"/>\n  <osd show="off"/>\n'
                '  <script filename="timeline.xml"/>\n</demo>\n' % (moment, title))
    return folder, title


class Show:
    """One running program, its window held at the start mark."""

    def __init__(self, command, folder, title):
        self.folder = folder
        self.log = open(os.path.join(folder, "mirelon.log"), "wb")
        self.process = subprocess.Popen(command, cwd=folder, stdout=self.log,
                                        stderr=subprocess.STDOUT)
        self.window = None
        deadline = time.monotonic() + DEADLINE
        while self.window is None:
            if self.process.poll() is not None or time.monotonic() > deadline:
                raise RuntimeError("no window for %s: %s" % (title, self.output()))
            found = run(["xdotool", "search", "--onlyvisible", "--name",
                         "^%s$" % title]).split()
            if found:
                self.window = found[0].decode()
            else:
                time.sleep(0.1)
        run(["timeout", "30", "xdotool", "windowfocus", "--sync", self.window])
        run(["xdotool", "key", "--window", self.window, "--delay", "100", "space", "t"])

    def output(self):
        self.log.flush()
        with open(os.path.join(self.folder, "mirelon.log"), "rb") as f:
            return f.read().decode(errors="replace").strip()

    def picture(self):
        data = run(["import", "-window", self.window, "-depth", "8", "ppm:-"])
        parts = data.split(maxsplit=4)
        if len(parts) < 5 or parts[0] != b"P6":
            return None
        width, height = int(parts[1]), int(parts[2])
        return width, height, parts[4][:width * height * 3]

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait()
        self.log.close()


def differing(a, b):
    if a is None or b is None or a[:2] != b[:2]:
        return -1
    pa, pb = a[2], b[2]
    return sum(1 for i in range(0, len(pa), 3) if pa[i:i + 3] != pb[i:i + 3])


def settled(show):
    """The picture once two screenshots in a row agree and a frame is drawn."""
    deadline = time.monotonic() + DEADLINE
    last = None
    while time.monotonic() < deadline:
        now = show.picture()
        if now is not None and now == last and any(now[2]):
            return now
        last = now
    raise RuntimeError("the Linux picture never settled")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--linux", required=True, help="the Linux build's mirelon")
    parser.add_argument("--windows", required=True, help="the Windows build's mirelon.exe")
    parser.add_argument("--assets", required=True, help="the generated images")
    parser.add_argument("--content", required=True, help="the shipped content folder")
    parser.add_argument("--wine", default="wine")
    parser.add_argument("--keep", help="save the pictures of every moment here")
    args = parser.parse_args()

    timeline = timeline_without_random(args.content)
    failures = 0
    with tempfile.TemporaryDirectory(prefix="mirelon-compare-") as base:
        for moment in MOMENTS:
            shows = []
            try:
                folder, title = stage(base, "linux", moment, timeline, args.assets)
                shows.append(Show([os.path.abspath(args.linux)], folder, title))
                expected = settled(shows[-1])
                folder, title = stage(base, "windows", moment, timeline, args.assets)
                shows.append(Show([args.wine, os.path.abspath(args.windows)], folder, title))
                deadline = time.monotonic() + DEADLINE
                got = shows[-1].picture()
                while differing(got, expected) != 0 and time.monotonic() < deadline:
                    got = shows[-1].picture()
                count = differing(got, expected)
                if args.keep:
                    for name, picture in (("linux", expected), ("windows", got)):
                        if picture is not None:
                            with open(os.path.join(args.keep, "%s-%s.ppm" % (moment, name)),
                                      "wb") as f:
                                f.write(b"P6 %d %d 255\n" % picture[:2] + picture[2])
                if count == 0:
                    print("%s s: the same %dx%d picture" % (moment, expected[0], expected[1]))
                else:
                    failures += 1
                    print("%s s: %s" % (moment, "%d pixels differ" % count if count > 0
                                        else "the pictures differ in size"))
            except RuntimeError as error:
                print("%s s: %s" % (moment, error))
                return 2
            finally:
                for show in shows:
                    show.close()
    print("City, Particles and Grow were left out: they draw from rand(), whose range "
          "differs by design between the builds.")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
