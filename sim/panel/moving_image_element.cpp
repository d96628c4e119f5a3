/*
 * Shows part of a strip bitmap through a window bitmap, shifted along two axes by two values.
 * LoadImages supplies the pair and BindImages shows it to the module through its record. Update
 * refreshes the values, and LayOut turns them into a strip offset that Publish writes back to the
 * record and Draw uses. The work on both axes goes through shared helpers, and a missing bitmap
 * shows up later as a layout without an offset.
 */
#include "sim/panel/moving_image_element.h"

#include <utility>

#include "sim/panel/two_axis_values.h"

namespace merrow::sim::panel {
namespace {

// The strip is the first entry of images and the window has a field of its own, so both places
// must be checked.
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
  auto window = host.LoadBitmap(RecordOf<gauge::MovingImageElement>(element).windowResourceId,
                                "moving image window");
  // The strip already loaded is dropped here, as it has not yet been added to the result.
  if (!window) return images;
  images.images.push_back(std::move(*strip));
  images.window = std::move(*window);
  return images;
}

void MovingImageKind::BindImages(gauge::ElementHeader& element, ElementImages* images) const {
  // The base class handles the header fields; only the window's fields are left to set here.
  ElementKindRules::BindImages(element, images);
  auto& moving = RecordOf<gauge::MovingImageElement>(element);
  // A null set unbinds the element: the window pointer and size are then cleared, so the record
  // keeps no pointer to a bitmap that may be gone.
  const bool window = images != nullptr && images->window.has_value();
  // The record points straight into the given set, which must therefore stay alive and in place
  // until it is bound again or unbound.
  moving.windowImage = window ? &*images->window : nullptr;
  moving.windowSize = window ? gauge::PixelPoint{images->window->width(), images->window->height()}
                             : gauge::PixelPoint{};
}

void MovingImageKind::Initialize(gauge::ElementHeader& element, ElementHost& host) const {
  LookUpBothAxes(RecordOf<gauge::MovingImageElement>(element), host);
}

void MovingImageKind::Update(gauge::ElementHeader& element, ElementHost& host) const {
  UpdateBothAxes(RecordOf<gauge::MovingImageElement>(element), host);
}

ElementLayout MovingImageKind::LayOut(const gauge::ElementHeader& element,
                                      const ElementImages& images) const {
  ElementLayout layout{PointOf(element.position), {}};
  // Without both bitmaps there is no travel to work out, so stripOffset stays empty and only the
  // position is set.
  if (HasBoth(images)) {
    const auto& moving = RecordOf<gauge::MovingImageElement>(element);
    // Each axis passes its value with its own minimum and maximum, and the result is kept in the
    // layout so that Publish and Draw use the same offset.
    layout.stripOffset = render::MovingImageOffset(images.images[0], *images.window, moving.valueX,
                                                   {moving.minX, moving.maxX}, moving.valueY,
                                                   {moving.minY, moving.maxY});
  }
  return layout;
}

void MovingImageKind::Publish(gauge::ElementHeader& element, const ElementLayout& layout) const {
  ElementKindRules::Publish(element, layout);
  // With no offset in the layout, the record keeps the one it had.
  if (layout.stripOffset) {
    RecordOf<gauge::MovingImageElement>(element).stripOffset = {layout.stripOffset->x,
                                                                layout.stripOffset->y};
  }
}

bool MovingImageKind::CanDraw(const gauge::ElementHeader&, const ElementImages& images) const {
  return HasBoth(images);
}

void MovingImageKind::Draw(const gauge::ElementHeader&, const ElementImages& images,
                           const ElementLayout& layout, DrawTarget& target) const {
  // Both bitmaps are used without a further check below; an offset is present only if LayOut was
  // given both, so Draw needs the same set of images.
  if (!layout.stripOffset) return;
  render::DrawMovingImage(target.canvas, images.images[0], *images.window,
                          target.place + layout.topLeft, *layout.stripOffset);
}

void MovingImageKind::Describe(const gauge::ElementHeader& element, ElementReport& report) const {
  DescribeBothAxes(RecordOf<gauge::MovingImageElement>(element), report);
}

void MovingImageKind::WriteState(const ElementReport& report, JsonWriter& json) const {
  WriteBothAxes(report, json);
}

}  // namespace merrow::sim::panel
