/*
 * Shows one bitmap out of a numbered series, chosen by the element's current value. LoadImages
 * gathers the series once the count in the module's record passes a range check, and Update
 * refreshes the value from a callback or a variable. CanDraw and Draw both turn that value into an
 * index through ShownImage, so they agree on whether there is something to show. The value stays
 * in the gauge's own record between these calls.
 */
#include "sim/panel/icon_element.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "sim/panel/module_precision.h"

namespace merrow::sim::panel {
namespace {

constexpr std::int32_t kMaxIconImages = 256;

// The bound is the number of bitmaps really loaded, not the record's imageCount, which is larger
// when loading stopped early.
std::optional<int> ShownImage(const gauge::IconElement& icon, const ElementImages& images) {
  return render::IconImage(icon.value, static_cast<int>(images.images.size()));
}

}  // namespace

gauge::ElementKind IconKind::kind() const {
  return gauge::ElementKind::kIcon;
}
std::string_view IconKind::stateName() const {
  return "icon";
}
std::string_view IconKind::problemName() const {
  return "icon";
}

ElementImages IconKind::LoadImages(const gauge::ElementHeader& element, ElementHost& host) const {
  ElementImages images;
  const std::int32_t count = RecordOf<gauge::IconElement>(element).imageCount;
  // A count outside 1 to 256 is reported and gives an empty set, which CanDraw then refuses.
  if (count < 1 || count > kMaxIconImages) {
    host.Problem("an icon element has " + std::to_string(count) + " images");
    return images;
  }
  for (std::int32_t i = 0; i < count; ++i) {
    // Resource ids run on from the element's own: id 100 with three images asks for 100, 101 and
    // 102.
    auto bitmap = host.LoadBitmap(element.resourceId + i, problemName());
    // Stopping here keeps each index equal to its offset from resourceId; skipping a gap would
    // shift the later images to other values.
    if (!bitmap) break;
    images.images.push_back(std::move(*bitmap));
  }
  return images;
}

void IconKind::Initialize(gauge::ElementHeader& element, ElementHost& host) const {
  host.LookUp(RecordOf<gauge::IconElement>(element).sourceVar);
}

void IconKind::Update(gauge::ElementHeader& element, ElementHost& host) const {
  auto& icon = RecordOf<gauge::IconElement>(element);
  // The lookup comes first because both the callback and the variable branch below use sourceVar.
  host.LookUp(icon.sourceVar);
  icon.previousValue = icon.value;
  // With neither a callback nor a variable the module sets the value itself.
  if (icon.callback != nullptr) {
    // Holds the module's x87 precision until this block ends, then its destructor restores the
    // host's control word.
    const ModuleCall call;
    icon.value = icon.callback(&icon.sourceVar);
  } else if (icon.sourceVar.id != gauge::kNoVariable) {
    icon.value = icon.sourceVar.value.number;
  }
}

ElementLayout IconKind::LayOut(const gauge::ElementHeader& element, const ElementImages&) const {
  return {PointOf(element.position), {}};
}

bool IconKind::CanDraw(const gauge::ElementHeader& element, const ElementImages& images) const {
  return !images.images.empty() &&
         ShownImage(RecordOf<gauge::IconElement>(element), images).has_value();
}

void IconKind::Draw(const gauge::ElementHeader& element, const ElementImages& images,
                    const ElementLayout& layout, DrawTarget& target) const {
  const auto image = ShownImage(RecordOf<gauge::IconElement>(element), images);
  if (!image) return;
  render::DrawImage(target.canvas, images.images[static_cast<std::size_t>(*image)],
                    target.place + layout.topLeft);
}

void IconKind::Describe(const gauge::ElementHeader& element, ElementReport& report) const {
  report.values = {RecordOf<gauge::IconElement>(element).value};
}

void IconKind::WriteState(const ElementReport& report, JsonWriter& json) const {
  // Relies on Describe having filled the report; at() throws on an empty list.
  json.Key("value").Double(report.values.at(0));
}

}  // namespace merrow::sim::panel
