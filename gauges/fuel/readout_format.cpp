/*
 * Formats the readout's text by walking the format once and sending each character through
 * BoundedText, which drops what exceeds its limit. PutNumber renders the integers for the "%d"
 * directives, and Finish must come last because it writes the closing 0 byte.
 */
#include "gauges/fuel/readout_format.h"

namespace merrow::tankwise {
namespace {

class BoundedText {
 public:
  BoundedText(char* out, std::size_t limit) : out_(out), limit_(limit) {}
  void Put(char c) {
    // The length stops at the limit, so the 0 byte lands at index limit_ at the latest and the
    // buffer needs limit_ + 1 bytes.
    if (length_ < limit_) out_[length_++] = c;
  }
  void Repeat(char c, int count) {
    for (int i = 0; i < count; ++i) Put(c);
  }
  std::size_t Finish() {
    out_[length_] = '\0';
    return length_;
  }

 private:
  char* out_;
  std::size_t limit_;
  std::size_t length_ = 0;
};

void PutNumber(BoundedText& text, std::int64_t value, int width, bool zeroPadded) {
  // Room enough for the 20 digits of the largest 64-bit magnitude, stored lowest digit first.
  char digits[24];
  int count = 0;
  // Digits from the magnitude, taken from the unsigned form so that the lowest value works.
  std::uint64_t magnitude =
      value < 0 ? ~static_cast<std::uint64_t>(value) + 1 : static_cast<std::uint64_t>(value);
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  const int signWidth = value < 0 ? 1 : 0;
  // For -42 in a width of 5, two digits and the sign leave a padding of 2.
  const int padding = width > count + signWidth ? width - count - signWidth : 0;
  if (!zeroPadded) text.Repeat(' ', padding);
  if (value < 0) text.Put('-');
  if (zeroPadded) text.Repeat('0', padding);
  while (count > 0) text.Put(digits[--count]);
}

}  // namespace

std::size_t FormatReadout(char* out, std::size_t outBytes, std::size_t maxChars, const char* format,
                          std::initializer_list<std::int64_t> args) {
  // Keeps one byte for the closing 0: a buffer of 4 bytes holds 3 characters.
  BoundedText text(out, maxChars < outBytes ? maxChars : outBytes - 1);
  const std::int64_t* nextArg = args.begin();
  for (const char* at = format; *at != '\0'; ++at) {
    if (*at != '%') {
      text.Put(*at);
      continue;
    }
    const char* directive = at + 1;
    if (*directive == '%') {
      text.Put('%');
      at = directive;
      continue;
    }
    const bool zeroPadded = *directive == '0';
    if (zeroPadded) ++directive;
    int width = 0;
    // Reading stops once the width reaches 100, so it cannot exceed 999; a further digit then
    // fails the test for 'd'.
    while (*directive >= '0' && *directive <= '9' && width < 100) {
      width = width * 10 + (*directive - '0');
      ++directive;
    }
    if (*directive != 'd') {
      // Only the percent sign is written here; the loop then copies the characters after it as
      // plain text.
      text.Put('%');
      continue;
    }
    if (nextArg != args.end()) PutNumber(text, *nextArg++, width, zeroPadded);
    at = directive;
  }
  return text.Finish();
}

}  // namespace merrow::tankwise
