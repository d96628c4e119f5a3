"""The paths fsim opens while its cockpit page serves (render's target, the page's tape) naming a
named pipe nobody writes or reads: each gives its error, fsim and its page go on answering, and
SIGTERM still ends fsim.

Run: cockpit_paths_test.py BUILD_DIR
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import unittest

from tools.pylib.build_target import Target
from tools.pylib import cockpit
from tools.pylib.polling import poll

TARGET = None
END_SECONDS = 20
NOT_REGULAR = "It is not a regular file."


class PathsTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="merrow-cockpit-paths-")
        self.addCleanup(shutil.rmtree, self.folder, True)
        self.pipe = os.path.join(self.folder, "pipe")
        os.mkfifo(self.pipe, 0o600)

    def start(self, *options):
        fsim = cockpit.CockpitFsim(TARGET, "--http", "127.0.0.1:0", *options)
        self.addCleanup(fsim.stop)
        fsim.wait_address()
        return fsim

    def assert_serving_then_ended_by_sigterm(self, fsim):
        self.assertEqual(fsim.run("var 0x0f")["value"], 0)
        self.assertEqual(fsim.request("GET", "/api/panel")[0], 200)
        fsim.process.send_signal(signal.SIGTERM)
        poll("fsim ended by SIGTERM", lambda: fsim.process.poll() is not None, END_SECONDS)
        self.assertEqual(fsim.process.returncode, 0)

    def test_render_to_a_pipe_nobody_reads(self):
        fsim = self.start()
        answer = fsim.run("render " + self.pipe)
        self.assertIn(NOT_REGULAR, answer.get("error", ""), answer)
        self.assert_serving_then_ended_by_sigterm(fsim)

    def test_a_tape_that_is_a_pipe_at_the_start(self):
        fsim = subprocess.run([TARGET.program("fsim"), "--http", "127.0.0.1:0", "--http-tape", self.pipe],
                              stdin=subprocess.DEVNULL, capture_output=True, timeout=END_SECONDS)
        self.assertEqual(fsim.returncode, 2)
        self.assertIn(b"--http-tape: Cannot open \"%s\": %s" % (self.pipe.encode(), NOT_REGULAR.encode()),
                      fsim.stderr)

    def test_the_tape_replaced_by_a_pipe_while_it_is_followed(self):
        tape = os.path.join(self.folder, "tape.wav")
        with open(tape, "wb") as wave:
            wave.write(cockpit.tape_bytes([0, 100, -100]))
        fsim = self.start("--http-tape", tape)
        os.replace(self.pipe, tape)
        told = "fsim: --http-tape: Cannot open \"%s\": %s" % (tape, NOT_REGULAR)
        poll("the tape's fault on the log", lambda: told in fsim.errors(), END_SECONDS)
        self.assert_serving_then_ended_by_sigterm(fsim)
        self.assertEqual(fsim.errors().count(told), 1)


if __name__ == "__main__":
    TARGET = Target(False, sys.argv.pop(1))
    unittest.main(verbosity=2)
