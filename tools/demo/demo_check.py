"""Runs scripts/demo in its short form and checks its summary: every feature listed and seen
with evidence, every module it needs built, and the demo's exit status 0.

usage: demo_check.py OUT_FOLDER BUILD_FOLDER [--windows]"""

import glob
import json
import os
import subprocess
import sys

from tools.demo.features import features
from tools.pylib.build_target import TOP, Target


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
    for feature in features():
        entry = listed.get(feature.key)
        built = feature.module is None or glob.glob(
            os.path.join(glob.escape(target.gauge_dir), feature.module))
        if entry is None:
            problems.append("%s is missing from the summary" % feature.key)
        elif entry["seen"] and not entry["evidence"]:
            problems.append("%s is seen without evidence" % feature.key)
        elif not entry["seen"]:
            problems.append("%s is not seen: %s" % (feature.key, entry["why"]))
        if not built:
            problems.append("%s is not built" % feature.module_name)
        print("%-14s %-9s from %s" % (feature.key, "seen" if entry and entry["seen"] else
                                      "not seen", feature.module_name or "the companion program"))
    if status != 0:
        problems.append("the demo exited %d" % status)
    for problem in problems:
        print("FAILED: " + problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
