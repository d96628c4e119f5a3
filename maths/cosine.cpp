#include "maths/cosine.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "maths/pi_words.h"
#include "maths/wide_fraction.h"

namespace merrow::maths {

namespace {

constexpr int kTwoOverPiBits = 32 * 72;
constexpr int kIntegerWords = 80;

std::size_t At(int index) {
  return static_cast<std::size_t>(index);
}

// A non-negative integer of up to 32 * kIntegerWords bits, for the exact reduction.
struct WideInteger {
  std::array<std::uint32_t, kIntegerWords> words{};

  bool Bit(int index) const {
    if (index < 0 || index >= 32 * kIntegerWords) return false;
    return ((words[At(index / 32)] >> (index % 32)) & 1U) != 0;
  }
  void SetBit(int index) { words[At(index / 32)] |= 1U << (index % 32); }
  int BitLength() const {
    for (int i = kIntegerWords - 1; i >= 0; --i) {
      std::uint32_t word = words[At(i)];
      if (word == 0) continue;
      int length = 32 * i;
      while (word != 0) {
        ++length;
        word >>= 1;
      }
      return length;
    }
    return 0;
  }
  // Keeps the bits below bitCount.
  void KeepLow(int bitCount) {
    for (int i = 0; i < kIntegerWords; ++i) {
      const int first = 32 * i;
      if (first >= bitCount) {
        words[At(i)] = 0;
      } else if (first + 32 > bitCount) {
        words[At(i)] &= (1U << (bitCount - first)) - 1U;
      }
    }
  }
  // 2^bitCount minus this number, which must be below 2^bitCount.
  void NegateModulo(int bitCount) {
    std::uint64_t borrow = 0;
    for (int i = 0; i < kIntegerWords; ++i) {
      const std::uint64_t taken = std::uint64_t{words[At(i)]} + borrow;
      words[At(i)] = static_cast<std::uint32_t>(0 - taken);
      borrow = taken != 0 ? 1 : 0;
    }
    KeepLow(bitCount);
  }
  // The 32 bits from bit index upwards.
  std::uint32_t WordAt(int index) const {
    std::uint32_t word = 0;
    for (int bit = 31; bit >= 0; --bit) {
      word = (word << 1) | (Bit(index + bit) ? 1U : 0U);
    }
    return word;
  }
};

bool TwoOverPiBit(int position) {
  // position 1 is the first bit after the binary point.
  const int index = position - 1;
  return ((kTwoOverPiWords[At(index / 32)] >> (31 - index % 32)) & 1U) != 0;
}

// The product of a 53-bit mantissa with the bitCount bits of 2/pi from position first on.
WideInteger MantissaTimesTwoOverPi(std::uint64_t mantissa, int first, int bitCount) {
  WideInteger window;
  for (int i = 0; i < bitCount; ++i) {
    if (TwoOverPiBit(first + i)) window.SetBit(bitCount - 1 - i);
  }
  WideInteger product;
  const std::uint32_t parts[2] = {static_cast<std::uint32_t>(mantissa),
                                  static_cast<std::uint32_t>(mantissa >> 32)};
  for (int p = 0; p < 2; ++p) {
    std::uint64_t carry = 0;
    for (int i = 0; i + p < kIntegerWords; ++i) {
      const std::uint64_t sum =
          std::uint64_t{window.words[At(i)]} * parts[p] + product.words[At(i + p)] + carry;
      product.words[At(i + p)] = static_cast<std::uint32_t>(sum);
      carry = sum >> 32;
    }
  }
  return product;
}

// |x| = q * pi/2 + r with |r| <= pi/4 (to within the rounding of the reduction): r is
// magnitude * 2^-exponentBelow * pi/2, magnitude in [1/2, 1).
struct Reduced {
  int quadrant = 0;
  bool negative = false;
  WideFraction magnitude{kMaxFractionWords};
  int exponentBelow = 0;
};

// Reduces m * 2^e (m the 53-bit mantissa) for a fixed point of fractionWords words. The
// magnitude is cut from at least 64 bits more, so that the reduction's own error, below m
// units of the product's last bit, is below 2^-9 units of the magnitude's last bit. False if 2/pi's
// table is too short for that, which no double needs.
bool Reduce(std::uint64_t m, int e, int fractionWords, Reduced& reduced) {
  const int wanted = 32 * fractionWords + 64;
  // Bits of 2/pi before position e-1 only add multiples of 4 to |x| * 2/pi.
  const int first = e - 1 > 1 ? e - 1 : 1;
  int windowBits = wanted + 128;
  for (;;) {
    if (first + windowBits - 1 > kTwoOverPiBits || 53 + windowBits > 32 * kIntegerWords) {
      return false;
    }
    // |x| * 2/pi / 4 = product * 2^-fractionBits, modulo 1.
    const int fractionBits = windowBits + first + 1 - e;
    WideInteger product = MantissaTimesTwoOverPi(m, first, windowBits);
    int quadrant =
        (product.Bit(fractionBits - 1) ? 2 : 0) + (product.Bit(fractionBits - 2) ? 1 : 0);
    const bool negative = product.Bit(fractionBits - 3);
    product.KeepLow(fractionBits - 2);
    if (negative) {
      product.NegateModulo(fractionBits - 2);
      quadrant = (quadrant + 1) & 3;
    }
    const int length = product.BitLength();
    if (length < wanted) {
      windowBits += wanted - length + 32;
      continue;
    }
    reduced.quadrant = quadrant;
    reduced.negative = negative;
    reduced.magnitude = WideFraction(fractionWords);
    const int cut = length - 32 * fractionWords;
    for (int i = 0; i < fractionWords; ++i)
      reduced.magnitude.SetWord(i, product.WordAt(cut + 32 * i));
    reduced.exponentBelow = fractionBits - 2 - length;
    return true;
  }
}

WideFraction HalfPi(int fractionWords) {
  WideFraction halfPi = WideFraction::One(fractionWords);
  for (int i = 0; i < fractionWords; ++i) {
    halfPi.SetWord(fractionWords - 1 - i, kHalfPiFractionWords[At(i)]);
  }
  return halfPi;
}

// The sum of (-1)^n t^n / ((first+1)(first+2)...(first+2n)): cos for first 0, sin(r)/r for
// first 1, with t = r^2 < 0.62. Every partial sum stays in (0, 1].
WideFraction AlternatingSeries(const WideFraction& t, std::uint32_t first) {
  WideFraction sum = WideFraction::One(t.FractionWords());
  WideFraction term = sum;
  for (std::uint32_t n = 1;; ++n) {
    const std::uint32_t low = first + 2 * n - 1;
    term = term.Times(t).DividedBy(low * (low + 1));
    if (term.IsZero()) return sum;
    if (n % 2 == 1) {
      sum.Subtract(term);
    } else {
      sum.Add(term);
    }
  }
}

// Every truncation above lies within a unit of the last word, the reduction's own error within
// 2^-9 units; through pi/2, r^2 and up to 80 terms of the series (t < 0.62 shrinks each term's
// inherited error at least threefold) they add up to less than 2^12 units of the result's last
// word. The rounding is taken only where an error below 2^14 units cannot change it: when a bit
// between the round bit and bit 14 equals the round bit (else the value is within 2^14 units
// of the midpoint between two doubles).
constexpr int kUndecidedBits = 14;

double FromBits(std::uint64_t bits) {
  double value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// Rounds value * 2^-(32 * fractionWords + exponentBelow) to the nearest double; false when
// the error bound leaves the rounding undecided, unless it is to be taken anyway.
bool RoundToDouble(const WideFraction& value, int exponentBelow, bool negative, bool anyway,
                   double& rounded) {
  const int fractionWords = value.FractionWords();
  WideInteger digits;
  for (int i = 0; i <= fractionWords; ++i) digits.words[At(i)] = value.Word(i);
  const int length = digits.BitLength();
  const int exponent = length - 1 - 32 * fractionWords - exponentBelow;
  // value = digits * 2^scale; a double is a multiple of 2^(exponent - 52), and of 2^-1074.
  const int scale = exponent - (length - 1);
  const int lowest = exponent - 52 > -1074 ? exponent - 52 : -1074;
  const int cut = lowest - scale;
  const bool roundBit = digits.Bit(cut - 1);
  bool undecided = true;
  for (int bit = kUndecidedBits; bit <= cut - 2; ++bit) {
    if (digits.Bit(bit) == roundBit) {
      undecided = false;
      break;
    }
  }
  if (undecided && !anyway) return false;
  std::uint64_t multiple = 0;
  for (int bit = length - 1; bit >= cut; --bit) {
    multiple = (multiple << 1) | (digits.Bit(bit) ? 1U : 0U);
  }
  if (roundBit) ++multiple;
  // multiple * 2^lowest; a carry out of the 53 bits moves the exponent up, which the encoding
  // of a double does by itself.
  std::uint64_t bits = 0;
  if (lowest == -1074 && multiple < (std::uint64_t{1} << 52)) {
    bits = multiple;
  } else {
    int biased = lowest + 1075;
    while (multiple >= (std::uint64_t{1} << 53)) {
      multiple >>= 1;
      ++biased;
    }
    bits = (static_cast<std::uint64_t>(biased) << 52) + (multiple - (std::uint64_t{1} << 52));
  }
  if (negative) bits |= std::uint64_t{1} << 63;
  rounded = FromBits(bits);
  return true;
}

bool CosineAt(std::uint64_t m, int e, int fractionWords, bool anyway, double& result) {
  Reduced reduced;
  if (!Reduce(m, e, fractionWords, reduced)) return false;
  // r = rho * 2^-exponentBelow, rho = magnitude * pi/2 in [pi/4, pi/2).
  const WideFraction rho = reduced.magnitude.Times(HalfPi(fractionWords));
  const int squareShift = 2 * reduced.exponentBelow;
  const WideFraction t = squareShift >= 32 * (fractionWords + 1)
                             ? WideFraction(fractionWords)
                             : rho.Times(rho).ShiftedRight(squareShift);
  const bool sine = reduced.quadrant % 2 == 1;
  // cos(q pi/2 + r) is cos r, -sin r, -cos r, sin r for q = 0, 1, 2, 3.
  if (!sine) {
    return RoundToDouble(AlternatingSeries(t, 0), 0, reduced.quadrant == 2, anyway, result);
  }
  const bool negative = (reduced.quadrant == 1) != reduced.negative;
  return RoundToDouble(rho.Times(AlternatingSeries(t, 1)), reduced.exponentBelow, negative, anyway,
                       result);
}

}  // namespace

double Cosine(double radians) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &radians, sizeof bits);
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  if (biased == 0x7FF) {
    // A NaN comes back quiet; an infinity has no cosine.
    return FromBits(fraction != 0 ? bits | (std::uint64_t{1} << 51) : 0x7FF8000000000000);
  }
  if (biased == 0 && fraction == 0) return 1.0;
  const std::uint64_t mantissa = biased == 0 ? fraction : fraction | (std::uint64_t{1} << 52);
  const int exponent = (biased == 0 ? 1 : biased) - 1075;
  double result = 0;
  for (const int fractionWords : {4, 8, 16}) {
    if (CosineAt(mantissa, exponent, fractionWords, false, result)) return result;
  }
  // The hardest doubles to round need about 120 bits; this last try has 768 and rounds.
  CosineAt(mantissa, exponent, kMaxFractionWords, true, result);
  return result;
}

}  // namespace merrow::maths
