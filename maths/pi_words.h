#pragma once
// The binary digits of 2/pi and pi/2 the cosine reduces and scales its argument with, in 32-bit
// words, most significant first (made by tools/cosine/pi_words.py).

#include <cstdint>

namespace merrow::maths {

// 2/pi = 0.kTwoOverPiWords[0] kTwoOverPiWords[1] ... in binary: 2304 bits, enough to reduce the
// largest double (2^1024) with 1300 bits to spare.
extern const std::uint32_t kTwoOverPiWords[72];

// pi/2 = 1.kHalfPiFractionWords[0] kHalfPiFractionWords[1] ... in binary.
extern const std::uint32_t kHalfPiFractionWords[24];

}  // namespace merrow::maths
