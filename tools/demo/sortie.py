"""The demo's sortie of the flying boat: fsim with every gauge module on one panel, the staged
companion program beside it, and a table of steps. Each step tells fsim what happens, waits
for what the kit does about it and keeps the evidence it saw itself; a step whose module is
not built is listed as not seen."""

import glob
import json
import os
import re
import shutil
import subprocess
import sys
import time

import pictures
from processes import TOP, DemoError, Fsim, Program, Target, as_ansi, private_folder
from processes import run_with_progress, stage

TITLE = "Merrow Zev flying boat"
FLIGHT = "Sortie"
# The program's burnout would fight the pre-filled one's smoke write (it writes the smoke
# switch on every tick), so the sortie's companion runs without it.
SETTINGS = ("[%s]\r\nENGINEEFFECT=1\r\nGLUEEFFECT=1\r\nMORSETEXT=1\r\nMORSESOUND=1\r\nDEBUG=1\r\n"
            % TITLE)
BURNOUT_SETTINGS = "[%s]\r\nENGINEBURNOUT=1\r\nDEBUG=1\r\n" % TITLE
SCALE = 2

# Where each module sits on the panel, in panel pixels.
MODULES = [
    ("Tankwise", "Tankwise.gau", 8, 8),
    ("course", "BELDRA.Fernkomp*2.Kursgeber.gau", 318, 8),
    ("throttle", "PMV_Vorn.tq.gau", 595, 8),
    ("smoke", "kwo_smokelamp.gau", 822, 8),
    ("adf", "Zedra_adf.gau", 595, 196),
    ("com", "ZedraQen_COM_RADIO.gau", 595, 251),
]

# The reports of the companion file: time, then the columns Ort, Text 2, Text 1, Text 3.
REPORTS_FULL = [("14:05", "Kiel", "[STANDORT]", "QTH", ""),
                ("14:07", "Kiel", "[WETTER]", "WX", ""),
                ("14:09", "Kiel", "QRU", "VVV", "")]
REPORTS_SHORT = [("14:05", "Kiel", "QRV", "VVV", ""), ("14:06", "Kiel", "QRU", "", "")]


class NotSeen(Exception):
    pass


class Feature:
    def __init__(self, key, title, module):
        self.key, self.title, self.module = key, title, module
        # The module file as a person reads it (the pattern stands for the sharp s).
        self.module_name = module and module.replace("Fernkomp*2", "Fernkompa\u00df2")
        self.seen, self.evidence, self.why = False, [], ""


FEATURES = [
    Feature("engine-lights", "engine lights follow the running engines (companion)", None),
    Feature("throttle", "throttle quadrant levers dragged up move the throttle offsets",
            "PMV_Vorn.tq.gau"),
    Feature("water-glue", "water glue holds the flaps at full in the speed band (companion)", None),
    Feature("smoke-lamp", "smoke lamp lit by the companion's smoke write", "kwo_smokelamp.gau"),
    Feature("report-text", "radio reports shown as message text (companion)", None),
    Feature("report-morse", "radio reports sent in Morse (companion)", None),
    Feature("fuel-pages", "fuel computer paged through its readouts", "Tankwise.gau"),
    Feature("fuel-dump", "fuel dump in the air", "Tankwise.gau"),
    Feature("adf", "ADF radio tuned by clicks", "Zedra_adf.gau"),
    Feature("com", "COM radio tuned by clicks", "ZedraQen_COM_RADIO.gau"),
    Feature("course", "course transmitter turned", "BELDRA.Fernkomp*2.Kursgeber.gau"),
]


class Sortie:
    def __init__(self, target, out, short):
        self.target, self.out, self.short = target, out, short
        self.started = time.monotonic()
        self.tty = sys.stdout.isatty()
        self.last_progress = 0.0
        self.loaded = {}  # module key: its name as fsim knows it (cp1252 bytes)
        self.renders = []
        self.fsim = None
        self.companion = None
        self.burnout = None
        self.stage_dir = os.path.join(out, "stage")
        self.reports = REPORTS_SHORT if short else REPORTS_FULL
        self.shown_reports = []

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
        elif time.monotonic() - self.last_progress > 10:
            self.last_progress = time.monotonic()
            print("  %s  ... %s" % (self.clock(), text[:100]), flush=True)

    # fsim.
    def run(self, line, timeout=60):
        answer = self.fsim.run(line, timeout)
        if "error" in answer:
            raise NotSeen("fsim refused %r: %s" % (line, answer["error"]))
        return answer

    def peek(self, offset, kind, length=None):
        line = "peek %s %s" % (offset, kind) + (" %d" % length if length else "")
        return self.run(line)["value"]

    def poke(self, offset, kind, value):
        self.run("poke %s %s %s" % (offset, kind, value))

    def state(self, key):
        return self.run(b"state " + self.loaded[key])["elements"]

    def module(self, key):
        if key not in self.loaded:
            raise NotSeen("its module is not on the panel (not built yet)")
        return self.loaded[key]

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

    def log_lines(self, folder):
        try:
            with open(os.path.join(folder, "MerrowZevFT.log"), "rb") as log:
                text = log.read().decode("cp1252", "replace")
        except FileNotFoundError:
            return []
        return text.split("\r\n")[:-1]


def parse_keys(answer):
    return [(int(event["event"], 16), event["value"]) for event in answer["keys"]]


# The steps, in the order of the sortie. Each returns {feature key: [evidence]} for what it
# showed, or raises NotSeen.

def step_engines(s):
    s.event("engines started: fuel flow 28.5 and 27 US gal/h (fsim's fuel system, 0x0918 0x09B0)")
    s.run("var 0x89 28.5")
    s.run("var 0xAC 27")
    lights = s.wait_until("the engine light bits at 0x0D0C",
                          lambda: (s.peek("0x0D0C", "u16") & 0x12) == 0x12 and
                          s.peek("0x0D0C", "u16"), 30)
    s.event("companion: light switches 0x0D0C = 0x%04X (0x10 engine 1, 0x02 engine 2)" % lights)
    return {"engine-lights": ["fuel flow 0x0918 = %s, 0x09B0 = %s" % (
        s.peek("0x0918", "f64"), s.peek("0x09B0", "f64")),
        "light switches 0x0D0C = 0x%04X: bits 0x10 and 0x02 set by the companion" % lights]}


def step_throttle(s):
    name = s.module("throttle")
    s.run("keys")
    s.event("throttle quadrant: both inner levers dragged to the top of their travel")
    s.run(b"drag " + name + b" 70 4")
    s.run(b"drag " + name + b" 107 4")
    events = dict(parse_keys(s.run("keys")))
    if 0x1011C not in events or 0x1011D not in events:
        raise NotSeen("the drags sent no throttle key events: %s" % events)
    s.event("key events 0x1011c = %d, 0x1011d = %d" % (events[0x1011C], events[0x1011D]))
    levers = s.wait_until("the throttle offsets 0x088C and 0x0924", lambda: (
        s.peek("0x088C", "s16"), s.peek("0x0924", "s16")) if (
        s.peek("0x088C", "s16"), s.peek("0x0924", "s16")) == (
        events[0x1011C], events[0x1011D]) else None, 10)
    s.event("throttle offsets 0x088C = %d, 0x0924 = %d" % levers)
    return {"throttle": ["drags on the inner levers sent key events 0x1011c = %d and 0x1011d = %d"
                         % (events[0x1011C], events[0x1011D]),
                         "throttle offsets the companion reads: 0x088C = %d, 0x0924 = %d" % levers]}


def step_glue(s):
    s.event("on the water (0x0366 = 1, surface 0x31E8 = 2), wind 3 kn, heading east, "
            "accelerating to 22 m/s (fsim's model)")
    s.poke("0x0580", "s32", "0x40000000")
    s.poke("0x0E90", "u16", 3)
    s.run("model speed 22 %d" % (6 if s.short else 3))
    seen = {"speed": 0}

    def flaps_full():
        speed = s.peek("0x02B4", "s32") / 65536.0
        if int(speed) // 5 != seen["speed"] // 5:
            s.event("speed over the water %.0f m/s%s" % (speed, " (glue band 17 to 29)"
                                                          if 17 <= speed <= 29 else ""))
        seen["speed"] = int(speed)
        return s.peek("0x0BDC", "u32") == 16383 and speed

    speed = s.wait_until("full flaps at 0x0BDC", flaps_full, 60)
    s.event("companion: flaps 0x0BDC = 16383 (full) at %.1f m/s" % speed)
    s.render("on-the-water")
    return {"water-glue": ["speed over the water 0x02B4 = %.1f m/s, wind 0x0E90 = 3 kn, "
                           "heading steady" % speed, "flaps control 0x0BDC = 16383 (full)"]}


def step_smoke(s):
    name = s.module("smoke")
    levers = (s.peek("0x088C", "s16"), s.peek("0x0924", "s16"))
    if min(levers) < 13400:
        s.poke("0x088C", "s16", 16383)
        s.poke("0x0924", "s16", 16383)
        s.event("throttle offsets set to 16383 by the demo (the quadrant did not set them)")
        levers = (16383, 16383)
    s.event("SHORTENED: the burnout needs ~983 ticks (8 min) at full throttle; the demo's "
            "prefilled_companion starts with 975 of its 1201 history slots at full throttle, "
            "so its smoke comes on after ~8 ticks")
    folder = os.path.join(s.out, "burnout")
    os.makedirs(folder, exist_ok=True)
    program = os.path.join(folder, os.path.basename(s.target.program("prefilled_companion")))
    shutil.copy(s.target.program("prefilled_companion"), program)
    with open(os.path.join(folder, "MerrowZevFT.ini"), "wb") as ini:
        ini.write(as_ansi(BURNOUT_SETTINGS))
    s.run("writes")
    s.burnout = Program(s.target, program, s.sim_dir, os.path.join(folder, "output.txt"))
    s.wait_until("the smoke switch at 0x05D8", lambda: s.peek("0x05D8", "u16") == 1, 90)
    smoke_writes = [w for w in s.run("writes", 120)["writes"]
                    if w["offset"] == "0x05D8" and w["hex"] == "0100"]
    lamp = s.wait_until("the lit lamp drawn", lambda: [
        e for e in s.state("smoke") if e["kind"] == "icon" and e["drawn"]], 10)
    s.event("companion: smoke switch 0x05D8 = 1; kwo_smokelamp draws its lit lamp")
    s.render("smoke-on")
    s.burnout.stop()
    failed = s.peek("0x0B6B", "u8")
    if failed:
        s.event("the burnout failed an engine on the way: 0x0B6B = 0x%02X" % failed)
    del name
    return {"smoke-lamp": [
        "levers 0x088C = %d, 0x0924 = %d; a client wrote 0100 to 0x05D8 (%d times)"
        % (levers[0], levers[1], len(smoke_writes)),
        "smoke switch 0x05D8 = 1",
        "state kwo_smokelamp: icon bitmap %d drawn" % lamp[0]["bitmap"]]}


def expected_morse(report):
    signs = "".join("+" if c == "#" else c.upper() for c in report)
    return " ".join(signs.split())


def step_reports(s):
    evidence_text, evidence_morse = [], []
    previous = s.peek("0x3380", "str", 400)
    for index, (due, *_columns) in enumerate(s.reports):
        s.run("model clock %s:00" % due)
        s.event("simulator clock stepped to %s: report %d is due" % (due, index + 1))
        shown = s.wait_until("the message text at 0x3380", lambda: (
            lambda text: text if text and text != previous else None)(
            s.peek("0x3380", "str", 400)), 30)
        previous = shown
        s.shown_reports.append(shown)
        s.event("companion: message text %r" % shown)
        evidence_text.append("0x3380 = %r at %s" % (shown, due))
        last = "Play Pos: %d - #" % (len(shown) + 3)
        signs = {"last": ""}

        def sent():
            lines = [l for l in s.log_lines(s.stage_dir) if l.startswith("Play Pos: ")]
            if lines and lines[-1] != signs["last"]:
                signs["last"] = lines[-1]
            return last in lines

        s.wait_until("the Morse of report %d (%s)" % (index + 1, signs["last"] or "starting"),
                     sent, 300, updates=2)
        s.wait_until("the closing sign of report %d to sound" % (index + 1),
                     tape_settled(s), 30, updates=2)
        s.event("companion: Morse of report %d sent, the log ends at %r" % (index + 1, last))
        evidence_morse.append("log: %r, the closing sign of report %d" % (last, index + 1))
    expected = " ".join(expected_morse(text + " #") for text in s.shown_reports)
    tape = os.path.join(s.stage_dir, "MerrowZevFT.tape.wav")
    if not s.target.windows:
        decoded = decode_morse(tape, os.path.join(s.out, "morse.raw"))
        shutil.copy(tape, os.path.join(s.out, "morse.wav"))
        # One report follows the other without a word gap, so the blanks are not compared.
        if "".join(decoded.split()) != "".join(expected.split()):
            return {"report-text": evidence_text, "report-morse": NotSeen(
                "multimon-ng heard %r, not %r" % (" ".join(decoded.split()), expected))}
        s.event("multimon-ng decoded the Morse tape: %r" % " ".join(decoded.split()))
        evidence_morse.append("multimon-ng decoded out/demo/morse.wav: %r" % " ".join(
            decoded.split()))
    return {"report-text": evidence_text, "report-morse": evidence_morse}


def tape_settled(s):
    """True once the Morse tape has not grown for 1.5 s (under Wine, 3 s after the call): the
    closing sign has sounded, so the next report cannot cut it short."""
    tape = os.path.join(s.stage_dir, "MerrowZevFT.tape.wav")
    since = time.monotonic()
    last = {"size": -1, "at": since}

    def settled():
        if s.target.windows:
            return time.monotonic() - since > 3
        size = os.path.getsize(tape) if os.path.exists(tape) else 0
        if size != last["size"]:
            last.update(size=size, at=time.monotonic())
        return time.monotonic() - last["at"] > 1.5

    return settled


def decode_morse(tape, raw_path):
    with open(tape, "rb") as wave:
        samples = wave.read()[44:]
    with open(raw_path, "wb") as raw:
        raw.write(samples + bytes(10 * 2646))  # silence after the last sign, so it is printed
    try:
        result = subprocess.run(["multimon-ng", "-q", "-c", "-a", "MORSE_CW", "-d", "60", "-g", "60",
                                 "-y", "-t", "raw", raw_path], capture_output=True, timeout=120)
    finally:
        os.remove(raw_path)
    return result.stdout.decode("ascii", "replace")


TANKWISE_BUTTONS = {"flow": (65, 192), "quantity": (105, 192), "used": (150, 192),
                    "endurance": (195, 192), "navigation": (235, 192)}


def readout(s):
    s.run("update")
    return s.state("Tankwise")[1]["text"]


def step_fuel_pages(s):
    name = s.module("Tankwise")
    pages = ["flow", "flow", "quantity", "used", "endurance", "navigation", "navigation"]
    if s.short:
        pages = ["flow", "quantity", "navigation"]
    shown = [readout(s)]
    s.event("fuel computer: %r" % shown[0])
    for index, page in enumerate(pages):
        x, y = TANKWISE_BUTTONS[page]
        if not s.run(b"click " + name + b" %d %d" % (x, y))["hit"]:
            raise NotSeen("the %s button was not hit" % page)
        s.run("update 9")
        shown.append(readout(s))
        s.event("fuel computer, %s button: %r" % (page, shown[-1]))
        if index == len(pages) - 2:
            s.render("fuel-computer")
    if len(set(shown)) < len(pages) - 1:
        raise NotSeen("the readout hardly changed: %s" % shown)
    return {"fuel-pages": ["readouts: " + " -> ".join(repr(t) for t in shown)]}


def step_dump(s):
    name = s.module("Tankwise")
    s.event("take-off: airborne at 1500 m above the water (0x0366 = 0, panel on-ground 0x3C = 0), 60 m/s")
    s.poke("0x0366", "u16", 0)
    s.run("var 0x3C 0")
    s.run("var 0x49 1500")  # a dump needs 1066.8 m above the ground
    s.run("model speed 60 %d" % (20 if s.short else 8))
    s.run(b"click " + name + b" 105 192")  # the fuel-on-board page
    before = (s.peek("0x0B7C", "s32"), readout(s))
    s.run(b"click " + name + b" 95 235")
    s.event("fuel computer: left transfer switch on (dump)")
    updates = 36
    s.run("update %d" % updates)
    lamp = s.state("Tankwise")[3]["value"]
    s.render("fuel-dump")
    s.run(b"click " + name + b" 95 235")
    after = (s.peek("0x0B7C", "s32"), readout(s))
    s.event("left main level 0x0B7C %d -> %d, fuel on board %r -> %r" % (
        before[0], after[0], before[1], after[1]))
    if not (lamp == 0 and before[0] - after[0] >= updates * 1553 * 0.9):
        raise NotSeen("the dump moved the left main level from %d to %d (transfer lamp %s)" % (
            before[0], after[0], lamp))
    return {"fuel-dump": ["in the air, left transfer switch on for %d updates: transfer lamp lit"
                          % updates, "left main level 0x0B7C %d -> %d" % (before[0], after[0]),
                          "readout %r -> %r" % (before[1], after[1])]}


def press(s, key, clicks, repeat=None):
    """Clicks (or holds for repeat repeats) each point of the module; returns its key events."""
    name = s.module(key)
    s.run("keys")
    for x, y in clicks:
        command = b"hold " if repeat else b"click "
        answer = s.run(command + name + b" %d %d" % (x, y) + (b" %d" % repeat if repeat else b""))
        if not answer["hit"]:
            raise NotSeen("the press at %d %d hit no area" % (x, y))
    return parse_keys(s.run("keys"))


def drum_digits(s, key):
    return [e["value"][1] for e in s.state(key) if e["kind"] == "moving"]


def adf_digits(word_hundreds, word_thousands):
    """The ADF drums as the two BCD words put them: thousands, hundreds, tens, units, tenths."""
    return [(word_thousands >> 8) & 0xF, (word_hundreds >> 8) & 0xF, (word_hundreds >> 4) & 0xF,
            word_hundreds & 0xF, word_thousands & 0xF]


def com_digits(word):
    """The COM drums: the constant 1, tens, units, tenths, and the hundredths of a 25 kHz
    channel (0, 2.5, 5, 7.5)."""
    hundredths = {0: 0, 2: 2.5, 5: 5, 7: 7.5}.get(word & 0xF, word & 0xF)
    return [1, (word >> 12) & 0xF, (word >> 8) & 0xF, (word >> 4) & 0xF, hundredths]


def adf_text(digits):
    return "%d%d%d%d.%d kHz" % tuple(digits)


def com_text(digits):
    return "%d%d%d.%d%02d MHz" % (digits[0], digits[1], digits[2], digits[3], digits[4] * 10)


def settled_drums(s, key, expected):
    """Waits until the drums have rolled onto the expected digits; returns what they show."""
    def on_target():
        shown = drum_digits(s, key)
        return shown if all(abs(a - b) < 1e-6 for a, b in zip(shown, expected)) and len(
            shown) == len(expected) else None
    return s.wait_until("the %s drums to roll onto %s" % (key, expected), on_target, 20, updates=1)


def token_bcd(s, token):
    return int(s.run("var " + token)["bcd"], 16)


def step_adf(s):
    before = (token_bcd(s, "0x10"), token_bcd(s, "0x12"))
    s.event("ADF radio: the left, middle and right up knobs clicked once each")
    events = press(s, "adf", [(38, 23), (94, 23), (150, 23)])
    after = (token_bcd(s, "0x10"), token_bcd(s, "0x12"))
    if not events or before == after:
        raise NotSeen("key events %s left the frequency at %s" % (events, adf_text(
            adf_digits(*before))))
    shown = settled_drums(s, "adf", adf_digits(*after))
    s.event("ADF radio: key events %s; %s -> %s, the drums read %s" % (
        ", ".join("0x%x" % e for e, _ in events), adf_text(adf_digits(*before)),
        adf_text(adf_digits(*after)), adf_text(shown)))
    return {"adf": ["key events " + ", ".join("0x%x" % e for e, _ in events),
                    "frequency tokens 0x10 0x%04X -> 0x%04X, 0x12 0x%04X -> 0x%04X: %s -> %s" % (
                        before[0], after[0], before[1], after[1], adf_text(adf_digits(*before)),
                        adf_text(adf_digits(*after))),
                    "state Zedra_adf: the drums stand at %s" % adf_text(shown)]}


def step_com(s):
    before = token_bcd(s, "0x17")
    s.event("COM radio: the megahertz and the channel up knobs clicked once each")
    events = press(s, "com", [(68, 23), (140, 18)])
    after = token_bcd(s, "0x17")
    if not events or before == after:
        raise NotSeen("key events %s left the frequency at %s" % (events, com_text(
            com_digits(before))))
    shown = settled_drums(s, "com", com_digits(after))
    s.event("COM radio: key events %s; %s -> %s, the drums read %s" % (
        ", ".join("0x%x" % e for e, _ in events), com_text(com_digits(before)),
        com_text(com_digits(after)), com_text(shown)))
    s.render("radios-tuned")
    return {"com": ["key events " + ", ".join("0x%x" % e for e, _ in events),
                    "frequency token 0x17 0x%04X -> 0x%04X: %s -> %s" % (
                        before, after, com_text(com_digits(before)), com_text(com_digits(after))),
                    "state ZedraQen_COM_RADIO: the drums stand at %s" % com_text(shown)]}


COURSE_STEPS = 60


def step_course(s):
    before = s.run("var 0x6b")["value"]
    s.event("course transmitter: the left button held for %d steps" % COURSE_STEPS)
    events = press(s, "course", [(60, 140)], repeat=COURSE_STEPS - 1)
    after = s.run("var 0x6b")["value"]
    if len(events) != COURSE_STEPS or any(e != 0x10157 for e, _ in events) or (
            after - before) % 360 != COURSE_STEPS:
        raise NotSeen("%d key events turned the course from %s to %s" % (len(events), before,
                                                                          after))
    s.run("update")
    card, knob = [e["angle"] for e in s.state("course") if e["kind"] == "needle"]
    s.event("course transmitter: %d key events 0x10157; course %g -> %g degrees, card turned "
            "%g, knob %g" % (len(events), before, after, card, knob))
    if (card, knob) != (-after, -36 * after):
        raise NotSeen("the card stands at %g and the knob at %g for course %g" % (card, knob,
                                                                                after))
    return {"course": ["%d key events 0x10157 while the left button was held" % len(events),
                       "course token 0x6b %g -> %g degrees" % (before, after),
                       "state %s: card turned %g, knob %g (36 times as far)" % (
                           s.loaded["course"].decode("cp1252"), card, knob)]}


STEPS = [
    (step_engines, ["engine-lights"]),
    (step_throttle, ["throttle"]),
    (step_glue, ["water-glue"]),
    (step_smoke, ["smoke-lamp"]),
    (step_reports, ["report-text", "report-morse"]),
    (step_fuel_pages, ["fuel-pages"]),
    (step_dump, ["fuel-dump"]),
    (step_adf, ["adf"]),
    (step_com, ["com"]),
    (step_course, ["course"]),
]


def find_module(target, pattern):
    found = sorted(glob.glob(os.path.join(glob.escape(target.gauge_dir), pattern)))
    return found[0] if found else None


def module_path_bytes(target, path):
    """The path as fsim's load takes it: Windows-1252, under Wine through drive Z:."""
    try:
        return as_ansi(target.seen_path(path))
    except UnicodeEncodeError:
        return os.fsencode(target.seen_path(path))


def prepare(s):
    out = s.out
    os.makedirs(out, exist_ok=True)
    stage(s.target, s.stage_dir)
    with open(os.path.join(s.stage_dir, "MerrowZevFT.ini"), "wb") as ini:
        ini.write(as_ansi(SETTINGS))
    flights = os.path.join(out, "flights")
    os.makedirs(flights, exist_ok=True)
    with open(os.path.join(flights, FLIGHT + ".csv"), "wb") as csv:
        csv.write(b"Nr;Zeit;Ort;Text 2;Text 1;Text 3\r\n")
        for number, row in enumerate(s.reports, 1):
            csv.write(as_ansi(";".join((str(number),) + row) + "\r\n"))
    s.sim_dir = private_folder("merrow-demo-")
    tape = None if s.target.windows else os.path.join(out, "gauges.wav")
    s.fsim = Fsim(s.target, s.sim_dir, tape, os.path.join(out, "fsim-errors.txt"),
                  getattr(s, "fsim_options", ()))
    s.run("serve FS98MAIN")
    for key, pattern, x, y in MODULES:
        path = find_module(s.target, pattern)
        if path is None:
            s.event("module %s: not built yet, its place stays empty" % pattern)
            continue
        answer = s.run(b"load " + module_path_bytes(s.target, path) + b" %d %d" % (x, y))
        s.loaded[key] = as_ansi(answer["load"])
        s.event("panel: %s (gauge %r) at %d,%d, %dx%d" % (
            answer["load"], answer["gauge"], x, y, answer["width"], answer["height"]))
    folder = s.target.seen_path(flights) + ("\\" if s.target.windows else "/")
    s.poke("0x3E00", "str", folder)
    s.poke("0x3F04", "str", FLIGHT + ".flt")
    s.poke("0x0564", "u32", 6041050)  # 54.36 degrees north
    s.poke("0x056C", "u32", 121094209)  # 10.15 degrees east
    s.poke("0x0E8A", "u16", 1000)
    s.poke("0x0E92", "u16", 8192)
    s.poke("0x0EA6", "u16", 20000)
    s.poke("0x0366", "u16", 1)
    s.poke("0x31E8", "u32", 2)
    s.poke("0x3D00", "str", TITLE)
    # The radios and the course transmitter start on set values, so that their drums and card
    # stand there from the first update.
    for line in ("var 0x122 0", "var 0x12F 0", "var 0x130 360", "var 0x131 360", "var 0x10 0x0345",
                 "var 0x12 0x0000", "var 0x17 0x2345", "var 0x6b 0"):
        s.run(line)
    s.run("model clock 14:00")
    s.run("model burn on")
    s.event("fsim: %s loaded at Kiel, on the water, clock 14:00, fuel burn on" % TITLE)
    s.companion = Program(s.target, os.path.join(s.stage_dir, os.path.basename(
        s.target.program("MerrowZevFT"))), s.sim_dir, os.path.join(out, "companion-output.txt"))
    s.wait_until("the companion's first tick", lambda: len(s.log_lines(s.stage_dir)) > 0, 60)
    s.event("companion started: %s" % s.log_lines(s.stage_dir)[0])


def fly(s):
    for step, keys in STEPS:
        features = [f for f in FEATURES if f.key in keys]
        try:
            if not s.companion.running():
                raise NotSeen("the companion program has ended")
            for key, evidence in step(s).items():
                feature = next(f for f in features if f.key == key)
                if isinstance(evidence, NotSeen):
                    feature.why = str(evidence)
                    s.event("NOT SEEN: %s: %s" % (feature.title, evidence))
                else:
                    feature.seen, feature.evidence = True, evidence
        except NotSeen as why:
            for feature in features:
                if not feature.seen and not feature.why:
                    feature.why = str(why)
                    s.event("NOT SEEN: %s: %s" % (feature.title, why))
    s.render("end")


def finish(s):
    for program in (s.burnout, s.companion):
        if program is not None:
            program.stop()
    if s.fsim is not None:
        s.fsim.quit()
    if getattr(s, "sim_dir", None):
        shutil.rmtree(s.sim_dir, ignore_errors=True)
    for name in ("MerrowZevFT.log",):
        source = os.path.join(s.stage_dir, name)
        if os.path.exists(source):
            shutil.copy(source, os.path.join(s.out, name))
    burnout_log = os.path.join(s.out, "burnout", "MerrowZevFT.log")
    if os.path.exists(burnout_log):
        shutil.copy(burnout_log, os.path.join(s.out, "burnout-companion.log"))
    if s.renders:
        pictures.contact_sheet([p for p, _ in s.renders], os.path.join(s.out, "contact-sheet.png"))


def write_summary(s):
    seen = [f for f in FEATURES if f.seen]
    lines = ["Sortie of the %s: %s build, %s form, %d of %d features seen" % (
        TITLE, s.target.name, "short" if s.short else "full", len(seen), len(FEATURES)), ""]
    for feature in FEATURES:
        lines.append("%-8s %s%s" % ("seen" if feature.seen else "NOT SEEN", feature.title,
                                    "" if feature.module is None else " [%s]" % feature.module_name))
        for evidence in feature.evidence:
            lines.append("           " + evidence)
        if not feature.seen:
            lines.append("           why: " + feature.why)
    lines += ["", "Shortened: the burnout scene runs prefilled_companion, the companion with 975 "
              "of its 1201 throttle-history slots at full throttle.", "", "Files:"]
    files = [(os.path.basename(p), "the panel: " + m) for p, m in s.renders]
    files += [("contact-sheet.png", "every panel picture, in order, at half their scale"),
              ("MerrowZevFT.log", "the companion's log"),
              ("burnout-companion.log", "the log of the burnout scene's companion")]
    if s.target.windows:
        files += [("(no WAV files)", "fsim.exe keeps no tape, the Windows companion plays "
                   "through the Windows sound service")]
    else:
        files += [("morse.wav", "the companion's Morse tape"),
                  ("gauges.wav", "what the gauges played (fsim's tape)")]
    lines += ["  %-28s %s" % f for f in files]
    with open(os.path.join(s.out, "summary.txt"), "w", encoding="utf-8") as summary:
        summary.write("\n".join(lines) + "\n")
    with open(os.path.join(s.out, "summary.json"), "w", encoding="utf-8") as summary:
        json.dump({"target": s.target.name, "form": "short" if s.short else "full",
                   "features": [{"key": f.key, "title": f.title, "module": f.module_name,
                                 "seen": f.seen, "evidence": f.evidence, "why": f.why}
                                for f in FEATURES]}, summary, indent=1)
    print()
    print("\n".join(lines))
    print("\nout: %s" % s.out)
    return len(seen) == len(FEATURES)


def build(target, out, show):
    log = os.path.join(out, "build.log")
    needs_setup = shutil.which("multimon-ng") is None or shutil.which("ninja") is None or (
        target.windows and not os.path.isdir(os.path.join(target.wine_home, "prefix")))
    if needs_setup:
        run_with_progress([os.path.join(TOP, "scripts", "setup")], "setup", log, show)
    presets = ["native"] + (["windows"] if target.windows else [])
    for preset in presets:
        if not os.path.exists(os.path.join(TOP, "build", preset, "CMakeCache.txt")):
            run_with_progress(["cmake", "--preset", preset], "configuring " + preset, log, show)
        run_with_progress(["cmake", "--build", "--preset", preset, "-j", str(os.cpu_count() or 2)],
                          "building " + preset, log, show)
    if sys.stdout.isatty():
        sys.stdout.write("\r\033[K")
    print("  build: %s ready (log: %s)" % (" and ".join(presets), log), flush=True)


def main(argv):
    import argparse
    parser = argparse.ArgumentParser(prog="scripts/demo", description=__doc__)
    parser.add_argument("--windows", action="store_true",
                        help="fly with the Windows deliverables under Wine")
    parser.add_argument("--short", action="store_true", help="a short form of the sortie")
    parser.add_argument("--out", default=os.path.join(TOP, "out", "demo"),
                        help="the output folder (out/demo)")
    parser.add_argument("--no-build", action="store_true",
                        help="neither set up nor build: use the builds as they are")
    parser.add_argument("--build-dir", help="with --no-build: the build folder to fly "
                        "(build/native, or build/windows with --windows)")
    args = parser.parse_args(argv)
    out = os.path.abspath(args.out)
    if args.build_dir and not args.no_build:
        parser.error("--build-dir goes with --no-build")
    target = Target(args.windows, args.build_dir)
    if os.path.isdir(out):
        shutil.rmtree(out)
    os.makedirs(out)

    def show(text):
        if sys.stdout.isatty():
            sys.stdout.write("\r\033[K  " + text[:110])
            sys.stdout.flush()

    try:
        if not args.no_build:
            build(target, out, show)
        for needed in ("fsim", "MerrowZevFT", "prefilled_companion"):
            if not os.path.exists(target.program(needed)):
                raise DemoError("%s is not built: run scripts/demo without --no-build" % needed)
    except DemoError as error:
        print("demo: %s" % error, file=sys.stderr)
        return 2

    print("Sortie of the %s (%s build%s)" % (TITLE, target.name, ", short form" if args.short
                                               else ""), flush=True)
    s = Sortie(target, out, args.short)
    try:
        prepare(s)
        fly(s)
    except (DemoError, NotSeen) as error:
        s.event("the sortie broke off: %s" % error)
    except KeyboardInterrupt:
        s.event("interrupted")
    finally:
        finish(s)
    return 0 if write_summary(s) else 1
