"""Compares the kit's cosine, as cosine_bits computes it natively and as cosine_bits.exe
computes it under Wine, with mpmath's, rounded to the nearest double from far more bits than
a double has: every result must be the same bits.

The arguments: the fuel computer's headings of the issue-table cases and +-1e22, the 0.01
degree grid over -360..360 degrees converted to radians as the fuel computer converts, doubles
next to multiples of pi/2, and random doubles of every magnitude up to 1e300 and of the
angles' range; COUNT of them in all (at least the fixed ones).

usage: check_cosine.py [--count N] [--seed N] [--native-only] NATIVE_BUILD WINDOWS_BUILD"""

import argparse
import math
import multiprocessing
import os
import random
import struct
import subprocess
import sys
import tempfile

import mpmath
from mpmath import libmp

from tools.pylib.build_target import Target

# The fuel computer's degrees-to-radians factor (gauges/fuel/readout.cpp).
RADIANS_PER_DEGREE = 0.017453292519944444
GRID_STEPS = 72001


def bits_of(value):
    return struct.unpack("<Q", struct.pack("<d", value))[0]


def double_of(bits):
    return struct.unpack("<d", struct.pack("<Q", bits))[0]


def heading_arguments():
    """(heading - wind direction) * factor for the table's cases and the huge headings."""
    pairs = [(37.5, 255.0), (0.05, 76.0), (217.5, 0.0), (75.95, 0.0), (1e22, 0.0), (-1e22, 0.0)]
    return [(heading - wind_from) * RADIANS_PER_DEGREE for heading, wind_from in pairs]


def grid_arguments():
    """-360..360 degrees in steps of 0.01, each heading parsed as fsim parses its text."""
    return [float("%.2f" % (step / 100.0)) * RADIANS_PER_DEGREE
            for step in range(-36000, 36001)]


def random_argument(rng):
    roll = rng.random()
    sign = rng.choice((-1.0, 1.0))
    if roll < 0.4:
        # Any magnitude from the smallest subnormal up to 1e300, evenly in the exponent.
        biased = rng.randint(0, 0x7E3)
        value = double_of((biased << 52) | rng.getrandbits(52))
    elif roll < 0.7:
        value = rng.uniform(0.0, 720.0 * RADIANS_PER_DEGREE)
    elif roll < 0.85:
        # Next to a multiple of pi/2, where the reduction cancels the most.
        multiple = float(mpmath.mpf(rng.randint(1, 10 ** rng.randint(1, 15))) * mpmath.pi / 2)
        value = double_of(bits_of(multiple) + rng.randint(-3, 3))
    else:
        value = rng.uniform(0.0, 10.0 ** rng.randint(1, 22))
    return sign * value


def arguments(count, seed):
    fixed = heading_arguments() + grid_arguments()
    rng = random.Random(seed)
    if count < len(fixed):
        # A short run: the table's cases and an even sample of the grid.
        grid = fixed[len(heading_arguments()):]
        step = max(1, len(grid) // max(1, count // 2))
        fixed = heading_arguments() + grid[::step]
    drawn = [random_argument(rng) for _ in range(max(0, count - len(fixed)))]
    return fixed + drawn


def reference_bits(argument):
    """cos(argument) rounded to nearest from 320 bits more than the reduction cancels."""
    with mpmath.workprec(max(0, math.frexp(argument)[1]) + 320):
        result = mpmath.cos(mpmath.mpf(argument))
        return bits_of(libmp.to_float(libmp.mpf_pos(result._mpf_, 53, libmp.round_nearest)))


def reference(values):
    workers = min(4, os.cpu_count() or 1)
    with multiprocessing.Pool(workers) as pool:
        return pool.map(reference_bits, values, chunksize=2000)


def computed(target, values, folder):
    path = os.path.join(folder, "arguments.txt")
    with open(path, "w", encoding="ascii") as out:
        out.writelines("%016x\n" % bits_of(value) for value in values)
    program = target.program("cosine_bits")
    with open(path, "rb") as given:
        run = subprocess.run(target.command(program), stdin=given, capture_output=True,
                             env=target.environment(folder), timeout=3600, check=False)
    if run.returncode != 0:
        raise RuntimeError("%s failed (%d): %s" % (program, run.returncode,
                                                   run.stderr.decode(errors="replace")))
    lines = run.stdout.decode("ascii").split()
    if len(lines) != len(values):
        raise RuntimeError("%s answered %d of %d arguments" % (program, len(lines), len(values)))
    return [int(line, 16) for line in lines]


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--count", type=int, default=1000000)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--native-only", action="store_true")
    parser.add_argument("native_build")
    parser.add_argument("windows_build")
    args = parser.parse_args(argv)
    values = arguments(args.count, args.seed)
    targets = [Target(False, args.native_build)]
    if not args.native_only:
        targets.append(Target(True, args.windows_build))
    expected = reference(values)
    failed = False
    with tempfile.TemporaryDirectory(prefix="cosine-check-") as folder:
        for target in targets:
            seen = computed(target, values, folder)
            wrong = [i for i, (one, other) in enumerate(zip(expected, seen)) if one != other]
            print("cosine %-7s %d arguments (seed %d): %d differ from mpmath" % (
                target.name, len(values), args.seed, len(wrong)), flush=True)
            for index in wrong[:10]:
                print("  cos(%r) [%016x]: mpmath %016x, %s %016x" % (
                    values[index], bits_of(values[index]), expected[index], target.name,
                    seen[index]))
            failed = failed or bool(wrong)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
