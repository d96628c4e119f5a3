"""The steps of the engines and the water: the engine lights, the throttle quadrant, the water
glue and the burnout's smoke lamp."""

import os
import shutil

from tools.demo import offsets, panel, scenario
from tools.demo.offsets import (ENGINE_1_FUEL_FLOW, ENGINE_2_FUEL_FLOW, EVENT_THROTTLE_1,
                          EVENT_THROTTLE_2, FLAPS, GROUND_SPEED, LIGHT_SWITCHES, SMOKE_SWITCH,
                          THROTTLE_1, THROTTLE_2, WIND_SPEED_KNOTS)
from tools.demo.processes import Program
from tools.demo.sortie import NotSeen
from tools.pylib.ansi import as_ansi

# The inner levers' handles, in module pixels: dragged 4 pixels from the top of their travel.
THROTTLE_INNER_LEVERS = [(70, 4), (107, 4)]
GLUE_BAND_MPS = (17, 29)
BURNOUT_LEVER_THRESHOLD = 13400  # the burnout smokes while the levers' mean stays above it
FULL_THROTTLE = 16383


def step_engines(s):
    s.event("engines started: fuel flow 28.5 and 27 US gal/h (fsim's fuel system, %s %s)" % (
        ENGINE_1_FUEL_FLOW, ENGINE_2_FUEL_FLOW))
    s.set_var(offsets.TOKEN_ENGINE_1_FUEL_FLOW, 28.5)
    s.set_var(offsets.TOKEN_ENGINE_2_FUEL_FLOW, 27)
    both = offsets.LIGHT_ENGINE_1 | offsets.LIGHT_ENGINE_2

    def lights_on():
        lights = s.peek(LIGHT_SWITCHES)
        return (lights & both) == both and lights

    lights = s.wait_until("the engine light bits at %s" % LIGHT_SWITCHES, lights_on, 30)
    s.event("companion: light switches %s = 0x%04X (0x%02X engine 1, 0x%02X engine 2)" % (
        LIGHT_SWITCHES, lights, offsets.LIGHT_ENGINE_1, offsets.LIGHT_ENGINE_2))
    return {"engine-lights": ["fuel flow %s = %s, %s = %s" % (
        ENGINE_1_FUEL_FLOW, s.peek(ENGINE_1_FUEL_FLOW), ENGINE_2_FUEL_FLOW,
        s.peek(ENGINE_2_FUEL_FLOW)),
        "light switches %s = 0x%04X: bits 0x%02X and 0x%02X set by the companion" % (
            LIGHT_SWITCHES, lights, offsets.LIGHT_ENGINE_1, offsets.LIGHT_ENGINE_2)]}


def step_throttle(s):
    name = s.module(panel.THROTTLE)
    s.key_events()
    s.event("throttle quadrant: both inner levers dragged to the top of their travel")
    for x, y in THROTTLE_INNER_LEVERS:
        s.run(b"drag " + name + b" %d %d" % (x, y))
    events = dict(s.key_events())
    if EVENT_THROTTLE_1 not in events or EVENT_THROTTLE_2 not in events:
        raise NotSeen("the drags sent no throttle key events: %s" % events)
    sent = (events[EVENT_THROTTLE_1], events[EVENT_THROTTLE_2])
    s.event("key events 0x%x = %d, 0x%x = %d" % (EVENT_THROTTLE_1, sent[0], EVENT_THROTTLE_2,
                                                 sent[1]))

    def levers_on_events():
        levers = (s.peek(THROTTLE_1), s.peek(THROTTLE_2))
        return levers if levers == sent else None

    levers = s.wait_until("the throttle offsets %s and %s" % (THROTTLE_1, THROTTLE_2),
                          levers_on_events, 10)
    s.event("throttle offsets %s = %d, %s = %d" % (THROTTLE_1, levers[0], THROTTLE_2, levers[1]))
    return {"throttle": ["drags on the inner levers sent key events 0x%x = %d and 0x%x = %d"
                         % (EVENT_THROTTLE_1, sent[0], EVENT_THROTTLE_2, sent[1]),
                         "throttle offsets the companion reads: %s = %d, %s = %d" % (
                             THROTTLE_1, levers[0], THROTTLE_2, levers[1])]}


def step_glue(s):
    s.event("on the water (%s = 1, surface %s = %d), wind 3 kn, heading east, "
            "accelerating to 22 m/s (fsim's model)" % (offsets.ON_GROUND, offsets.SURFACE_TYPE,
                                                       offsets.SURFACE_WATER))
    s.poke(offsets.HEADING, offsets.HEADING_EAST)
    s.poke(WIND_SPEED_KNOTS, 3)
    s.run("model speed 22 %d" % (6 if s.short else 3))
    low, high = GLUE_BAND_MPS
    seen = {"speed": 0}

    def flaps_full():
        speed = s.peek(GROUND_SPEED) / 65536.0
        if int(speed) // 5 != seen["speed"] // 5:
            s.event("speed over the water %.0f m/s%s" % (
                speed, " (glue band %d to %d)" % GLUE_BAND_MPS if low <= speed <= high else ""))
        seen["speed"] = int(speed)
        return s.peek(FLAPS) == offsets.FLAPS_FULL and speed

    speed = s.wait_until("full flaps at %s" % FLAPS, flaps_full, 60)
    s.event("companion: flaps %s = %d (full) at %.1f m/s" % (FLAPS, offsets.FLAPS_FULL, speed))
    s.render("on-the-water")
    return {"water-glue": ["speed over the water %s = %.1f m/s, wind %s = 3 kn, heading steady"
                           % (GROUND_SPEED, speed, WIND_SPEED_KNOTS),
                           "flaps control %s = %d (full)" % (FLAPS, offsets.FLAPS_FULL)]}


def start_burnout(s):
    """The pre-filled companion in a folder of its own, with only the burnout on."""
    folder = os.path.join(s.out, "burnout")
    os.makedirs(folder, exist_ok=True)
    program = os.path.join(folder, os.path.basename(s.target.program("prefilled_companion")))
    shutil.copy(s.target.program("prefilled_companion"), program)
    with open(os.path.join(folder, scenario.SETTINGS_FILE), "wb") as ini:
        ini.write(as_ansi(scenario.BURNOUT_SETTINGS))
    s.run("writes")
    s.burnout = Program(s.target, program, s.sim_dir, os.path.join(folder, "output.txt"))


def step_smoke(s):
    s.module(panel.SMOKE)  # the lamp that shows the smoke must be on the panel
    levers = (s.peek(THROTTLE_1), s.peek(THROTTLE_2))
    if min(levers) < BURNOUT_LEVER_THRESHOLD:
        s.poke(THROTTLE_1, FULL_THROTTLE)
        s.poke(THROTTLE_2, FULL_THROTTLE)
        s.event("throttle offsets set to %d by the demo (the quadrant did not set them)"
                % FULL_THROTTLE)
        levers = (FULL_THROTTLE, FULL_THROTTLE)
    s.event("SHORTENED: the burnout needs ~983 ticks (8 min) at full throttle; the demo's "
            "prefilled_companion starts with 975 of its 1201 history slots at full throttle, "
            "so its smoke comes on after ~8 ticks")
    start_burnout(s)
    s.wait_until("the smoke switch at %s" % SMOKE_SWITCH, lambda: s.peek(SMOKE_SWITCH) == 1, 90)
    smoke_writes = [w for w in s.run("writes", 120)["writes"]
                    if w["offset"] == str(SMOKE_SWITCH) and w["hex"] == "0100"]
    lamp = s.wait_until("the lit lamp drawn", lambda: [
        e for e in s.state(panel.SMOKE) if e["kind"] == "icon" and e["drawn"]], 10)
    s.event("companion: smoke switch %s = 1; kwo_smokelamp draws its lit lamp" % SMOKE_SWITCH)
    s.render("smoke-on")
    s.burnout.stop()
    failed = s.peek(offsets.ENGINE_FAILURES)
    if failed:
        s.event("the burnout failed an engine on the way: %s = 0x%02X" % (
            offsets.ENGINE_FAILURES, failed))
    return {"smoke-lamp": [
        "levers %s = %d, %s = %d; a client wrote 0100 to %s (%d times)"
        % (THROTTLE_1, levers[0], THROTTLE_2, levers[1], SMOKE_SWITCH, len(smoke_writes)),
        "smoke switch %s = 1" % SMOKE_SWITCH,
        "state kwo_smokelamp: icon bitmap %d drawn" % lamp[0]["bitmap"]]}
