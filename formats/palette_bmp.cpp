/*
 * Turns a palette image into BMP bytes, built front to back in one vector. The image is checked in
 * full before anything is written, so the row loop can slice the indices without tests of its own.
 * The sizes are worked out up front because the headers state them ahead of the pixels.
 */
#include "formats/palette_bmp.h"

#include <stdexcept>

#include "formats/little_endian.h"

namespace merrow::formats {
namespace {

constexpr std::uint16_t kPlanes = 1;
constexpr std::uint16_t kBitsPerPixel = 8;
constexpr std::uint32_t kUncompressed = 0;
constexpr std::uint32_t kPixelsPerMetre = 2835;  // 72 dpi

void CheckImage(const PaletteBmpImage& image) {
  if (image.width < 0 || image.height < 0) {
    throw std::invalid_argument("a bitmap's sides cannot be negative");
  }
  if (image.indices.size() !=
      static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height)) {
    throw std::invalid_argument("the pixel count does not match the bitmap's size");
  }
  if (image.palette.empty() || image.palette.size() > kBmpMostPaletteEntries) {
    throw std::invalid_argument("an 8-bit bitmap's palette has 1 to 256 colours");
  }
  // With three colours, indices 0 to 2 pass and 3 is refused.
  for (const std::uint8_t index : image.indices) {
    if (index >= image.palette.size()) {
      throw std::invalid_argument("a pixel names a colour past the end of the palette");
    }
  }
}

}  // namespace

std::vector<std::uint8_t> EncodePaletteBmp(const PaletteBmpImage& image, BmpLayout layout) {
  CheckImage(image);
  const auto width = static_cast<std::uint32_t>(image.width);
  const auto height = static_cast<std::uint32_t>(image.height);
  // Rounds up to a multiple of 4: a width of 3 gives 4, 4 stays 4 and 5 gives 8.
  const std::uint32_t rowBytes = (width + 3) / 4 * 4;
  const std::uint32_t imageBytes = rowBytes * height;
  const auto colours = static_cast<std::uint32_t>(image.palette.size());
  // Counts the file header even when it is left out; the offset is then not written, and just
  // makes the reservation 14 bytes larger.
  const auto pixelOffset =
      static_cast<std::uint32_t>(kBmpFileHeaderBytes + kBmpInfoHeaderBytes) + 4 * colours;

  std::vector<std::uint8_t> out;
  out.reserve(pixelOffset + imageBytes);
  if (layout.withFileHeader) {
    out.push_back('B');
    out.push_back('M');
    AppendU32(out, pixelOffset + imageBytes);
    AppendU32(out, 0);  // reserved
    AppendU32(out, pixelOffset);
  }
  AppendU32(out, static_cast<std::uint32_t>(kBmpInfoHeaderBytes));
  AppendU32(out, width);
  // Negated in 64 bits, then cut to 32: a height of 2 becomes 0xFFFFFFFE, which reads as -2.
  AppendU32(out, layout.topDown ? static_cast<std::uint32_t>(-static_cast<std::int64_t>(height))
                                : height);
  AppendU16(out, kPlanes);
  AppendU16(out, kBitsPerPixel);
  AppendU32(out, kUncompressed);
  AppendU32(out, imageBytes);
  AppendU32(out, kPixelsPerMetre);
  AppendU32(out, kPixelsPerMetre);
  AppendU32(out, colours);
  AppendU32(out, 0);  // every colour is important
  for (const BmpColour& colour : image.palette) {
    // The stored order is blue, green, red and a zero byte, the reverse of BmpColour's.
    out.insert(out.end(), {colour.b, colour.g, colour.r, 0});
  }
  for (std::uint32_t i = 0; i < height; ++i) {
    // The indices hold the top row first, so bottom-up output of height 2 takes row 1, then row 0.
    const std::uint32_t row = layout.topDown ? i : height - 1 - i;
    const auto first = image.indices.subspan(static_cast<std::size_t>(row) * width, width);
    out.insert(out.end(), first.begin(), first.end());
    out.insert(out.end(), rowBytes - width, 0);
  }
  return out;
}

}  // namespace merrow::formats
