#pragma once
// The panel's pictures as the page gets them, all under the lock of the script's loop: drawn at
// each update cycle while a page follows the panel, or by a request when the latest cycle has
// not been drawn; the newest one's PNG kept until the picture changes.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "sim/cockpit/picture_history.h"
#include "sim/panel/panel_host.h"

namespace merrow::sim::cockpit {

class PictureCache {
 public:
  PictureCache(panel::PanelHost& host, std::size_t keptPictures);

  // At the end of each update cycle, before it is drawn.
  void NoteCycle() { ++cycles_; }
  // Whether the latest cycle has been drawn.
  bool Drawn() const { return drawnAtCycle_ == cycles_; }
  // Draws the panel now; whether that made a new picture.
  bool Draw();

  std::uint32_t picture() const { return pictures_.picture(); }
  // The newest picture as `render` writes it.
  std::string Png();
  // GET /frame's bytes for a page that shows picture `shown` (see region_frame.h).
  std::string RegionsSince(std::optional<std::uint32_t> shown) const;

 private:
  panel::PanelHost& host_;
  PictureHistory pictures_;
  std::uint64_t cycles_ = 0;
  std::uint64_t drawnAtCycle_ = UINT64_MAX;
  std::uint32_t pngPicture_ = 0;
  std::string png_;
};

}  // namespace merrow::sim::cockpit
