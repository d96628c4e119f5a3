"""The sortie's scene: the flying boat on the water at Kiel, clock 14:00, the companion's
settings and flight file with its radio reports, and every gauge module on one panel."""

import os

from tools.demo import offsets, panel
from tools.demo.processes import Program, private_folder, stage
from tools.pylib.ansi import as_ansi
from tools.pylib.fsim_driver import Fsim

TITLE = "Merrow Zev flying boat"
FLIGHT = "Sortie"
# The program's burnout would fight the pre-filled one's smoke write (it writes the smoke
# switch on every tick), so the sortie's companion runs without it.
SETTINGS = ("[%s]\r\nENGINEEFFECT=1\r\nGLUEEFFECT=1\r\nMORSETEXT=1\r\nMORSESOUND=1\r\nDEBUG=1\r\n"
            % TITLE)
BURNOUT_SETTINGS = "[%s]\r\nENGINEBURNOUT=1\r\nDEBUG=1\r\n" % TITLE
SETTINGS_FILE = "MerrowZevFT.ini"

# The reports of the companion file: time, then the columns Ort, Text 2, Text 1, Text 3.
REPORTS_FULL = [("14:05", "Kiel", "[STANDORT]", "QTH", ""),
                ("14:07", "Kiel", "[WETTER]", "WX", ""),
                ("14:09", "Kiel", "QRU", "VVV", "")]
REPORTS_SHORT = [("14:05", "Kiel", "QRV", "VVV", ""), ("14:06", "Kiel", "QRU", "", "")]

# Where the aircraft is and the weather around it.
START_OFFSETS = [
    (offsets.LATITUDE, 6041050),  # 54.36 degrees north
    (offsets.LONGITUDE, 121094209),  # 10.15 degrees east
    (offsets.VISIBILITY, 1000),
    (offsets.WIND_DIRECTION, 8192),
    (offsets.CLOUD_COVER, 20000),
    (offsets.ON_GROUND, 1),
    (offsets.SURFACE_TYPE, offsets.SURFACE_WATER),
    (offsets.AIRCRAFT_TITLE, TITLE),
]
# The tanks, and the radios and the course transmitter on set values, so that their drums and
# card stand there from the first update.
START_TOKENS = [
    (offsets.TOKEN_CENTRE_TANK_CAPACITY, 0), (offsets.TOKEN_CENTRE_FUEL, 0),
    (offsets.TOKEN_LEFT_FUEL, 360), (offsets.TOKEN_RIGHT_FUEL, 360),
    (offsets.TOKEN_ADF_HUNDREDS, "0x0345"), (offsets.TOKEN_ADF_THOUSANDS, "0x0000"),  # 0345.0 kHz
    (offsets.TOKEN_COM, "0x2345"),  # 123.450 MHz
    (offsets.TOKEN_COURSE_DEGREES, 0),
]
START_CLOCK = "14:00"


def seen_bytes(target, path):
    """The path as fsim takes it: Windows-1252, under Wine through drive Z:, in quotes."""
    seen = target.seen_path(path)
    try:
        return b'"' + as_ansi(seen) + b'"'
    except UnicodeEncodeError:
        return b'"' + os.fsencode(seen) + b'"'


def flight_file(out):
    """The flight's companion file in the sortie's output folder."""
    return os.path.join(out, "flights", FLIGHT + ".csv")


def write_flight_file(out, reports):
    os.makedirs(os.path.dirname(flight_file(out)), exist_ok=True)
    with open(flight_file(out), "wb") as csv:
        csv.write(b"Nr;Zeit;Ort;Text 2;Text 1;Text 3\r\n")
        for number, row in enumerate(reports, 1):
            csv.write(as_ansi(";".join((str(number),) + row) + "\r\n"))


def load_panel(s):
    """Loads the panel from a panel configuration file of the install guide's lines."""
    lines = panel.guide_lines()
    config = os.path.join(s.out, "panel.cfg")
    with open(config, "wb") as file:
        file.write(panel.panel_configuration(lines))
    s.event("panel: %s holds the guide's %d lines of [%s]" % (
        os.path.basename(config), len(lines), panel.SECTION))
    answer = s.run(b"load-panel " + seen_bytes(s.target, config) + b" " +
                   panel.SECTION.encode("ascii") + b" " + seen_bytes(s.target, s.target.gauge_dir))
    for gauge in answer["gauges"]:
        module = panel.module_of(gauge["load"])
        if module is not None:
            s.loaded[module.key] = as_ansi(gauge["load"])
        s.event("panel: %s (gauge %r) at %d,%d, %dx%d%s" % (
            gauge["load"], gauge["gauge"], gauge["x"], gauge["y"], gauge["width"],
            gauge["height"], "; " + gauge["note"] if "note" in gauge else ""))


def prepare(s):
    """Stages the companion, starts fsim with the panel and the scene, then the companion."""
    os.makedirs(s.out, exist_ok=True)
    stage(s.target, s.stage_dir)
    with open(os.path.join(s.stage_dir, SETTINGS_FILE), "wb") as ini:
        ini.write(as_ansi(SETTINGS))
    write_flight_file(s.out, s.reports)
    flights = os.path.dirname(flight_file(s.out))
    s.sim_dir = private_folder("merrow-demo-")
    s.fsim = Fsim(s.target, s.sim_dir, s.gauge_tape, os.path.join(s.out, "fsim-errors.txt"),
                  s.fsim_options)
    s.run("serve FS98MAIN")
    load_panel(s)
    folder = s.target.seen_path(flights) + ("\\" if s.target.windows else "/")
    s.poke(offsets.FLIGHT_FOLDER, folder)
    s.poke(offsets.FLIGHT_FILE, FLIGHT + ".flt")
    for offset, value in START_OFFSETS:
        s.poke(offset, value)
    for token, value in START_TOKENS:
        s.set_var(token, value)
    s.run("model clock " + START_CLOCK)
    s.run("model burn on")
    s.event("fsim: %s loaded at Kiel, on the water, clock %s, fuel burn on" % (TITLE, START_CLOCK))
    s.companion = Program(s.target, os.path.join(s.stage_dir, os.path.basename(
        s.target.program("MerrowZevFT"))), s.sim_dir, os.path.join(s.out, "companion-output.txt"))
    s.wait_until("the companion's first tick", lambda: len(s.log_lines(s.stage_dir)) > 0, 60)
    s.event("companion started: %s" % s.log_lines(s.stage_dir)[0])
