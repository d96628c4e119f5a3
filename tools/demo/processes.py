"""The processes of the sortie: fsim driven through its script, the companion programs, and
the builds they come from, natively or as the Windows deliverables under Wine."""

import json
import os
import queue
import shutil
import signal
import subprocess
import tempfile
import threading
import time

TOP = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


class DemoError(Exception):
    """Something the sortie cannot go on without (a missing build, fsim gone)."""


class Target:
    def __init__(self, windows, build_dir=None):
        self.windows = windows
        self.name = "windows" if windows else "native"
        self.build_dir = os.path.abspath(build_dir or os.path.join(TOP, "build", self.name))
        self.bin_dir = os.path.join(self.build_dir, "bin")
        self.gauge_dir = os.path.join(self.build_dir, "gauges")
        self.wine_home = os.environ.get("MERROW_WINE_HOME", os.path.join(TOP, "build", "wine-home"))

    def program(self, name):
        return os.path.join(self.bin_dir, name + (".exe" if self.windows else ""))

    def command(self, path, args=()):
        return (["wine"] if self.windows else []) + [path] + list(args)

    def seen_path(self, path):
        """A path as this build's programs name it: under Wine through drive Z:."""
        return "Z:" + path.replace("/", "\\") if self.windows else path

    def environment(self, sim_dir):
        env = dict(os.environ, MERROW_SIM_DIR=sim_dir)
        if self.windows:
            env.update(HOME=self.wine_home, WINEPREFIX=os.path.join(self.wine_home, "prefix"),
                       WINEARCH="win32", WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=")
        return env


def as_ansi(text):
    """Script lines and offsets carry Windows-1252 bytes."""
    return text.encode("cp1252")


class Fsim:
    """fsim of the target, one script line at a time, each answered by one JSON line."""

    def __init__(self, target, sim_dir, tape=None, error_path=os.devnull, options=()):
        args = (["--tape", tape] if tape else []) + list(options)
        self.error_file = open(error_path, "wb")
        self.process = subprocess.Popen(
            target.command(target.program("fsim"), args), stdin=subprocess.PIPE,
            stdout=subprocess.PIPE, stderr=self.error_file, env=target.environment(sim_dir),
            start_new_session=True)
        self.lines = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for raw in self.process.stdout:
            self.lines.put(raw.decode("utf-8", "replace").rstrip("\r\n"))
        self.lines.put(None)

    def run(self, line, timeout=60):
        data = line if isinstance(line, bytes) else as_ansi(line)
        try:
            self.process.stdin.write(data + b"\n")
            self.process.stdin.flush()
        except (BrokenPipeError, OSError):
            raise DemoError("fsim no longer reads its script")
        try:
            answer = self.lines.get(timeout=timeout)
        except queue.Empty:
            raise DemoError("fsim gave no answer to: " + repr(line))
        if answer is None:
            raise DemoError("fsim ended while answering: " + repr(line))
        return json.loads(answer)

    def quit(self):
        if self.process.poll() is None:
            try:
                self.process.stdin.write(b"quit\n")
                self.process.stdin.close()
            except OSError:
                pass
            try:
                self.process.wait(30)
            except subprocess.TimeoutExpired:
                os.killpg(self.process.pid, signal.SIGKILL)
                self.process.wait()
        self.error_file.close()


class Program:
    """A started companion program in its own folder; stopped as the user closes it."""

    def __init__(self, target, path, sim_dir, output_path):
        self.output = open(output_path, "wb")
        self.process = subprocess.Popen(target.command(path), stdin=subprocess.DEVNULL,
                                        stdout=self.output, stderr=subprocess.STDOUT,
                                        env=target.environment(sim_dir), start_new_session=True)

    def running(self):
        return self.process.poll() is None

    def stop(self):
        if self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGTERM)
            try:
                self.process.wait(30)
            except subprocess.TimeoutExpired:
                os.killpg(self.process.pid, signal.SIGKILL)
                self.process.wait()
        self.output.close()
        return self.process.returncode


def stage(target, folder):
    """The program folder as cmake --install lays it out."""
    shutil.rmtree(folder, ignore_errors=True)
    subprocess.run(["cmake", "--install", target.build_dir, "--prefix", folder],
                   check=True, stdout=subprocess.DEVNULL)


def private_folder(prefix):
    return tempfile.mkdtemp(prefix=prefix)


def run_with_progress(command, what, log_path, show):
    """Runs a build step, showing ninja's [n/m] as one progress line; raises on failure."""
    with open(log_path, "ab") as log:
        process = subprocess.Popen(command, cwd=TOP, stdout=subprocess.PIPE,
                                   stderr=subprocess.STDOUT)
        started = time.monotonic()
        for raw in process.stdout:
            log.write(raw)
            line = raw.decode("utf-8", "replace").strip()
            step = line.split("]", 1)[0] + "]" if line.startswith("[") else ""
            show("%s %s %ds" % (what, step, time.monotonic() - started))
        if process.wait() != 0:
            raise DemoError("%s failed (log: %s)" % (what, log_path))
