/*
 * Does schoolbook arithmetic on 32-bit words held least significant first, passing carries,
 * borrows and remainders between words in 64-bit integers. Times, DividedBy and ShiftedRight build
 * a new number, while Add and Subtract change this one in place. The loops take their word count
 * from this number, so both operands must have the same count.
 */
#include "maths/wide_fraction.h"

namespace merrow::maths {

namespace {

std::size_t At(int index) {
  return static_cast<std::size_t>(index);
}

}  // namespace

WideFraction WideFraction::One(int fractionWords) {
  WideFraction one(fractionWords);
  one.SetWord(fractionWords, 1);
  return one;
}

bool WideFraction::IsZero() const {
  for (int i = 0; i <= fractionWords_; ++i) {
    if (words_[At(i)] != 0) return false;
  }
  return true;
}

WideFraction WideFraction::Times(const WideFraction& other) const {
  const int count = fractionWords_ + 1;
  std::array<std::uint32_t, 2 * (kMaxFractionWords + 1)> product{};
  for (int i = 0; i < count; ++i) {
    std::uint64_t carry = 0;
    for (int j = 0; j < count; ++j) {
      // The sum cannot overflow: (2^32-1)^2 plus twice 2^32-1 is exactly 2^64-1.
      const std::uint64_t sum =
          std::uint64_t{words_[At(i)]} * other.words_[At(j)] + product[At(i + j)] + carry;
      product[At(i + j)] = static_cast<std::uint32_t>(sum);
      carry = sum >> 32;
    }
    product[At(i + count)] = static_cast<std::uint32_t>(carry);
  }
  WideFraction result(fractionWords_);
  // Dropping the lowest fractionWords_ words puts the binary point back: with 4, words 4 to 8 of
  // the product's 10 stay. The top word is lost, so the true product must be below 2^32.
  for (int i = 0; i < count; ++i) result.words_[At(i)] = product[At(i + fractionWords_)];
  return result;
}

WideFraction WideFraction::DividedBy(std::uint32_t divisor) const {
  WideFraction result(fractionWords_);
  std::uint64_t remainder = 0;
  for (int i = fractionWords_; i >= 0; --i) {
    // The remainder is below the divisor, so each quotient fits in 32 bits; the divisor must not
    // be zero.
    const std::uint64_t part = (remainder << 32) | words_[At(i)];
    result.words_[At(i)] = static_cast<std::uint32_t>(part / divisor);
    remainder = part % divisor;
  }
  return result;
}

WideFraction WideFraction::ShiftedRight(int bits) const {
  WideFraction result(fractionWords_);
  const int wordShift = bits / 32;
  const int bitShift = bits % 32;
  for (int i = 0; i + wordShift <= fractionWords_; ++i) {
    const std::uint64_t high =
        i + wordShift + 1 <= fractionWords_ ? words_[At(i + wordShift + 1)] : 0;
    // Joining two words means a bitShift of 0 needs no special case; a shift of 40 moves one word
    // and 8 bits.
    const std::uint64_t pair = (high << 32) | words_[At(i + wordShift)];
    result.words_[At(i)] = static_cast<std::uint32_t>(pair >> bitShift);
  }
  return result;
}

void WideFraction::Add(const WideFraction& other) {
  std::uint64_t carry = 0;
  for (int i = 0; i <= fractionWords_; ++i) {
    const std::uint64_t sum = std::uint64_t{words_[At(i)]} + other.words_[At(i)] + carry;
    words_[At(i)] = static_cast<std::uint32_t>(sum);
    carry = sum >> 32;
  }
}

void WideFraction::Subtract(const WideFraction& other) {
  std::uint64_t borrow = 0;
  for (int i = 0; i <= fractionWords_; ++i) {
    const std::uint64_t taken = std::uint64_t{other.words_[At(i)]} + borrow;
    const std::uint64_t word = words_[At(i)];
    words_[At(i)] = static_cast<std::uint32_t>(word - taken);
    borrow = word < taken ? 1 : 0;
  }
}

}  // namespace merrow::maths
