#pragma once
// What the radios' number drums share on plain values: the mark of a position not yet shown,
// a drum's move towards its target, and the digits of a BCD frequency word.

#include <cstdint>

namespace merrow::drums {

// A drum position that has never been shown; the first update puts the drum on its target.
inline constexpr double kNotYetShown = 999.0;

// position moved by step towards target: up when the target lies above it, else down.
double MoveTowards(double position, double target, double step);

// The 4-bit digit of a BCD word whose lowest bit is at shift.
constexpr double BcdDigit(std::uint32_t word, int shift) {
  return static_cast<double>((word >> shift) & 0xFu);
}

}  // namespace merrow::drums
