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
  const char* name;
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
  state.simulatorAnswers = c.simulatorAnswers;
  state.aircraftServed = c.aircraftServed;
  state.title = c.title;
  state.reportRow = c.reportRow;
  EXPECT_EQ(CaptionText(state), c.caption);
}

INSTANTIATE_TEST_SUITE_P(
    States, CaptionTextTest,
    ::testing::Values(CaptionCase{"NoSimulator", false, false, "", std::nullopt,
                                  "MerrowZevFT - waiting for the simulator"},
                      CaptionCase{"SimulatorGoneWhileServing", false, true, "Flying boat A",
                                  std::nullopt, "MerrowZevFT - waiting for the simulator"},
                      CaptionCase{"SimulatorGoneWhileSending", false, true, "Flying boat A", 3,
                                  "MerrowZevFT - waiting for the simulator"},
                      CaptionCase{"OtherAircraft", true, false, "Cessna", std::nullopt,
                                  "MerrowZevFT - linked, aircraft not served"},
                      CaptionCase{"ConfiguredAircraft", true, true, "Flying boat A", std::nullopt,
                                  "MerrowZevFT - serving Flying boat A"},
                      CaptionCase{"TitleAsTheSimulatorGivesIt", true, true,
                                  "M\xDC"
                                  "LLER BOOT",
                                  std::nullopt,
                                  "MerrowZevFT - serving M\xDC"
                                  "LLER BOOT"},
                      CaptionCase{"EmptyTitle", true, true, "", std::nullopt,
                                  "MerrowZevFT - serving "},
                      CaptionCase{"ReportSounding", true, true, "Flying boat A", 12,
                                  "MerrowZevFT - sending report 12"},
                      CaptionCase{"ReportGoesOnAfterTheAircraftChanged", true, false, "Cessna", 1,
                                  "MerrowZevFT - sending report 1"}),
    test_support::CaseName());

}  // namespace
}  // namespace merrow::companion
