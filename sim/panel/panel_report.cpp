/*
 * Describes what the elements of loaded modules hold, whether they are drawn and, if something
 * suppresses them, why. The report for all modules calls the named one for each, which walks every
 * gauge's element tree and passes each element to Describe. Describe first looks for a reason not
 * to draw, then reads the values of the element's kind, and last combines both into drawn. Nothing
 * here changes the host or the elements.
 */
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "sim/panel/element_tree.h"
#include "sim/panel/panel_host.h"
#include "sim/render/elements.h"

namespace merrow::sim::panel {

using detail::As;
using detail::WalkTreeQuietly;
using gauge::ElementHeader;
using gauge::ElementKind;

namespace {

// Bounds the scan of a module's failure list, so a list without its kEnd record is read for 64
// records at most.
constexpr std::size_t kMaxFailureRecords = 64;

}  // namespace

std::vector<ModuleReport> PanelHost::Report() const {
  std::vector<ModuleReport> reports;
  for (const auto& module : modules_) reports.push_back(Report(module->name));
  return reports;
}

ModuleReport PanelHost::Report(std::string_view moduleName) const {
  const HostedModule* module = Find(moduleName);
  if (module == nullptr)
    throw PanelError("no module named " + std::string(moduleName) + " is loaded");
  ModuleReport report{module->name, {}};
  for (const HostedGauge& gauge : module->gauges) {
    for (const ElementHeader* element : WalkTreeQuietly(gauge.root)) {
      report.elements.push_back(Describe(*element));
    }
  }
  return report;
}

ElementReport PanelHost::Describe(const ElementHeader& element) const {
  ElementReport report;
  report.kind = element.kind;
  report.bitmap = element.resourceId;
  report.position = element.position;
  // Hidden comes first: a hidden element's failure list is not looked at, so why says "hidden"
  // even if an instrument failure applies too.
  if ((element.imageFlags & gauge::kImageHidden) != 0) {
    report.why = "hidden";
  } else if (element.failures != nullptr) {
    for (std::size_t i = 0; i < kMaxFailureRecords; ++i) {
      const gauge::FailureRecord& failure = element.failures[i];
      if (failure.key == gauge::FailureKey::kEnd) break;
      // Records with another action, or whose failure is not active, are passed over; the first
      // match settles the reason.
      if (failure.action == gauge::FailureAction::kDoNotDraw &&
          failures_.Failed(static_cast<std::int32_t>(failure.key))) {
        report.why = "failure";
        break;
      }
    }
  }
  const ElementImages* images = ImagesOf(&element);
  const bool hasImage = images != nullptr && !images->images.empty();
  // The rule for kinds that set nothing else below: one loaded image is enough.
  bool drawable = hasImage;
  switch (element.kind) {
    case ElementKind::kStatic:
      break;
    case ElementKind::kNeedle: {
      const auto& needle = As<gauge::NeedleElement>(element);
      report.values = {needle.value};
      report.angleDegrees = needle.angleDegrees;
      break;
    }
    case ElementKind::kString: {
      const auto& string = As<gauge::StringElement>(element);
      // Stops at the first NUL or at the end of the buffer, so text that fills it without a
      // terminator is not overrun.
      report.text.assign(string.text, strnlen(string.text, gauge::kStringTextBytes));
      report.colour = string.foregroundColour;
      // Replaces the image rule: a string counts as drawable when its box has a positive width and
      // height, with or without an image.
      drawable = string.size.x > 0 && string.size.y > 0;
      break;
    }
    case ElementKind::kSlider: {
      const auto& slider = As<gauge::SliderElement>(element);
      report.values = {slider.valueX, slider.valueY};
      break;
    }
    case ElementKind::kIcon: {
      const auto& icon = As<gauge::IconElement>(element);
      report.values = {icon.value};
      // hasImage is tested first because images may be null. The value must also select one of the
      // loaded images.
      drawable = hasImage &&
                 render::IconImage(icon.value, static_cast<int>(images->images.size())).has_value();
      break;
    }
    case ElementKind::kMovingImage: {
      const auto& moving = As<gauge::MovingImageElement>(element);
      report.values = {moving.valueX, moving.valueY};
      drawable = hasImage && images->window.has_value();
      break;
    }
  }
  // An element that merely lacks its image ends with drawn false and why empty; a hidden one has
  // drawn false and why "hidden".
  report.drawn = report.why.empty() && drawable;
  return report;
}

}  // namespace merrow::sim::panel
