/*
 * Composes the German position and weather texts from raw simulator values. Each value goes
 * through a small helper that scales it or looks it up in a table of ascending upper bounds, where
 * the first bound that fits decides. The pieces bring their own commas and trailing blanks, so the
 * two Compose functions only join them, and a piece that does not apply is an empty string.
 * Nothing is kept between calls.
 */
#include "companion/report_texts.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <string>

namespace merrow::companion {
namespace {

constexpr double kLatitudeDegreesPerUnit = 8.99842527557677e-6;
constexpr double kLongitudeDegreesPerUnit = 8.38190317153931e-8;

struct Sector {
  double belowDegrees;
  const char* text;
};

// Each sector is 22.5 degrees wide and centred on its direction, so north is split: its lower half
// comes first here and the half from 348.75 degrees up is kNorthAgain. The bounds are exclusive
// and must stay ascending.
constexpr std::array<Sector, 16> kWindSectors = {{
    {11.25, "N "},
    {33.75, "NNO "},
    {56.25, "NO "},
    {78.75, "ONO "},
    {101.25, "O "},
    {123.75, "OSO "},
    {146.25, "SO "},
    {168.75, "SSO "},
    {191.25, "S "},
    {213.75, "SSW "},
    {236.25, "SW "},
    {258.75, "WSW "},
    {281.25, "W "},
    {303.75, "WNW "},
    {326.25, "NW "},
    {348.75, "NNW "},
}};
constexpr const char* kNorthAgain = "N ";

struct Force {
  std::uint16_t upToKnots;
  const char* text;
};

// These bounds are inclusive: 10 knots give force 3 and 11 knots force 4. Above 63 knots
// kStrongestForce applies.
constexpr std::array<Force, 11> kWindForces = {{
    {3, "1, "},
    {6, "2, "},
    {10, "3, "},
    {15, "4, "},
    {21, "5, "},
    {27, "6, "},
    {33, "7, "},
    {40, "8, "},
    {47, "9, "},
    {55, "10, "},
    {63, "11, "},
}};
constexpr const char* kStrongestForce = "12, ";

struct Cover {
  std::uint16_t upTo;
  const char* text;
};

// The inclusive bounds lie about halfway between the tenths of the 16-bit range, so a cover gets
// its nearest tenth: 20000 / 65536 is about 0.305 and gives 3/10.
constexpr std::array<Cover, 10> kCloudCovers = {{
    {3276, "klar, "},
    {9830, "1/10 bedeckt, "},
    {16383, "2/10 bedeckt, "},
    {22937, "3/10 bedeckt, "},
    {29491, "4/10 bedeckt, "},
    {36044, "5/10 bedeckt, "},
    {42598, "6/10 bedeckt, "},
    {49151, "7/10 bedeckt, "},
    {55705, "8/10 bedeckt, "},
    {62259, "9/10 bedeckt, "},
}};
constexpr const char* kOvercast = "10/10 bedeckt, ";

constexpr std::array<const char*, 5> kRainByRate = {
    "Nieselregen, ", "leichter Regen, ", "Schauer, ", "starker Regen, ", "heftiger Regen, "};

// "53.30 N ": the magnitude is the two's complement value's distance from 0.
std::string CoordinateText(std::uint32_t value, double degreesPerUnit, char positive,
                           char negative) {
  const bool isNegative = value >= 0x80000000u;
  // 2^32 does not fit in 32 bits, so the subtraction is done in 64. The value 0xFFFFFFFF gives
  // magnitude 1, and 0x80000000 gives 2^31.
  const std::uint64_t magnitude = isNegative ? (std::uint64_t{1} << 32) - value : value;
  const double degrees = static_cast<double>(magnitude) * degreesPerUnit;
  const double wholeDegrees = std::floor(degrees);
  // Minutes are cut off, not rounded: 53.51 degrees leave 0.51 * 60 = 30.6, written as 30.
  const auto minutes = static_cast<int>(std::floor((degrees - wholeDegrees) * 60.0));
  std::string text = std::to_string(static_cast<std::int64_t>(wholeDegrees)) + ".";
  // Without the zero, 3 minutes would read like 30 with its last digit lost.
  if (minutes < 10) text += '0';
  text += std::to_string(minutes);
  text += ' ';
  text += isNegative ? negative : positive;
  text += ' ';
  return text;
}

const char* SectorText(double degrees) {
  for (const Sector& sector : kWindSectors) {
    if (degrees < sector.belowDegrees) return sector.text;
  }
  return kNorthAgain;
}

const char* ForceText(std::uint16_t knots) {
  for (const Force& force : kWindForces) {
    if (knots <= force.upToKnots) return force.text;
  }
  return kStrongestForce;
}

const char* CoverText(std::uint16_t cover) {
  for (const Cover& step : kCloudCovers) {
    if (cover <= step.upTo) return step.text;
  }
  return kOvercast;
}

const char* CloudKindText(std::uint16_t kind) {
  switch (kind) {
    case 1:
      return "cirrus, ";
    case 8:
      return "stratus, ";
    case 9:
      return "cum., ";
    default:
      return "";
  }
}

const char* PrecipitationText(std::uint8_t kind, std::uint8_t rate) {
  // The rate is checked before it serves as an index, as rate 1 is entry 0; rain at rate 0 or
  // above 5 gives no text. Snow below ignores the rate.
  if (kind == 1 && rate >= 1 && rate <= kRainByRate.size()) return kRainByRate[rate - 1u];
  if (kind == 2) return "Schneefall, ";
  return "";
}

// (visibility + 50) / 100 to the nearest whole number, a half going to the even one.
unsigned VisibilityMiles(std::uint16_t visibilityHundredthsMile) {
  // The sum is computed as unsigned, so 65535 + 50 does not wrap at 16 bits. 1100 becomes 1150,
  // which is 11 with rest 50, and the odd 11 goes up to 12; 1000 becomes 1050 and stays at the
  // even 10.
  const unsigned hundredths = visibilityHundredthsMile + 50u;
  const unsigned whole = hundredths / 100u;
  const unsigned rest = hundredths % 100u;
  if (rest > 50u || (rest == 50u && whole % 2u == 1u)) return whole + 1u;
  return whole;
}

}  // namespace

std::string ComposePositionText(const PositionReading& position) {
  return "Standort " + CoordinateText(position.latitude, kLatitudeDegreesPerUnit, 'N', 'S') +
         CoordinateText(position.longitude, kLongitudeDegreesPerUnit, 'E', 'W');
}

std::string ComposeWeatherText(const WeatherReading& weather) {
  std::string text;
  // In a calm neither direction nor force is named, whatever the direction value holds.
  if (weather.windSpeedKnots == 0) {
    text = "Stille ";
  } else {
    // A 16-bit direction stays below 360 degrees: 8192 is 45 degrees, which falls under 56.25 and
    // gives NO.
    const double degrees = weather.windDirection / 65536.0 * 360.0;
    text = std::string("Wind ") + SectorText(degrees) + ForceText(weather.windSpeedKnots);
  }
  text += CoverText(weather.cloudCover);
  text += CloudKindText(weather.cloudKind);
  text += PrecipitationText(weather.precipitationKind, weather.precipitationRate);
  text += "Sicht " + std::to_string(VisibilityMiles(weather.visibilityHundredthsMile)) + " Sm. ";
  return text;
}

}  // namespace merrow::companion
