/*
 * Reads a PNG file wholly into memory, decodes it with stb_image and copies the result pixel by
 * pixel into a Canvas. The macros must precede the include: they compile the decoder into this
 * translation unit with internal linkage, PNG only and without its own file access. Each failing
 * stage throws PngError with the path in its message.
 */
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

#include <fstream>
#include <iterator>
#include <limits>
#include <memory>

#include "sim/render/png.h"

namespace merrow::sim::render {
namespace {

struct ImageFree {
  void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};

}  // namespace

Canvas ReadPngFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw PngError("cannot read " + path + ": the file cannot be opened");
  const std::vector<char> bytes{std::istreambuf_iterator<char>(file),
                                std::istreambuf_iterator<char>()};
  if (file.bad()) throw PngError("cannot read " + path + ": reading failed");
  // stb_image takes the length as an int, so a longer file must be refused before the cast.
  if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    throw PngError("cannot read " + path + ": the file is too large");
  }
  constexpr int kChannels = 4;
  int width = 0;
  int height = 0;
  int channelsInFile = 0;
  // Asking for kChannels makes stb_image expand grey or RGB files to RGBA, so the copy below can
  // step by 4 whatever channelsInFile says.
  const std::unique_ptr<stbi_uc, ImageFree> pixels(stbi_load_from_memory(
      reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()), &width,
      &height, &channelsInFile, kChannels));
  if (pixels == nullptr) {
    throw PngError("cannot read " + path + ": " + stbi_failure_reason());
  }
  Canvas canvas(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const stbi_uc* at = pixels.get() + kChannels * (static_cast<std::size_t>(y) *
                                                          static_cast<std::size_t>(width) +
                                                      static_cast<std::size_t>(x));
      canvas.Set(x, y, {at[0], at[1], at[2], at[3]});
    }
  }
  return canvas;
}

}  // namespace merrow::sim::render
