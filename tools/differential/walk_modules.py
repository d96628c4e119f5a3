"""The gauge modules as a walk drives them: the variables each reads, its click areas, and for
the fuel computer its configurations (served link, tanks, engines), its fuel transfers and its
boundary states."""

import random

from tools.differential import tankwise_boundaries as boundaries
from tools.differential.walk_values import Bcd, Number, Whole, huge

FAILURE_KEYS = (1, 5, 9, 10)
FULL_TANK_LEVEL = 8388608
LEVEL_STEP = 1553
LEVEL_FLOOR = 419430
LEVEL_CEILING = 8388607
DUMP_HEIGHT_METRES = 1066.8
# The tank offsets of both tables, 0x0B68 up to 0x0BA4, and the mark 0x0278.
TANKS_PEEK = "peek 0x0B68 hex 60"
TANK_LEVEL_OFFSETS = {"FS98MAIN": (0x0B7C, 0x0B84, 0x0B94, 0x0B9C),
                      "FS6MAIN": (0x0B68, 0x0B70, 0x0B80, 0x0B88)}
MARK_OFFSET = 0x0278


class Module:
    """A module's file name, the variables it reads and its click areas (x, y, width, height
    in the module's pixels), which half of the walk's mouse events aim at."""

    def __init__(self, name, variables, areas=(), holds=True):
        self.name, self.variables, self.areas, self.holds = name, variables, areas, holds

    def configure(self, rng, index):
        """The lines before the load of the index-th configuration, and what the walk keeps of
        it."""
        return ["var 0x%X %s" % (v.token, v.draw(rng)) for v in self.variables], {}

    def step_variables(self):
        """The variables the steps after the load set."""
        return self.variables

    def special_step(self, rng, config):
        """Lines of a step aimed at a path random values seldom reach, with its update count;
        None for a plain step."""
        return None

    def observations(self, config):
        return []


ENGINE_FLOWS = (0x89, 0xAC, 0xCF, 0xF2)
CAPACITIES = (0x122, 0x124, 0x126, 0x12A, 0x12C)  # centre, left main, left aux, right main, aux
QUANTITIES = (0x12F, 0x130, 0x131)  # centre, left, right
LEFT_TRANSFER_POINT = (95, 235)
RIGHT_TRANSFER_POINT = (195, 235)
SERVED_CLASSES = ("FS98MAIN", "FS6MAIN", None)
# The headings of the cosine's known hard cases, and the huge ones.
HARD_ANGLES = (37.5, 255.0, 0.05, 76.0, 217.5, 75.95, 1e22, -1e22, 0.0)


class FuelComputer(Module):
    def configure(self, rng, index):
        served = SERVED_CLASSES[index % len(SERVED_CLASSES)]
        lines = ["serve " + served] if served else []
        capacities = []
        for token in CAPACITIES:
            capacity = rng.choice((0, 0, rng.randint(1, 400), rng.randint(20, 600)))
            # The left tanks decide which kinds of tank the gauge moves: a served
            # configuration has main tanks, so that its transfers write levels.
            if token in (0x124, 0x12A) and (served or rng.random() < 0.8):
                capacity = max(capacity, rng.randint(50, 400))
            capacities.append(capacity)
        if rng.random() < 0.7:  # a capacity of a multiple of 20 holds exact 5 % and 10 %
            capacities[0] += (-sum(capacities)) % 20
        if sum(capacities) == 0:
            capacities[1] = 400
        engines = rng.choice((1, 2, 2, 2, 3, 4, 0, 5))
        lines += ["var 0x%X %d" % (token, value) for token, value in zip(CAPACITIES, capacities)]
        lines += ["var 0x10B %d" % engines, "var 0x132 %s" % rng.choice(("6", "6.7", "0", "5.81")),
                  "var 0x14F %d" % rng.choice((0, 0, 1))]
        lines += ["var 0x%X %s" % (v.token, v.draw(rng)) for v in self.variables
                  if v.token not in CAPACITIES + (0x10B, 0x132, 0x14F)]
        centre, left_main, left_aux, right_main, right_aux = capacities
        config = {"served": served, "engines": engines,
                  "total": float(right_aux + right_main + centre + left_aux + left_main),
                  "sides": (left_main + left_aux, right_main + right_aux)}
        return lines, config

    def step_variables(self):
        # The capacities stay as configured: the gauge reads them once, and the transfers and
        # the thresholds are aimed at them.
        return [v for v in self.variables if v.token not in CAPACITIES]

    def special_step(self, rng, config):
        roll = rng.random()
        if roll < 0.08:
            return self.whole_knots(rng)
        if roll < 0.14:
            return self.fuel_fraction(rng, config)
        if roll < 0.2:
            return self.exact_minutes(rng, config)
        if roll < 0.26 and config["served"]:
            return self.transfer(rng, config)
        return None

    def observations(self, config):
        return [TANKS_PEEK, "writes"]

    @staticmethod
    def angle(rng):
        roll = rng.random()
        if roll < 0.3:
            return rng.choice(HARD_ANGLES)
        if roll < 0.45:
            return huge(rng)
        return round(rng.uniform(-360, 720), rng.randint(0, 3))

    def whole_knots(self, rng):
        for _ in range(20):
            tas = rng.randint(20, 400)
            temperature = rng.choice((15.0, -20.5, 31.0, 0.0))
            heading, wind_from = self.angle(rng), self.angle(rng)
            knots = rng.randint(max(1, tas - 120), tas + 120)
            winds = boundaries.wind_for_whole_knots(tas, heading, wind_from, knots)
            if winds is None:
                continue
            lines = ["var 0x40 %r" % boundaries.mach_for(tas, temperature),
                     "var 0x155 %r" % temperature, "var 0x56 %r" % heading,
                     "var 0x158 %r" % wind_from, "var 0x157 %r" % rng.choice(winds)]
            return "whole-knot ground speed", lines, rng.randint(1, 2)
        return None

    @staticmethod
    def fuel_lines(rng, config, fuel):
        """Quantities summing to the whole gallons, some of it in the side tanks; a fraction
        below a gallon sometimes rides on top, which the gauge truncates away."""
        left = rng.randint(0, fuel) if config["sides"][0] > 0 else 0
        right = rng.randint(0, fuel - left) if config["sides"][1] > 0 else 0
        centre = fuel - left - right
        extra = rng.choice(("", "", ".25", ".999"))
        return ["var 0x12F %d%s" % (centre, extra), "var 0x130 %d" % left,
                "var 0x131 %d" % right]

    def flow_lines(self, rng, total_flow):
        first = rng.uniform(0, total_flow) if rng.random() < 0.5 else total_flow
        flows = [first, total_flow - first, 0.0, 0.0]
        return ["var 0x%X %r" % (token, flow) for token, flow in zip(ENGINE_FLOWS, flows)]

    def fuel_fraction(self, rng, config):
        fraction = rng.choice((0.05, 0.1))
        fuel = rng.choice(boundaries.fuel_at_fraction(config["total"], fraction))
        if fuel < 0:
            return None
        lines = self.flow_lines(rng, rng.randint(1, 300)) + self.fuel_lines(rng, config, fuel)
        lines.append("var 0x01 %d" % rng.randint(0, 2 ** 31 - 1))
        return "fuel at %d %%" % round(fraction * 100), lines, rng.randint(1, 3)

    def exact_minutes(self, rng, config):
        total_flow = rng.randint(1, 600)
        minutes = rng.choice((30, 31, 60, 61, 1, rng.randint(0, 6000)))
        fuel = boundaries.fuel_for_minutes(minutes, total_flow)
        if fuel is None:
            return None
        fuel = max(0, fuel - rng.choice((0, 0, 1)))
        lines = self.flow_lines(rng, total_flow) + self.fuel_lines(rng, config, fuel)
        return "exact minutes to empty", lines, rng.randint(1, 2)

    def transfer(self, rng, config):
        """A side switched on with its tanks a few steps above the floor (in flight) or below
        the ceiling (on the water, engines stopped), then enough updates to reach it."""
        side = rng.randrange(2)
        capacity = config["sides"][side]
        steps = rng.randint(1, 8)
        lines = []
        if rng.random() < 0.5:
            elevation = rng.choice((0, 256 * rng.randint(1, 2000)))
            height = rng.choice((DUMP_HEIGHT_METRES, 1066.7999999999997, 1066.8000000000002,
                                 rng.uniform(1000, 5000)))
            lines += ["var 0x3C 0", "var 0x02 %d" % elevation,
                      "var 0x49 %r" % (height + elevation / 256)]
            level = LEVEL_FLOOR + steps * LEVEL_STEP + rng.randint(-3, 3)
            kind = "dump"
        else:
            lines += ["var 0x3C 1"] + ["var 0x%X 0" % token for token in ENGINE_FLOWS]
            level = LEVEL_CEILING - steps * LEVEL_STEP + rng.randint(-3, 3)
            kind = "refuel"
        lines.append("var 0x%X %r" % (QUANTITIES[1 + side], capacity * level / FULL_TANK_LEVEL))
        x, y = (LEFT_TRANSFER_POINT, RIGHT_TRANSFER_POINT)[side]
        lines.append("click Tankwise %d %d" % (x, y))
        return kind, lines, rng.randint(2 * steps, 3 * steps + 10)


def transfer_reach(answers, served):
    """From a run's answers: the fuel gauge's level writes, those that ended at the floor and
    at the ceiling, and its marks."""
    reach = {"level writes": 0, "at the floor": 0, "at the ceiling": 0, "marks": 0}
    if not served:
        return reach
    levels = TANK_LEVEL_OFFSETS[served]
    for write in (w for a in answers if "writes" in a for w in a["writes"]):
        offset = int(write["offset"], 16)
        value = int.from_bytes(bytes.fromhex(write["hex"]), "little", signed=True)
        if offset == MARK_OFFSET and value == -1:
            reach["marks"] += 1
        elif offset in levels and write["size"] == 4:
            reach["level writes"] += 1
            if LEVEL_FLOOR <= value < LEVEL_FLOOR + LEVEL_STEP:
                reach["at the floor"] += 1
            if LEVEL_CEILING - LEVEL_STEP < value <= LEVEL_CEILING:
                reach["at the ceiling"] += 1
    return reach


def bcd_module(name, tokens, areas):
    return Module(name, [Bcd(token) for token in tokens], areas)


MODULES = (
    FuelComputer("Tankwise", [
        Number(0x01, 0, 2 ** 31 - 1), Number(0x02, -500 * 256, 9000 * 256), Number(0x3C, 0, 1),
        Number(0x40, 0, 40000), Number(0x49, -500, 20000), Number(0x56, 0, 360, 2, angle=True),
        Number(0x89, 0, 500, 1), Number(0xAC, 0, 500, 1), Number(0xCF, 0, 500, 1),
        Number(0xF2, 0, 500, 1), Number(0x10B, 0, 5), Number(0x122, 0, 1000, 1),
        Number(0x124, 0, 1000, 1), Number(0x126, 0, 1000, 1), Number(0x12A, 0, 1000, 1),
        Number(0x12C, 0, 1000, 1), Number(0x12F, 0, 1000, 1), Number(0x130, 0, 1000, 1),
        Number(0x131, 0, 1000, 1), Number(0x132, 5, 8, 1), Number(0x14F, 0, 1),
        Number(0x155, -60, 50, 1), Number(0x157, 0, 150, 1),
        Number(0x158, 0, 360, 1, angle=True)],
        [(50, 180, 30, 25), (90, 180, 30, 25), (135, 180, 30, 25), (180, 180, 30, 25),
         (220, 180, 30, 25), (80, 220, 30, 30), (130, 230, 30, 30), (180, 220, 30, 30)]),
    bcd_module("Zedra_adf", (0x10, 0x12),
               [(0, 0, 24, 46), (26, 0, 24, 46), (55, 0, 24, 46), (82, 0, 24, 46),
                (110, 0, 24, 46), (138, 0, 24, 46)]),
    bcd_module("ZedraQen_COM_RADIO", (0x17,),
               [(0, 0, 36, 46), (50, 0, 36, 46), (96, 0, 29, 46), (126, 0, 29, 36)]),
    Module("kwo_smokelamp", [Whole(0x0F, 0, 1, 16, False)], holds=False),
    # Engine 1's and engine 2's throttle levers are bound to s16 offsets, which also take a
    # reverse setting below 0; the other four levers are held numbers.
    Module("PMV_Vorn.tq", [Whole(0x80, -4096, 16383, 16, True), Number(0x81, 0, 16383, 1),
                           Number(0x82, 0, 16383, 1), Whole(0xA3, -4096, 16383, 16, True),
                           Number(0xA4, 0, 16383, 1), Number(0xA5, 0, 16383, 1)],
           [(2, 67, 24, 51), (28, 35, 27, 68), (55, 4, 33, 76), (91, 4, 33, 76),
            (127, 31, 30, 68), (161, 67, 24, 51)]),
    Module("BELDRA.Fernkompa\xdf2.Kursgeber", [Number(0x6B, 0, 359, 2, angle=True)],
           [(10, 100, 100, 80), (150, 100, 100, 80)]),
)


def walk_lines(module, seed, steps, configurations, gauge_path, size):
    """The scripts of one module's walk, one per configuration (each a fresh load of the
    module in an fsim of its own), and the special steps each holds by kind."""
    rng = random.Random("%d:%s" % (seed, module.name))
    width, height = size
    name = module.name

    def point():
        if module.areas and rng.random() < 0.5:  # on an area, its edges included
            x, y, area_width, area_height = rng.choice(module.areas)
            return rng.randint(x, x + area_width - 1), rng.randint(y, y + area_height - 1)
        if rng.random() < 0.85:
            return rng.randint(0, width - 1), rng.randint(0, height - 1)
        return rng.randint(-20, width + 20), rng.randint(-20, height + 20)

    scripts = []
    for index in range(configurations):
        lines, config = module.configure(rng, index)
        lines.append("load " + gauge_path)
        specials = {}
        count = steps // configurations + (1 if index < steps % configurations else 0)
        for _ in range(count):
            special = module.special_step(rng, config)
            updates = rng.randint(1, 3)
            if special is not None:
                kind, special_lines, updates = special
                specials[kind] = specials.get(kind, 0) + 1
                lines += special_lines
            else:
                roll = rng.random()
                if roll < 0.45:
                    variable = rng.choice(module.step_variables())
                    lines.append("var 0x%X %s" % (variable.token, variable.draw(rng)))
                elif roll < 0.65:
                    lines.append("click %s %d %d" % ((name,) + point()))
                elif roll < 0.75 and module.holds:
                    lines.append("hold %s %d %d %d" % ((name,) + point() + (rng.randint(1, 12),)))
                elif roll < 0.8 and module.holds:
                    lines.append("drag %s %d %d" % ((name,) + point()))
                elif roll < 0.85:
                    lines.append("fail %d %s" % (rng.choice(FAILURE_KEYS),
                                                 rng.choice(("on", "off"))))
            lines += ["update %d" % updates, "state", "keys"] + module.observations(config)
        lines.append("quit")
        scripts.append((lines, config, specials))
    return scripts
