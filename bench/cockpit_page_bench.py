"""fsim's processor time with the real cockpit page open in a headless Chromium: every gauge
module of the build on the panel, the page following it. Two scenarios, as cockpit_bench has
them: a still panel, and an animating one (the compass card turned a degree and the fuel
computer's flow readout changed at every update cycle, by script lines). Each scenario reads
fsim's processor time (user and system, all its threads) over several windows of wall time;
the last lines give, per scenario, the median share of one core with the interquartile range.

Run with Debian's /usr/bin/python3 (it sees python3-selenium):
  cockpit_page_bench.py BUILD_DIR [--windows N] [--seconds S]
"""

import argparse
import os
import statistics
import sys
import threading
import time

from tools.pylib.browser import open_chromium, page_ready
from tools.pylib.build_target import Target
from tools.pylib import cockpit
from tools.pylib.polling import poll

CYCLE_SECONDS = 1 / 18
TICKS_PER_SECOND = os.sysconf("SC_CLK_TCK")


def processor_seconds(pid):
    """utime + stime of the process, all its threads, in seconds."""
    with open("/proc/%d/stat" % pid) as stat:
        fields = stat.read().rpartition(")")[2].split()
    return (int(fields[11]) + int(fields[12])) / TICKS_PER_SECOND


class Animator(threading.Thread):
    """Sends the animating scenario's lines once a cycle while animating is set."""

    def __init__(self, fsim):
        super().__init__(daemon=True)
        self.fsim = fsim
        self.animating = threading.Event()
        self.ended = threading.Event()

    def run(self):
        cycle = 0
        next_at = time.monotonic()
        while not self.ended.is_set():
            next_at += CYCLE_SECONDS
            time.sleep(max(0, next_at - time.monotonic()))
            if self.animating.is_set():
                self.fsim.run("var 0x6b %d" % (cycle % 360))
                self.fsim.run("var 0x89 %d" % (100 + cycle % 900))
                cycle += 1


def shares(pid, windows, seconds):
    """fsim's share of one core in each window, in per cent."""
    found = []
    for _ in range(windows):
        started, used = time.monotonic(), processor_seconds(pid)
        time.sleep(seconds)
        found.append(100 * (processor_seconds(pid) - used) / (time.monotonic() - started))
    return found


def describe(values):
    quartiles = statistics.quantiles(values, n=4) if len(values) > 1 else values * 3
    return "%.2f %% of a core (interquartile %.2f to %.2f, %d windows)" % (
        statistics.median(values), quartiles[0], quartiles[-1], len(values))


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("build_dir")
    parser.add_argument("--windows", type=int, default=8)
    parser.add_argument("--seconds", type=float, default=5)
    args = parser.parse_args(argv)
    target = Target(False, args.build_dir)
    modules = sorted(name for name in os.listdir(target.gauge_dir) if name.endswith(".gau"))
    fsim = cockpit.CockpitFsim(target, "--http", "127.0.0.1:0")
    browser = None
    animator = Animator(fsim)
    try:
        address = fsim.wait_address()
        for module in modules:
            fsim.run("load " + os.path.join(target.gauge_dir, module))
        fsim.run("click Tankwise 65 192")  # the flow page
        # A laptop's window, the page as a pilot opens it.
        browser = open_chromium(1280, 720)
        browser.get(address)
        poll("the page showing the panel", lambda: page_ready(browser, len(modules)), 60)
        animator.start()
        time.sleep(2)  # the page's first whole picture and its settling
        results = [("still panel", shares(fsim.process.pid, args.windows, args.seconds))]
        animator.animating.set()
        time.sleep(1)
        results.append(("animating panel", shares(fsim.process.pid, args.windows, args.seconds)))
        animator.animating.clear()
    finally:
        animator.ended.set()
        if animator.is_alive():
            animator.join(10)
        if browser:
            browser.quit()
        fsim.stop()
    for name, values in results:
        print("cockpit in Chromium, %s: fsim %s" % (name, describe(values)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
