/*
 * Checks FormatReadout against a table of formats and expected texts, then against buffers and
 * limits too small for the text. Both go through the helper Format, which also checks for writes
 * past the buffer and compares the returned length with the text. The table covers padding, signs,
 * copied directives, missing arguments and the cut at nine characters.
 */
#include "gauges/fuel/readout_format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/named_case.h"

namespace merrow::tankwise {
namespace {

using test_support::PrintTo;

// The number of entries in args decides how many arguments the call passes; the test handles 0, 1
// or 2.
struct FormatCase {
  const char* name;
  const char* format;
  std::vector<std::int64_t> args;
  std::size_t maxChars;
  std::string expected;
};

class FormatReadoutTest : public testing::TestWithParam<FormatCase> {};

std::string Format(const char* format, std::initializer_list<std::int64_t> args,
                   std::size_t maxChars, std::size_t outBytes = 64) {
  std::vector<char> out(outBytes + 1, '#');  // one guard byte past the buffer
  const std::size_t length = FormatReadout(out.data(), outBytes, maxChars, format, args);
  EXPECT_EQ(out[outBytes], '#') << "wrote past the buffer";
  // Shows that the 0 byte stands directly behind the counted characters.
  EXPECT_EQ(std::strlen(out.data()), length);
  return out.data();
}

TEST_P(FormatReadoutTest, PrintsAsTheWindowsFormattedPrint) {
  const FormatCase& c = GetParam();
  // An initializer_list cannot be built from a vector whose length is known only at run time, so
  // the values are copied out and a braced list of the right length is chosen below.
  std::int64_t args[2] = {};
  for (std::size_t i = 0; i < c.args.size(); ++i) args[i] = c.args[i];
  const std::string text = c.args.size() == 2   ? Format(c.format, {args[0], args[1]}, c.maxChars)
                           : c.args.size() == 1 ? Format(c.format, {args[0]}, c.maxChars)
                                                : Format(c.format, {}, c.maxChars);
  EXPECT_EQ(text, c.expected);
}

// In the case of the minus with zeros, -5 in a width of 3 has one digit and a sign, which leaves
// one zero: "-05". In the last case the minutes print in full and the cut takes the final E of the
// label.
INSTANTIATE_TEST_SUITE_P(
    Directives, FormatReadoutTest,
    testing::Values(FormatCase{"padded_right_aligned", "%5d GPH", {42}, 9, "   42 GPH"},
                    FormatCase{"zero", "%5d GPH", {0}, 9, "    0 GPH"},
                    FormatCase{"fills_the_width", "%5d Gal", {12345}, 9, "12345 Gal"},
                    FormatCase{"minus_counted_in_width", "%5d Gal", {-42}, 9, "  -42 Gal"},
                    FormatCase{"negative_fills_the_width", "%5d Gal", {-1234}, 9, "-1234 Gal"},
                    FormatCase{"trailing_blank_kept", "%5d GS ", {117}, 9, "  117 GS "},
                    FormatCase{"hours_and_minutes", "%2d:%02d TTE", {1, 5}, 9, " 1:05 TTE"},
                    FormatCase{"no_time_left", "%2d:%02d TTE", {0, 0}, 9, " 0:00 TTE"},
                    FormatCase{"zero_pad_after_minus", "%03d", {-5}, 9, "-05"},
                    FormatCase{"zero_pad_negative_fills", "%02d", {-5}, 9, "-5"},
                    FormatCase{"unpadded", "%d", {-2147483648LL}, 20, "-2147483648"},
                    FormatCase{"lowest_64_bit", "%d", {INT64_MIN}, 30, "-9223372036854775808"},
                    FormatCase{"percent_sign", "100%% %d", {7}, 9, "100% 7"},
                    FormatCase{"other_directive_copied", "%x %5s", {7}, 9, "%x %5s"},
                    FormatCase{"missing_argument_prints_nothing", "a%db", {}, 9, "ab"},
                    // Texts longer than the readout's nine characters are cut at nine.
                    FormatCase{"six_digits_cut", "%5d Gal", {123456}, 9, "123456 Ga"},
                    FormatCase{"negative_five_digits_cut", "%5d Ltr", {-12345}, 9, "-12345 Lt"},
                    FormatCase{"hundred_hours_cut", "%2d:%02d TTE", {100, 59}, 9, "100:59 TT"}),
    test_support::CaseName());

TEST(FormatReadoutBufferTest, StaysWithinASmallBufferAndTheCharacterLimit) {
  // Four bytes hold three characters, and these are the three blanks that pad 42 to a width of 5,
  // so no digit is reached.
  EXPECT_EQ(Format("%5d GPH", {42}, 9, 4), "   ");
  // A single byte has room for the closing 0 alone.
  EXPECT_EQ(Format("%5d GPH", {42}, 9, 1), "");
  EXPECT_EQ(Format("%5d GPH", {42}, 0), "");
  // Ten bytes are an exact fit for nine characters and the 0 byte.
  EXPECT_EQ(Format("%5d GPH", {42}, 9, 10), "   42 GPH");
}

}  // namespace
}  // namespace merrow::tankwise
