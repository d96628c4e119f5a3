#pragma once
// The canvas as a PNG file (8-bit RGBA, not interlaced), the same in both builds of fsim.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/files.h"
#include "sim/render/canvas.h"

namespace merrow::sim::render {

class PngError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The whole PNG file. Throws PngError for an empty picture.
std::vector<std::uint8_t> EncodePng(const Canvas& canvas);

// Creates or replaces the file. Throws PngError naming the file and the reason. The path is
// ANSI (Windows-1252).
void WritePngFile(platform::Files& files, const std::string& ansiPath, const Canvas& canvas);

// Reads a PNG file back as a canvas (any colour type, expanded to 8-bit RGBA), for tests.
// Throws PngError.
Canvas ReadPngFile(const std::string& path);

}  // namespace merrow::sim::render
