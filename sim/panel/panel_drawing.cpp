/*
 * Paints the hosted gauges onto a canvas. Render sizes the canvas to hold every gauge at its
 * module's place, then walks each gauge's element tree and passes the elements described as drawn
 * to DrawElement. That picks the drawing routine by the element's kind and feeds it the element's
 * current values and loaded images.
 */
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "sim/panel/element_tree.h"
#include "sim/panel/panel_host.h"
#include "sim/render/elements.h"
#include "sim/render/text.h"

namespace merrow::sim::panel {

using detail::As;
using detail::At;
using detail::WalkTreeQuietly;
using gauge::ElementHeader;
using gauge::ElementKind;
using gauge::PixelPoint;

render::Canvas PanelHost::Render() {
  // Starting at 1 gives a panel without modules a canvas of 1 x 1. A gauge of 4 x 3 placed at 8, 8
  // needs 12 x 11.
  std::int32_t width = 1;
  std::int32_t height = 1;
  for (const auto& module : modules_) {
    for (const HostedGauge& gauge : module->gauges) {
      const PixelPoint size = SizeOf(gauge);
      width = std::max(width, module->place.x + size.x);
      height = std::max(height, module->place.y + size.y);
    }
  }
  render::Canvas canvas(width, height, kPanelColour);
  // Drawn in load order, so a later module is painted over an earlier one where they overlap.
  for (const auto& module : modules_) {
    for (const HostedGauge& gauge : module->gauges) {
      for (ElementHeader* element : WalkTreeQuietly(gauge.root)) {
        if (Describe(*element).drawn) DrawElement(canvas, module->place, *element);
      }
    }
  }
  return canvas;
}

void PanelHost::DrawElement(render::Canvas& canvas, PixelPoint place,
                            const ElementHeader& element) {
  // Every kind but the string reads images without a null test, so the caller must pass only
  // elements whose images are loaded.
  const ElementImages* images = ImagesOf(&element);
  const render::Point at = At(place, element.position);
  switch (element.kind) {
    case ElementKind::kStatic:
      render::DrawImage(canvas, images->images[0], at);
      return;
    case ElementKind::kNeedle: {
      const auto& needle = As<gauge::NeedleElement>(element);
      render::DrawNeedle(canvas, images->images[0], at, {needle.pivot.x, needle.pivot.y},
                         needle.angleDegrees);
      return;
    }
    case ElementKind::kString: {
      const auto& string = As<gauge::StringElement>(element);
      render::StringLook look;
      // A module may leave the font name null; it is passed on as an empty name.
      look.font = {string.fontName != nullptr ? string.fontName : "", string.fontWeight};
      look.foreground = string.foregroundColour;
      look.background = string.backgroundColour;
      look.drawFlags = string.textFlags;
      look.maxChars = string.maxChars;
      look.pixelSize = string.fontHeightPixels;
      // The length is capped at the size of the text field, so text that fills it without a
      // terminating zero is not read past its end.
      const std::string_view text(string.text, strnlen(string.text, gauge::kStringTextBytes));
      render::DrawString(canvas, fonts_, at, string.size.x, string.size.y, text, look);
      return;
    }
    case ElementKind::kSlider: {
      const auto& slider = As<gauge::SliderElement>(element);
      render::DrawImage(
          canvas, images->images[0],
          render::SliderTopLeft(at, slider.valueX, slider.scaleX, slider.valueY, slider.scaleY));
      return;
    }
    case ElementKind::kIcon: {
      const auto& icon = As<gauge::IconElement>(element);
      // No image for the value means that nothing is drawn. The image count is passed along so
      // that the choice can be kept within the list.
      const auto image = render::IconImage(icon.value, static_cast<int>(images->images.size()));
      if (image) render::DrawImage(canvas, images->images[static_cast<std::size_t>(*image)], at);
      return;
    }
    case ElementKind::kMovingImage: {
      const auto& moving = As<gauge::MovingImageElement>(element);
      const render::PaletteBitmap& strip = images->images[0];
      // The strip's offset follows from the two values within their ranges; the window image goes
      // into both the offset and the drawing, so this kind needs it besides images[0].
      const render::Point offset = render::MovingImageOffset(
          strip, *images->window, moving.valueX, {moving.minX, moving.maxX}, moving.valueY,
          {moving.minY, moving.maxY});
      render::DrawMovingImage(canvas, strip, *images->window, at, offset);
      return;
    }
  }
}

}  // namespace merrow::sim::panel
