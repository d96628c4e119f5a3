"""The demo's processes besides fsim: the companion programs, the staging of the program
folder and the build steps."""

import os
import shutil
import signal
import subprocess
import tempfile
import time

from tools.pylib.build_target import TOP

STOP_TIMEOUT_SECONDS = 30


class DemoError(Exception):
    """Something the sortie cannot go on without (a missing build, fsim gone)."""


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
                self.process.wait(STOP_TIMEOUT_SECONDS)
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
