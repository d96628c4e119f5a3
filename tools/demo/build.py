"""The builds the sortie flies: set up when what it needs is missing, configured once and
built."""

import os
import shutil
import sys

from tools.demo.processes import run_with_progress
from tools.pylib.build_target import TOP


def build(target, out, show):
    log = os.path.join(out, "build.log")
    needs_setup = shutil.which("multimon-ng") is None or shutil.which("ninja") is None or (
        target.windows and not os.path.isdir(os.path.join(target.wine_home, "prefix")))
    if needs_setup:
        run_with_progress([os.path.join(TOP, "scripts", "setup")], "setup", log, show)
    presets = ["native"] + (["windows"] if target.windows else [])
    for preset in presets:
        if not os.path.exists(os.path.join(TOP, "build", preset, "CMakeCache.txt")):
            run_with_progress(["cmake", "--preset", preset], "configuring " + preset, log, show)
        run_with_progress(["cmake", "--build", "--preset", preset, "-j", str(os.cpu_count() or 2)],
                          "building " + preset, log, show)
    if sys.stdout.isatty():
        sys.stdout.write("\r\033[K")
    print("  build: %s ready (log: %s)" % (" and ".join(presets), log), flush=True)
