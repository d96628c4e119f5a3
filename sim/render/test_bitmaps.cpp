#include "sim/render/test_bitmaps.h"

#include <stdexcept>

namespace merrow::sim::render {
namespace {

void Put16(std::vector<std::uint8_t>& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

}  // namespace

std::vector<std::uint8_t> MakeBmpBytes(const std::vector<std::string>& rows,
                                       const std::map<char, Pixel>& colours, bool withFileHeader,
                                       bool topDown) {
  const auto height = static_cast<std::uint32_t>(rows.size());
  const auto width = static_cast<std::uint32_t>(rows.empty() ? 0 : rows[0].size());
  std::map<char, std::uint8_t> indexOf = {{'.', 0}};
  std::vector<Pixel> palette = {{0, 0, 0, 0}};
  for (const auto& [name, colour] : colours) {
    indexOf[name] = static_cast<std::uint8_t>(palette.size());
    palette.push_back(colour);
  }
  const std::uint32_t rowBytes = (width + 3) / 4 * 4;
  const auto paletteBytes = static_cast<std::uint32_t>(4 * palette.size());

  std::vector<std::uint8_t> out;
  if (withFileHeader) {
    out.push_back('B');
    out.push_back('M');
    Put32(out, 14 + 40 + paletteBytes + rowBytes * height);
    Put32(out, 0);
    Put32(out, 14 + 40 + paletteBytes);
  }
  Put32(out, 40);
  Put32(out, width);
  Put32(out, topDown ? static_cast<std::uint32_t>(-static_cast<std::int32_t>(height)) : height);
  Put16(out, 1);
  Put16(out, 8);
  Put32(out, 0);
  Put32(out, rowBytes * height);
  Put32(out, 2835);
  Put32(out, 2835);
  Put32(out, static_cast<std::uint32_t>(palette.size()));
  Put32(out, 0);
  for (const Pixel& colour : palette) {
    out.insert(out.end(), {colour.b, colour.g, colour.r, 0});
  }
  for (std::uint32_t i = 0; i < height; ++i) {
    const std::string& row = rows[topDown ? i : height - 1 - i];
    if (row.size() != width) throw std::invalid_argument("rows of different lengths");
    for (char c : row) out.push_back(indexOf.at(c));
    for (std::uint32_t pad = width; pad < rowBytes; ++pad) out.push_back(0);
  }
  return out;
}

PaletteBitmap MakeBitmap(const std::vector<std::string>& rows,
                         const std::map<char, Pixel>& colours) {
  return DecodeBitmap(MakeBmpBytes(rows, colours));
}

}  // namespace merrow::sim::render
