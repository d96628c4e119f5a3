"""fsim of a build, driven through its script: one line at a time, each answered by one JSON
line. What fsim writes to its error stream goes to a file, which is read for the cockpit page's
address."""

import json
import os
import queue
import re
import signal
import stat
import subprocess
import threading
import time

from tools.pylib.ansi import as_ansi

QUIT_TIMEOUT_SECONDS = 30


def open_private(path):
    """The file opened for writing anew, readable and writable by the user alone: fsim's error
    stream carries its cockpit page's key."""
    descriptor = os.open(path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC | os.O_CLOEXEC, 0o600)
    if stat.S_ISREG(os.fstat(descriptor).st_mode):
        os.fchmod(descriptor, 0o600)  # a file that was there keeps its mode otherwise
    return os.fdopen(descriptor, "wb")


class FsimError(Exception):
    """fsim no longer takes or answers its script."""


class Fsim:
    def __init__(self, target, sim_dir, tape=None, error_path=os.devnull, options=()):
        args = (["--tape", tape] if tape else []) + list(options)
        self.error_path = error_path
        self.error_file = open_private(error_path)
        self.process = subprocess.Popen(
            target.command(target.program("fsim"), args), stdin=subprocess.PIPE,
            stdout=subprocess.PIPE, stderr=self.error_file, env=target.environment(sim_dir),
            start_new_session=True)
        self.lines = queue.Queue()
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        for raw in self.process.stdout:
            self.lines.put(raw.decode("utf-8", "replace").rstrip("\r\n"))
        self.lines.put(None)

    def running(self):
        return self.process.poll() is None

    def run(self, line, timeout=60):
        """The answer to one script line (text or Windows-1252 bytes), as a dictionary."""
        data = line if isinstance(line, bytes) else as_ansi(line)
        try:
            self.process.stdin.write(data + b"\n")
            self.process.stdin.flush()
        except (BrokenPipeError, OSError):
            raise FsimError("fsim no longer reads its script")
        try:
            answer = self.lines.get(timeout=timeout)
        except queue.Empty:
            raise FsimError("fsim gave no answer to: " + repr(line))
        if answer is None:
            raise FsimError("fsim ended while answering: " + repr(line))
        return json.loads(answer)

    def errors(self):
        """What fsim has written to its error stream so far."""
        with open(self.error_path, encoding="cp1252", errors="replace") as text:
            return text.read()

    def cockpit_address(self, timeout_seconds):
        """The address fsim serves its cockpit page at, once it has said so; None if it has
        not within the time."""
        deadline = time.monotonic() + timeout_seconds
        while True:
            found = re.search(r"cockpit at (\S+)", self.errors())
            if found:
                return found.group(1)
            if time.monotonic() > deadline or not self.running():
                return None
            time.sleep(0.05)

    def quit(self):
        if self.running():
            try:
                self.process.stdin.write(b"quit\n")
                self.process.stdin.close()
            except OSError:
                pass
            try:
                self.process.wait(QUIT_TIMEOUT_SECONDS)
            except subprocess.TimeoutExpired:
                os.killpg(self.process.pid, signal.SIGKILL)
                self.process.wait()
        else:
            try:
                self.process.stdin.close()
            except OSError:
                pass
        self.reader.join(QUIT_TIMEOUT_SECONDS)
        if not self.reader.is_alive():
            self.process.stdout.close()
        self.error_file.close()
