/*
 * Turns a picture into an 8-bit image of at most 255 colours besides the transparent one, and that
 * image into BMP bytes. Quantize counts the distinct opaque colours, splits their list into boxes,
 * gives each box one palette entry and then maps the pixels through their colour's box. Boxes are
 * index ranges over one shared list, so a split may reorder colours only inside its own range.
 */
#include "tools/gaugeart/palette_bitmap.h"

#include <algorithm>
#include <map>

#include "formats/palette_bmp.h"

namespace merrow::tools {
namespace {

constexpr std::size_t kColourEntries = 255;  // index 0 stays transparent black

// Gives each colour its own key, with red highest: {1, 2, 3} becomes 0x010203. The map in Quantize
// therefore lists colours by red, then green, then blue, whatever order the pixels come in.
std::uint32_t Pack(const Rgb& c) {
  return static_cast<std::uint32_t>(c.r) << 16 | static_cast<std::uint32_t>(c.g) << 8 | c.b;
}

std::uint8_t Channel(const Rgb& c, int channel) {
  return channel == 0 ? c.r : channel == 1 ? c.g : c.b;
}

struct Counted {
  Rgb colour;
  std::uint64_t count = 0;
};

// A box of colours of the median cut, a range of the colour list.
struct Box {
  std::size_t begin = 0;
  std::size_t end = 0;
};

// Returns the channel with the largest spread and stores that spread in range. Starting from -1
// lets a box of one colour still report 0, and equal spreads keep the earlier channel.
int WidestChannel(const std::vector<Counted>& colours, const Box& box, int& range) {
  int best = 0;
  range = -1;
  for (int channel = 0; channel < 3; ++channel) {
    int low = 255;
    int high = 0;
    for (std::size_t i = box.begin; i < box.end; ++i) {
      low = std::min<int>(low, Channel(colours[i].colour, channel));
      high = std::max<int>(high, Channel(colours[i].colour, channel));
    }
    if (high - low > range) {
      range = high - low;
      best = channel;
    }
  }
  return best;
}

// Weights each colour by its pixels and rounds to nearest: three pixels of 10 and one of 20 give
// (50 + 2) / 4 = 13. The box must not be empty, or total would be 0 and the division undefined.
Rgb MeanColour(const std::vector<Counted>& colours, const Box& box) {
  std::uint64_t sum[3] = {0, 0, 0};
  std::uint64_t total = 0;
  for (std::size_t i = box.begin; i < box.end; ++i) {
    for (int channel = 0; channel < 3; ++channel) {
      sum[channel] += Channel(colours[i].colour, channel) * colours[i].count;
    }
    total += colours[i].count;
  }
  Rgb mean{static_cast<std::uint8_t>((sum[0] + total / 2) / total),
           static_cast<std::uint8_t>((sum[1] + total / 2) / total),
           static_cast<std::uint8_t>((sum[2] + total / 2) / total)};
  // Pure black is reserved for transparency, so a box that averages to it takes the darkest grey
  // above it.
  if (mean == Rgb{}) mean = {1, 1, 1};
  return mean;
}

}  // namespace

// Both coordinates must lie inside the image: an x equal to width would read the next row's first
// pixel.
Rgb PaletteBitmap::At(int x, int y) const {
  return palette[indices[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                         static_cast<std::size_t>(x)]];
}

PaletteBitmap Quantize(const RgbPicture& picture) {
  std::map<std::uint32_t, Counted> counts;
  for (int y = 0; y < picture.Height(); ++y) {
    for (int x = 0; x < picture.Width(); ++x) {
      if (!picture.Opaque(x, y)) continue;
      Counted& entry = counts[Pack(picture.At(x, y))];
      entry.colour = picture.At(x, y);
      ++entry.count;
    }
  }
  std::vector<Counted> colours;
  for (const auto& [packed, entry] : counts) colours.push_back(entry);

  std::vector<Box> boxes;
  // A wholly transparent picture has no colours and gets no box. The loop below then stops at once
  // and each pixel keeps index 0.
  if (!colours.empty()) boxes.push_back({0, colours.size()});
  while (boxes.size() < kColourEntries) {
    // Split the box whose widest channel spans most; ties go to the first.
    std::size_t pick = boxes.size();
    int pickRange = 0;
    int pickChannel = 0;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      if (boxes[i].end - boxes[i].begin < 2) continue;
      int range = 0;
      const int channel = WidestChannel(colours, boxes[i], range);
      if (range > pickRange) {
        pick = i;
        pickRange = range;
        pickChannel = channel;
      }
    }
    if (pick == boxes.size()) break;
    Box& box = boxes[pick];
    const auto first = colours.begin() + static_cast<std::ptrdiff_t>(box.begin);
    const auto last = colours.begin() + static_cast<std::ptrdiff_t>(box.end);
    // The stable sort keeps colours with equal channel values in their earlier order, so the same
    // picture gives the same palette, which the comparison with the committed bitmaps needs.
    std::stable_sort(first, last, [pickChannel](const Counted& a, const Counted& b) {
      return Channel(a.colour, pickChannel) < Channel(b.colour, pickChannel);
    });
    std::uint64_t total = 0;
    for (auto it = first; it != last; ++it) total += it->count;
    std::uint64_t running = 0;
    std::size_t cut = box.begin + 1;
    // Cuts where half of the pixels, not half of the colours, are reached: counts 5, 1, 1 cut
    // after the first colour. The loop bound leaves at least one colour for the upper box, as with
    // counts 1, 1, 6.
    for (std::size_t i = box.begin; i + 1 < box.end; ++i) {
      running += colours[i].count;
      cut = i + 1;
      if (running * 2 >= total) break;
    }
    // The upper box must take the old end before box.end shrinks, and push_back comes last because
    // it may move the vector's storage and leave box dangling.
    const Box upper{cut, box.end};
    box.end = cut;
    boxes.push_back(upper);
  }

  PaletteBitmap bitmap;
  bitmap.width = picture.Width();
  bitmap.height = picture.Height();
  std::map<std::uint32_t, std::uint8_t> indexOf;
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    // At most 255 boxes exist, so i + 1 fits in a byte and never reaches back to index 0.
    const auto index = static_cast<std::uint8_t>(i + 1);
    bitmap.palette[index] = MeanColour(colours, boxes[i]);
    for (std::size_t c = boxes[i].begin; c < boxes[i].end; ++c) {
      indexOf[Pack(colours[c].colour)] = index;
    }
  }
  bitmap.indices.reserve(static_cast<std::size_t>(bitmap.width) *
                         static_cast<std::size_t>(bitmap.height));
  for (int y = 0; y < picture.Height(); ++y) {
    for (int x = 0; x < picture.Width(); ++x) {
      // The boxes together cover the whole colour list, so at() finds each opaque colour.
      bitmap.indices.push_back(picture.Opaque(x, y) ? indexOf.at(Pack(picture.At(x, y))) : 0);
    }
  }
  return bitmap;
}

std::vector<std::uint8_t> EncodeBmp(const PaletteBitmap& bitmap) {
  std::array<formats::BmpColour, 256> palette{};
  for (std::size_t i = 0; i < palette.size(); ++i) {
    palette[i] = {bitmap.palette[i].r, bitmap.palette[i].g, bitmap.palette[i].b};
  }
  return formats::EncodePaletteBmp({bitmap.width, bitmap.height, palette, bitmap.indices});
}

}  // namespace merrow::tools
