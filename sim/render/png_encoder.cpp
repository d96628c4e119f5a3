#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

#include <cctype>
#include <string>

#include "sim/render/png.h"

namespace merrow::sim::render {
namespace {

void AppendToVector(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(context);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const Canvas& canvas) {
  if (canvas.width() == 0 || canvas.height() == 0) throw PngError("an empty picture has no PNG");
  static_assert(sizeof(Pixel) == 4, "the canvas holds its pixels as RGBA bytes");
  constexpr int kChannels = 4;
  std::vector<std::uint8_t> out;
  if (stbi_write_png_to_func(AppendToVector, &out, canvas.width(), canvas.height(), kChannels,
                             canvas.pixels().data(), canvas.width() * kChannels) == 0) {
    throw PngError("the picture cannot be encoded: out of memory");
  }
  return out;
}

void WritePngFile(platform::Files& files, const std::string& ansiPath, const Canvas& canvas) {
  const std::vector<std::uint8_t> bytes = EncodePng(canvas);
  try {
    files.WriteWholeFile(ansiPath, bytes);
  } catch (const platform::FileError& error) {
    std::string action = error.action();
    if (!action.empty()) action[0] = static_cast<char>(std::tolower(action[0]));
    throw PngError(action + " " + ansiPath + ": " + error.reason());
  }
}

}  // namespace merrow::sim::render
