#include "gauges/instruments/comradio/com_logic.h"

#include <cmath>

namespace merrow::comradio {
namespace {

constexpr double kWholeStep = 0.33;
constexpr double kWholeSettle = 0.2;
constexpr double kFractionStep = 1.67;
constexpr double kFractionSettle = 1.6;
constexpr double kFractionWrap = 90.0;
constexpr double kFractionTop = 99.0;
constexpr double kFractionPastTop = 100.0;

// The left and right drum of a pair standing at position (left x 10 + right): the right drum
// shows the position's last digit with its fraction, and the left drum turns with it over the
// part of the right drum's travel whose fractional share lies above turnFrom.
void ShowPair(double position, double turnFrom, double turnSpan, double& left, double& right) {
  const double tens = position / 10.0;
  const double whole = std::trunc(tens);
  const double share = tens - whole;
  left = whole;
  right = share * 10.0;
  if (share > turnFrom) left = left - (1.0 - share) * turnSpan + 1.0;
}

}  // namespace

void UpdateComDrums(ComDrums& drums, std::uint32_t frequencyWord) {
  DrumValues& shown = drums.display;
  shown[0] = 1.0;
  shown[1] = static_cast<double>(frequencyWord >> 12);
  shown[2] = drums::BcdDigit(frequencyWord, 8);
  shown[3] = drums::BcdDigit(frequencyWord, 4);
  shown[4] = drums::BcdDigit(frequencyWord, 0);
  if (shown[4] == 2.0) shown[4] = 2.5;
  if (shown[4] == 7.0) shown[4] = 7.5;
  const double whole = shown[1] * 10.0 + shown[2];
  double fraction = shown[3] * 10.0 + shown[4];

  double& sa = drums.wholeShown;
  if (sa == drums::kNotYetShown) sa = whole;
  if (std::abs(whole - sa) < kWholeSettle) {
    sa = whole;
  } else {
    sa = drums::MoveTowards(sa, whole, kWholeStep);
    ShowPair(sa, 0.9, 10.0, shown[1], shown[2]);
  }

  double& sb = drums.fractionShown;
  if (sb == drums::kNotYetShown) sb = fraction;
  if (sb - fraction > kFractionWrap) fraction = kFractionPastTop;
  if (fraction - sb > kFractionWrap) sb = kFractionTop;
  if (sb >= kFractionTop && fraction == kFractionPastTop) {
    fraction = 0.0;
    sb = 0.0;
  }
  if (std::abs(fraction - sb) < kFractionSettle) {
    sb = fraction;
  } else {
    sb = drums::MoveTowards(sb, fraction, kFractionStep);
    if (sb >= kFractionTop) sb = 0.0;
    ShowPair(sb, 0.5, 2.0, shown[3], shown[4]);
  }
}

}  // namespace merrow::comradio
