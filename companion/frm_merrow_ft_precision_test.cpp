// The form's event routines compute with 8-byte doubles whatever precision the x87 unit was
// left in, and give the caller its own control word back. Natively there is no x87 precision
// to set; the Windows build runs these under Wine.

#include <gtest/gtest.h>

#include <cstdint>

#include "companion/frm_merrow_ft.h"
#include "companion/frm_merrow_ft_report_fixture.h"
#include "platform/fpu_precision.h"

namespace merrow::companion {
namespace {

using platform::X87Precision;

class PrecisionTest : public ReportTest, public ::testing::WithParamInterface<X87Precision> {
 protected:
  void TearDown() override { platform::SetX87Precision(X87Precision::Double53); }
};

// Both coordinates lie just past a minute, where a product rounded to 24 bits falls short of
// it: 5947337 units are 53 deg 31 min north, 95443716 units 7 deg 59 min east.
TEST_P(PrecisionTest, APositionReportTickGivesTheEightByteTextAndRestoresTheCallersWord) {
  ShowMatched("MORSETEXT=1\r\n");
  server.PokeValue<std::uint32_t>(0x0564, 5947337);
  server.PokeValue<std::uint32_t>(0x056C, 95443716);
  SetLocalTime(10, 0);
  files.SetFile("C:\\FS98\\FLIGHTS\\Ostsee.CSV", "h;h;h;h;h;h\r\n1;10:00;x;;[standort];\r\n");
  server.PokeText(0x3E00, "C:\\FS98\\FLIGHTS\\");
  server.PokeText(0x3F04, "Ostsee.FLT");

  platform::SetX87Precision(GetParam());
  const std::uint16_t callersWord = platform::X87ControlWord();
  Tick();
  EXPECT_EQ(platform::X87ControlWord(), callersWord);
  platform::SetX87Precision(X87Precision::Double53);

  EXPECT_EQ(form->morseSender().ReportText(), "Standort 53.31 N 7.59 E    #");
  EXPECT_EQ(exits, 0);
}

INSTANTIATE_TEST_SUITE_P(CallersPrecision, PrecisionTest,
                         ::testing::Values(X87Precision::Single24, X87Precision::Double53,
                                           X87Precision::Extended64));

}  // namespace
}  // namespace merrow::companion
