#pragma once
// The water glue decision: while the flying boat runs over calm water at 17 to 29 metres per
// second (rounded half to even) and holds its heading (less than one degree turned, the
// shorter way round, since the last tested heading), the flaps go to full; otherwise up.
// The wind is asked for only within the speed band and the heading only in a calm, so the
// decision is made in those steps.

#include <cstdint>
#include <optional>

namespace merrow::companion {

struct GlueReading {
  std::int32_t groundSpeed = 0;            // 1/65536 metre per second
  std::optional<std::uint16_t> windKnots;  // when the speed is within the band
  std::optional<std::int32_t> heading;     // when calm; 2^32 units make a circle
};

class WaterGlue {
 public:
  static constexpr std::int32_t kFullFlaps = 16383;
  static constexpr std::int32_t kFlapsUp = 0;

  static bool SpeedInBand(std::int32_t groundSpeed);
  static bool Calm(std::uint16_t windKnots);

  // The flaps control for the readings. A heading read in the band and calm becomes
  // PrevHeading, the one the next test compares with (north at first).
  std::int32_t Flaps(const GlueReading& reading);

  std::int32_t PrevHeading() const { return prevHeading_; }

 private:
  std::int32_t prevHeading_ = 0;
};

}  // namespace merrow::companion
