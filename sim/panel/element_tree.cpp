#include "sim/panel/element_tree.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>

namespace merrow::sim::panel::detail {

using gauge::ElementHeader;
using gauge::ElementKind;
using gauge::PixelPoint;

namespace {

constexpr std::size_t kMaxElements = 4096;
constexpr std::size_t kMaxChildren = 256;
constexpr std::int32_t kMaxAngleTableEntries = 1024;

}  // namespace

const char* KindName(ElementKind kind) {
  switch (kind) {
    case ElementKind::kStatic:
      return "static image";
    case ElementKind::kNeedle:
      return "needle";
    case ElementKind::kString:
      return "string";
    case ElementKind::kSlider:
      return "slider";
    case ElementKind::kIcon:
      return "icon";
    case ElementKind::kMovingImage:
      return "moving image";
  }
  return "unknown";
}

bool KnownKind(ElementKind kind) {
  return static_cast<std::int32_t>(kind) >= 0 && static_cast<std::int32_t>(kind) <= 5;
}

std::vector<ElementHeader*> WalkTree(ElementHeader* root, std::string& problem) {
  std::vector<ElementHeader*> order;
  if (root == nullptr) {
    problem = "the gauge has no root element";
    return order;
  }
  std::set<const ElementHeader*> seen;
  std::vector<ElementHeader*> pending = {root};
  while (!pending.empty()) {
    ElementHeader* element = pending.back();
    pending.pop_back();
    if (!seen.insert(element).second) {
      problem = "an element appears twice in the element tree";
      return {};
    }
    if (order.size() == kMaxElements) {
      problem = "the element tree has more than " + std::to_string(kMaxElements) + " elements";
      return {};
    }
    order.push_back(element);
    if (element->nextElements == nullptr) continue;
    std::size_t count = 0;
    while (count < kMaxChildren && element->nextElements[count] != nullptr) ++count;
    if (count == kMaxChildren) {
      problem = "a list of next elements has no end within " + std::to_string(kMaxChildren);
      return {};
    }
    for (std::size_t i = count; i-- > 0;) pending.push_back(element->nextElements[i]);
  }
  return order;
}

std::vector<ElementHeader*> WalkTreeQuietly(ElementHeader* root) {
  std::string ignored;
  return WalkTree(root, ignored);
}

render::Point At(PixelPoint place, PixelPoint position) {
  return {place.x + position.x, place.y + position.y};
}

double CallOr(gauge::ElementCallback callback, gauge::MODULE_VAR& var) {
  return callback != nullptr ? callback(&var) : var.value.number;
}

double NeedleAngle(const gauge::NeedleElement& needle, double value) {
  const gauge::NeedleAngleEntry* table = needle.angleTable;
  const std::int32_t count = std::min(needle.angleTableCount, kMaxAngleTableEntries);
  if (table == nullptr || count <= 0) return value;
  if (value <= table[0].value) return table[0].angleDegrees;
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

}  // namespace merrow::sim::panel::detail
