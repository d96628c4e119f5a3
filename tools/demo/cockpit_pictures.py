#!/usr/bin/env python3
"""Draws the README's pictures of the cockpit page: scripts/cockpit's scenario (the demo's
panel, companion and scene) in a headless Chromium at 1600 x 1000 (docs/cockpit.png) and
1280 x 720 (docs/cockpit-1280.png), after a pilot's first turns of the radios and the throttle.
Needs the native build; run with Debian's /usr/bin/python3 (it sees python3-selenium).

    tools/demo/cockpit_pictures.py [--build-dir FOLDER] [--out FOLDER]
"""

import argparse
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from demo import scenario, sortie  # noqa: E402
from pylib import polling  # noqa: E402
from pylib.browser import open_chromium, page_ready  # noqa: E402
from pylib.build_target import TOP, Target  # noqa: E402

PICTURES = (("cockpit.png", 1600, 1000), ("cockpit-1280.png", 1280, 720))
# What the pilot does before each picture: the ADF tuned up, the COM down a channel, engine
# 1's throttle lever dragged up, the smoke system on.
TURNS = ("click Zedra_adf 30 20", "click Zedra_adf 86 20", "click ZedraQen_COM_RADIO 100 20",
         "drag PMV_Vorn.tq 60 20", "var 0x0f 1", "update 4")
WAIT_SECONDS = 30


def main(argv):
    parser = argparse.ArgumentParser(prog="tools/demo/cockpit_pictures.py", description=__doc__)
    parser.add_argument("--build-dir", help="the native build folder to run (build/native)")
    parser.add_argument("--out", default=os.path.join(TOP, "docs"), help="where the pictures go")
    args = parser.parse_args(argv)
    target = Target(False, args.build_dir)
    work = tempfile.mkdtemp(prefix="merrow-cockpit-pictures-")
    tape = os.path.join(sortie.stage_folder(work), sortie.COMPANION_TAPE)
    s = sortie.Sortie(target, work, short=False, fsim_options=[
        "--http", "127.0.0.1:0", "--http-tape", tape, "--http-reports", scenario.flight_file(work)])
    try:
        scenario.prepare(s)
        address = s.fsim.cockpit_address(WAIT_SECONDS)
        for name, width, height in PICTURES:
            browser = open_chromium(width, height)
            try:
                browser.get(address)
                polling.poll("the page ready", lambda: page_ready(browser, len(s.loaded)),
                             WAIT_SECONDS)
                # The page lists the key events made while it is open.
                for line in TURNS:
                    s.run(line)
                polling.poll("the key events shown", lambda: browser.execute_script(
                    "return document.querySelectorAll('#keys li').length") >= 3, WAIT_SECONDS)
                # The variables are asked for once a second.
                polling.poll("the smoke switch shown on", lambda: browser.execute_script(
                    "return document.querySelector(\"[data-token='0x0f']\").checked"), WAIT_SECONDS)
                path = os.path.join(args.out, name)
                browser.save_screenshot(path)
                print("drawn: %s (%dx%d)" % (path, width, height))
            finally:
                browser.quit()
    finally:
        s.stop()
        shutil.rmtree(work, ignore_errors=True)
    return 0


sys.exit(main(sys.argv[1:]))
