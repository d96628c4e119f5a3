"""The fuel computer's boundary states are on their thresholds: computed as the gauge computes
them, the wind found gives the whole knots and the wind an ulp below it a knot less, and the
fuel found gives the fraction and the minutes exactly."""

import math
import random
import unittest

from tools.differential import tankwise_boundaries as boundaries


class WholeKnotWindTest(unittest.TestCase):
    def test_the_known_hard_cases_are_found_within_ulps_of_the_winds_found_by_hand(self):
        # heading, wind from, knots, a wind on the whole knot at 100 knots true airspeed
        cases = [(37.5, 255, 112, 14.675810126838375), (37.5, 255, 106, 7.4407872572812401),
                 (0.05, 76, 102, 55.794558684281832), (0.05, 76, 100, 48.553709226432964)]
        for heading, wind_from, knots, wind in cases:
            with self.subTest(heading=heading, knots=knots):
                on, below = boundaries.wind_for_whole_knots(100, heading, wind_from, knots)
                # Rounding makes the speed flip back and forth over a few ulps of wind.
                self.assertLessEqual(abs(wind - on), 8 * math.ulp(wind))
                self.assertEqual(boundaries.ground_speed(on, 100, heading, wind_from), knots)
                self.assertEqual(boundaries.ground_speed(below, 100, heading, wind_from),
                                 knots - 1)

    def test_random_states_sit_on_the_whole_knot(self):
        rng = random.Random(5)
        found = 0
        for _ in range(300):
            tas = rng.randint(20, 400)
            heading = rng.choice((rng.uniform(-360, 720), 1e22, -1e300, 1e-3))
            wind_from = rng.uniform(0, 360)
            knots = rng.randint(max(1, tas - 120), tas + 120)
            winds = boundaries.wind_for_whole_knots(tas, heading, wind_from, knots)
            if winds is None:
                continue
            found += 1
            on, below = winds
            self.assertEqual(boundaries.ground_speed(on, tas, heading, wind_from), knots)
            self.assertEqual(boundaries.ground_speed(below, tas, heading, wind_from), knots - 1)
        self.assertGreater(found, 150)

    def test_no_positive_wind_gives_a_speed_out_of_reach(self):
        # A wind from 90 degrees off the heading adds to the ground speed: never below tas.
        self.assertIsNone(boundaries.wind_for_whole_knots(100, 0, 90, 50))


class FuelTest(unittest.TestCase):
    def test_a_capacity_of_a_multiple_of_20_has_fuel_exactly_on_5_and_10_percent(self):
        for capacity in (20.0, 1000.0, 1460.0, 7780.0):
            for fraction in (0.05, 0.1):
                with self.subTest(capacity=capacity, fraction=fraction):
                    below, on, above = boundaries.fuel_at_fraction(capacity, fraction)
                    self.assertEqual(on / capacity, fraction)
                    self.assertLess(below / capacity, fraction)
                    self.assertGreater(above / capacity, fraction)

    def test_the_fuel_for_the_minutes_is_the_least_that_lasts_them(self):
        for minutes in (0, 1, 30, 31, 60, 61, 5999):
            for flow in (60, 61, 599):
                with self.subTest(minutes=minutes, flow=flow):
                    fuel = boundaries.fuel_for_minutes(minutes, flow)
                    self.assertEqual(boundaries.minutes_left(fuel, flow), minutes)
                    if fuel > 0:
                        self.assertLess(boundaries.minutes_left(fuel - 1, flow), minutes)

    def test_minutes_that_whole_gallons_skip_have_no_fuel(self):
        # At 7 gallons an hour a gallon lasts 8 minutes 34 seconds: 0, 8, 17, ... minutes.
        self.assertEqual(boundaries.fuel_for_minutes(17, 7), 2)
        self.assertIsNone(boundaries.fuel_for_minutes(30, 7))
        self.assertIsNone(boundaries.fuel_for_minutes(1, 1))

    def test_the_mach_number_gives_the_true_airspeed(self):
        for knots in (1, 100, 399):
            for temperature in (-20.5, 0.0, 31.0):
                mach = boundaries.mach_for(knots, temperature)
                self.assertEqual(boundaries.true_airspeed(mach, temperature), knots)


if __name__ == "__main__":
    unittest.main()
