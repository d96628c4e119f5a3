"""The steps of the radios and the course transmitter: each tuned by clicks on its knobs, its
drums or card read back from the module's state."""

from tools.demo import offsets, panel
from tools.demo.drums import adf_digits, adf_text, com_digits, com_text
from tools.demo.sortie import NotSeen

ADF_UP_KNOBS = [(38, 23), (94, 23), (150, 23)]  # left, middle, right
COM_UP_KNOBS = [(68, 23), (140, 18)]  # megahertz, channel
COURSE_LEFT_BUTTON = (60, 140)
COURSE_STEPS = 60
COURSE_KNOB_RATIO = 36  # the knob turns this many times as far as the card
DRUM_TIMEOUT_SECONDS = 20


def press(s, module, clicks, repeat=None):
    """Clicks (or holds for repeat repeats) each point of the module; returns its key events."""
    name = s.module(module)
    s.key_events()
    for x, y in clicks:
        command = b"hold " if repeat else b"click "
        answer = s.run(command + name + b" %d %d" % (x, y) + (b" %d" % repeat if repeat else b""))
        if not answer["hit"]:
            raise NotSeen("the press at %d %d hit no area" % (x, y))
    return s.key_events()


def drum_digits(s, module):
    return [e["value"][1] for e in s.state(module) if e["kind"] == "moving"]


def settled_drums(s, module, expected):
    """Waits until the drums have rolled onto the expected digits; returns what they show."""
    def on_target():
        shown = drum_digits(s, module)
        return shown if all(abs(a - b) < 1e-6 for a, b in zip(shown, expected)) and len(
            shown) == len(expected) else None
    return s.wait_until("the %s drums to roll onto %s" % (module.key, expected), on_target,
                        DRUM_TIMEOUT_SECONDS, updates=1)


def token_bcd(s, token):
    return int(s.var(token)["bcd"], 16)


def event_list(events):
    return ", ".join("0x%x" % e for e, _ in events)


def step_adf(s):
    def frequency():
        return (token_bcd(s, offsets.TOKEN_ADF_HUNDREDS), token_bcd(s, offsets.TOKEN_ADF_THOUSANDS))

    before = frequency()
    s.event("ADF radio: the left, middle and right up knobs clicked once each")
    events = press(s, panel.ADF, ADF_UP_KNOBS)
    after = frequency()
    if not events or before == after:
        raise NotSeen("key events %s left the frequency at %s" % (events, adf_text(
            adf_digits(*before))))
    shown = settled_drums(s, panel.ADF, adf_digits(*after))
    s.event("ADF radio: key events %s; %s -> %s, the drums read %s" % (
        event_list(events), adf_text(adf_digits(*before)), adf_text(adf_digits(*after)),
        adf_text(shown)))
    return {"adf": ["key events " + event_list(events),
                    "frequency tokens 0x%x 0x%04X -> 0x%04X, 0x%x 0x%04X -> 0x%04X: %s -> %s" % (
                        offsets.TOKEN_ADF_HUNDREDS, before[0], after[0],
                        offsets.TOKEN_ADF_THOUSANDS, before[1], after[1],
                        adf_text(adf_digits(*before)), adf_text(adf_digits(*after))),
                    "state Zedra_adf: the drums stand at %s" % adf_text(shown)]}


def step_com(s):
    before = token_bcd(s, offsets.TOKEN_COM)
    s.event("COM radio: the megahertz and the channel up knobs clicked once each")
    events = press(s, panel.COM, COM_UP_KNOBS)
    after = token_bcd(s, offsets.TOKEN_COM)
    if not events or before == after:
        raise NotSeen("key events %s left the frequency at %s" % (events, com_text(
            com_digits(before))))
    shown = settled_drums(s, panel.COM, com_digits(after))
    s.event("COM radio: key events %s; %s -> %s, the drums read %s" % (
        event_list(events), com_text(com_digits(before)), com_text(com_digits(after)),
        com_text(shown)))
    s.render("radios-tuned")
    return {"com": ["key events " + event_list(events),
                    "frequency token 0x%x 0x%04X -> 0x%04X: %s -> %s" % (
                        offsets.TOKEN_COM, before, after, com_text(com_digits(before)),
                        com_text(com_digits(after))),
                    "state ZedraQen_COM_RADIO: the drums stand at %s" % com_text(shown)]}


def step_course(s):
    before = s.var(offsets.TOKEN_COURSE_DEGREES)["value"]
    s.event("course transmitter: the left button held for %d steps" % COURSE_STEPS)
    events = press(s, panel.COURSE, [COURSE_LEFT_BUTTON], repeat=COURSE_STEPS - 1)
    after = s.var(offsets.TOKEN_COURSE_DEGREES)["value"]
    if len(events) != COURSE_STEPS or any(e != offsets.EVENT_COURSE_UP for e, _ in events) or (
            after - before) % 360 != COURSE_STEPS:
        raise NotSeen("%d key events turned the course from %s to %s" % (len(events), before,
                                                                          after))
    s.run("update")
    card, knob = [e["angle"] for e in s.state(panel.COURSE) if e["kind"] == "needle"]
    s.event("course transmitter: %d key events 0x%x; course %g -> %g degrees, card turned "
            "%g, knob %g" % (len(events), offsets.EVENT_COURSE_UP, before, after, card, knob))
    if (card, knob) != (-after, -COURSE_KNOB_RATIO * after):
        raise NotSeen("the card stands at %g and the knob at %g for course %g" % (card, knob,
                                                                                after))
    return {"course": ["%d key events 0x%x while the left button was held" % (
                           len(events), offsets.EVENT_COURSE_UP),
                       "course token 0x%x %g -> %g degrees" % (offsets.TOKEN_COURSE_DEGREES,
                                                               before, after),
                       "state %s: card turned %g, knob %g (%d times as far)" % (
                           s.loaded[panel.COURSE.key].decode("cp1252"), card, knob,
                           COURSE_KNOB_RATIO)]}
