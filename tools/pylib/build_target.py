"""A build of the kit as its programs are started: natively, or the Windows deliverables under
Wine in the tree's private prefix."""

import os

TOP = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


class Target:
    def __init__(self, windows, build_dir=None, wine_home=None):
        self.windows = windows
        self.name = "windows" if windows else "native"
        self.build_dir = os.path.abspath(build_dir or os.path.join(TOP, "build", self.name))
        self.bin_dir = os.path.join(self.build_dir, "bin")
        self.gauge_dir = os.path.join(self.build_dir, "gauges")
        self.wine_home = wine_home or os.environ.get("MERROW_WINE_HOME",
                                                     os.path.join(TOP, "build", "wine-home"))

    def in_wine_home(self, wine_home):
        """The same build with its programs run in another Wine prefix."""
        return Target(self.windows, self.build_dir, wine_home)

    def program(self, name):
        return os.path.join(self.bin_dir, name + (".exe" if self.windows else ""))

    def gauge(self, name):
        """The file of the gauge module named, as this build made it."""
        return os.path.join(self.gauge_dir, name + ".gau")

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
