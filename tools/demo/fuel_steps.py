"""The fuel computer's steps: paged through its readouts on the water, and the fuel dump in the
air."""

from tools.demo import offsets, panel
from tools.demo.offsets import LEFT_MAIN_LEVEL
from tools.demo.sortie import NotSeen

# The buttons under the readout, in module pixels.
BUTTONS = {"flow": (65, 192), "quantity": (105, 192), "used": (150, 192),
           "endurance": (195, 192), "navigation": (235, 192)}
LEFT_TRANSFER_SWITCH = (95, 235)
# The element list of the fuel computer's state: the readout's text, the transfer lamp.
READOUT_ELEMENT, TRANSFER_LAMP_ELEMENT = 1, 3
PAGE_UPDATES = 9
DUMP_ALTITUDE_METRES = 1500  # a dump needs 1066.8 m above the ground
DUMP_UPDATES = 36
DUMP_LEVEL_PER_UPDATE = 1553  # what the dump takes off the left main level in one update
# A transfer step whose link exchange fails (a busy machine) is skipped, not made up later:
# the dump goes on for more updates, up to this many times DUMP_UPDATES, until it has taken
# what DUMP_UPDATES steps take.
MOST_DUMP_ROUNDS = 10


def readout(s):
    s.run("update")
    return s.state(panel.TANKWISE)[READOUT_ELEMENT]["text"]


def click(s, name, point):
    return s.run(b"click " + name + b" %d %d" % point)


def step_fuel_pages(s):
    name = s.module(panel.TANKWISE)
    pages = ["flow", "flow", "quantity", "used", "endurance", "navigation", "navigation"]
    if s.short:
        pages = ["flow", "quantity", "navigation"]
    shown = [readout(s)]
    s.event("fuel computer: %r" % shown[0])
    for index, page in enumerate(pages):
        if not click(s, name, BUTTONS[page])["hit"]:
            raise NotSeen("the %s button was not hit" % page)
        s.run("update %d" % PAGE_UPDATES)
        shown.append(readout(s))
        s.event("fuel computer, %s button: %r" % (page, shown[-1]))
        if index == len(pages) - 2:
            s.render("fuel-computer")
    if len(set(shown)) < len(pages) - 1:
        raise NotSeen("the readout hardly changed: %s" % shown)
    return {"fuel-pages": ["readouts: " + " -> ".join(repr(t) for t in shown)]}


def step_dump(s):
    name = s.module(panel.TANKWISE)
    s.event("take-off: airborne at %d m above the water (%s = 0, panel on-ground 0x%X = 0), "
            "60 m/s" % (DUMP_ALTITUDE_METRES, offsets.ON_GROUND, offsets.TOKEN_ON_GROUND))
    s.poke(offsets.ON_GROUND, 0)
    s.set_var(offsets.TOKEN_ON_GROUND, 0)
    s.set_var(offsets.TOKEN_ALTITUDE_METRES, DUMP_ALTITUDE_METRES)
    s.run("model speed 60 %d" % (20 if s.short else 8))
    click(s, name, BUTTONS["quantity"])  # the fuel-on-board page
    before = (s.peek(LEFT_MAIN_LEVEL), readout(s))
    click(s, name, LEFT_TRANSFER_SWITCH)
    s.event("fuel computer: left transfer switch on (dump)")
    wanted = DUMP_UPDATES * DUMP_LEVEL_PER_UPDATE * 0.9
    updates = 0
    for _ in range(MOST_DUMP_ROUNDS):
        s.run("update %d" % DUMP_UPDATES)
        updates += DUMP_UPDATES
        if before[0] - s.peek(LEFT_MAIN_LEVEL) >= wanted:
            break
    lamp = s.state(panel.TANKWISE)[TRANSFER_LAMP_ELEMENT]["value"]
    s.render("fuel-dump")
    click(s, name, LEFT_TRANSFER_SWITCH)
    after = (s.peek(LEFT_MAIN_LEVEL), readout(s))
    s.event("left main level %s %d -> %d in %d updates, fuel on board %r -> %r" % (
        LEFT_MAIN_LEVEL, before[0], after[0], updates, before[1], after[1]))
    if not (lamp == 0 and before[0] - after[0] >= wanted):
        raise NotSeen("the dump moved the left main level from %d to %d in %d updates "
                      "(transfer lamp %s)" % (before[0], after[0], updates, lamp))
    return {"fuel-dump": ["in the air, left transfer switch on for %d updates: transfer lamp lit"
                          % updates, "left main level %s %d -> %d" % (
                              LEFT_MAIN_LEVEL, before[0], after[0]),
                          "readout %r -> %r" % (before[1], after[1])]}
