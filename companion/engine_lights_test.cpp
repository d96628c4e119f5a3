/*
 * Checks the light bits as a table of flows, starting switches and expected switches, with
 * starting words chosen to show both that a bit is cleared and that unrelated bits survive.
 */
#include "companion/engine_lights.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "tests/support/named_case.h"

namespace merrow::companion {
namespace {

using test_support::PrintTo;

struct LightsCase {
  const char* name;
  EngineLightsReading reading;
  std::uint16_t switches;
};

class EngineLightsTest : public ::testing::TestWithParam<LightsCase> {};

TEST_P(EngineLightsTest, EachEngineBitFollowsItsFuelFlowAndTheOthersStay) {
  EXPECT_EQ(EngineLights(GetParam().reading), GetParam().switches);
}

// From 0xFFFF, clearing 0x0010 and 0x0002 gives 0xFFED; from 0x8400, setting 0x0002 gives 0x8402.
// Negative zero compares equal to 0.0 and NaN compares unequal to it, hence stopped and running.
INSTANTIATE_TEST_SUITE_P(
    Flows, EngineLightsTest,
    ::testing::Values(LightsCase{"BothStopped", {0.0, 0.0, 0xFFFF}, 0xFFED},
                      LightsCase{"Engine1Running", {12.5, 0.0, 0x0000}, 0x0010},
                      LightsCase{"NegativeFlowRuns", {0.0, -0.25, 0x8400}, 0x8402},
                      LightsCase{"NegativeZeroIsStopped", {-0.0, 0.0, 0x0012}, 0x0000},
                      LightsCase{"NotANumberRuns",
                                 {std::numeric_limits<double>::quiet_NaN(), 0.0, 0x0000},
                                 0x0010}),
    test_support::CaseName());

}  // namespace
}  // namespace merrow::companion
