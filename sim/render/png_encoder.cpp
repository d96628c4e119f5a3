#include <cstdlib>
#include <new>

namespace merrow::sim::render {
namespace {

// stb's writer grows its buffers without checking the reallocation; failing here instead keeps
// a lack of memory from becoming a write through a null pointer.
[[gnu::returns_nonnull]] void* ReallocateOrThrow(void* block, std::size_t sizeBytes) {
  void* grown = std::realloc(block, sizeBytes == 0 ? 1 : sizeBytes);
  if (grown == nullptr) throw std::bad_alloc();
  return grown;
}

}  // namespace
}  // namespace merrow::sim::render

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#define STBIW_MALLOC(sizeBytes) merrow::sim::render::ReallocateOrThrow(nullptr, sizeBytes)
#define STBIW_REALLOC(block, sizeBytes) merrow::sim::render::ReallocateOrThrow(block, sizeBytes)
#define STBIW_FREE(block) std::free(block)
// The header's C casts of what these macros give are reported at the macros, as if ours.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wold-style-cast"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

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
