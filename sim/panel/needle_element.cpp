/*
 * Turns a needle's value into an angle and draws its bitmap at that angle. Update looks the
 * variable up, takes the value through a callback if one is set, maps it with NeedleAngle and
 * limits the turn. The angle left in state.angleDegrees is also where the next limited step
 * starts, so the state has to persist between updates. LayOut subtracts the pivot to place the
 * unturned image, and Draw adds it back to turn about it.
 */
#include "sim/panel/needle_element.h"

#include <algorithm>
#include <cstdint>

namespace merrow::sim::panel {
namespace {

constexpr std::uint32_t kMaxTableEntries = 1024;

}  // namespace

double NeedleAngle(const gauge::NeedleElement& needle, double value) {
  const gauge::NonlinearityEntry* table = needle.table;
  // The count comes from the element's record and bounds every read below; entries past the first
  // 1024 are ignored, and the last one kept is then the end that larger values hold.
  const std::uint32_t count = std::min(needle.tableCount, kMaxTableEntries);
  if (table == nullptr || count == 0) return value;
  if (value <= table[0].value) return table[0].angleDegrees;
  for (std::uint32_t i = 1; i < count; ++i) {
    const auto& low = table[i - 1];
    const auto& high = table[i];
    // The search ends at the first entry not below the value, so entries must ascend. With (10,
    // 0), (10, 5) and (30, 45), a value of 10 stops at the first 10 and gives 0, while 20 gives 5
    // + 0.5 * 40 = 25.
    if (value <= high.value) {
      if (high.value <= low.value) return high.angleDegrees;
      const double share = (value - low.value) / (high.value - low.value);
      return low.angleDegrees + share * (high.angleDegrees - low.angleDegrees);
    }
  }
  return table[count - 1].angleDegrees;
}

gauge::ElementKind NeedleKind::kind() const {
  return gauge::ElementKind::kNeedle;
}
std::string_view NeedleKind::stateName() const {
  return "needle";
}
std::string_view NeedleKind::problemName() const {
  return "needle";
}

ElementImages NeedleKind::LoadImages(const gauge::ElementHeader& element, ElementHost& host) const {
  const auto& needle = RecordOf<gauge::NeedleElement>(element);
  // Update would call only the variable callback, so a needle with both is reported and left
  // without an image, which keeps CanDraw false.
  if (needle.varCallback != nullptr && needle.valueCallback != nullptr) {
    host.Problem("a needle element sets both its variable and its value callback");
    return {};
  }
  return LoadSingleImage(element, problemName(), host);
}

void NeedleKind::Install(gauge::ElementHeader& element, ElementState* state,
                         ElementHost* host) const {
  auto& needle = RecordOf<gauge::NeedleElement>(element);
  // A null state clears the run-time fields in the record; the variable is initialized only when
  // both state and host are given.
  if (state == nullptr) {
    needle.host = {};
  } else if (host != nullptr) {
    InitializeVars(&needle.sourceVar, 1, *host);
  }
}

void NeedleKind::Update(gauge::ElementHeader& element, ElementState& state,
                        ElementHost& host) const {
  auto& needle = RecordOf<gauge::NeedleElement>(element);
  host.LookUp(needle.sourceVar);
  // With neither callback set, the second CallOr gets a null one and yields the variable's number.
  const double value = needle.varCallback != nullptr
                           ? CallOr(needle.varCallback, needle.sourceVar)
                           : CallOr(needle.valueCallback, needle.sourceVar);
  state.values[0] = value;
  double angle = NeedleAngle(needle, value);
  // A rate of 0 or less means no limit. At a rate of 15, a needle at 50 with a goal of -40 turns
  // by clamp(-90, -15, 15) = -15 to 35, while values[0] already holds -40.
  if (needle.maxDegreesPerTick > 0) {
    const double rate = needle.maxDegreesPerTick;
    angle = state.angleDegrees + std::clamp(angle - state.angleDegrees, -rate, rate);
  }
  state.angleDegrees = angle;
}

ElementLayout NeedleKind::LayOut(const gauge::ElementHeader& element, const ElementState&) const {
  return {{element.position.x - element.ofs.x, element.position.y - element.ofs.y}, {}};
}

void NeedleKind::Publish(gauge::ElementHeader& element, const ElementState& state) const {
  ElementKindRules::Publish(element, state);
  gauge::NeedleRunTime& host = RecordOf<gauge::NeedleElement>(element).host;
  host.readoutGoal = state.values[0];
  host.angleGoalDegrees = state.angleDegrees;
  host.angleDegrees = state.angleDegrees;
}

bool NeedleKind::CanDraw(const gauge::ElementHeader&, const ElementState& state) const {
  return !state.images.images.empty();
}

void NeedleKind::Draw(const gauge::ElementHeader& element, const ElementState& state,
                      DrawTarget& target) const {
  const render::Point pivot = PointOf(element.ofs);
  // topLeft plus the pivot is the element position again, so that point stays fixed while the
  // image turns.
  render::DrawNeedle(target.canvas, state.images.images[0],
                     target.place + state.layout.topLeft + pivot, pivot, state.angleDegrees);
}

void NeedleKind::Describe(const gauge::ElementHeader&, const ElementState& state,
                          ElementReport& report) const {
  report.values = {state.values[0]};
  report.angleDegrees = state.angleDegrees;
}

void NeedleKind::WriteState(const ElementReport& report, JsonWriter& json) const {
  json.Key("value").Double(report.values.at(0)).Key("angle").Double(report.angleDegrees);
}

}  // namespace merrow::sim::panel
