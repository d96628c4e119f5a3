"""The gauge modules on the sortie's panel, and the panel configuration it is loaded from: the
lines the English install guide tells a pilot to add, read from the guide itself, so that the
sortie flies with the guide's own lines."""

import os
import re
from dataclasses import dataclass

from tools.pylib.build_target import TOP

GUIDE = os.path.join(TOP, "packaging", "INSTALL-en.txt")
SECTION = "Window00"
# An indented section header or gauge line of the guide's examples.
GUIDE_LINE = re.compile(r"^[ \t]+(\[Window\d+\]|gauge\d+=\S.*?)[ \t]*$")


@dataclass(frozen=True)
class PanelModule:
    key: str
    pattern: str  # the module file in the build's gauges folder, a glob pattern

    @property
    def file_name(self):
        """The module file as a person reads it (the pattern stands for the sharp s)."""
        return self.pattern.replace("Fernkomp*2", "Fernkompa\u00df2")

    @property
    def module_name(self):
        """The module as a panel configuration line and fsim name it: its file without .gau."""
        return self.file_name[:-len(".gau")]


TANKWISE = PanelModule("Tankwise", "Tankwise.gau")
COURSE = PanelModule("course", "BELDRA.Fernkomp*2.Kursgeber.gau")
THROTTLE = PanelModule("throttle", "PMV_Vorn.tq.gau")
SMOKE = PanelModule("smoke", "kwo_smokelamp.gau")
ADF = PanelModule("adf", "Zedra_adf.gau")
COM = PanelModule("com", "ZedraQen_COM_RADIO.gau")

MODULES = [TANKWISE, COURSE, THROTTLE, SMOKE, ADF, COM]


def guide_lines(path=GUIDE):
    """The section header and the gauge lines of the guide's examples, in the guide's order."""
    with open(path, encoding="utf-8") as guide:
        return [match.group(1) for match in map(GUIDE_LINE.match, guide) if match]


def panel_configuration(lines):
    """The panel configuration file of the lines: Windows-1252, one line each, CR LF."""
    return "".join(line + "\r\n" for line in lines).encode("cp1252")


def module_of(name):
    """The panel module fsim loaded under the name, or None."""
    return next((m for m in MODULES if m.module_name.lower() == name.lower()), None)
