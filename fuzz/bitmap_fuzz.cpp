// The panel host's bitmap loader over arbitrary bytes. A bitmap it accepts is written again
// as BMP bytes and read back, which must give the same pixels.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "formats/palette_bmp.h"
#include "sim/render/bitmap.h"

// The abort calls report a mismatch to the fuzzer; each input that passes or is refused returns 0.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace merrow;
  sim::render::PaletteBitmap bitmap;
  try {
    bitmap = sim::render::DecodeBitmap(std::span(data, size));
  } catch (const sim::render::BitmapError&) {
    // Refusing arbitrary bytes is a proper outcome. Any other exception type escapes and counts as
    // a crash.
    return 0;
  }
  if (bitmap.width() == 0 || bitmap.height() == 0) return 0;

  // All 256 entries are passed on, so every 8-bit index is in range for the encoder; colours no
  // pixel uses stay black.
  std::array<formats::BmpColour, formats::kBmpMostPaletteEntries> palette{};
  std::vector<std::uint8_t> indices;
  indices.reserve(static_cast<std::size_t>(bitmap.width()) *
                  static_cast<std::size_t>(bitmap.height()));
  for (int y = 0; y < bitmap.height(); ++y) {
    for (int x = 0; x < bitmap.width(); ++x) {
      const std::uint8_t index = bitmap.IndexAt(x, y);
      const sim::render::Pixel pixel = bitmap.At(x, y);
      palette[index] = {pixel.r, pixel.g, pixel.b};
      indices.push_back(index);
    }
  }
  // The lowest bit of the input's size picks the form: odd sizes get a file header, even ones go
  // without.
  const std::vector<std::uint8_t> written = formats::EncodePaletteBmp(
      {bitmap.width(), bitmap.height(), palette, indices}, {.withFileHeader = (size & 1) != 0});
  // Outside the try block on purpose: a bitmap written here has to be readable, so a BitmapError
  // now is a failure.
  const sim::render::PaletteBitmap again = sim::render::DecodeBitmap(written);
  if (again.width() != bitmap.width() || again.height() != bitmap.height()) std::abort();
  for (int y = 0; y < bitmap.height(); ++y) {
    for (int x = 0; x < bitmap.width(); ++x) {
      const sim::render::Pixel was = bitmap.At(x, y);
      const sim::render::Pixel is = again.At(x, y);
      // Alpha is compared too, though the encoder is given none: both decodings must arrive at the
      // same value.
      if (again.IndexAt(x, y) != bitmap.IndexAt(x, y) || is.r != was.r || is.g != was.g ||
          is.b != was.b || is.a != was.a) {
        std::abort();
      }
    }
  }
  return 0;
}
