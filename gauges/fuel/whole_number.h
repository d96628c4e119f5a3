#pragma once
// Conversion of the gauge's 8-byte floats to whole numbers.

#include <cstdint>
#include <limits>

namespace merrow::tankwise {

// Truncates toward zero; a value beyond the 32-bit range is held at its end, and a value that
// is not a number gives 0, so that no input makes the conversion undefined.
inline std::int32_t TruncateToInt32(double value) {
  if (!(value == value)) return 0;
  if (value >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(value);
}

}  // namespace merrow::tankwise
