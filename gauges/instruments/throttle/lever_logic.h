#pragma once
// The throttle quadrant's arithmetic, apart from the host: where a lever's knob is drawn for
// its variable, and which lever position a point of its mouse rectangle sets.

#include <cstdint>

namespace merrow::throttle {

inline constexpr std::int32_t kLeverTop = 16383;  // the highest position a key event carries
inline constexpr double kLeverDisplayTop = 16384.0;

// The value a lever's slider shows for its variable: held to 0 ... 16384, unchanged within.
double LeverDisplayValue(double variable);

// The lever position a point sets, for a root image imageHeightPixels high and a lever whose
// travel is travelFactor of that height: the travel's top row gives the highest value, a point
// the whole travel down 0. pointY is relative to the lever's rectangle. The distance is
// truncated to whole pixels before it is scaled, so the top row of a travel that is not a
// whole number of pixels gives less than 16383. Always within 0 ... 16383.
std::int32_t LeverKeyValue(std::int32_t imageHeightPixels, double travelFactor,
                           std::int32_t pointY);

}  // namespace merrow::throttle
