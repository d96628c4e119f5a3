/*
 * Decodes an uncompressed 8-bit bitmap and prepares it for drawing. DecodeBitmap checks the
 * headers, the palette and the pixel area against the bytes given, puts the rows top first and
 * hands palette and indices to the PaletteBitmap constructor. The constructor settles the alpha of
 * the palette entries first, then derives the resolved colours and the opaque runs from it, so
 * that drawing can copy stretches without a lookup. WithOpaqueBlack goes through the same
 * constructor, which keeps its runs in step with the changed alpha.
 */
#include "sim/render/bitmap.h"

#include <string>

#include "formats/little_endian.h"
#include "formats/palette_bmp.h"

namespace merrow::sim::render {
namespace {

constexpr std::size_t kFileHeaderBytes = formats::kBmpFileHeaderBytes;
constexpr std::size_t kInfoHeaderBytes = formats::kBmpInfoHeaderBytes;
constexpr std::uint32_t kUncompressed = 0;
constexpr std::int64_t kLargestSide = 16384;

}  // namespace

PaletteBitmap::PaletteBitmap(int width, int height, std::array<Pixel, 256> palette,
                             std::vector<std::uint8_t> indices, bool blackOpaque)
    : width_(width), height_(height), palette_(palette), indices_(std::move(indices)) {
  // Reads the member indices_, as the parameter has already been moved from. Negative sides are
  // refused before the casts to size_t could wrap them.
  if (width < 0 || height < 0 ||
      indices_.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    throw BitmapError("the pixel count does not match the bitmap's size");
  }
  // The alpha passed in is overwritten, so WithOpaqueBlack can hand over a palette whose black
  // entries were already made transparent.
  for (Pixel& entry : palette_) {
    entry.a = blackOpaque || (entry.r | entry.g | entry.b) != 0 ? 0xFF : 0;
  }
  colours_.reserve(indices_.size());
  for (const std::uint8_t index : indices_) colours_.push_back(palette_[index]);
  rowRunsAt_.reserve(static_cast<std::size_t>(height) + 1);
  for (int y = 0; y < height; ++y) {
    const Pixel* row = ColourRow(y);
    int x = 0;
    while (x < width) {
      while (x < width && row[x].a == 0) ++x;
      const int from = x;
      while (x < width && row[x].a != 0) ++x;
      if (x > from) runs_.push_back({from, x});
    }
    // Stores where the row's runs end, which is where the next row's begin; the leading 0 comes
    // from the member's initialiser. A first row with alphas 0, 255, 255, 0, 255 gives the runs
    // {1, 3} and {4, 5} and makes rowRunsAt_ {0, 2}.
    rowRunsAt_.push_back(runs_.size());
  }
}

PaletteBitmap PaletteBitmap::WithOpaqueBlack() const {
  return PaletteBitmap(width_, height_, palette_, indices_, true);
}

PaletteBitmap DecodeBitmap(std::span<const std::uint8_t> bytes) {
  std::size_t start = 0;
  if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M') start = kFileHeaderBytes;
  if (bytes.size() < start + kInfoHeaderBytes) throw BitmapError("the bitmap is truncated");
  const auto info = bytes.subspan(start);
  const std::uint32_t headerBytes = formats::LoadU32(info.data());
  if (headerBytes < kInfoHeaderBytes || headerBytes > info.size()) {
    throw BitmapError("the bitmap's header size " + std::to_string(headerBytes) +
                      " is not a bitmap info header");
  }
  const std::int64_t width = formats::LoadS32(info.data() + 4);
  const std::int64_t signedHeight = formats::LoadS32(info.data() + 8);
  const std::uint32_t bitsPerPixel = formats::LoadU16(info.data() + 14);
  const std::uint32_t compression = formats::LoadU32(info.data() + 16);
  std::uint32_t colours = formats::LoadU32(info.data() + 32);
  if (bitsPerPixel != 8) {
    throw BitmapError("the bitmap has " + std::to_string(bitsPerPixel) + " bits per pixel, not 8");
  }
  if (compression != kUncompressed) throw BitmapError("the bitmap is compressed");
  const bool topDown = signedHeight < 0;
  // Negated in 64 bits, so even the lowest 32-bit height does not overflow before the size check.
  const std::int64_t height = topDown ? -signedHeight : signedHeight;
  if (width <= 0 || height <= 0 || width > kLargestSide || height > kLargestSide) {
    throw BitmapError("the bitmap's size " + std::to_string(width) + " x " +
                      std::to_string(signedHeight) + " is not usable");
  }
  if (colours == 0) colours = 256;
  if (colours > 256) throw BitmapError("the bitmap's palette has more than 256 colours");

  const std::size_t paletteAt = headerBytes;
  if (info.size() < paletteAt + 4 * std::size_t{colours}) {
    throw BitmapError("the bitmap's palette is truncated");
  }
  std::array<Pixel, 256> palette{};
  for (std::size_t i = 0; i < colours; ++i) {
    const std::size_t at = paletteAt + 4 * i;
    // Palette entries are stored as blue, green, red and an unused byte.
    palette[i] = {info[at + 2], info[at + 1], info[at], 0xFF};
  }

  // Stored rows are padded to a multiple of four bytes: a width of 5 takes (5 + 3) / 4 * 4 = 8.
  const auto rowBytes = static_cast<std::size_t>((width + 3) / 4 * 4);
  std::size_t pixelsAt = paletteAt + 4 * std::size_t{colours};
  if (start == kFileHeaderBytes) {
    const std::size_t offBits = formats::LoadU32(bytes.data() + 10);
    if (offBits < kFileHeaderBytes) throw BitmapError("the bitmap's pixel offset is wrong");
    // The stored offset counts from the start of the file, while info begins after the file
    // header.
    pixelsAt = offBits - kFileHeaderBytes;
  }
  const auto rows = static_cast<std::size_t>(height);
  // Dividing the remaining bytes by the row size avoids a product that could overflow; the first
  // test keeps the subtraction from wrapping.
  if (pixelsAt > info.size() || (info.size() - pixelsAt) / rowBytes < rows) {
    throw BitmapError("the bitmap's pixels are truncated");
  }

  const auto columns = static_cast<std::size_t>(width);
  std::vector<std::uint8_t> indices(columns * rows);
  for (std::size_t row = 0; row < rows; ++row) {
    // A positive height means the bottom row is stored first: of 3 rows, row 0 is read from stored
    // row 2.
    const std::size_t stored = topDown ? row : rows - 1 - row;
    const auto source = info.subspan(pixelsAt + stored * rowBytes, columns);
    std::copy(source.begin(), source.end(),
              indices.begin() + static_cast<std::ptrdiff_t>(row * columns));
  }
  return PaletteBitmap(static_cast<int>(width), static_cast<int>(height), palette,
                       std::move(indices));
}

}  // namespace merrow::sim::render
