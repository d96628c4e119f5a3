#pragma once
// Writing the canvas as a PNG file (8-bit RGBA, not interlaced). Natively libpng writes it;
// the Windows build of fsim has no libpng and writes it with EncodePng, our own encoder of
// stored (uncompressed) deflate blocks, which gives larger files of the same pixels.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "sim/render/canvas.h"

namespace merrow::sim::render {

class PngError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The whole PNG file, its image data in stored deflate blocks.
std::vector<std::uint8_t> EncodePng(const Canvas& canvas);

// Throws PngError naming the file and the reason. The path is ANSI (Windows-1252).
void WritePngFile(const std::string& ansiPath, const Canvas& canvas);

// Reads a PNG file back as a canvas (any colour type libpng can expand to 8-bit RGBA).
// Native only, for tests. Throws PngError.
Canvas ReadPngFile(const std::string& path);

}  // namespace merrow::sim::render
