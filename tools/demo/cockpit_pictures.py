"""Draws the README's pictures of the cockpit page: scripts/cockpit's scenario (the demo's
panel, companion and scene) in a headless Chromium at 1600 x 1000 (docs/cockpit.png) and
1280 x 720 (docs/cockpit-1280.png), both open while a pilot makes the first turns of the radios
and the throttle, each drawn once the panel has come to rest.
Needs the native build; run with Debian's /usr/bin/python3 (it sees python3-selenium).

    tools/demo/cockpit_pictures.py [--build-dir FOLDER] [--out FOLDER]
"""

import argparse
import os
import shutil
import sys
import tempfile
import time

from tools.demo import scenario, sortie
from tools.pylib import polling
from tools.pylib.browser import open_chromium, page_ready
from tools.pylib.build_target import TOP, Target

PICTURES = (("cockpit.png", 1600, 1000), ("cockpit-1280.png", 1280, 720))
# What the pilot does before each picture: the ADF tuned up, the COM down a channel, engine
# 1's throttle lever dragged up, the smoke system on.
TURNS = ("click Zedra_adf 30 20", "click Zedra_adf 86 20", "click ZedraQen_COM_RADIO 100 20",
         "drag PMV_Vorn.tq 60 20", "var 0x0f 1", "update 4")
WAIT_SECONDS = 30
STILL_SECONDS = 1.5


class Stillness:
    """True once the picture the page shows has not changed for STILL_SECONDS."""

    def __init__(self, browser):
        self.browser = browser
        self.frame = None
        self.since = time.monotonic()

    def __call__(self):
        frame = self.browser.execute_script("return document.getElementById('panel').dataset.frame")
        if frame != self.frame:
            self.frame, self.since = frame, time.monotonic()
        return time.monotonic() - self.since >= STILL_SECONDS


def main(argv):
    parser = argparse.ArgumentParser(prog="scripts/python tools.demo.cockpit_pictures",
                                     description=__doc__)
    parser.add_argument("--build-dir", help="the native build folder to run (build/native)")
    parser.add_argument("--out", default=os.path.join(TOP, "docs"), help="where the pictures go")
    args = parser.parse_args(argv)
    target = Target(False, args.build_dir)
    work = tempfile.mkdtemp(prefix="merrow-cockpit-pictures-")
    tape = os.path.join(sortie.stage_folder(work), sortie.COMPANION_TAPE)
    s = sortie.Sortie(target, work, short=False, fsim_options=[
        "--http", "127.0.0.1:0", "--http-tape", tape, "--http-reports", scenario.flight_file(work)])
    browsers = []
    try:
        scenario.prepare(s)
        address = s.fsim.cockpit_address(WAIT_SECONDS)
        # Both pages open before the pilot's turns, so that both show the same state and list
        # the same key events (a page lists those made while it is open).
        for _, width, height in PICTURES:
            browsers.append(open_chromium(width, height))
            browsers[-1].get(address)
        for browser in browsers:
            polling.poll("the page ready", lambda: page_ready(browser, len(s.loaded)), WAIT_SECONDS)
        for line in TURNS:
            s.run(line)
        for browser, (name, width, height) in zip(browsers, PICTURES):
            polling.poll("the key events shown", lambda: browser.execute_script(
                "return document.querySelectorAll('#keys li').length") >= 3, WAIT_SECONDS)
            # The variables are asked for once a second.
            polling.poll("the smoke switch shown on", lambda: browser.execute_script(
                "return document.querySelector(\"[data-token='0x0f']\").checked"), WAIT_SECONDS)
            # The radios' drums turn to the new frequencies over a few cycles.
            polling.poll("the panel still", Stillness(browser), WAIT_SECONDS)
            path = os.path.join(args.out, name)
            browser.save_screenshot(path)
            print("drawn: %s (%dx%d)" % (path, width, height))
    finally:
        for browser in browsers:
            browser.quit()
        s.stop()
        shutil.rmtree(work, ignore_errors=True)
    return 0


sys.exit(main(sys.argv[1:]))
