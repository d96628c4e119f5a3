"""Prints where a build's processor time went, from the logs scripts/build_cpu_time leaves.

Usage: scripts/python bench.build_time.cpu_table BUILD_ROOT, the build/ folder of the measured
clone. It reads cpu-time/steps-<preset>.log (one line per compile and link step, from
step_cpu.sh), cpu-time/build-<preset>.cpu and ctest-<preset>.cpu (user and system seconds of
the whole build or ctest run and everything it waited for), ctest-<preset>.xml and .log (ctest's
JUnit report and output) and each build folder's .ninja_log (the steps no launcher timed, by
their wall-clock duration).
"""

import collections
import pathlib
import re
import sys
import xml.etree.ElementTree as ElementTree

BUILD_PRESETS = ("native", "native-asan", "native-tsan", "windows", "fuzz")
TEST_PRESETS = ("native", "native-asan", "native-tsan", "windows", "windows-unit")
# The Windows build's step that runs the nested posix-flavour build, timed by its own steps.
NESTED_BUILD_STEP = "merrow_windows_tools-stamp/merrow_windows_tools-build"
TEST_SUPPORT_TARGETS = {"gtest", "gtest_main", "gmock", "gmock_main"}
OBJECT_SUFFIXES = (".o", ".obj", ".gch")
TARGET_FOLDER = re.compile(r"(?:^|/)CMakeFiles/([^/]+)\.dir/")


def is_test_object(output):
    """An object of a test program or of what only tests link (tests/, GoogleTest)."""
    match = TARGET_FOLDER.search(output)
    target = match.group(1) if match else ""
    return (output.startswith("tests/") or target.endswith("_test")
            or target in TEST_SUPPORT_TARGETS or "/googletest/" in f"/{output}")


def seconds_pair(text):
    user, system = text.split()
    return float(user) + float(system)


def read_total(path):
    """The user and system seconds /usr/bin/time wrote, or None while its run goes on."""
    words = path.read_text().split() if path.exists() else []
    return seconds_pair(" ".join(words[-2:])) if len(words) >= 2 else None


def read_step_log(path):
    """{build folder: [(output, processor seconds)]} of the launcher's lines."""
    steps = collections.defaultdict(list)
    if not path.exists():
        return steps
    for line in path.read_text().splitlines():
        folder, times, output = line.split("\t")
        steps[pathlib.Path(folder)].append((output, seconds_pair(times)))
    return steps


def read_ninja_log(folder):
    """{output: wall seconds} of the folder's last build of each output."""
    durations = {}
    log = folder / ".ninja_log"
    if not log.exists():
        return durations
    for line in log.read_text().splitlines():
        if line.startswith("#"):
            continue
        start_ms, end_ms, _mtime, output, _hash = line.split("\t")
        durations[output] = (int(end_ms) - int(start_ms)) / 1000.0
    return durations


def build_row(name, folder, timed_steps):
    kinds = collections.Counter()
    counts = collections.Counter()
    for output, cpu in timed_steps:
        if output.endswith(OBJECT_SUFFIXES):
            kind = "test objects" if is_test_object(output) else "other objects"
        else:
            kind = "links"
        kinds[kind] += cpu
        counts[kind] += 1
    timed = {output for output, _cpu in timed_steps}
    durations = read_ninja_log(folder)
    untimed = [wall for output, wall in durations.items()
               if output not in timed and NESTED_BUILD_STEP not in output]
    return {"name": name, "cpu": kinds, "count": counts,
            "untimed_wall": sum(untimed), "untimed_count": len(untimed),
            "ninja_wall": sum(wall for output, wall in durations.items()
                              if NESTED_BUILD_STEP not in output)}


def cell(seconds, count):
    return f"{seconds:8.0f} ({count})"


def print_builds(root):
    results = root / "cpu-time"
    print("Build: processor seconds of the compile and link steps (number of steps); other "
          "steps (custom commands, archives) by ninja's wall-clock time; the preset's total is "
          "the user and system time of the whole build, the test programs' listing after their "
          "links included.")
    print()
    print("| build | test objects | other objects | links | other steps (wall) | "
          "steps' ninja wall | preset total |")
    print("| --- | ---: | ---: | ---: | ---: | ---: | ---: |")
    sums = collections.Counter()
    for preset in BUILD_PRESETS:
        folder = root / preset
        if not folder.exists():
            continue
        steps = read_step_log(results / f"steps-{preset}.log")
        folders = [(preset, folder)]
        if (folder / "posix-flavour").exists():
            folders.append((f"{preset} posix-flavour", folder / "posix-flavour"))
        total = read_total(results / f"build-{preset}.cpu")
        for index, (name, build_folder) in enumerate(folders):
            row = build_row(name, build_folder, steps.get(build_folder.resolve(), []))
            shown_total = f"{total:.0f}" if total is not None and index == 0 else ""
            print(f"| {name} | {cell(row['cpu']['test objects'], row['count']['test objects'])} "
                  f"| {cell(row['cpu']['other objects'], row['count']['other objects'])} "
                  f"| {cell(row['cpu']['links'], row['count']['links'])} "
                  f"| {cell(row['untimed_wall'], row['untimed_count'])} "
                  f"| {row['ninja_wall']:.0f} | {shown_total} |")
            sums.update(row["cpu"])
        if total is not None:
            sums["total"] += total
    print(f"| all | {sums['test objects']:.0f} | {sums['other objects']:.0f} "
          f"| {sums['links']:.0f} | | | {sums['total']:.0f} |")


def print_tests(root):
    results = root / "cpu-time"
    rows = []
    for preset in TEST_PRESETS:
        report = results / f"ctest-{preset}.xml"
        if not report.exists():
            continue
        cases = [(float(case.get("time", "0")), case.get("name", ""), case.get("status", ""))
                 for case in ElementTree.parse(report).getroot().iter("testcase")]
        cpu = read_total(results / f"ctest-{preset}.cpu")
        if cpu is None:
            cpu = float("nan")
        failed = sum(1 for _time, _name, status in cases if status == "fail")
        slowest = ", ".join(f"{name} {time:.0f}"
                            for time, name, _status in sorted(cases, reverse=True)[:4])
        log = results / f"ctest-{preset}.log"
        real = re.search(r"Total Test time \(real\) = *([0-9.]+) sec",
                         log.read_text(errors="replace") if log.exists() else "")
        rows.append((preset, len(cases), failed, sum(time for time, _n, _s in cases),
                     float(real.group(1)) if real else float("nan"), cpu, slowest))
    if not rows:
        return
    print()
    print("Tests: ctest's per-test times (wall-clock, summed), its whole run's wall-clock time, "
          "and the processor seconds of the run and every process it waited for (a Wine "
          "server it left running is not among them).")
    print()
    print("| preset | tests | failed | sum of test times | ctest's wall time | processor seconds "
          "| slowest (s) |")
    print("| --- | ---: | ---: | ---: | ---: | ---: | --- |")
    for preset, count, failed, wall, real, cpu, slowest in rows:
        print(f"| {preset} | {count} | {failed} | {wall:.0f} | {real:.0f} | {cpu:.0f} "
              f"| {slowest} |")
    print(f"| all | {sum(r[1] for r in rows)} | {sum(r[2] for r in rows)} "
          f"| {sum(r[3] for r in rows):.0f} | {sum(r[4] for r in rows):.0f} "
          f"| {sum(r[5] for r in rows):.0f} | |")


def main(argv):
    if len(argv) != 2:
        print("usage: scripts/python bench.build_time.cpu_table BUILD_ROOT", file=sys.stderr)
        return 2
    root = pathlib.Path(argv[1]).resolve()
    if not (root / "cpu-time").is_dir():
        print(f"{root}/cpu-time: no measurement here (scripts/build_cpu_time makes one)",
              file=sys.stderr)
        return 1
    print_builds(root)
    print_tests(root)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
