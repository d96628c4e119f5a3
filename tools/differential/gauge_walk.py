#!/usr/bin/env python3
"""A seeded random walk of every gauge module, played through fsim natively and through
fsim.exe under Wine with the Windows module under each precision control a host may leave
the x87 unit in: every answer (texts, colours, drum positions, angles, slider values, key
events, lamps) must be the same bytes in all four runs.

usage: gauge_walk.py [--seed N] [--steps N] [--module NAME]... [--keep FOLDER]
                     NATIVE_BUILD WINDOWS_BUILD"""

import argparse
import json
import os
import random
import subprocess
import sys
import tempfile

from tools.pylib.build_target import Target

PRECISIONS = ("24", "53", "64")
FAILURE_KEYS = (1, 5, 9, 10)


class Variable:
    """A panel variable the module reads, with the range its values normally keep."""

    def __init__(self, token, low, high, decimals=0):
        self.token, self.low, self.high, self.decimals = token, low, high, decimals

    def draw(self, rng):
        roll = rng.random()
        span = self.high - self.low
        if roll < 0.1:
            value = rng.choice((self.low, self.high, 0))
        elif roll < 0.2:  # beyond the range, either side
            value = rng.choice((self.low - rng.uniform(0, span + 1),
                                self.high + rng.uniform(0, span + 1)))
        else:
            value = rng.uniform(self.low, self.high)
        decimals = self.decimals if rng.random() < 0.8 else rng.randint(0, 6)
        return "%.*f" % (decimals, value)


class Module:
    """A module's file name, the variables it reads and its click areas (x, y, width, height
    in the module's pixels), which half of the walk's mouse events aim at."""

    def __init__(self, name, variables, areas=(), holds=True):
        self.name, self.variables, self.areas, self.holds = name, variables, areas, holds


def bcd(token, digits):
    return Variable(token, 0, 16 ** digits - 1)


MODULES = (
    Module("Tankwise", [
        Variable(0x01, 0, 2 ** 31 - 1), Variable(0x02, -500 * 256, 9000 * 256),
        Variable(0x3C, 0, 1), Variable(0x40, 0, 40000), Variable(0x49, 0, 20000),
        Variable(0x56, 0, 360, 2), Variable(0x89, 0, 500, 1), Variable(0xAC, 0, 500, 1),
        Variable(0xCF, 0, 500, 1), Variable(0xF2, 0, 500, 1), Variable(0x10B, 0, 5),
        Variable(0x122, 0, 1000, 1), Variable(0x124, 0, 1000, 1), Variable(0x126, 0, 1000, 1),
        Variable(0x12A, 0, 1000, 1), Variable(0x12C, 0, 1000, 1), Variable(0x12F, 0, 1000, 1),
        Variable(0x130, 0, 1000, 1), Variable(0x131, 0, 1000, 1), Variable(0x132, 5, 8, 1),
        Variable(0x14F, 0, 1), Variable(0x155, -60, 50, 1), Variable(0x157, 0, 150, 1),
        Variable(0x158, 0, 360, 1)],
        [(50, 180, 30, 25), (90, 180, 30, 25), (135, 180, 30, 25), (180, 180, 30, 25),
         (220, 180, 30, 25), (80, 220, 30, 30), (130, 230, 30, 30), (180, 220, 30, 30)]),
    Module("Zedra_adf", [bcd(0x10, 3), bcd(0x12, 4)],
           [(0, 0, 24, 46), (26, 0, 24, 46), (55, 0, 24, 46), (82, 0, 24, 46),
            (110, 0, 24, 46), (138, 0, 24, 46)]),
    Module("ZedraQen_COM_RADIO", [bcd(0x17, 4)],
           [(0, 0, 36, 46), (50, 0, 36, 46), (96, 0, 29, 46), (126, 0, 29, 36)]),
    Module("kwo_smokelamp", [Variable(0x0F, 0, 1, 0)], holds=False),
    Module("PMV_Vorn.tq", [Variable(token, -16384, 16383, 1)
                           for token in (0x82, 0x81, 0x80, 0xA3, 0xA4, 0xA5)],
           [(2, 67, 24, 51), (28, 35, 27, 68), (55, 4, 33, 76), (91, 4, 33, 76),
            (127, 31, 30, 68), (161, 67, 24, 51)]),
    Module("BELDRA.Fernkompa\xdf2.Kursgeber", [Variable(0x6B, 0, 360, 2)],
           [(10, 100, 100, 80), (150, 100, 100, 80)]),
)


def walk_lines(module, seed, steps, gauge_path, size):
    """The script of one module's walk: random settings, then the load, then the steps."""
    rng = random.Random("%d:%s" % (seed, module.name))
    name = module.name
    lines = ["var 0x%X %s" % (v.token, v.draw(rng)) for v in module.variables]
    lines.append("load " + gauge_path)
    width, height = size

    def point():
        if module.areas and rng.random() < 0.5:  # on an area, its edges included
            x, y, area_width, area_height = rng.choice(module.areas)
            return rng.randint(x, x + area_width - 1), rng.randint(y, y + area_height - 1)
        if rng.random() < 0.85:
            return rng.randint(0, width - 1), rng.randint(0, height - 1)
        return rng.randint(-20, width + 20), rng.randint(-20, height + 20)

    for _ in range(steps):
        roll = rng.random()
        if roll < 0.45:
            variable = rng.choice(module.variables)
            lines.append("var 0x%X %s" % (variable.token, variable.draw(rng)))
        elif roll < 0.65:
            lines.append("click %s %d %d" % ((name,) + point()))
        elif roll < 0.75 and module.holds:
            lines.append("hold %s %d %d %d" % ((name,) + point() + (rng.randint(1, 12),)))
        elif roll < 0.8 and module.holds:
            lines.append("drag %s %d %d" % ((name,) + point()))
        elif roll < 0.85:
            lines.append("fail %d %s" % (rng.choice(FAILURE_KEYS), rng.choice(("on", "off"))))
        lines.append("update %d" % rng.randint(1, 3))
        lines.append("state")
        lines.append("keys")
    lines.append("quit")
    return lines


def gauge_file(target, module):
    return os.path.join(target.gauge_dir, module.name + ".gau")


def run_fsim(target, script_lines, folder, label):
    script = os.path.join(folder, label + ".script")
    with open(script, "wb") as file:
        file.write("\n".join(script_lines).encode("cp1252") + b"\n")
    sim_dir = tempfile.mkdtemp(prefix="sim-", dir=folder)
    finished = subprocess.run(
        target.command(target.program("fsim"), ["--script", target.seen_path(script)]),
        stdin=subprocess.DEVNULL, capture_output=True, env=target.environment(sim_dir),
        timeout=1800)
    if finished.returncode != 0:
        raise RuntimeError("%s: fsim exited %d: %s" % (label, finished.returncode,
                                                      finished.stderr.decode("cp1252")[-2000:]))
    lines = finished.stdout.replace(b"\r\n", b"\n").split(b"\n")
    answers = [without_path(line) for line in lines]
    with open(os.path.join(folder, label + ".answers"), "wb") as file:
        file.write(finished.stdout)
    return [line for line in answers if line]


def without_path(answer):
    """A load answer names the module's path, which each build sees in its own way."""
    if not answer.startswith(b'{"load"'):
        return answer
    loaded = json.loads(answer)
    loaded.pop("load")
    return json.dumps(loaded, sort_keys=True).encode()


def module_size(target, module, folder):
    answers = run_fsim(target, ["load " + target.seen_path(gauge_file(target, module)), "quit"],
                       folder, "size")
    loaded = json.loads(answers[0])
    if "error" in loaded:
        raise RuntimeError("%s does not load: %s" % (module.name, loaded["error"]))
    return loaded["width"], loaded["height"]


def first_difference(expected, seen):
    for index, (one, other) in enumerate(zip(expected, seen)):
        if one != other:
            return index
    return min(len(expected), len(seen)) if len(expected) != len(seen) else None


def walk_module(native, windows, module, seed, steps, folder):
    size = module_size(native, module, folder)
    native_path = gauge_file(native, module)
    native_lines = walk_lines(module, seed, steps, native_path, size)
    native_answers = run_fsim(native, native_lines, folder, "native")
    problems = []
    for precision in PRECISIONS:
        windows_path = windows.seen_path(gauge_file(windows, module))
        lines = walk_lines(module, seed, steps, windows_path, size)
        answers = run_fsim(windows, ["fpu-precision " + precision] + lines, folder,
                           "windows-" + precision)[1:]
        index = first_difference(native_answers, answers)
        if index is not None:
            line = lines[index] if index < len(lines) else "(end)"
            problems.append("%s, precision %s: answer %d differs after %r:\n  native:  %s\n"
                            "  windows: %s" % (
                                module.name, precision, index, line,
                                native_answers[index][:400] if index < len(native_answers)
                                else b"(none)", answers[index][:400]
                                if index < len(answers) else b"(none)"))
    return len(native_answers), problems


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--steps", type=int, default=2000)
    parser.add_argument("--module", action="append", default=[])
    parser.add_argument("--keep", help="keep the scripts and answers in this folder")
    parser.add_argument("native_build")
    parser.add_argument("windows_build")
    args = parser.parse_args(argv)
    native = Target(False, args.native_build)
    windows = Target(True, args.windows_build)
    modules = [m for m in MODULES if not args.module or m.name in args.module]
    problems = []
    for module in modules:
        with tempfile.TemporaryDirectory(prefix="gauge-walk-") as scratch:
            folder = os.path.join(args.keep, module.name) if args.keep else scratch
            os.makedirs(folder, exist_ok=True)
            answered, found = walk_module(native, windows, module, args.seed, args.steps, folder)
            problems += found
            print("%-32s seed %d, %d steps, %d answers: %s" % (
                module.name.encode("ascii", "replace").decode(), args.seed, args.steps, answered,
                "differs" if found else "same on both builds under 24, 53 and 64 bits"),
                flush=True)
    for problem in problems:
        print("FAILED: " + problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
