"""scripts/cockpit and scripts/demo ended by SIGTERM, SIGHUP or SIGINT (Ctrl-C): fsim and the
companion program they started are gone, the simulator's folder is removed and the script
ends by exiting, not by the signal.

usage: ending_scripts_test.py BUILD_DIR"""

import os
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import unittest

from tools.pylib.polling import poll

SCRIPTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts")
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


def both_started(script):
    names = [read_text("/proc/%d/comm" % pid).strip() for pid in children_of(script.pid)]
    return "MerrowZevFT" in names and "fsim" in names


# The script, its options after the output folder, what it is ended by, and when it is running.
CASES = [
    ("cockpit", ["--build-dir"], signal.SIGTERM, "cockpit: open"),
    ("cockpit", ["--build-dir"], signal.SIGHUP, "cockpit: open"),
    ("cockpit", ["--build-dir"], signal.SIGINT, "cockpit: open"),
    ("demo", ["--short", "--no-build", "--build-dir"], signal.SIGTERM, "loaded at Kiel"),
]


class ScriptsEndTest(unittest.TestCase):
    def test_a_signal_stops_what_the_script_started_and_removes_its_folder(self):
        for name, options, signum, running in CASES:
            with self.subTest(script=name, signal=signal.Signals(signum).name):
                self.end_by(name, options, signum, running)

    def end_by(self, name, options, signum, running):
        out = tempfile.mkdtemp(prefix="merrow-ending-script-")
        output_path = os.path.join(out, "script-output.txt")
        with open(output_path, "wb") as output:
            script = subprocess.Popen(
                [os.path.join(SCRIPTS, name), "--out", os.path.join(out, name)]
                + options + [BUILD_DIR],
                stdin=subprocess.DEVNULL, stdout=output, stderr=subprocess.STDOUT)
        started = []
        sim_dir = None
        try:
            poll("fsim and the companion running",
                 lambda: script.poll() is not None or (
                     running in read_text(output_path) and both_started(script)),
                 START_SECONDS)
            self.assertIsNone(script.poll(), read_text(output_path))
            started = [(pid, sim_dir_of(pid)) for pid in children_of(script.pid)
                       if read_text("/proc/%d/comm" % pid).strip() in ("MerrowZevFT", "fsim")]
            sim_dir = started[0][1]
            self.assertTrue(sim_dir and os.path.isdir(sim_dir), sim_dir)
            self.assertTrue(all(found == sim_dir for _, found in started), started)

            if name == "cockpit":  # the panel's sound goes to the page only
                self.assertNotIn("gauges.wav", os.listdir(os.path.join(out, name)))
            script.send_signal(signum)
            poll("fsim and the companion gone",
                 lambda: all(sim_dir_of(pid) != found for pid, found in started), END_SECONDS)
            poll("the simulator's folder removed", lambda: not os.path.exists(sim_dir),
                 END_SECONDS)
            code = script.wait(END_SECONDS)
            # The cockpit's end is its normal end; the demo's summary then says what was not seen.
            self.assertIn(code, (0,) if name == "cockpit" else (0, 1), read_text(output_path))
            # fsim's error stream, kept after the run, holds the page's key: the user's alone.
            errors = os.path.join(out, name, "fsim-errors.txt")
            self.assertEqual(stat.S_IMODE(os.stat(errors).st_mode), 0o600)
            if name == "cockpit":
                self.assertIn("?key=", read_text(errors))
        finally:
            if script.poll() is None:
                script.kill()
                script.wait()
            for pid, found in started:
                if sim_dir_of(pid) == found:
                    os.killpg(pid, signal.SIGKILL)
            if sim_dir:
                shutil.rmtree(sim_dir, ignore_errors=True)
            shutil.rmtree(out, ignore_errors=True)


if __name__ == "__main__":
    BUILD_DIR = os.path.abspath(sys.argv.pop(1))
    unittest.main()
