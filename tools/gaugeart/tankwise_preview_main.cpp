// tankwise_preview OUT.png [SCALE]: the fuel computer in three states side by side, drawn as
// the panel host draws it and enlarged SCALE times (1 to 8), for looking at the art.

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <string>
#include <vector>

#include "sim/render/png.h"
#include "tools/gaugeart/tankwise_preview.h"

namespace {

namespace render = merrow::sim::render;

// Returns 0 for text that is not a whole number from 1 to 8, which can serve as the error mark
// because valid scales start at 1. "4x" stops at the x and is refused, and a number too large for
// long is clamped by strtol and fails the upper bound.
int ParseScale(const char* text) {
  char* end = nullptr;
  const long scale = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || scale < 1 || scale > 8) return 0;
  return static_cast<int>(scale);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: tankwise_preview OUT.png [SCALE]\n");
    return 1;
  }
  const int scale = argc == 3 ? ParseScale(argv[2]) : 1;
  if (scale == 0) {
    std::fprintf(stderr, "tankwise_preview: SCALE must be a whole number from 1 to 8\n");
    return 1;
  }
  try {
    const std::vector<merrow::tools::TankwiseShowing> showings = {
        {"   42 GPH", 0xFFFFFF, false, false, 0},
        {"   96 Gal", 0x00FFFF, true, false, 1},
        {" 0:25 TTE", 0x0000FF, true, true, 3},
    };
    const auto fonts = render::MakeSystemTextRasterizer();
    constexpr int kGap = 8;
    std::vector<render::Canvas> pictures;
    for (const auto& showing : showings) {
      pictures.push_back(merrow::tools::ComposeTankwise(showing, *fonts));
    }
    // Each picture brings its own gap and the last gap is taken off again: three pictures of width
    // w need 3w + 16 columns. The sum takes the first picture's size for all of them.
    const int width = static_cast<int>(pictures.size()) * (pictures[0].width() + kGap) - kGap;
    render::Canvas sheet(width * scale, pictures[0].height() * scale,
                         render::Pixel{96, 96, 96, 255});
    for (std::size_t i = 0; i < pictures.size(); ++i) {
      const int left = static_cast<int>(i) * (pictures[i].width() + kGap);
      for (int y = 0; y < sheet.height(); ++y) {
        for (int x = 0; x < pictures[i].width() * scale; ++x) {
          // The integer divisions repeat each source pixel over a SCALE by SCALE block: at scale
          // 3, x from 0 to 2 reads column 0. The gap columns are not written and keep the grey
          // fill.
          sheet.Set((left * scale) + x, y, pictures[i].At(x / scale, y / scale));
        }
      }
    }
    const std::vector<std::uint8_t> png = render::EncodePng(sheet);
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // Flushing before the check brings out errors on bytes still in the buffer. A file that could
    // not be opened ends up here too, since the stream stays in its failed state.
    if (!out.flush()) {
      std::fprintf(stderr, "tankwise_preview: %s: cannot write\n", argv[1]);
      return 1;
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "tankwise_preview: %s\n", error.what());
    return 1;
  }
  std::printf("%s\n", argv[1]);
  return 0;
}
