#!/usr/bin/env python3
"""Draws what a pilot sees of the setup program: the Windows build's setup.exe run under Wine on
a virtual screen (Xvfb), in English and in German, into a simulator folder with a Gauges folder,
each under that language's locale, as on a Windows of that language, into a simulator folder
where the simulator usually is; each page captured once it has settled: the language, welcome,
folder, parts and install pages and the last page with the panel lines. Writes one picture, the pages side by side, a row per
language (docs/setup-pages.png). Needs the windows build and scripts/setup's Xvfb, xwd, xdotool.

    packaging/installer/setup_pictures.py [--build-dir FOLDER] [--out FILE.png]
"""

import argparse
import glob
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time

from tools.pylib.png_image import Picture, write_png

TOP = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))

# Each row's language and the locale Wine runs in for it (scripts/setup makes de_DE.UTF-8).
LANGUAGES = (("en", "C.UTF-8"), ("de", "de_DE.UTF-8"))
SIMULATOR_FOLDER = ("Program Files", "Microsoft Games", "FS98")
# Return on each page: language, welcome, folder, parts (Install), installed (Next).
PAGES = 6
SETTLED_SECONDS = 1.0
PAGE_SECONDS = 60
SHOT_TRIES = 20
BACKGROUND = (0, 0, 0)
# A text field's blinking caret changes about this many pixels; a new page far more.
CARET_PIXELS = 100
GAP = 16


def run(*command, **options):
    done = subprocess.run(command, capture_output=True, **options)
    if done.returncode != 0:
        raise SystemExit("setup_pictures: %s failed: %s" % (
            " ".join(command), done.stderr.decode("utf-8", "replace").strip()))
    return done


def read_xwd(data):
    """The screen as xwd -root writes it (a true-colour ZPixmap of 3 or 4 bytes a pixel, one
    byte a channel): a Picture."""
    header = struct.unpack(">25I", data[:100])
    header_bytes, width, height = header[0], header[4], header[5]
    byte_order, bytes_per_line = header[7], header[12]
    masks, colours = header[14:17], header[19]
    stride = bytes_per_line // width
    if stride not in (3, 4) or any(mask not in (0xFF, 0xFF00, 0xFF0000) for mask in masks):
        raise SystemExit("setup_pictures: a screen of %d bytes a pixel and masks %s"
                         % (stride, [hex(mask) for mask in masks]))
    # The byte of each channel within a pixel: least significant first unless byte_order is 1.
    places = [(mask.bit_length() - 1) // 8 for mask in masks]
    if byte_order == 1:
        places = [stride - 1 - place for place in places]
    at = header_bytes + 12 * colours
    rows = []
    for y in range(height):
        line = data[at + y * bytes_per_line:at + y * bytes_per_line + stride * width]
        row = bytearray(b"\xff" * (4 * width))
        for channel, place in enumerate(places):
            row[channel::4] = line[place::stride]
        rows.append(row)
    return Picture(width, height, rows)


def changed_pixels(a, b):
    count = 0
    for row_a, row_b in zip(a.rows, b.rows):
        if row_a != row_b:
            count += sum(1 for x in range(0, len(row_a), 4) if row_a[x:x + 3] != row_b[x:x + 3])
    return count


class Screen:
    """An Xvfb screen of its own, and what it shows."""

    def __init__(self):
        read, write = os.pipe()
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
            pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as numbers:
            self.display = ":" + numbers.readline().strip()

    def environment(self):
        return dict(os.environ, DISPLAY=self.display)

    def shot(self):
        # While a window of another visual is being mapped, reading the root fails for a moment.
        for _ in range(SHOT_TRIES):
            done = subprocess.run(["xwd", "-root", "-silent"], env=self.environment(),
                                  capture_output=True)
            if done.returncode == 0:
                return read_xwd(done.stdout)
            time.sleep(0.1)
        raise SystemExit("setup_pictures: xwd cannot read the screen: %s"
                         % done.stderr.decode("utf-8", "replace").strip())

    def settled_change(self, before):
        """The screen once it shows another page than before and has stayed on it a while (a
        blinking caret aside)."""
        deadline = time.monotonic() + PAGE_SECONDS
        last = self.shot()
        steady_since = time.monotonic()
        while time.monotonic() < deadline:
            time.sleep(0.2)
            now = self.shot()
            if changed_pixels(now, last) > CARET_PIXELS:
                last, steady_since = now, time.monotonic()
            elif changed_pixels(now, before) > CARET_PIXELS and \
                    time.monotonic() - steady_since >= SETTLED_SECONDS:
                return now
        raise SystemExit("setup_pictures: the screen did not settle on a new page")

    def press_return(self):
        run("xdotool", "key", "Return", env=self.environment())

    def close(self):
        self.server.terminate()
        self.server.wait()


def window_box(picture):
    """The smallest rectangle holding every pixel that is not the bare screen."""
    xs, ys = [], []
    for y, row in enumerate(picture.rows):
        lit = [x for x in range(picture.width) if tuple(row[4 * x:4 * x + 3]) != BACKGROUND]
        if lit:
            ys.append(y)
            xs += [lit[0], lit[-1]]
    if not ys:
        raise SystemExit("setup_pictures: a page showed nothing")
    return min(xs), min(ys), max(xs) + 1, max(ys) + 1


def crop(picture, box):
    left, top, right, bottom = box
    return Picture(right - left, bottom - top,
                   [bytearray(row[4 * left:4 * right]) for row in picture.rows[top:bottom]])


def sheet(rows_of_pages):
    width = max(sum(p.width for p in pages) + GAP * (len(pages) + 1) for pages in rows_of_pages)
    height = sum(max(p.height for p in pages) for pages in rows_of_pages) + GAP * (
        len(rows_of_pages) + 1)
    rows = [bytearray(b"\x30\x30\x30\xff" * width) for _ in range(height)]
    top = GAP
    for pages in rows_of_pages:
        left = GAP
        for page in pages:
            for y, row in enumerate(page.rows):
                rows[top + y][4 * left:4 * (left + page.width)] = row
            left += page.width + GAP
        top += max(p.height for p in pages) + GAP
    return Picture(width, height, rows)


def wine_prefix(folder):
    """A copy of scripts/setup's prefix that draws on a screen, with a simulator folder."""
    home = os.environ.get("MERROW_WINE_HOME", os.path.join(TOP, "build", "wine-home"))
    prefix = os.path.join(folder, "prefix")
    shutil.copytree(os.path.join(home, "prefix"), prefix, symlinks=True)
    user = os.path.join(prefix, "user.reg")
    with open(user, "rb") as registry:
        text = registry.read()
    with open(user, "wb") as registry:
        registry.write(text.replace(b'"Graphics"="null"', b'"Graphics"="x11"'))
    os.makedirs(os.path.join(prefix, "drive_c", *SIMULATOR_FOLDER, "Gauges"))
    return prefix


def pages_of(setup, screen, locale, folder):
    prefix = wine_prefix(folder)
    environment = dict(screen.environment(), WINEPREFIX=prefix, WINEARCH="win32",
                       WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=", LC_ALL=locale)
    blank = screen.shot()
    program = subprocess.Popen(["wine", setup], env=environment, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    try:
        pages = []
        shown = blank
        for page in range(PAGES):
            shown = screen.settled_change(shown)
            pages.append(crop(shown, window_box(shown)))
            if page < PAGES - 1:
                screen.press_return()
        return pages
    finally:
        program.kill()
        program.wait()
        subprocess.run(["wineserver", "-k"], env=environment, check=False)


def main(argv):
    parser = argparse.ArgumentParser(prog="packaging/installer/setup_pictures.py",
                                     description=__doc__)
    parser.add_argument("--build-dir", default=os.path.join(TOP, "build", "windows"),
                        help="the windows build folder (build/windows)")
    parser.add_argument("--out", default=os.path.join(TOP, "docs", "setup-pages.png"),
                        help="the picture to write (docs/setup-pages.png)")
    args = parser.parse_args(argv)
    setups = glob.glob(os.path.join(args.build_dir, "kit", "MerrowZevFT-*-setup.exe"))
    if len(setups) != 1:
        print("setup_pictures: no single setup program in %s/kit (build the windows preset)"
              % args.build_dir, file=sys.stderr)
        return 1
    screen = Screen()
    try:
        rows = []
        for language, locale in LANGUAGES:
            with tempfile.TemporaryDirectory(prefix="merrow-setup-pictures-") as folder:
                rows.append(pages_of(setups[0], screen, locale, folder))
            print("setup_pictures: %s, %d pages" % (language, len(rows[-1])), flush=True)
    finally:
        screen.close()
    write_png(args.out, sheet(rows))
    print("drawn: %s" % args.out)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
