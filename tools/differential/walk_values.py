"""The values a gauge walk sets its panel variables to: mostly what fsim's token table takes
(sim/model/tokens.cpp: BCD words for the radios, whole numbers the bound offsets hold, the
ranges a flying boat sees), with a share beyond them. fsim refuses a line whose value its token
cannot carry (a BCD word with a digit above 9, a fraction or an overflow of a bound integer
offset); both builds must refuse the same lines."""

# The share of drawn values that fsim must refuse, where a token can refuse at all.
REFUSED_SHARE = 0.08


def huge(rng):
    """A magnitude from 1e-3 up to 1e300, evenly spread over its exponent, either sign."""
    return rng.choice((-1, 1)) * 10.0 ** rng.uniform(-3, 300)


class Number:
    """A token that holds any finite number: mostly within its range, sometimes beyond it, and,
    for an angle, sometimes up to +-1e300."""

    def __init__(self, token, low, high, decimals=0, angle=False):
        self.token, self.low, self.high, self.decimals = token, low, high, decimals
        self.angle = angle

    def draw(self, rng):
        roll = rng.random()
        span = self.high - self.low
        if self.angle and roll < 0.08:
            return repr(huge(rng))
        if roll < 0.16:
            value = rng.choice((self.low, self.high, 0))
        elif roll < 0.24:  # beyond the range, either side: taken, as a held value is
            value = rng.choice((self.low - rng.uniform(0, span + 1),
                                self.high + rng.uniform(0, span + 1)))
        else:
            value = rng.uniform(self.low, self.high)
        decimals = self.decimals if rng.random() < 0.8 else rng.randint(0, 6)
        return "%.*f" % (decimals, value)


class Whole:
    """A token bound to an integer offset (`bits` wide, signed or not): whole numbers within
    its range and at the offset's ends, and a share of fractions and overflows, refused."""

    def __init__(self, token, low, high, bits, signed):
        self.token, self.low, self.high = token, low, high
        self.least = -(1 << (bits - 1)) if signed else 0
        self.most = (1 << (bits - 1)) - 1 if signed else (1 << bits) - 1

    def draw(self, rng):
        roll = rng.random()
        if roll < REFUSED_SHARE:
            return rng.choice(("%d.5" % rng.randint(self.low, self.high - 1),
                               "%d" % (self.most + rng.randint(1, 1000)),
                               "%d" % (self.least - rng.randint(1, 1000))))
        if roll < 0.2:
            return "%d" % rng.choice((self.low, self.high, self.least, self.most))
        if roll < 0.3:
            return "%d" % rng.randint(self.least, self.most)
        return "%d" % rng.randint(self.low, self.high)


class Bcd:
    """A token that carries a BCD word of four digits, given as 0x digits; a share has a digit
    above 9, refused."""

    def __init__(self, token):
        self.token = token

    def draw(self, rng):
        digits = [rng.randint(0, 9) for _ in range(4)]
        if rng.random() < 0.1:
            digits = [rng.choice((0, 9)) for _ in range(4)]
        if rng.random() < REFUSED_SHARE:
            digits[rng.randrange(4)] = rng.randint(10, 15)
        return "0x" + "".join("%X" % digit for digit in digits)

