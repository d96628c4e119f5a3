#pragma once
// 8-bit palette bitmaps as BMP bytes, the form the gauges' bitmap resources take: a
// BITMAPINFOHEADER, the palette, then the rows, each padded to a multiple of 4 bytes; the
// 14-byte file header in front when the bytes make a file.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace merrow::formats {

inline constexpr std::size_t kBmpFileHeaderBytes = 14;
inline constexpr std::size_t kBmpInfoHeaderBytes = 40;
inline constexpr std::size_t kBmpMostPaletteEntries = 256;

struct BmpColour {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
};

struct PaletteBmpImage {
  int width = 0;
  int height = 0;
  std::span<const BmpColour> palette;     // 1 to 256 entries, all stored
  std::span<const std::uint8_t> indices;  // width * height, top row first
};

struct BmpLayout {
  bool withFileHeader = true;
  bool topDown = false;  // rows stored top first, which a negative height tells
};

// Throws std::invalid_argument when the image is not one: a negative side, a pixel count or
// palette size that does not fit, an index past the palette.
std::vector<std::uint8_t> EncodePaletteBmp(const PaletteBmpImage& image, BmpLayout layout = {});

}  // namespace merrow::formats
