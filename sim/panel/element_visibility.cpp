/*
 * Decides from an element's flags and failure list whether it may be drawn, and turns that
 * decision into the reason text. The hidden flag is tested first, so it wins over a failure.
 */
#include "sim/panel/element_visibility.h"

#include <cstddef>
#include <cstdint>

namespace merrow::sim::panel {
namespace {

constexpr std::size_t kMaxFailureRecords = 64;

}  // namespace

Visibility VisibilityOf(const gauge::ElementHeader& element, const PanelFailures& failures) {
  if ((element.imageFlags & gauge::kImageHidden) != 0) return Visibility::kHidden;
  if (element.failures == nullptr) return Visibility::kShown;
  // The list normally ends at a kEnd record; the bound stops the scan after 64 records if none is
  // found.
  for (std::size_t i = 0; i < kMaxFailureRecords; ++i) {
    const gauge::FailureRecord& failure = element.failures[i];
    if (failure.key == gauge::FailureKey::kEnd) break;
    if (failure.action == gauge::FailureAction::kDoNotDraw &&
        failures.Failed(static_cast<std::int32_t>(failure.key))) {
      return Visibility::kFailed;
    }
  }
  return Visibility::kShown;
}

std::string_view WhyNotShown(Visibility visibility) {
  switch (visibility) {
    case Visibility::kShown:
      return "";
    case Visibility::kHidden:
      return "hidden";
    case Visibility::kFailed:
      return "failure";
  }
  // Reached only by a value that is none of the enumerators.
  return "";
}

}  // namespace merrow::sim::panel
