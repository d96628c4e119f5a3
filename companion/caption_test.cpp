/*
 * Checks the caption and the start of the window's sentence against hand-written states, above all
 * which state wins when several fields are set. A table of cases runs through one parameterised
 * test in English; a separate test covers the count of notices in English and German. The fields
 * are set directly, so combinations can be tried without a form or a link.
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
  const char* name;
  bool simulatorGone;
  bool simulatorAnswers;
  bool aircraftServed;
  const char* title;
  std::optional<std::int32_t> reportRow;
  const char* caption;
  const char* sentenceStart;  // of the window's state sentence
};

class CaptionTextTest : public ::testing::TestWithParam<CaptionCase> {};

TEST_P(CaptionTextTest, TellsTheStateInThePilotsWords) {
  const CaptionCase& c = GetParam();
  CaptionState state;
  state.simulatorGone = c.simulatorGone;
  state.simulatorAnswers = c.simulatorAnswers;
  state.aircraftServed = c.aircraftServed;
  // The title takes no part in either text; it only fills the state as a simulator would.
  state.title = c.title;
  state.reportRow = c.reportRow;
  EXPECT_EQ(CaptionText(state, platform::UiLanguage::kEnglish), c.caption);
  // Only the start is compared, so the advice after it can be reworded without touching the table.
  // The sentence is streamed because a failed EXPECT_TRUE would otherwise not show it.
  EXPECT_TRUE(StateSentence(state, platform::UiLanguage::kEnglish).starts_with(c.sentenceStart))
      << StateSentence(state, platform::UiLanguage::kEnglish);
}

// The two cases named SimulatorGone leave simulatorGone false: no answer must then read as
// waiting, even with the aircraft served or row 3 set. LostForGood sets it and must win over that
// same row. In the last case row 1 must win over an aircraft that is not served.
INSTANTIATE_TEST_SUITE_P(
    States, CaptionTextTest,
    ::testing::Values(
        CaptionCase{"NoSimulator", false, false, false, "", std::nullopt,
                    "MerrowZevFT - waiting for the simulator", "Waiting for the simulator: "},
        CaptionCase{"SimulatorGoneWhileServing", false, false, true, "Flying boat A", std::nullopt,
                    "MerrowZevFT - waiting for the simulator", "Waiting for the simulator: "},
        CaptionCase{"SimulatorGoneWhileSending", false, false, true, "Flying boat A", 3,
                    "MerrowZevFT - waiting for the simulator", "Waiting for the simulator: "},
        CaptionCase{"OtherAircraft", false, true, false, "Cessna", std::nullopt,
                    "MerrowZevFT - aircraft not in MerrowZevFT.ini",
                    "Linked to the simulator, but the aircraft loaded is not in MerrowZevFT.ini"},
        CaptionCase{"ConfiguredAircraft", false, true, true, "Flying boat A", std::nullopt,
                    "MerrowZevFT - serving the aircraft",
                    "Linked to the simulator; serving the aircraft loaded"},
        CaptionCase{"ReportSounding", false, true, true, "Flying boat A", 12,
                    "MerrowZevFT - sending report 12",
                    "Linked to the simulator; sending report 12 of the flight's companion file."},
        CaptionCase{"LostForGood", true, false, true, "Flying boat A", 3,
                    "MerrowZevFT - simulator gone",
                    "The simulator no longer answers. Restart MerrowZevFT, or set RECONNECT=1"},
        CaptionCase{"ReportGoesOnAfterTheAircraftChanged", false, true, false, "Cessna", 1,
                    "MerrowZevFT - sending report 1", "Linked to the simulator; sending report 1"}),
    test_support::CaseName());

TEST(CaptionNoticesTest, AreCountedInTheCaptionInThePilotsLanguage) {
  CaptionState state;
  state.simulatorAnswers = true;
  state.aircraftServed = true;
  // The notice's own wording does not reach the caption, only the number of notices.
  state.notices = {"settings: unknown key DEBGU"};
  EXPECT_EQ(CaptionText(state, platform::UiLanguage::kEnglish),
            "MerrowZevFT - serving the aircraft - 1 notice");
  EXPECT_EQ(CaptionText(state, platform::UiLanguage::kGerman),
            "MerrowZevFT - bedient das Flugzeug - 1 Hinweis");
  // A second notice calls for the plural, and the changed aircraft state shows that the count
  // follows whichever state text comes first.
  state.notices.push_back("no companion file Ostsee.csv: this flight has no reports");
  state.aircraftServed = false;
  EXPECT_EQ(CaptionText(state, platform::UiLanguage::kEnglish),
            "MerrowZevFT - aircraft not in MerrowZevFT.ini - 2 notices");
  EXPECT_EQ(CaptionText(state, platform::UiLanguage::kGerman),
            "MerrowZevFT - Flugzeug nicht in MerrowZevFT.ini - 2 Hinweise");
}

}  // namespace
}  // namespace merrow::companion
