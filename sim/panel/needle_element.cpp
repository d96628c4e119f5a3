/*
 * Turns a panel variable into the angle of a bitmap and draws the bitmap at that angle. Update
 * reads the variable, limits the value, maps it through NeedleAngle and stores value and angle in
 * the gauge's NeedleElement record. Draw and Describe only read that record, so they show the
 * result of the last Update. NeedleKind has no fields of its own; what lasts between cycles lives
 * in the record.
 */
#include "sim/panel/needle_element.h"

#include <algorithm>
#include <cstdint>

namespace merrow::sim::panel {
namespace {

// Bounds the walk however large a count the record gives; with more entries, entry 1023 acts as
// the last one.
constexpr std::int32_t kMaxAngleTableEntries = 1024;

}  // namespace

double NeedleAngle(const gauge::NeedleElement& needle, double value) {
  const gauge::NeedleAngleEntry* table = needle.angleTable;
  const std::int32_t count = std::min(needle.angleTableCount, kMaxAngleTableEntries);
  if (table == nullptr || count <= 0) return value;
  if (value <= table[0].value) return table[0].angleDegrees;
  // Entries must ascend by value, since the first one not below the input ends the search. Between
  // {0, -90} and {10, 0} a value of 5 has the share 0.5 and gives -45.
  for (std::int32_t i = 1; i < count; ++i) {
    const auto& low = table[i - 1];
    const auto& high = table[i];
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
  return LoadSingleImage(element, problemName(), host);
}

void NeedleKind::Initialize(gauge::ElementHeader& element, ElementHost& host) const {
  host.LookUp(RecordOf<gauge::NeedleElement>(element).sourceVar);
}

void NeedleKind::Update(gauge::ElementHeader& element, ElementHost& host) const {
  auto& needle = RecordOf<gauge::NeedleElement>(element);
  // The lookup comes first because the callback is handed this same sourceVar and may compute from
  // its number.
  host.LookUp(needle.sourceVar);
  double value = CallOr(needle.callback, needle.sourceVar);
  // Equal limits, such as 0 and 0, mean no limits; std::clamp also requires a minimum that is not
  // above the maximum.
  if (needle.minValue < needle.maxValue)
    value = std::clamp(value, needle.minValue, needle.maxValue);
  needle.previousValue = needle.value;
  needle.value = value;
  double angle = NeedleAngle(needle, value);
  // The limit applies to the difference from the angle reached so far: from 50 towards -40 at 15
  // per update, -90 becomes -15 and the needle stops at 35.
  if (needle.maxDegreesPerUpdate > 0) {
    angle =
        needle.angleDegrees + std::clamp(angle - needle.angleDegrees, -needle.maxDegreesPerUpdate,
                                         needle.maxDegreesPerUpdate);
  }
  needle.previousAngleDegrees = needle.angleDegrees;
  needle.angleDegrees = angle;
}

ElementLayout NeedleKind::LayOut(const gauge::ElementHeader& element, const ElementImages&) const {
  const auto& needle = RecordOf<gauge::NeedleElement>(element);
  // The pivot is a point inside the bitmap: position (5, 6) and pivot (0, 2) give the top left (5,
  // 4), whatever the angle.
  return {{element.position.x - needle.pivot.x, element.position.y - needle.pivot.y}, {}};
}

bool NeedleKind::CanDraw(const gauge::ElementHeader&, const ElementImages& images) const {
  // Draw takes images[0] unchecked and relies on this test.
  return !images.images.empty();
}

void NeedleKind::Draw(const gauge::ElementHeader& element, const ElementImages& images,
                      const ElementLayout& layout, DrawTarget& target) const {
  const auto& needle = RecordOf<gauge::NeedleElement>(element);
  const render::Point pivot = PointOf(needle.pivot);
  render::DrawNeedle(target.canvas, images.images[0], target.place + layout.topLeft + pivot, pivot,
                     needle.angleDegrees);
}

void NeedleKind::Describe(const gauge::ElementHeader& element, ElementReport& report) const {
  const auto& needle = RecordOf<gauge::NeedleElement>(element);
  report.values = {needle.value};
  report.angleDegrees = needle.angleDegrees;
}

void NeedleKind::WriteState(const ElementReport& report, JsonWriter& json) const {
  json.Key("value").Double(report.values.at(0)).Key("angle").Double(report.angleDegrees);
}

}  // namespace merrow::sim::panel
