"""fsim ended by SIGTERM while its cockpit page is flooded with clicks that trigger key events:
it ends cleanly each time, and a build with a sanitizer reports nothing (the native-tsan preset
runs this test under ThreadSanitizer).

Run: cockpit_shutdown_test.py BUILD_DIR
"""

import http.client
import signal
import sys
import threading
import unittest

from tools.pylib.build_target import Target
from tools.pylib import cockpit
from tools.pylib.polling import POLL_SECONDS, poll

TARGET = None
RUNS = 5
CLICKERS = 6
END_SECONDS = 60
# The ADF's frequency-up area: each click triggers a key event.
CLICK = "action=click&module=Zedra_adf&x=30&y=20"


class Clicker(threading.Thread):
    """Posts clicks on one kept connection, as fast as they are answered, until fsim goes."""

    def __init__(self, fsim):
        super().__init__(daemon=True)
        self.fsim = fsim
        self.answered = 0

    def run(self):
        connection = http.client.HTTPConnection("127.0.0.1", self.fsim.port, timeout=POLL_SECONDS)
        headers = {"X-Cockpit-Key": self.fsim.key, "Content-Type": "application/x-www-form-urlencoded"}
        try:
            while True:
                connection.request("POST", "/api/mouse", CLICK, headers)
                response = connection.getresponse()
                response.read()
                if response.status != 200:
                    return
                self.answered += 1
                if response.getheader("Connection", "").lower() == "close":
                    connection.close()
        except (OSError, http.client.HTTPException):
            return
        finally:
            connection.close()


class ShutdownTest(unittest.TestCase):
    def test_sigterm_during_a_click_flood(self):
        for run in range(RUNS):
            fsim = cockpit.CockpitFsim(TARGET, "--http", "127.0.0.1:0")
            self.addCleanup(fsim.stop)
            fsim.wait_address()
            fsim.run("load " + TARGET.gauge("Zedra_adf") + " 0 0")
            clickers = [Clicker(fsim) for _ in range(CLICKERS)]
            for clicker in clickers:
                clicker.start()
            poll("clicks answered", lambda: all(c.answered >= 20 for c in clickers), END_SECONDS)
            fsim.process.send_signal(signal.SIGTERM)
            poll("fsim ended by SIGTERM", lambda: fsim.process.poll() is not None, END_SECONDS)
            for clicker in clickers:
                clicker.join(END_SECONDS)
            errors = fsim.errors()
            self.assertEqual(fsim.process.returncode, 0, "run %d: %s" % (run, errors[-4000:]))
            self.assertNotIn("Sanitizer", errors, "run %d" % run)


if __name__ == "__main__":
    TARGET = Target(False, sys.argv.pop(1))
    unittest.main(verbosity=2)
