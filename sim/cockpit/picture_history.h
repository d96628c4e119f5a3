#pragma once
// The panel as the cockpit page last got it, numbered: a drawing that changes no pixel is no
// new picture. For each of the latest pictures it keeps the rectangles that changed (never
// their pixels), so that a page showing one of them is told only what changed since; a page
// showing none, an older one or one of another run gets the whole panel. What it holds is
// bounded by the pictures it keeps, whatever the pages ask.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "sim/cockpit/changed_regions.h"
#include "sim/render/canvas.h"

namespace merrow::sim::cockpit {

struct PictureUpdate {
  std::uint32_t picture = 0;
  bool whole = false;           // the regions are the whole panel; the page starts anew
  std::vector<Region> regions;  // none when the page shows the newest already
};

class PictureHistory {
 public:
  // keptPictures at least 1.
  explicit PictureHistory(std::size_t keptPictures);

  // The drawing becomes the newest picture if it differs from the last in any pixel or in
  // size; whether it did.
  bool Publish(const render::Canvas& drawn);

  // 0 before the first picture.
  std::uint32_t picture() const { return picture_; }
  // The newest picture's pixels.
  const render::Canvas& canvas() const { return canvas_; }

  // What a page that shows picture `shown` (none: nothing yet) draws to show the newest.
  // Throws std::logic_error before the first picture.
  PictureUpdate Since(std::optional<std::uint32_t> shown) const;

 private:
  struct Change {
    std::uint32_t picture = 0;
    bool whole = false;
    std::vector<Region> regions;
  };

  PictureUpdate Whole() const;

  const std::size_t keptPictures_;
  std::uint32_t picture_ = 0;
  render::Canvas canvas_{0, 0};
  std::deque<Change> changes_;  // the latest, oldest first
};

}  // namespace merrow::sim::cockpit
