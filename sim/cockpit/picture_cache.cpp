/*
 * Draws the panel into the numbered history and answers from its newest picture, encoding the PNG
 * again only when the picture number has moved.
 */
#include "sim/cockpit/picture_cache.h"

#include <vector>

#include "sim/cockpit/region_frame.h"
#include "sim/render/png.h"

namespace merrow::sim::cockpit {

PictureCache::PictureCache(panel::PanelHost& host, std::size_t keptPictures)
    : host_(host), pictures_(keptPictures) {}

bool PictureCache::Draw() {
  // The cycle counts as drawn even if no pixel changed.
  drawnAtCycle_ = cycles_;
  return pictures_.Publish(host_.Render());
}

std::string PictureCache::Png() {
  // Both numbers start at 0, so before the first Draw this gives an empty string.
  if (pictures_.picture() != pngPicture_) {
    const std::vector<std::uint8_t> encoded = render::EncodePng(pictures_.canvas());
    png_.assign(encoded.begin(), encoded.end());
    pngPicture_ = pictures_.picture();
  }
  return png_;
}

std::string PictureCache::RegionsSince(std::optional<std::uint32_t> shown) const {
  return RegionFrameBytes(pictures_.Since(shown), pictures_.canvas());
}

}  // namespace merrow::sim::cockpit
