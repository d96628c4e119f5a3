#pragma once
// The COM radio's drums on plain values. The frequency less its leading 1 comes as one BCD
// word; the drums roll in two linked pairs, like an odometer: the whole megahertz (tens and
// units) and the fraction (tenths and hundredths, the hundredths stepping 0, 2.5, 5, 7.5 for
// 25 kHz channels) each move as one number, the left drum of a pair turning with the right
// one as that passes from 9 to 0.

#include <array>
#include <cstddef>
#include <cstdint>

#include "gauges/instruments/drums/drum_motion.h"

namespace merrow::comradio {

// Bits 12 and up the tens of MHz (not masked), 8-11 units, 4-7 tenths, 0-3 hundredths.
inline constexpr std::uint32_t kFrequencyToken = 0x17;

// The constant 1, tens, units, tenths, hundredths.
inline constexpr std::size_t kDrumCount = 5;

using DrumValues = std::array<double, kDrumCount>;

struct ComDrums {
  DrumValues display{};                        // what each drum's vertical callback returns
  double wholeShown = drums::kNotYetShown;     // SA: tens x 10 + units where the pair stands
  double fractionShown = drums::kNotYetShown;  // SB: tenths x 10 + hundredths
};

// One update of the drums from the frequency word.
void UpdateComDrums(ComDrums& drums, std::uint32_t frequencyWord);

}  // namespace merrow::comradio
