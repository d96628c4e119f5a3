/*
 * Packs a picture update into the binary frame the page reads. RegionFrameBytes goes over the
 * regions twice: first to check each against the canvas and add up the size, then to write them in
 * the order given. A region that does not fit therefore throws before anything is written, and the
 * string can reserve its full length at once.
 */
#include "sim/cockpit/region_frame.h"

#include <stdexcept>

#include "formats/little_endian.h"

namespace merrow::sim::cockpit {
namespace {

void AppendU32(std::string& bytes, std::uint32_t value) {
  std::uint8_t word[4];
  formats::StoreLittleEndian(value, word, sizeof word);
  bytes.append(reinterpret_cast<const char*>(word), sizeof word);
}

}  // namespace

std::string RegionFrameBytes(const PictureUpdate& update, const render::Canvas& canvas) {
  std::size_t size = kRegionFrameHeaderBytes;
  for (const Region& region : update.regions) {
    // The row copies below read straight from the canvas with no check of their own. A region
    // without width or height is refused as well.
    if (region.width <= 0 || region.height <= 0 || region.x < 0 || region.y < 0 ||
        region.x + region.width > canvas.width() || region.y + region.height > canvas.height()) {
      throw std::invalid_argument("a region reaches outside the panel");
    }
    size += kRegionHeaderBytes + static_cast<std::size_t>(region.width) *
                                     static_cast<std::size_t>(region.height) *
                                     sizeof(render::Pixel);
  }
  std::string bytes;
  bytes.reserve(size);
  AppendU32(bytes, update.picture);
  AppendU32(bytes, static_cast<std::uint32_t>(canvas.width()));
  AppendU32(bytes, static_cast<std::uint32_t>(canvas.height()));
  AppendU32(bytes, update.whole ? kRegionFrameWhole : 0);
  AppendU32(bytes, static_cast<std::uint32_t>(update.regions.size()));
  // Rows are copied as raw memory, so a Pixel of another size would shift all that follows in the
  // frame.
  static_assert(sizeof(render::Pixel) == 4, "the canvas holds its pixels as RGBA bytes");
  for (const Region& region : update.regions) {
    AppendU32(bytes, static_cast<std::uint32_t>(region.x));
    AppendU32(bytes, static_cast<std::uint32_t>(region.y));
    AppendU32(bytes, static_cast<std::uint32_t>(region.width));
    AppendU32(bytes, static_cast<std::uint32_t>(region.height));
    for (int y = region.y; y < region.y + region.height; ++y) {
      // The canvas holds its rows end to end: on a panel 4 wide, a region at x 2 starts its row 1
      // at pixel 1 * 4 + 2 = 6.
      const render::Pixel* row =
          canvas.pixels().data() +
          static_cast<std::size_t>(y) * static_cast<std::size_t>(canvas.width()) +
          static_cast<std::size_t>(region.x);
      bytes.append(reinterpret_cast<const char*>(row),
                   static_cast<std::size_t>(region.width) * sizeof(render::Pixel));
    }
  }
  return bytes;
}

}  // namespace merrow::sim::cockpit
