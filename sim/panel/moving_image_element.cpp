/*
 * Shows a strip bitmap through a window bitmap, shifted by two values. The methods hold to one
 * rule: strip and window are present together or not at all. Update puts both axis values into the
 * state, LayOut turns them into layout.stripOffset, and Publish and Draw read that offset, so the
 * layout must be worked out and stored again after an update for new values to show.
 */
#include "sim/panel/moving_image_element.h"

#include <utility>

#include "sim/panel/two_axis_values.h"

namespace merrow::sim::panel {
namespace {

// LayOut dereferences both bitmaps, so either one alone counts as nothing to show.
bool HasBoth(const ElementImages& images) {
  return !images.images.empty() && images.window.has_value();
}

}  // namespace

gauge::ElementKind MovingImageKind::kind() const {
  return gauge::ElementKind::kMovingImage;
}
std::string_view MovingImageKind::stateName() const {
  return "moving";
}
std::string_view MovingImageKind::problemName() const {
  return "moving image";
}

ElementImages MovingImageKind::LoadImages(const gauge::ElementHeader& element,
                                          ElementHost& host) const {
  ElementImages images;
  // Both or neither: the window is not asked for without a strip.
  auto strip = host.LoadBitmap(element.resourceId, "moving image strip");
  if (!strip) return images;
  auto window =
      host.LoadBitmap(element.resourceId + gauge::kWindowIdAboveStrip, "moving image window");
  // The strip has not been moved into images yet, so returning here drops it too and keeps the
  // pair whole.
  if (!window) return images;
  images.images.push_back(std::move(*strip));
  images.window = std::move(*window);
  return images;
}

void MovingImageKind::Install(gauge::ElementHeader& element, ElementState* state,
                              ElementHost* host) const {
  auto& moving = RecordOf<gauge::MovingImageElement>(element);
  // A null state clears the run-time fields in the element's record; a state without a host leaves
  // the record as it is.
  if (state == nullptr) {
    moving.host = {};
  } else if (host != nullptr) {
    InitializeBothAxes(moving, *host);
  }
}

void MovingImageKind::Update(gauge::ElementHeader& element, ElementState& state,
                             ElementHost& host) const {
  UpdateBothAxes(RecordOf<gauge::MovingImageElement>(element), state, host);
}

ElementLayout MovingImageKind::LayOut(const gauge::ElementHeader& element,
                                      const ElementState& state) const {
  ElementLayout layout{PointOf(element.position), {}};
  // Without both bitmaps stripOffset stays empty, which is what Publish and Draw test for.
  if (HasBoth(state.images)) {
    const auto& moving = RecordOf<gauge::MovingImageElement>(element);
    // values[0] runs over minX to maxX and values[1] over minY to maxY; swapping a pair would move
    // the strip along the wrong axis.
    layout.stripOffset = render::MovingImageOffset(state.images.images[0], *state.images.window,
                                                   state.values[0], {moving.minX, moving.maxX},
                                                   state.values[1], {moving.minY, moving.maxY});
  }
  return layout;
}

void MovingImageKind::Publish(gauge::ElementHeader& element, const ElementState& state) const {
  ElementKindRules::Publish(element, state);
  // With no offset the record keeps the one published last, though the base class has already
  // published its part.
  if (state.layout.stripOffset) {
    gauge::MovingImageRunTime& host = RecordOf<gauge::MovingImageElement>(element).host;
    host.offsetX = state.layout.stripOffset->x;
    host.offsetY = state.layout.stripOffset->y;
  }
}

bool MovingImageKind::CanDraw(const gauge::ElementHeader&, const ElementState& state) const {
  return HasBoth(state.images);
}

void MovingImageKind::Draw(const gauge::ElementHeader&, const ElementState& state,
                           DrawTarget& target) const {
  // CanDraw looks only at the bitmaps, so a state that was never laid out ends here. An offset in
  // turn implies both bitmaps were there at layout time, so they must not be removed between
  // LayOut and Draw.
  if (!state.layout.stripOffset) return;
  render::DrawMovingImage(target.canvas, state.images.images[0], *state.images.window,
                          target.place + state.layout.topLeft, *state.layout.stripOffset);
}

void MovingImageKind::Describe(const gauge::ElementHeader&, const ElementState& state,
                               ElementReport& report) const {
  DescribeBothAxes(state, report);
}

void MovingImageKind::WriteState(const ElementReport& report, JsonWriter& json) const {
  WriteBothAxes(report, json);
}

}  // namespace merrow::sim::panel
