#!/usr/bin/env python3
"""A seeded random walk of every gauge module, played through fsim natively and through
fsim.exe under Wine with the Windows module under each FPU setting a host may leave the x87
unit in (every precision control, with every rounding mode where the fsim.exe takes one):
every answer (texts, colours, drum positions, angles, slider values, key events, lamps, the
fuel gauge's link writes and tank levels) must be the same bytes in every run.

Each seed walks several configurations of a module, each a fresh load in an fsim of its own;
the fuel gauge's have its link served (either window class) or not, and walk transfers to their
floors and ceilings and states on the readout's exact thresholds. Each Windows run has a Wine
prefix of its own while it runs. The lines fsim refused are counted per module: a walk whose
lines are mostly refused proves little.

With --settings-per-configuration N each configuration walks N of the settings, the next
configuration the next N, so that a short walk still meets every setting once its
configurations are as many as the settings need.

usage: gauge_walk.py [--seed N] [--steps N] [--configurations N] [--settings-per-configuration N]
                     [--jobs N] [--module NAME]... [--keep FOLDER] NATIVE_BUILD WINDOWS_BUILD"""

import argparse
import concurrent.futures
import json
import os
import queue
import subprocess
import sys
import tempfile

from tools.differential.walk_modules import MODULES, transfer_reach, walk_lines
from tools.pylib.build_target import Target
from tools.pylib.wine_prefix import PrivateWinePrefix

PRECISIONS = ("24", "53", "64")
ROUNDING_MODES = ("nearest", "down", "up", "zero")
ALL_EXCEPTIONS_MASKED = "0x3f"
# More refused var lines than this share make a walk that proves little.
MOST_REFUSED_SHARE = 0.2
# The fuel gauge's paths every walk of it must reach.
TANKWISE_PATHS = ("at the floor", "at the ceiling", "marks", "whole-knot ground speed",
                  "fuel at 5 %", "fuel at 10 %", "exact minutes to empty")


def gauge_file(target, module):
    return os.path.join(target.gauge_dir, module.name + ".gau")


def run_fsim(target, script_lines, folder, label):
    """fsim's answers to the script, one per line, each parsed."""
    script = os.path.join(folder, label + ".script")
    with open(script, "wb") as file:
        file.write("\n".join(script_lines).encode("cp1252") + b"\n")
    sim_dir = tempfile.mkdtemp(prefix="sim-", dir=folder)
    finished = subprocess.run(
        target.command(target.program("fsim"), ["--script", target.seen_path(script)]),
        stdin=subprocess.DEVNULL, capture_output=True, env=target.environment(sim_dir),
        timeout=3600)
    with open(os.path.join(folder, label + ".answers"), "wb") as file:
        file.write(finished.stdout)
    if finished.returncode != 0:
        raise RuntimeError("%s: fsim exited %d: %s" % (label, finished.returncode,
                                                      finished.stderr.decode("cp1252")[-2000:]))
    lines = finished.stdout.replace(b"\r\n", b"\n").split(b"\n")
    return [without_path(line) for line in lines if line]


def without_path(answer):
    """A load answer names the module's path, which each build sees in its own way."""
    if not answer.startswith(b'{"load"'):
        return answer
    loaded = json.loads(answer)
    loaded.pop("load")
    return json.dumps(loaded, sort_keys=True).encode()


class Runner:
    """Runs fsim scripts, jobs at a time, each Windows run in one of the runner's Wine
    prefixes."""

    def __init__(self, native, windows, jobs, stack):
        self.native, self.windows = native, windows
        self.prefixes = queue.Queue()
        with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
            for prefix in pool.map(lambda _: stack.enter(PrivateWinePrefix()), range(jobs)):
                self.prefixes.put(prefix)
        self.pool = concurrent.futures.ThreadPoolExecutor(jobs)

    def run_windows(self, lines, folder, label):
        prefix = self.prefixes.get()
        try:
            return run_fsim(self.windows.in_wine_home(prefix.home), lines, folder, label)
        finally:
            self.prefixes.put(prefix)

    def submit(self, windows, lines, folder, label):
        if windows:
            return self.pool.submit(self.run_windows, lines, folder, label)
        return self.pool.submit(run_fsim, self.native, lines, folder, label)


class Stack:
    """The prefixes a walk opened, closed when it ends."""

    def __init__(self):
        self.opened = []

    def enter(self, context):
        self.opened.append(context)
        return context.__enter__()

    def close(self):
        while self.opened:
            self.opened.pop().__exit__(None, None, None)


def fpu_settings(runner, folder):
    """The script line of each FPU setting to walk: every rounding mode at every precision
    where the Windows fsim takes a rounding mode, else every precision."""
    probe = "fpu-precision 53 down " + ALL_EXCEPTIONS_MASKED
    answer = json.loads(runner.run_windows([probe, "quit"], folder, "fpu-probe")[0])
    if "error" in answer or "down" not in json.dumps(answer):
        return ["fpu-precision " + precision for precision in PRECISIONS]
    return ["fpu-precision %s %s %s" % (precision, mode, ALL_EXCEPTIONS_MASKED)
            for precision in PRECISIONS for mode in ROUNDING_MODES]


def module_size(runner, module, folder):
    native = runner.native
    answers = run_fsim(native, ["load " + gauge_file(native, module), "quit"], folder, "size")
    loaded = json.loads(answers[0])
    if "error" in loaded:
        raise RuntimeError("%s does not load: %s" % (module.name, loaded["error"]))
    return loaded["width"], loaded["height"]


def first_difference(expected, seen):
    for index, (one, other) in enumerate(zip(expected, seen)):
        if one != other:
            return index
    return min(len(expected), len(seen)) if len(expected) != len(seen) else None


class ModuleWalk:
    """What one module's walk found: differences, refused lines, the paths it reached."""

    def __init__(self):
        self.problems = []
        self.answers = 0
        self.var_lines = 0
        self.refused = {}  # script command -> refused lines
        self.reached = {}

    def add_reached(self, counts):
        for kind, count in counts.items():
            self.reached[kind] = self.reached.get(kind, 0) + count

    def count_refusals(self, lines, answers):
        for line, answer in zip(lines, answers):
            command = line.split(" ", 1)[0]
            if command == "var":
                self.var_lines += 1
            if answer.startswith(b'{"error"'):
                self.refused[command] = self.refused.get(command, 0) + 1

    def refusal_text(self):
        refused = self.refused.get("var", 0)
        others = sum(n for c, n in self.refused.items() if c != "var")
        text = "%d of %d var lines refused (%.1f %%)" % (
            refused, self.var_lines, 100.0 * refused / max(1, self.var_lines))
        return text + (", %d other lines" % others if others else "")


def settings_of(settings, index, per_configuration):
    """The settings the configuration of that index walks: all of them, or its share."""
    if per_configuration <= 0 or per_configuration >= len(settings):
        return list(settings)
    return [settings[(index * per_configuration + k) % len(settings)]
            for k in range(per_configuration)]


def walk_module(runner, module, seed, steps, configurations, settings, per_configuration,
                folder):
    size = module_size(runner, module, folder)
    native_path = gauge_file(runner.native, module)
    windows_path = runner.windows.seen_path(gauge_file(runner.windows, module))
    native_scripts = walk_lines(module, seed, steps, configurations, native_path, size)
    windows_scripts = walk_lines(module, seed, steps, configurations, windows_path, size)
    walk = ModuleWalk()
    runs = []
    for index, ((lines, config, specials), (windows_lines, _, _)) in enumerate(
            zip(native_scripts, windows_scripts)):
        walk.add_reached(specials)
        label = "configuration-%d" % (index + 1)
        native = runner.submit(False, lines, folder, label + "-native")
        windows = [(setting, runner.submit(True, [setting] + windows_lines, folder,
                                           "%s-windows-%s" % (label, setting.split(" ", 1)[1]
                                                              .replace(" ", "-"))))
                   for setting in settings_of(settings, index, per_configuration)]
        runs.append((label, lines, config, native, windows))
    for label, lines, config, native, windows in runs:
        native_answers = native.result()
        if len(native_answers) != len(lines):
            raise RuntimeError("%s %s: %d answers to %d lines" % (
                module.name, label, len(native_answers), len(lines)))
        walk.answers += len(native_answers)
        walk.count_refusals(lines, native_answers)
        if "served" in config:
            walk.add_reached(transfer_reach(
                [json.loads(a) for a in native_answers if a.startswith(b'{"writes"')],
                config["served"]))
        for setting, future in windows:
            answers = future.result()[1:]
            index = first_difference(native_answers, answers)
            if index is None:
                continue
            line = lines[index] if index < len(lines) else "(end)"
            walk.problems.append("%s %s, %s: answer %d differs after %r:\n  native:  %s\n"
                                 "  windows: %s" % (
                                     module.name, label, setting, index, line,
                                     native_answers[index][:400] if index < len(native_answers)
                                     else b"(none)",
                                     answers[index][:400] if index < len(answers) else b"(none)"))
    return walk


def check_walk(module, walk):
    """The problems of a walk that agreed but proves too little."""
    problems = []
    if walk.refused.get("var", 0) > MOST_REFUSED_SHARE * walk.var_lines:
        problems.append("%s: %s, more than %d %%" % (module.name, walk.refusal_text(),
                                                     MOST_REFUSED_SHARE * 100))
    if module.name == "Tankwise":
        missed = [path for path in TANKWISE_PATHS if walk.reached.get(path, 0) == 0]
        if missed:
            problems.append("Tankwise: the walk did not reach: " + ", ".join(missed))
    return problems


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--steps", type=int, default=2000)
    parser.add_argument("--configurations", type=int, default=3,
                        help="fresh loads of each module per seed, the steps shared among them")
    parser.add_argument("--settings-per-configuration", type=int, default=0,
                        help="FPU settings each configuration walks (0: every one)")
    parser.add_argument("--jobs", type=int, default=2, help="fsim runs at a time")
    parser.add_argument("--module", action="append", default=[])
    parser.add_argument("--keep", help="keep the scripts and answers in this folder")
    parser.add_argument("native_build")
    parser.add_argument("windows_build")
    args = parser.parse_args(argv)
    modules = [m for m in MODULES if not args.module or m.name in args.module]
    if not modules:
        parser.error("no module is named " + ", ".join(args.module))
    stack = Stack()
    problems = []
    with tempfile.TemporaryDirectory(prefix="gauge-walk-") as scratch:
        try:
            runner = Runner(Target(False, args.native_build), Target(True, args.windows_build),
                            max(1, args.jobs), stack)
            settings = fpu_settings(runner, scratch)
            print("FPU settings walked: " + ", ".join(s.split(" ", 1)[1] for s in settings),
                  flush=True)
            for module in modules:
                folder = os.path.join(args.keep or scratch, module.name)
                os.makedirs(folder, exist_ok=True)
                walk = walk_module(runner, module, args.seed, args.steps, args.configurations,
                                   settings, args.settings_per_configuration, folder)
                found = walk.problems or check_walk(module, walk)
                problems += found
                print("%-32s seed %d, %d configurations, %d steps, %d answers: %s; %s%s" % (
                    module.name.encode("ascii", "replace").decode(), args.seed,
                    args.configurations, args.steps, walk.answers,
                    "differs" if walk.problems else "same on both builds in every setting",
                    walk.refusal_text(),
                    "".join("; %s %d" % (kind, count)
                            for kind, count in sorted(walk.reached.items()))), flush=True)
        finally:
            stack.close()
    for problem in problems:
        print("FAILED: " + problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
