#pragma once
// Tiny synthetic bitmaps for tests: 8-bit BMP bytes as a module's resources carry them, from
// rows of characters, each naming a palette entry.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "sim/render/bitmap.h"

namespace merrow::sim::render {

// Each character of a row is a palette entry; '.' is pure black (transparent). rows are top
// first. withFileHeader puts the 14-byte file header in front; topDown stores the rows top
// first (a negative height).
std::vector<std::uint8_t> MakeBmpBytes(const std::vector<std::string>& rows,
                                       const std::map<char, Pixel>& colours,
                                       bool withFileHeader = false, bool topDown = false);

PaletteBitmap MakeBitmap(const std::vector<std::string>& rows,
                         const std::map<char, Pixel>& colours);

}  // namespace merrow::sim::render
