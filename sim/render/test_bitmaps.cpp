/*
 * Turns rows of characters into palette indices and a palette, and has the BMP encoder make bytes
 * of them. MakeBitmap sends those bytes on through DecodeBitmap, so its result has passed through
 * the real decoder.
 */
#include "sim/render/test_bitmaps.h"

#include <stdexcept>

#include "formats/palette_bmp.h"

namespace merrow::sim::render {

std::vector<std::uint8_t> MakeBmpBytes(const std::vector<std::string>& rows,
                                       const std::map<char, Pixel>& colours, bool withFileHeader,
                                       bool topDown) {
  const auto height = static_cast<std::uint32_t>(rows.size());
  const auto width = static_cast<std::uint32_t>(rows.empty() ? 0 : rows[0].size());
  std::map<char, std::uint8_t> indexOf = {{'.', 0}};
  std::vector<formats::BmpColour> palette = {{0, 0, 0}};
  // The map iterates in key order after the fixed black entry: with colours a and b, a gets index
  // 1 and b gets 2, and the rows "a." and ".b" become 1, 0, 0, 2.
  for (const auto& [name, colour] : colours) {
    indexOf[name] = static_cast<std::uint8_t>(palette.size());
    palette.push_back({colour.r, colour.g, colour.b});
  }
  std::vector<std::uint8_t> indices;
  indices.reserve(static_cast<std::size_t>(width) * height);
  for (const std::string& row : rows) {
    if (row.size() != width) throw std::invalid_argument("rows of different lengths");
    // A character without a colour makes at() throw std::out_of_range.
    for (char c : row) indices.push_back(indexOf.at(c));
  }
  return formats::EncodePaletteBmp(
      {static_cast<int>(width), static_cast<int>(height), palette, indices},
      {.withFileHeader = withFileHeader, .topDown = topDown});
}

PaletteBitmap MakeBitmap(const std::vector<std::string>& rows,
                         const std::map<char, Pixel>& colours) {
  return DecodeBitmap(MakeBmpBytes(rows, colours));
}

}  // namespace merrow::sim::render
