#!/usr/bin/env python3
"""Runs scripts/demo in its short form and checks its summary: every feature seen, except
those whose module file is not built yet, which must be listed as not seen; and the demo's
exit status says whether everything was seen.

usage: demo_check.py OUT_FOLDER BUILD_FOLDER [--windows]"""

import glob
import json
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from processes import TOP, Target  # noqa: E402
from sortie import FEATURES  # noqa: E402


def main(argv):
    out, build_dir, windows = argv[0], argv[1], "--windows" in argv[2:]
    target = Target(windows, build_dir)
    command = [os.path.join(TOP, "scripts", "demo"), "--short", "--no-build", "--out", out,
               "--build-dir", build_dir]
    status = subprocess.run(command + (["--windows"] if windows else [])).returncode
    with open(os.path.join(out, "summary.json"), encoding="utf-8") as file:
        summary = json.load(file)
    listed = {feature["key"]: feature for feature in summary["features"]}
    problems = []
    for feature in FEATURES:
        entry = listed.get(feature.key)
        built = feature.module is None or glob.glob(
            os.path.join(glob.escape(target.gauge_dir), feature.module))
        if entry is None:
            problems.append("%s is missing from the summary" % feature.key)
        elif entry["seen"] and not entry["evidence"]:
            problems.append("%s is seen without evidence" % feature.key)
        elif not entry["seen"] and built:
            problems.append("%s is not seen though %s is built: %s" % (
                feature.key, feature.module or "the companion program", entry["why"]))
        print("%-14s %-9s expected from %s (%s)" % (
            feature.key, "seen" if entry and entry["seen"] else "not seen",
            feature.module or "the companion program", "built" if built else "not built yet"))
    all_seen = all(entry["seen"] for entry in listed.values())
    if (status == 0) != all_seen:
        problems.append("the demo exited %d though %s" % (
            status, "every feature was seen" if all_seen else "a feature was not seen"))
    for problem in problems:
        print("FAILED: " + problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
