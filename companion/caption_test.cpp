/*
 * Checks the caption's exact wording for single states and for states where several fields
 * compete. The table runs each CaptionCase through CaptionText without notices, and a separate
 * test adds those.
 */
#include "companion/caption.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "tests/support/named_case.h"

namespace merrow::companion {
namespace {

using test_support::PrintTo;

// The state as plain values, the title as the simulator gave it.
struct CaptionCase {
  // The text fields must not be null, since title is assigned to a std::string; a case without a
  // title gives an empty one.
  const char* name;
  bool simulatorGone;
  bool simulatorAnswers;
  bool aircraftServed;
  const char* title;
  std::optional<std::int32_t> reportRow;
  const char* caption;
};

class CaptionTextTest : public ::testing::TestWithParam<CaptionCase> {};

TEST_P(CaptionTextTest, TellsTheStateInThePilotsWords) {
  const CaptionCase& c = GetParam();
  CaptionState state;
  state.simulatorGone = c.simulatorGone;
  state.simulatorAnswers = c.simulatorAnswers;
  state.aircraftServed = c.aircraftServed;
  state.title = c.title;
  state.reportRow = c.reportRow;
  EXPECT_EQ(CaptionText(state), c.caption);
}

// Several cases set more than one field to pin down which wins. LostForGood has a served aircraft
// and row 3 yet reads as gone, and without an answer neither title nor row shows. The two
// SimulatorGoneWhile cases leave simulatorGone false and so expect the waiting text.
// ReportGoesOnAfterTheAircraftChanged keeps its row though the aircraft is not served. Title bytes
// above 0x7F and a trailing blank must come through unchanged.
INSTANTIATE_TEST_SUITE_P(
    States, CaptionTextTest,
    ::testing::Values(
        CaptionCase{"NoSimulator", false, false, false, "", std::nullopt,
                    "MerrowZevFT - waiting for the simulator"},
        CaptionCase{"SimulatorGoneWhileServing", false, false, true, "Flying boat A", std::nullopt,
                    "MerrowZevFT - waiting for the simulator"},
        CaptionCase{"SimulatorGoneWhileSending", false, false, true, "Flying boat A", 3,
                    "MerrowZevFT - waiting for the simulator"},
        CaptionCase{"OtherAircraft", false, true, false, "Cessna", std::nullopt,
                    "MerrowZevFT - linked: aircraft 'Cessna' is not in MerrowZevFT.ini"},
        CaptionCase{"ConfiguredAircraft", false, true, true, "Flying boat A", std::nullopt,
                    "MerrowZevFT - serving Flying boat A"},
        CaptionCase{"TitleAsTheSimulatorGivesIt", false, true, true,
                    "M\xDC"
                    "LLER BOOT",
                    std::nullopt,
                    "MerrowZevFT - serving M\xDC"
                    "LLER BOOT"},
        CaptionCase{"EmptyTitle", false, true, true, "", std::nullopt, "MerrowZevFT - serving "},
        CaptionCase{"ReportSounding", false, true, true, "Flying boat A", 12,
                    "MerrowZevFT - sending report 12"},
        CaptionCase{"OtherAircraftNamedAsRead", false, true, false, "m\xFC ll\xE9r ", std::nullopt,
                    "MerrowZevFT - linked: aircraft 'm\xFC ll\xE9r ' is not in "
                    "MerrowZevFT.ini"},
        CaptionCase{"LostForGood", true, false, true, "Flying boat A", 3,
                    "MerrowZevFT - simulator gone: restart MerrowZevFT, or set "
                    "RECONNECT=1"},
        CaptionCase{"ReportGoesOnAfterTheAircraftChanged", false, true, false, "Cessna", 1,
                    "MerrowZevFT - sending report 1"}),
    test_support::CaseName());

TEST(CaptionNoticesTest, FollowTheStateInTheirOrder) {
  CaptionState state;
  state.simulatorAnswers = true;
  state.aircraftServed = true;
  state.title = "Flying boat A";
  // Sorting would put the second notice first, so this pair shows that the given order is kept.
  // The colon inside a notice is plain text; just " | " separates.
  state.notices = {"settings: unknown key DEBGU", "no companion file Ostsee.csv"};
  EXPECT_EQ(CaptionText(state),
            "MerrowZevFT - serving Flying boat A | settings: unknown key DEBGU | no companion "
            "file Ostsee.csv");
}

}  // namespace
}  // namespace merrow::companion
