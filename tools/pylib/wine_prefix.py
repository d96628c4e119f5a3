"""A Wine prefix of a run's own, made as scripts/setup makes the shared one (sound to a null
device, windows to Wine's null driver). Wine's server is one per prefix, and the window classes
a program serves are seen by every program of its prefix: programs that serve the same class
at the same time must each run in a prefix of their own."""

import os
import shutil
import subprocess
import tempfile

BOOT_TIMEOUT_SECONDS = 600


class PrivateWinePrefix:
    """Use as a context manager: the prefix's HOME while it is open, its Wine server ended and
    its folder removed when it closes."""

    def __init__(self, parent=None):
        self.home = tempfile.mkdtemp(prefix="wine-home-", dir=parent)
        self.prefix = os.path.join(self.home, "prefix")

    def environment(self):
        return dict(os.environ, HOME=self.home, WINEPREFIX=self.prefix, WINEARCH="win32",
                    WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=")

    def _run(self, command, check=True):
        finished = subprocess.run(command, env=self.environment(), stdin=subprocess.DEVNULL,
                                  capture_output=True, timeout=BOOT_TIMEOUT_SECONDS)
        if check and finished.returncode != 0:
            raise RuntimeError("%s failed in the Wine prefix %s: %s" % (
                " ".join(command), self.prefix, finished.stderr.decode(errors="replace")[-1000:]))

    def stop_wine(self):
        self._run(["wineserver", "-k"], check=False)
        self._run(["wineserver", "-w"], check=False)

    def __enter__(self):
        try:
            with open(os.path.join(self.home, ".asoundrc"), "w") as file:
                file.write("pcm.!default { type null }\nctl.!default { type hw card 0 }\n")
            self._run(["wineboot", "--init"])
            self._run(["wine", "reg", "add", "HKCU\\Software\\Wine\\Drivers", "/v", "Graphics",
                       "/t", "REG_SZ", "/d", "null", "/f"])
            # The desktop that wineboot started knows no display driver yet: Wine starts anew.
            self.stop_wine()
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, *exception):
        self.stop_wine()
        shutil.rmtree(self.home, ignore_errors=True)
        return False
