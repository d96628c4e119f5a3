/*
 * Loads an icon's frames and shows the one its value selects. LoadImages stores them in frame
 * order, so the value can index state.images directly. Update keeps the callback's result in
 * state.values[0], and ValueOf decides for CanDraw, Draw and Describe whether that or the
 * variable's number counts. Draw places the frame by state.layout, so the caller stores LayOut's
 * result there first.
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
  const std::int32_t count = RecordOf<gauge::IconElement>(element).iconCount;
  // The count comes from the element's record. 256 is still accepted, while 0, a negative count or
  // 257 is reported and gives no images, so CanDraw stays false.
  if (count < 1 || count > kMaxIconImages) {
    host.Problem("an icon element has " + std::to_string(count) + " images");
    return images;
  }
  for (std::int32_t i = 0; i < count; ++i) {
    auto bitmap = host.LoadBitmap(element.resourceId + gauge::kIconFrameIdStep * i, problemName());
    // Stopping at the first gap keeps each index equal to its frame number; the frames before it
    // stay usable.
    if (!bitmap) break;
    images.images.push_back(std::move(*bitmap));
  }
  return images;
}

void IconKind::Install(gauge::ElementHeader& element, ElementState* state,
                       ElementHost* host) const {
  auto& icon = RecordOf<gauge::IconElement>(element);
  if (state == nullptr || host == nullptr) return;
  InitializeVars(&icon.sourceVar, 1, *host);
  // Gives an icon with a callback a value to show before its first Update.
  state->values[0] = icon.sourceVar.value.number;
}

void IconKind::Update(gauge::ElementHeader& element, ElementState& state, ElementHost& host) const {
  auto& icon = RecordOf<gauge::IconElement>(element);
  // Looked up before the callback runs, since the callback is handed this variable and may read
  // its number.
  host.LookUp(icon.sourceVar);
  if (icon.callback != nullptr) {
    // Lives until the result is stored; its destructor then puts fsim's own x87 control word back.
    const ModuleCall call;
    state.values[0] = icon.callback(&icon.sourceVar);
  }
}

ElementLayout IconKind::LayOut(const gauge::ElementHeader& element, const ElementState&) const {
  return {PointOf(element.position), {}};
}

// Without a callback the frame follows the variable's value as it stands when drawn: a module
// may write it into a variable without token at any time.
bool IconKind::CanDraw(const gauge::ElementHeader& element, const ElementState& state) const {
  return !state.images.images.empty() &&
         render::IconImage(ValueOf(element, state), static_cast<int>(state.images.images.size()))
             .has_value();
}

void IconKind::Draw(const gauge::ElementHeader& element, const ElementState& state,
                    DrawTarget& target) const {
  const auto image =
      render::IconImage(ValueOf(element, state), static_cast<int>(state.images.images.size()));
  // The variable can have changed since CanDraw, so the choice is checked again before it is used
  // as an index.
  if (!image) return;
  render::DrawImage(target.canvas, state.images.images[static_cast<std::size_t>(*image)],
                    target.place + state.layout.topLeft);
}

void IconKind::Describe(const gauge::ElementHeader& element, const ElementState& state,
                        ElementReport& report) const {
  report.values = {ValueOf(element, state)};
}

void IconKind::WriteState(const ElementReport& report, JsonWriter& json) const {
  json.Key("value").Double(report.values.at(0));
}

double IconKind::ValueOf(const gauge::ElementHeader& element, const ElementState& state) {
  const auto& icon = RecordOf<gauge::IconElement>(element);
  return icon.callback != nullptr ? state.values[0] : icon.sourceVar.value.number;
}

}  // namespace merrow::sim::panel
