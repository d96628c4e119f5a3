/*
 * Compares the cache's answers with those of a rasterizer asked directly, and counts how often the
 * cache passes a request on. One test repeats the same requests over several frames, the other
 * floods the cache with different texts to check its bound.
 */
#include "sim/render/text_cache.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace merrow::sim::render {
namespace {

// Counts what reaches the rasterizer behind the cache.
class CountingRasterizer final : public TextRasterizer {
 public:
  LineMetrics Metrics(const FontRequest& font, int pixelSize) override {
    ++metricsCalls;
    return fonts->Metrics(font, pixelSize);
  }
  LineImage RenderLine(const FontRequest& font, int pixelSize, std::string_view line) override {
    ++lineCalls;
    return fonts->RenderLine(font, pixelSize, line);
  }
  // Open to the tests, so that a line can be rendered without raising the counters.
  std::unique_ptr<TextRasterizer> fonts = MakeSystemTextRasterizer();
  int metricsCalls = 0;
  int lineCalls = 0;
};

const FontRequest kCourier{"Courier New", 400};
const FontRequest kBold{"Courier New", 700};

void ExpectSameImage(const LineImage& cached, const LineImage& direct) {
  EXPECT_EQ(cached.width, direct.width);
  EXPECT_EQ(cached.height, direct.height);
  EXPECT_EQ(cached.baseline, direct.baseline);
  EXPECT_EQ(cached.coverage, direct.coverage);
}

TEST(CachedTextRasterizerTest, AnswersWhatTheRasterizerAnswersAndAsksItOnce) {
  CountingRasterizer counting;
  CachedTextRasterizer cache(counting);
  // A separate rasterizer gives the expected images, which keeps the counts down to the cache's
  // own requests.
  const auto direct = MakeSystemTextRasterizer();
  for (int frame = 0; frame < 3; ++frame) {
    ExpectSameImage(cache.Line(kCourier, 14, "124.475"),
                    direct->RenderLine(kCourier, 14, "124.475"));
    ExpectSameImage(cache.RenderLine(kBold, 14, "124.475"),
                    direct->RenderLine(kBold, 14, "124.475"));
    ExpectSameImage(cache.Line(kCourier, 15, "124.475"),
                    direct->RenderLine(kCourier, 15, "124.475"));
    ExpectSameImage(cache.Line(kCourier, 14, "446.1"), direct->RenderLine(kCourier, 14, "446.1"));
    EXPECT_EQ(cache.Metrics(kBold, 12).lineHeight, direct->Metrics(kBold, 12).lineHeight);
  }
  // Three frames make twelve line requests but only four distinct keys: two texts at size 14, one
  // of them also in bold and at size 15. Line and RenderLine share their entries.
  EXPECT_EQ(counting.lineCalls, 4);
  EXPECT_EQ(counting.metricsCalls, 1);
}

TEST(CachedTextRasterizerTest, TextsThatKeepChangingHoldNoMoreThanItsBound) {
  CountingRasterizer counting;
  CachedTextRasterizer cache(counting);
  // 1536 different texts pass the bound twice: the cache is emptied at i = 512 and again at i =
  // 1024.
  for (std::size_t i = 0; i < 3 * CachedTextRasterizer::kMostLines; ++i) {
    cache.Line(kCourier, 10, std::to_string(i));
    EXPECT_LE(cache.linesHeld(), CachedTextRasterizer::kMostLines);
  }
  // "7" was dropped at the first clearing, so this checks an image that is rendered anew.
  ExpectSameImage(cache.Line(kCourier, 10, "7"), counting.fonts->RenderLine(kCourier, 10, "7"));
}

}  // namespace
}  // namespace merrow::sim::render
