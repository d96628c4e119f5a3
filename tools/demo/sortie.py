"""One sortie: what the viewer sees of it, fsim asked through its script, and the processes and
evidence it holds. The steps (demo.steps) go through it; demo.scenario prepares it and
demo.runner flies it."""

import os
import shutil
import sys
import time

from tools.demo import scenario
from tools.demo.features import features
from tools.demo.offsets import token_text

SCALE = 2
COMPANION_LOG = "MerrowZevFT.log"
COMPANION_TAPE = "MerrowZevFT.tape.wav"
PROGRESS_EVERY_SECONDS = 10  # without a terminal, a waiting line is printed at most this often


class NotSeen(Exception):
    """A step could not show its feature; the text says why."""


def stage_folder(out):
    """Where the companion program is staged in the sortie's output folder."""
    return os.path.join(out, "stage")


class Sortie:
    def __init__(self, target, out, short, fsim_options=(), gauge_tape=None):
        """gauge_tape: the WAV file fsim records the panel's sound into, None for none."""
        self.target, self.out, self.short = target, out, short
        self.gauge_tape = gauge_tape
        self.reports = scenario.REPORTS_SHORT if short else scenario.REPORTS_FULL
        self.fsim_options = list(fsim_options)
        self.features = features()
        self.started = time.monotonic()
        self.tty = sys.stdout.isatty()
        self.last_progress = 0.0
        self.loaded = {}  # module key: its name as fsim knows it (cp1252 bytes)
        self.renders = []
        self.shown_reports = []
        self.stage_dir = stage_folder(out)
        self.tape_path = os.path.join(self.stage_dir, COMPANION_TAPE)
        self.sim_dir = None
        self.fsim = None
        self.companion = None
        self.burnout = None

    # What the viewer sees.
    def clock(self):
        seconds = int(time.monotonic() - self.started)
        return "%2d:%02d" % (seconds // 60, seconds % 60)

    def event(self, text):
        if self.tty:
            sys.stdout.write("\r\033[K")
        print("  %s  %s" % (self.clock(), text), flush=True)

    def progress(self, text):
        if self.tty:
            sys.stdout.write("\r\033[K  %s  ... %s" % (self.clock(), text[:100]))
            sys.stdout.flush()
        elif time.monotonic() - self.last_progress > PROGRESS_EVERY_SECONDS:
            self.last_progress = time.monotonic()
            print("  %s  ... %s" % (self.clock(), text[:100]), flush=True)

    # fsim.
    def run(self, line, timeout=60):
        answer = self.fsim.run(line, timeout)
        if "error" in answer:
            raise NotSeen("fsim refused %r: %s" % (line, answer["error"]))
        return answer

    def peek(self, offset):
        length = " %d" % offset.length if offset.length else ""
        return self.run("peek %s %s%s" % (offset, offset.kind, length))["value"]

    def poke(self, offset, value):
        self.run("poke %s %s %s" % (offset, offset.kind, value))

    def var(self, token):
        return self.run("var " + token_text(token))

    def set_var(self, token, value):
        self.run("var %s %s" % (token_text(token), value))

    def key_events(self):
        """The key events the modules sent since the last call: (event, value) pairs."""
        return [(int(event["event"], 16), event["value"]) for event in self.run("keys")["keys"]]

    def module(self, module):
        """The module's name as fsim knows it; NotSeen when it is not on the panel."""
        if module.key not in self.loaded:
            raise NotSeen("its module is not on the panel (not built yet)")
        return self.loaded[module.key]

    def state(self, module):
        return self.run(b"state " + self.loaded[module.key])["elements"]

    def wait_until(self, what, condition, timeout, updates=4):
        deadline = time.monotonic() + timeout
        while True:
            if updates:
                self.run("update %d" % updates)
            result = condition()
            if result:
                return result
            if time.monotonic() > deadline:
                raise NotSeen("no %s within %d s" % (what, timeout))
            self.progress("waiting for %s (%d s left)" % (what, deadline - time.monotonic()))
            time.sleep(0.2)

    def render(self, moment):
        self.run("update")
        path = os.path.join(self.out, "panel-%02d-%s.png" % (len(self.renders) + 1, moment))
        answer = self.run("render %s %d" % (self.target.seen_path(path), SCALE))
        self.renders.append((path, moment))
        self.event("panel drawn: %s (%dx%d)" % (os.path.basename(path), answer["width"],
                                                answer["height"]))

    # The companion programs.
    def log_lines(self, folder):
        try:
            with open(os.path.join(folder, COMPANION_LOG), "rb") as log:
                text = log.read().decode("cp1252", "replace")
        except FileNotFoundError:
            return []
        return text.split("\r\n")[:-1]

    def stop(self):
        """Stops the companion programs and fsim and removes the simulator's folder."""
        for program in (self.burnout, self.companion):
            if program is not None:
                program.stop()
        if self.fsim is not None:
            self.fsim.quit()
        if self.sim_dir is not None:
            shutil.rmtree(self.sim_dir, ignore_errors=True)
