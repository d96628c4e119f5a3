// The buttons the background bitmap draws against the click areas the module registers: a
// click on any part of a drawn button must land in its area, and the area must not reach past
// the button. The lamps sit where the gauge's elements put them, some across a button's edge,
// so the pixels under a lamp and its socket are left out.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <span>
#include <tuple>
#include <vector>

#include "formats/little_endian.h"
#include "gauges/fuel/tankwise.h"
#include "platform/embedded_resources.h"

extern "C" const merrow::platform::EmbeddedResourceTable merrow_embedded_resources;

namespace merrow::tankwise {
namespace {

constexpr std::uint16_t kBitmapResourceType = 2;
constexpr int kSocketReach = 4;  // how far a lamp's socket reaches beyond the lamp's square
constexpr int kPanelTolerance = 12;
constexpr int kPanelRingReach = 5;  // the panel's colour is taken up to this far outside an area

struct Pixel {
  int r = 0;
  int g = 0;
  int b = 0;
};

// An 8-bit bitmap resource as the module carries it: the info header, the palette, then the
// rows bottom up, each padded to 4 bytes.
class Bitmap {
 public:
  explicit Bitmap(std::int32_t id) {
    const platform::EmbeddedResource* resource = platform::FindEmbeddedResource(
        merrow_embedded_resources, kBitmapResourceType, nullptr, static_cast<std::uint16_t>(id));
    if (resource == nullptr) return;
    bytes_ = std::span(resource->bytes, resource->sizeBytes);
    const std::uint32_t headerBytes = formats::LoadU32(&bytes_[0]);
    width_ = formats::LoadS32(&bytes_[4]);
    height_ = formats::LoadS32(&bytes_[8]);
    const std::uint32_t colours = formats::LoadU32(&bytes_[32]);
    palette_ = headerBytes;
    rows_ = headerBytes + 4 * (colours == 0 ? 256 : colours);
    stride_ = (width_ + 3) / 4 * 4;
  }

  int width() const { return width_; }
  int height() const { return height_; }
  Pixel At(int x, int y) const {
    const std::size_t row = rows_ + static_cast<std::size_t>((height_ - 1 - y) * stride_);
    const std::size_t entry = palette_ + 4u * bytes_[row + static_cast<std::size_t>(x)];
    return {bytes_[entry + 2], bytes_[entry + 1], bytes_[entry]};
  }

 private:
  std::span<const std::uint8_t> bytes_;
  int width_ = 0;
  int height_ = 0;
  int stride_ = 0;
  std::size_t palette_ = 0;
  std::size_t rows_ = 0;
};

struct Box {
  int left = 0;
  int top = 0;
  int right = -1;  // inclusive
  int bottom = -1;

  bool operator==(const Box&) const = default;
  bool Contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
  Box Grown(int by) const { return {left - by, top - by, right + by, bottom + by}; }
  void Take(int x, int y) {
    if (right < left) {
      *this = {x, y, x, y};
      return;
    }
    left = std::min(left, x);
    top = std::min(top, y);
    right = std::max(right, x);
    bottom = std::max(bottom, y);
  }
};

std::ostream& operator<<(std::ostream& out, const Box& box) {
  return out << "x " << box.left << "-" << box.right << ", y " << box.top << "-" << box.bottom;
}

// Each lamp's square, from its element's position and its bitmap's size, with its socket.
const std::vector<Box>& LampSockets() {
  static const std::vector<Box> sockets = [] {
    std::vector<Box> boxes;
    for (const gauge::IconElement* lamp :
         {&lowFuelLamp, &transferLamp, &pageLamps[0], &pageLamps[1], &pageLamps[2], &pageLamps[3],
          &pageLamps[4]}) {
      const gauge::PixelPoint at = lamp->header.position;
      const Bitmap bitmap(lamp->header.resourceId);
      const Box square{at.x, at.y, at.x + bitmap.width() - 1, at.y + bitmap.height() - 1};
      boxes.push_back(square.Grown(kSocketReach));
    }
    return boxes;
  }();
  return sockets;
}

bool UnderALamp(int x, int y) {
  return std::any_of(LampSockets().begin(), LampSockets().end(),
                     [&](const Box& socket) { return socket.Contains(x, y); });
}

int Distance(const Pixel& a, const Pixel& b) {
  return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// The pixels at a distance from..to (in whole pixels, on either axis) outside the box.
std::vector<std::pair<int, int>> Ring(const Box& box, int from, int to) {
  std::vector<std::pair<int, int>> ring;
  const Box outer = box.Grown(to);
  const Box inner = box.Grown(from - 1);
  for (int y = outer.top; y <= outer.bottom; ++y) {
    for (int x = outer.left; x <= outer.right; ++x) {
      if (!inner.Contains(x, y) && !UnderALamp(x, y)) ring.emplace_back(x, y);
    }
  }
  return ring;
}

// The panel's own colour about the area: the commonest colour a few pixels outside it.
Pixel PanelAround(const Bitmap& face, const Box& area) {
  std::map<std::tuple<int, int, int>, int> counts;
  for (const auto& [x, y] : Ring(area, 3, kPanelRingReach)) {
    const Pixel p = face.At(x, y);
    ++counts[{p.r, p.g, p.b}];
  }
  const auto commonest =
      std::max_element(counts.begin(), counts.end(),
                       [](const auto& a, const auto& b) { return a.second < b.second; });
  const auto [r, g, b] = commonest->first;
  return {r, g, b};
}

TEST(TankwiseDrawnButtons, EachClickAreaIsExactlyTheButtonDrawnThere) {
  const Bitmap face(background.header.resourceId);
  ASSERT_EQ(face.width(), 302);
  ASSERT_EQ(face.height(), 302);
  for (std::size_t i = 1; i <= kClickAreaCount; ++i) {
    const gauge::PixelBox& rect = clickAreas[i].box;
    const Box area{rect.x, rect.y, rect.x + rect.width - 1, rect.y + rect.height - 1};
    SCOPED_TRACE(testing::Message() << "click area " << i << ": " << area);
    const Box whole{0, 0, face.width() - 1, face.height() - 1};
    const Box probed = area.Grown(kPanelRingReach);
    ASSERT_TRUE(whole.Contains(probed.left, probed.top) &&
                whole.Contains(probed.right, probed.bottom));
    const Pixel panel = PanelAround(face, area);
    const auto drawn = [&](int x, int y) {
      return Distance(face.At(x, y), panel) > kPanelTolerance;
    };

    // Nothing of the button beyond the area's edge.
    for (const auto& [x, y] : Ring(area, 1, 2)) {
      ASSERT_FALSE(drawn(x, y)) << "drawn outside the click area at " << x << "," << y;
    }
    // The button reaches every edge of the area.
    Box extent;
    for (int y = area.top; y <= area.bottom; ++y) {
      for (int x = area.left; x <= area.right; ++x) {
        if (drawn(x, y) && !UnderALamp(x, y)) extent.Take(x, y);
      }
    }
    EXPECT_EQ(extent, area) << "the drawn button's extent";
  }
}

}  // namespace
}  // namespace merrow::tankwise
