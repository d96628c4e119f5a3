/*
 * Sets the flaps control to full or to zero from the ground speed, surface wind and heading read
 * through the link. The three tests are nested, so a later value is read only when the earlier
 * ones pass, and whatever the outcome, one write of the flaps control ends the call. PrevHeading
 * is the state carried between calls: the heading test compares against it and then replaces it.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "companion/frm_merrow_ft.h"
#include "companion/logged_link.h"
#include "platform/little_endian.h"

namespace merrow::companion {
namespace {

constexpr std::uint32_t kGroundSpeedOffset = 0x02B4;
constexpr std::uint32_t kGroundSpeedBytes = 4;
constexpr double kGroundSpeedUnitsPerMetrePerSecond = 65536.0;
constexpr std::uint32_t kSurfaceWindOffset = 0x0E90;
constexpr std::uint32_t kSurfaceWindBytes = 2;
constexpr std::uint32_t kHeadingOffset = 0x0580;
constexpr std::uint32_t kHeadingBytes = 4;
constexpr double kHeadingUnitsPerCircle = 4294967296.0;
constexpr double kDegreesPerCircle = 360.0;
constexpr std::uint32_t kFlapsControlOffset = 0x0BDC;
constexpr std::uint32_t kFlapsControlBytes = 4;

// Compared with the rounded speed, both ends included: 16.5 rounds to 16 and fails, 28.5 rounds to
// 28 and passes, 29.5 rounds to 30 and fails.
constexpr double kLowestGlueSpeedMps = 17.0;
constexpr double kHighestGlueSpeedMps = 29.0;
constexpr unsigned kWindLimitKnots = 6;
constexpr double kHeadingToleranceDegrees = 1.0;
constexpr std::int32_t kFullFlaps = 16383;
constexpr std::int32_t kFlapsUp = 0;

// The sign matters for headings: 0xC0000000 becomes -1073741824, which DegreesOf turns into -90
// rather than 270.
std::int32_t Int32In(const std::array<std::uint8_t, 4>& bytes) {
  return static_cast<std::int32_t>(platform::LoadU32(bytes.data()));
}

std::array<std::uint8_t, 4> BytesOf(std::int32_t value) {
  std::array<std::uint8_t, 4> bytes{};
  platform::StoreU32(static_cast<std::uint32_t>(value), bytes.data());
  return bytes;
}

// To the nearest whole number, a half to the even neighbour.
double RoundHalfToEven(double value) {
  const double below = std::floor(value);
  const double fraction = value - below;
  if (fraction < 0.5) return below;
  if (fraction > 0.5) return below + 1.0;
  // An exact half goes up only from an odd floor: 17.5 gives 18, while 16.5 stays at 16.
  return std::fmod(below, 2.0) == 0.0 ? below : below + 1.0;
}

double DegreesOf(std::int32_t heading) {
  return static_cast<double>(heading) * kDegreesPerCircle / kHeadingUnitsPerCircle;
}

// The shorter way round between two headings, so holding south across +-180 is no turn.
double TurnDegrees(std::int32_t heading, std::int32_t previousHeading) {
  // 179.75 and -179.75 degrees differ by 359.5, so the smaller of 359.5 and 0.5 gives half a
  // degree.
  const double difference = std::fabs(DegreesOf(heading) - DegreesOf(previousHeading));
  return std::min(difference, kDegreesPerCircle - difference);
}

}  // namespace

void frmMerrowFT::GlueEffect() {
  std::array<std::uint8_t, kGroundSpeedBytes> groundSpeed{};
  LinkReadLogged(*this, link_, kGroundSpeedOffset, kGroundSpeedBytes, groundSpeed.data());
  const double speedMps = RoundHalfToEven(static_cast<double>(Int32In(groundSpeed)) /
                                          kGroundSpeedUnitsPerMetrePerSecond);

  std::int32_t flaps = kFlapsUp;
  if (speedMps >= kLowestGlueSpeedMps && speedMps <= kHighestGlueSpeedMps) {
    std::array<std::uint8_t, kSurfaceWindBytes> wind{};
    LinkReadLogged(*this, link_, kSurfaceWindOffset, kSurfaceWindBytes, wind.data());
    const unsigned windKnots = wind[1] * 256u + wind[0];
    if (windKnots < kWindLimitKnots) {
      std::array<std::uint8_t, kHeadingBytes> headingBytes{};
      LinkReadLogged(*this, link_, kHeadingOffset, kHeadingBytes, headingBytes.data());
      const std::int32_t heading = Int32In(headingBytes);
      if (TurnDegrees(heading, PrevHeading) < kHeadingToleranceDegrees) flaps = kFullFlaps;
      // Reached only within the speed and wind limits, so the next comparison is against the last
      // heading read under those conditions. It has to follow the test, which would otherwise
      // compare the heading with itself.
      PrevHeading = heading;
    }
  }

  const std::array<std::uint8_t, kFlapsControlBytes> flapsBytes = BytesOf(flaps);
  LinkWriteLogged(*this, link_, kFlapsControlOffset, kFlapsControlBytes, flapsBytes.data());
}

}  // namespace merrow::companion
