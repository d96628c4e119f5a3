"""scripts/cockpit ended by SIGTERM, SIGHUP or SIGINT (Ctrl-C): fsim and the companion program
it started are gone, the simulator's folder is removed and the script exits 0.

usage: cockpit_script_test.py BUILD_DIR"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from pylib.polling import poll  # noqa: E402

COCKPIT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts",
                       "cockpit")
BUILD_DIR = None
START_SECONDS = 120
END_SECONDS = 60


def read_text(path):
    try:
        with open(path, "rb") as file:
            return file.read().decode("utf-8", "replace")
    except OSError:
        return ""


def children_of(pid):
    children = []
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            # The parent is the second field after the command name in parentheses.
            fields = read_text("/proc/%s/stat" % entry).rpartition(")")[2].split()
            if len(fields) > 1 and fields[1] == str(pid):
                children.append(int(entry))
    return children


def sim_dir_of(pid):
    """The MERROW_SIM_DIR a process was started with; None once it has ended (a zombie shows
    no environment), so that a reused process number is not taken for it."""
    for variable in read_text("/proc/%d/environ" % pid).split("\0"):
        name, _, value = variable.partition("=")
        if name == "MERROW_SIM_DIR":
            return value
    return None


class CockpitEndsTest(unittest.TestCase):
    def test_a_signal_stops_what_the_cockpit_started_and_removes_its_folder(self):
        for signum in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
            with self.subTest(signal=signal.Signals(signum).name):
                self.end_by(signum)

    def end_by(self, signum):
        out = tempfile.mkdtemp(prefix="merrow-cockpit-script-")
        output_path = os.path.join(out, "cockpit-output.txt")
        with open(output_path, "wb") as output:
            cockpit = subprocess.Popen(
                [sys.executable, COCKPIT, "--out", os.path.join(out, "cockpit"), "--build-dir",
                 BUILD_DIR], stdin=subprocess.DEVNULL, stdout=output, stderr=subprocess.STDOUT)
        started = []
        sim_dir = None
        try:
            poll("the cockpit's address in its output",
                 lambda: "cockpit: open" in read_text(output_path) or cockpit.poll() is not None,
                 START_SECONDS)
            self.assertIsNone(cockpit.poll(), read_text(output_path))
            started = [(pid, sim_dir_of(pid)) for pid in children_of(cockpit.pid)]
            names = sorted(read_text("/proc/%d/comm" % pid).strip() for pid, _ in started)
            self.assertEqual(names, ["MerrowZevFT", "fsim"])
            sim_dir = started[0][1]
            self.assertTrue(sim_dir and os.path.isdir(sim_dir), sim_dir)
            self.assertTrue(all(found == sim_dir for _, found in started), started)

            cockpit.send_signal(signum)
            poll("fsim and the companion gone",
                 lambda: all(sim_dir_of(pid) != found for pid, found in started), END_SECONDS)
            poll("the simulator's folder removed", lambda: not os.path.exists(sim_dir),
                 END_SECONDS)
            self.assertEqual(cockpit.wait(END_SECONDS), 0, read_text(output_path))
        finally:
            if cockpit.poll() is None:
                cockpit.kill()
                cockpit.wait()
            for pid, found in started:
                if sim_dir_of(pid) == found:
                    os.killpg(pid, signal.SIGKILL)
            if sim_dir:
                shutil.rmtree(sim_dir, ignore_errors=True)
            shutil.rmtree(out, ignore_errors=True)


if __name__ == "__main__":
    BUILD_DIR = os.path.abspath(sys.argv.pop(1))
    unittest.main()
