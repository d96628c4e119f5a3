/*
 * Builds an icon file in memory from palette images. EncodeIco checks and encodes every image
 * before it writes the directory, because each directory entry states its image's size and offset.
 * IconImage makes one such block by taking a headerless palette BMP, patching its info header and
 * appending the transparency mask. The blocks follow the directory in the order of the entries,
 * with nothing between them.
 */
#include "tools/gaugeart/icon_file.h"

#include <array>
#include <cstddef>
#include <stdexcept>

#include "formats/little_endian.h"
#include "formats/palette_bmp.h"

namespace merrow::tools {
namespace {

constexpr std::uint16_t kIconType = 1;
constexpr std::size_t kDirectoryBytes = 6;
constexpr std::size_t kEntryBytes = 16;
// These offsets count from the start of the encoded bytes, which holds only while the BMP is made
// without its file header.
constexpr std::size_t kHeightAt = 8;       // in the BITMAPINFOHEADER
constexpr std::size_t kImageBytesAt = 20;  // in the BITMAPINFOHEADER
constexpr std::size_t kResolutionAt = 24;  // both resolutions, which icons leave 0
constexpr int kMostSide = 256;

// The header, palette and colour rows of the image, its height doubled for the mask that
// follows, then the mask.
std::vector<std::uint8_t> IconImage(const PaletteBitmap& image) {
  std::array<formats::BmpColour, 256> palette{};
  for (std::size_t i = 0; i < palette.size(); ++i) {
    palette[i] = {image.palette[i].r, image.palette[i].g, image.palette[i].b};
  }
  std::vector<std::uint8_t> bytes = formats::EncodePaletteBmp(
      {image.width, image.height, palette, image.indices}, {.withFileHeader = false});
  const auto width = static_cast<std::size_t>(image.width);
  const auto height = static_cast<std::size_t>(image.height);
  // Colour rows take a byte per pixel and mask rows a bit, both padded to 4 bytes: a width of 17
  // gives 20 and 4, a width of 48 gives 48 and 8.
  const std::size_t colourBytes = (width + 3) / 4 * 4 * height;
  const std::size_t maskRowBytes = (width + 31) / 32 * 4;
  // Only the header field is doubled; there are still just height colour rows, and the mask
  // accounts for the other half.
  formats::StoreU32(static_cast<std::uint32_t>(2 * height), &bytes[kHeightAt]);
  formats::StoreU32(static_cast<std::uint32_t>(colourBytes + maskRowBytes * height),
                    &bytes[kImageBytesAt]);
  formats::StoreU32(0, &bytes[kResolutionAt]);
  formats::StoreU32(0, &bytes[kResolutionAt + 4]);
  for (std::size_t i = 0; i < height; ++i) {
    // The mask runs bottom row first like the colour rows, while indices start with the top row.
    const std::size_t row = height - 1 - i;
    std::vector<std::uint8_t> mask(maskRowBytes, 0);
    for (std::size_t x = 0; x < width; ++x) {
      if (image.indices[row * width + x] != 0) continue;
      // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1.
      mask[x / 8] = static_cast<std::uint8_t>(mask[x / 8] | (0x80u >> (x % 8)));
    }
    bytes.insert(bytes.end(), mask.begin(), mask.end());
  }
  return bytes;
}

}  // namespace

std::vector<std::uint8_t> EncodeIco(const std::vector<PaletteBitmap>& images) {
  if (images.empty()) throw std::invalid_argument("an icon file holds at least one image");
  std::vector<std::vector<std::uint8_t>> encoded;
  for (const PaletteBitmap& image : images) {
    if (image.width < 1 || image.width > kMostSide || image.height < 1 ||
        image.height > kMostSide) {
      throw std::invalid_argument("an icon's sides are 1 to 256 pixels");
    }
    encoded.push_back(IconImage(image));
  }
  std::vector<std::uint8_t> out;
  formats::AppendU16(out, 0);  // reserved
  formats::AppendU16(out, kIconType);
  formats::AppendU16(out, static_cast<std::uint16_t>(images.size()));
  // The first image starts right after the directory; with two images that is 6 + 2 * 16 = 38.
  std::size_t offset = kDirectoryBytes + kEntryBytes * images.size();
  for (std::size_t i = 0; i < images.size(); ++i) {
    // A side of 256 is written as 0, and so is a palette of 256 colours.
    out.push_back(static_cast<std::uint8_t>(images[i].width % kMostSide));
    // The entry carries the image's real height, not the doubled one in its header.
    out.push_back(static_cast<std::uint8_t>(images[i].height % kMostSide));
    out.push_back(0);            // colour count
    out.push_back(0);            // reserved
    formats::AppendU16(out, 1);  // planes
    formats::AppendU16(out, 8);  // bits per pixel
    formats::AppendU32(out, static_cast<std::uint32_t>(encoded[i].size()));
    formats::AppendU32(out, static_cast<std::uint32_t>(offset));
    offset += encoded[i].size();
  }
  for (const std::vector<std::uint8_t>& image : encoded) {
    out.insert(out.end(), image.begin(), image.end());
  }
  return out;
}

}  // namespace merrow::tools
