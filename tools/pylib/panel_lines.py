"""The gauge lines of a panel configuration file as the simulator reads them, and as fsim's
panel host does (sim/panel/panel_config.h): "gaugeNN=module!gauge, x, y[, width[, height]]",
the key's letters in any case and its number of any length, blanks around each field, a
"//" comment after the line. Lines are Windows-1252 bytes."""

import re

# Any line that is meant as a gauge line, well-formed or not.
GAUGE_KEY = re.compile(rb"^\s*gauge[0-9]+\s*=", re.IGNORECASE)

GAUGE_LINE = re.compile(
    rb"^\s*(gauge[0-9]+)\s*=\s*([^!,]*?)\s*!\s*([^,]*?)\s*,\s*(-?[0-9]+)\s*,\s*(-?[0-9]+)\s*"
    rb"(?:,\s*([0-9]+)\s*(?:,\s*([0-9]+)\s*)?)?(?://.*)?$", re.IGNORECASE)

GRAMMAR = "gaugeNN=module!gauge, x, y[, width[, height]]"


class GaugeLine:
    """One well-formed gauge line: its key, module, gauge, position and optional size."""

    def __init__(self, match):
        self.key = match.group(1).decode("cp1252")
        self.module = match.group(2).decode("cp1252")
        self.gauge = match.group(3).decode("cp1252")
        self.x, self.y = int(match.group(4)), int(match.group(5))
        self.width = int(match.group(6)) if match.group(6) is not None else None
        self.height = int(match.group(7)) if match.group(7) is not None else None


def parse(line):
    """The GaugeLine of a line, None for a line that is not a well-formed gauge line."""
    match = GAUGE_LINE.match(line)
    if not match or not match.group(2) or not match.group(3):
        return None
    return GaugeLine(match)
