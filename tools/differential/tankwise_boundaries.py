"""States of the fuel computer that sit exactly on a threshold of its readout: a ground speed
on a whole knot, fuel on board at exactly 5 % or 10 % of the capacity, fuel for an exact number
of minutes. Each is computed here as the native build computes it (8-byte floats, the C
library's cosine), so the value on the threshold and its neighbour below are both drawn."""

import math

RADIANS_PER_DEGREE = 0.017453292519944444
KNOTS_PER_ROOT_KELVIN_MACH = 0.001903286
ZERO_CELSIUS_KELVIN = 273.15


def true_airspeed(mach, temperature):
    """Whole knots, in the gauge's order of operations."""
    return math.trunc(math.sqrt(temperature + ZERO_CELSIUS_KELVIN) * mach *
                      KNOTS_PER_ROOT_KELVIN_MACH)


def mach_for(knots, temperature):
    """A Mach number (raw scale) whose true airspeed at the temperature is the whole knots,
    half a knot clear of either neighbour."""
    mach = (knots + 0.5) / (math.sqrt(temperature + ZERO_CELSIUS_KELVIN) *
                            KNOTS_PER_ROOT_KELVIN_MACH)
    if true_airspeed(mach, temperature) != knots:
        raise ValueError("no Mach number gives %d knots at %r degrees" % (knots, temperature))
    return mach


def squared_ground_speed(wind, tas, heading, wind_from):
    """What the gauge takes the square root of, in its order of operations."""
    return (wind * wind + tas * tas -
            2.0 * wind * tas * math.cos((heading - wind_from) * RADIANS_PER_DEGREE))


def ground_speed(wind, tas, heading, wind_from):
    if wind == 0.0:
        return tas
    return math.trunc(math.sqrt(squared_ground_speed(wind, tas, heading, wind_from)))


def wind_for_whole_knots(tas, heading, wind_from, knots):
    """A wind speed whose ground speed is exactly the whole knots, next to the analytic root,
    and the wind one unit in the last place below it, whose ground speed is a knot less; None
    when no positive wind gives those knots from that direction."""
    cosine = math.cos((heading - wind_from) * RADIANS_PER_DEGREE)
    discriminant = (tas * cosine) ** 2 - tas * tas + knots * knots
    if discriminant < 0:
        return None
    wind = tas * cosine + math.sqrt(discriminant)
    if not wind > 0:
        return None
    # The ground speed grows with the wind here (the square's slope is twice the
    # discriminant's root), so the crossing is found by walking in units in the last place.
    # The square root rounds, so a square just below knots squared may still give the knots.
    def reaches(speed):
        return ground_speed(speed, tas, heading, wind_from) >= knots

    for _ in range(1 << 20):
        if reaches(wind):
            below = math.nextafter(wind, 0.0)
            if not reaches(below):
                return wind, below
            wind = below
        else:
            wind = math.nextafter(wind, math.inf)
    return None


def fuel_at_fraction(total_capacity, fraction):
    """Whole gallons whose share of the capacity is nearest the fraction, with its neighbours:
    for a capacity that is a multiple of 20 the middle one is exactly on the fraction."""
    fuel = round(total_capacity * fraction)
    return [fuel - 1, fuel, fuel + 1]


def minutes_left(fuel, total_flow):
    return (fuel * 60) // total_flow


def fuel_for_minutes(minutes, total_flow):
    """The least whole gallons that last exactly the minutes at the flow (whole gallons per
    hour); None where whole gallons skip that minute (a flow below 60 an hour)."""
    fuel = -(-minutes * total_flow // 60)
    return fuel if minutes_left(fuel, total_flow) == minutes else None
