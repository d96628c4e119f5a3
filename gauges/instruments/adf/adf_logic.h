#pragma once
// The ADF radio's drums on plain values: the five targets read from the two BCD frequency
// words, and each drum's roll of a third of a digit per update towards its target, the short
// way across the 9/0 boundary when the digit changes by more than 8.

#include <array>
#include <cstddef>
#include <cstdint>

#include "gauges/instruments/drums/drum_motion.h"

namespace merrow::adf {

// Bits 8-11 hundreds, 4-7 tens, 0-3 units of kHz.
inline constexpr std::uint32_t kHundredsToUnitsToken = 0x10;
// Bits 8 and up the thousands digit, bits 0-3 the tenths of kHz.
inline constexpr std::uint32_t kThousandsAndTenthsToken = 0x12;

inline constexpr std::size_t kDrumCount = 5;  // thousands, hundreds, tens, units, tenths

using DrumValues = std::array<double, kDrumCount>;

struct AdfDrums {
  DrumValues shown{drums::kNotYetShown, drums::kNotYetShown, drums::kNotYetShown,
                   drums::kNotYetShown, drums::kNotYetShown};
  DrumValues display{};  // what each drum's vertical callback returns
};

// The digit each drum rolls to; the thousands are the whole word above bit 8, not masked.
DrumValues AdfTargets(std::uint32_t hundredsToUnits, std::uint32_t thousandsAndTenths);

// One update of one drum standing at shown towards target; returns the display value.
double StepAdfDrum(double& shown, double target);

// One update of all five drums from the two words.
void UpdateAdfDrums(AdfDrums& drums, std::uint32_t hundredsToUnits,
                    std::uint32_t thousandsAndTenths);

}  // namespace merrow::adf
