#pragma once
// The smoke lamp's one decision, apart from the host: whether the lit lamp shows.

#include <cstdint>

namespace merrow::smokelamp {

inline constexpr std::uint32_t kSmokeToken = 0x0f;

// The lit lamp's image flags for the smoke system's value: the hidden flag set when the
// value is 0.0, cleared otherwise; every other flag as it was.
std::uint32_t LitLampImageFlags(double smokeValue, std::uint32_t imageFlags);

}  // namespace merrow::smokelamp
