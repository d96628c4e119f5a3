#!/usr/bin/env python3
"""Prints maths/pi_words.cpp: the binary digits of 2/pi and pi/2 the cosine reduces and scales
its argument with, computed here with integer arithmetic only (pi by Machin's formula)."""

import sys

TWO_OVER_PI_WORDS = 72
HALF_PI_FRACTION_WORDS = 24


def arctan_inverse(n, scale):
    """arctan(1/n) * 2^scale, truncated, for an integer n > 1."""
    total = 0
    term = (1 << scale) // n
    k = 1
    sign = 1
    while term:
        total += sign * (term // k)
        term //= n * n
        k += 2
        sign = -sign
    return total


def pi_scaled(bits):
    """pi * 2^bits, exact to within a unit: 64 guard bits absorb the truncations."""
    guard = 64
    scale = bits + guard
    pi = 16 * arctan_inverse(5, scale) - 4 * arctan_inverse(239, scale)
    return pi >> guard


def words_of(value, count):
    """The COUNT 32-bit words of VALUE, most significant first."""
    return [(value >> (32 * (count - 1 - i))) & 0xFFFFFFFF for i in range(count)]


def table(name, words):
    lines = ["const std::uint32_t %s[%d] = {" % (name, len(words))]
    for start in range(0, len(words), 6):
        lines.append("    " + ", ".join("0x%08X" % w for w in words[start:start + 6]) + ",")
    lines.append("};")
    return "\n".join(lines)


def main():
    bits = 32 * TWO_OVER_PI_WORDS
    # 2/pi * 2^bits = 2^(bits+1) / pi, with pi known far beyond the bits asked for.
    pi = pi_scaled(bits + 128)
    two_over_pi = (1 << (2 * bits + 129)) // pi
    half_pi = pi_scaled(32 * HALF_PI_FRACTION_WORDS) // 2
    sys.stdout.write(
        "// Made by tools/cosine/pi_words.py; do not edit.\n"
        "#include \"maths/pi_words.h\"\n\n"
        "namespace merrow::maths {\n\n"
        "// clang-format off\n"
        + table("kTwoOverPiWords", words_of(two_over_pi, TWO_OVER_PI_WORDS)) + "\n\n"
        + table("kHalfPiFractionWords", words_of(half_pi, HALF_PI_FRACTION_WORDS + 1)[1:])
        + "\n// clang-format on\n\n}  // namespace merrow::maths\n")


if __name__ == "__main__":
    main()
