#pragma once
// The gauge's seven lamps: icon elements whose shown value the gauge writes itself (the value
// of the icon's module variable, which has no token); the module hides a dark lamp as well.

#include <array>
#include <cstddef>

namespace merrow::tankwise {

inline constexpr double kLampLit = 0.0;    // the lamp's bitmap is drawn
inline constexpr double kLampDark = -1.0;  // nothing is drawn

inline constexpr std::size_t kPageLampCount = 5;

// The value fields of the lamp elements.
struct GaugeLamps {
  double* lowFuel = nullptr;
  double* transfer = nullptr;
  std::array<double*, kPageLampCount> page{};
};

}  // namespace merrow::tankwise
