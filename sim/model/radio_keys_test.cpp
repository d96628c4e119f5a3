/*
 * Tests the radio knobs at two levels. Tables of cases pass BCD words straight to StepAdf and
 * StepCom and compare the complete result, while one test sends key events through KeyEvents and
 * reads the outcome from the PanelVariables. A last test checks the display texts. The words are
 * written in hex so that their digits read as the frequency, and failing words or events are
 * mostly printed in hex for the same reason.
 */
#include "sim/model/radio_keys.h"

#include <gtest/gtest.h>

#include <ios>
#include <string>

#include "tests/support/named_case.h"

namespace merrow::sim {
namespace {

using test_support::PrintTo;

// One knob step with the full words before and after it. GoogleTest needs the names it gives
// parameterised cases to be unique and made of letters, digits and underscores, so keep new names
// in that form.
struct AdfCase {
  std::string name;
  AdfWords before;
  AdfKnob knob = AdfKnob::kHundreds;
  KnobTurn turn = KnobTurn::kUp;
  AdfWords after;
};

class AdfKnobs : public testing::TestWithParam<AdfCase> {};

TEST_P(AdfKnobs, StepOneFieldAndWrapWithinIt) {
  const AdfCase& c = GetParam();
  const AdfWords got = StepAdf(c.before, c.knob, c.turn);
  // Both words are compared whatever the knob, so a step that leaks into a neighbouring field
  // fails. The streamed hex helps because the macro itself prints integers in decimal.
  EXPECT_EQ(got.hundredsToUnits, c.after.hundredsToUnits) << std::hex << got.hundredsToUnits;
  EXPECT_EQ(got.thousandsAndTenths, c.after.thousandsAndTenths)
      << std::hex << got.thousandsAndTenths;
}

constexpr KnobTurn kUp = KnobTurn::kUp;
constexpr KnobTurn kDown = KnobTurn::kDown;

// The hundreds cases cover the digit that crosses words: 0x945 with 0x002 is 945.2 kHz, and
// hundreds 9 becomes 10, giving 0x045 with 0x102, or 1045.2 kHz. The zero cases start below the
// range, so up lands on 1 and down on 17. In the last case bit 12 of 0x1345 and bits 4-7 of 0x170
// belong to no field and must survive.
INSTANTIATE_TEST_SUITE_P(
    Steps, AdfKnobs,
    testing::Values(
        AdfCase{"HundredsUp", {0x345, 0x002}, AdfKnob::kHundreds, kUp, {0x445, 0x002}},
        AdfCase{
            "HundredsUpIntoTheThousands", {0x945, 0x002}, AdfKnob::kHundreds, kUp, {0x045, 0x102}},
        AdfCase{"HundredsDownOutOfTheThousands",
                {0x045, 0x102},
                AdfKnob::kHundreds,
                kDown,
                {0x945, 0x002}},
        AdfCase{"HundredsWrapAbove1700", {0x799, 0x109}, AdfKnob::kHundreds, kUp, {0x199, 0x009}},
        AdfCase{"HundredsWrapBelow100", {0x199, 0x009}, AdfKnob::kHundreds, kDown, {0x799, 0x109}},
        AdfCase{"HundredsFromZeroUp", {0x000, 0x000}, AdfKnob::kHundreds, kUp, {0x100, 0x000}},
        AdfCase{"HundredsFromZeroDown", {0x000, 0x000}, AdfKnob::kHundreds, kDown, {0x700, 0x100}},
        AdfCase{"KilohertzUpCarriesTensButNotHundreds",
                {0x399, 0x000},
                AdfKnob::kKilohertz,
                kUp,
                {0x300, 0x000}},
        AdfCase{"KilohertzUpIntoTheTens", {0x349, 0x000}, AdfKnob::kKilohertz, kUp, {0x350, 0x000}},
        AdfCase{"KilohertzDownWraps", {0x300, 0x105}, AdfKnob::kKilohertz, kDown, {0x399, 0x105}},
        AdfCase{"TenthsUpWrapsWithoutCarry", {0x345, 0x109}, AdfKnob::kTenths, kUp, {0x345, 0x100}},
        AdfCase{"TenthsDownWraps", {0x345, 0x100}, AdfKnob::kTenths, kDown, {0x345, 0x109}},
        AdfCase{
            "BitsOutsideTheFieldsStay", {0x1345, 0x170}, AdfKnob::kTenths, kUp, {0x1345, 0x171}}),
    test_support::CaseName());

// One step of a COM knob; the words leave out the leading 1, so 0x1975 stands for 119.750 MHz.
struct ComCase {
  std::string name;
  std::uint32_t before = 0;
  ComKnob knob = ComKnob::kMegahertz;
  KnobTurn turn = KnobTurn::kUp;
  std::uint32_t after = 0;
};

class ComKnobs : public testing::TestWithParam<ComCase> {};

TEST_P(ComKnobs, StepOneFieldAndWrapWithinIt) {
  const ComCase& c = GetParam();
  const std::uint32_t got = StepCom(c.before, c.knob, c.turn);
  // Comparing the whole word shows that a megahertz step keeps the fraction and a channel step
  // keeps the megahertz.
  EXPECT_EQ(got, c.after) << std::hex << got;
}

// The channel cases walk 0, 25, 50, 75 and 100 kHz, where the last step moves the tenths digit:
// 0x2007 to 0x2010. Two starting points lie between channels: 0x2098 is 980 kHz, which goes up to
// .000 and down to .975, and 0x2003 is 30 kHz, which goes down to 25, written 0x2002.
INSTANTIATE_TEST_SUITE_P(
    Steps, ComKnobs,
    testing::Values(
        ComCase{"MegahertzUp", 0x1975, ComKnob::kMegahertz, kUp, 0x2075},
        ComCase{"MegahertzDown", 0x2000, ComKnob::kMegahertz, kDown, 0x1900},
        ComCase{"MegahertzWrapAbove136", 0x3697, ComKnob::kMegahertz, kUp, 0x1897},
        ComCase{"MegahertzWrapBelow118", 0x1802, ComKnob::kMegahertz, kDown, 0x3602},
        ComCase{"MegahertzFromOutsideTheBandUp", 0x0000, ComKnob::kMegahertz, kUp, 0x1800},
        ComCase{"MegahertzFromOutsideTheBandDown", 0x0000, ComKnob::kMegahertz, kDown, 0x3600},
        ComCase{"ChannelUpToTwentyFive", 0x2000, ComKnob::kChannel, kUp, 0x2002},
        ComCase{"ChannelUpToFifty", 0x2002, ComKnob::kChannel, kUp, 0x2005},
        ComCase{"ChannelUpToSeventyFive", 0x2005, ComKnob::kChannel, kUp, 0x2007},
        ComCase{"ChannelUpIntoTheTenths", 0x2007, ComKnob::kChannel, kUp, 0x2010},
        ComCase{"ChannelUpWrapsWithoutCarry", 0x2097, ComKnob::kChannel, kUp, 0x2000},
        ComCase{"ChannelDownWrapsWithoutBorrow", 0x2000, ComKnob::kChannel, kDown, 0x2097},
        ComCase{"ChannelDownOutOfTheTenths", 0x2010, ComKnob::kChannel, kDown, 0x2007},
        ComCase{"BetweenChannelsUp", 0x2098, ComKnob::kChannel, kUp, 0x2000},
        ComCase{"BetweenChannelsDown", 0x2098, ComKnob::kChannel, kDown, 0x2097},
        ComCase{"OffChannelDigitDown", 0x2003, ComKnob::kChannel, kDown, 0x2002}),
    test_support::CaseName());

TEST(RadioKeys, TheKnobEventsStepTheFrequencyVariables) {
  SimState state;
  PanelVariables variables(state);
  KeyEvents keyEvents;
  AddRadioKeys(keyEvents, variables);
  // Starts at 345.2 kHz and 119.975 MHz; the COM fraction sits on its last channel so that one
  // channel step up has to wrap.
  variables.SetBcd(0x10, 0x345);
  variables.SetBcd(0x12, 0x002);
  variables.SetBcd(0x17, 0x1997);

  // Each row holds an event and all three words expected after it. The rows build on one another,
  // so their order matters: every step is later undone, and the last row is back at the starting
  // values.
  const struct {
    std::uint32_t event;
    std::uint32_t adfLow;
    std::uint32_t adfHigh;
    std::uint32_t com;
  } steps[] = {
      {0x10070, 0x445, 0x002, 0x1997}, {0x10071, 0x446, 0x002, 0x1997},
      {0x10072, 0x446, 0x003, 0x1997}, {0x10084, 0x446, 0x002, 0x1997},
      {0x10083, 0x445, 0x002, 0x1997}, {0x10082, 0x345, 0x002, 0x1997},
      {0x10065, 0x345, 0x002, 0x2097}, {0x10067, 0x345, 0x002, 0x2000},
      {0x10066, 0x345, 0x002, 0x2097}, {0x10064, 0x345, 0x002, 0x1997},
  };
  // All three words are checked after every event, so an effect that touches the other radio is
  // caught at the event that caused it.
  for (const auto& step : steps) {
    keyEvents.Trigger(step.event, 0);
    EXPECT_EQ(variables.Get(0x10).bcd, step.adfLow) << std::hex << step.event;
    EXPECT_EQ(variables.Get(0x12).bcd, step.adfHigh) << std::hex << step.event;
    EXPECT_EQ(variables.Get(0x17).bcd, step.com) << std::hex << step.event;
  }
  EXPECT_EQ(keyEvents.Take().size(), std::size(steps)) << "every event is still recorded";
  // This id follows the last COM event but is in neither table, so the COM word must keep the
  // value the last row left.
  keyEvents.Trigger(0x10068, 0);
  EXPECT_EQ(variables.Get(0x17).bcd, 0x1997u) << "not a radio knob";
}

TEST(RadioKeys, TheFrequenciesReadAsAPilotReadsThem) {
  // 0x2147 reads .475 because a final 7 stands for 75 kHz, while 0x2098 lies between channels and
  // reads .980 with nothing added.
  const struct {
    std::uint32_t word;
    const char* text;
  } com[] = {
      {0x2345, "123.450 MHz"}, {0x1800, "118.000 MHz"}, {0x3697, "136.975 MHz"},
      {0x2002, "120.025 MHz"}, {0x2147, "121.475 MHz"}, {0x2098, "120.980 MHz"},
  };
  for (const auto& c : com) EXPECT_EQ(ComFrequencyText(c.word), c.text) << std::hex << c.word;
  // Covers an inner zero (1045.2), the top of the range (1799.9) and all-zero words, which still
  // print one digit before the point.
  const struct {
    AdfWords words;
    const char* text;
  } adf[] = {
      {{0x345, 0x000}, "345.0 kHz"},  {{0x446, 0x001}, "446.1 kHz"},
      {{0x100, 0x000}, "100.0 kHz"},  {{0x799, 0x109}, "1799.9 kHz"},
      {{0x045, 0x102}, "1045.2 kHz"}, {{0x1345, 0x070}, "345.0 kHz"},  // bits outside the fields
      {{0x000, 0x000}, "0.0 kHz"},
  };
  for (const auto& c : adf) EXPECT_EQ(AdfFrequencyText(c.words), c.text) << c.text;
}

}  // namespace
}  // namespace merrow::sim
