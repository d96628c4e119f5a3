#pragma once
// A non-negative fixed-point number below 2^32 with a chosen count of 32-bit words after the
// binary point (up to kMaxFractionWords), for evaluating series far beyond a double's 53 bits.
// Integer arithmetic only, so its results are the same on every processor and under every
// floating-point control word.

#include <array>
#include <cstdint>

namespace merrow::maths {

constexpr int kMaxFractionWords = 24;

class WideFraction {
 public:
  explicit WideFraction(int fractionWords) : fractionWords_(fractionWords) {}

  static WideFraction One(int fractionWords);

  int FractionWords() const { return fractionWords_; }
  // Word 0 is the least significant; word FractionWords() holds the integer part.
  std::uint32_t Word(int index) const { return words_[static_cast<std::size_t>(index)]; }
  void SetWord(int index, std::uint32_t word) { words_[static_cast<std::size_t>(index)] = word; }
  bool IsZero() const;

  // Products, quotients and shifts are truncated: each lies below the exact result by less
  // than one unit of the last word.
  WideFraction Times(const WideFraction& other) const;
  WideFraction DividedBy(std::uint32_t divisor) const;
  WideFraction ShiftedRight(int bits) const;
  void Add(const WideFraction& other);
  // other must not exceed this number.
  void Subtract(const WideFraction& other);

 private:
  int fractionWords_;
  std::array<std::uint32_t, kMaxFractionWords + 1> words_{};
};

}  // namespace merrow::maths
