/*
 * Numbers the drawings that differ from the one before and works out what a page must redraw to
 * catch up. Publish compares a drawing with the held canvas and stores only the changed
 * rectangles; Since gathers those of the pictures after the page's own and joins them, or falls
 * back to the whole panel. The numbers in changes_ run without gaps up to picture_, so the oldest
 * entry tells how far back a page can be served.
 */
#include "sim/cockpit/picture_history.h"

#include <stdexcept>

namespace merrow::sim::cockpit {
namespace {

// Beyond these the whole panel is cheaper to send and to draw than its pieces.
constexpr std::size_t kMostRegions = 64;
constexpr double kMostAreaShare = 0.5;

// Joins the rectangles that overlap or touch until none do.
void Join(std::vector<Region>& regions) {
  // A union may reach a rectangle already passed over, so the scan starts again after each join;
  // it ends because a join leaves one rectangle fewer.
  for (bool joined = true; joined;) {
    joined = false;
    for (std::size_t i = 0; i < regions.size() && !joined; ++i) {
      for (std::size_t j = i + 1; j < regions.size(); ++j) {
        if (!Touching(regions[i], regions[j])) continue;
        regions[i] = Union(regions[i], regions[j]);
        regions.erase(regions.begin() + static_cast<std::ptrdiff_t>(j));
        joined = true;
        break;
      }
    }
  }
}

}  // namespace

PictureHistory::PictureHistory(std::size_t keptPictures) : keptPictures_(keptPictures) {
  if (keptPictures == 0) throw std::invalid_argument("a history keeps at least one picture");
}

bool PictureHistory::Publish(const render::Canvas& drawn) {
  Change change;
  if (picture_ == 0 || drawn.width() != canvas_.width() || drawn.height() != canvas_.height()) {
    change.whole = true;
  } else {
    change.regions = ChangedRegions(canvas_, drawn);
    if (change.regions.empty()) return false;
  }
  canvas_ = drawn;
  change.picture = ++picture_;
  changes_.push_back(std::move(change));
  if (changes_.size() > keptPictures_) changes_.pop_front();
  return true;
}

PictureUpdate PictureHistory::Since(std::optional<std::uint32_t> shown) const {
  if (picture_ == 0) throw std::logic_error("no picture has been published yet");
  // The oldest change a page needs is *shown + 1. With pictures 3 to 5 kept, a page at 2 can be
  // served and one at 1 cannot.
  if (!shown || *shown > picture_ || *shown + 1 < changes_.front().picture) return Whole();
  PictureUpdate update{picture_, false, {}};
  for (const Change& change : changes_) {
    if (change.picture <= *shown) continue;
    if (change.whole) return Whole();
    update.regions.insert(update.regions.end(), change.regions.begin(), change.regions.end());
    // Joining costs more with each rectangle, so a list past 128 is given up unjoined; a shorter
    // one may still join down to 64.
    if (update.regions.size() > 2 * kMostRegions) return Whole();
  }
  Join(update.regions);
  double area = 0;
  for (const Region& region : update.regions)
    area += static_cast<double>(region.width) * region.height;
  // Joined regions do not overlap, so the sum of their areas counts no pixel twice.
  const double panelArea = static_cast<double>(canvas_.width()) * canvas_.height();
  if (update.regions.size() > kMostRegions || area > kMostAreaShare * panelArea) {
    return Whole();
  }
  return update;
}

PictureUpdate PictureHistory::Whole() const {
  return {picture_, true, {{0, 0, canvas_.width(), canvas_.height()}}};
}

}  // namespace merrow::sim::cockpit
