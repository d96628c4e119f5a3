// The panel configuration lines the install guides give a pilot, as fsim loads them: read from
// the guides themselves, written into a panel configuration file as a pilot would (ANSI,
// CR LF), and loaded from the build's gauges folder by fsim of the build under test.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "platform/cp1252_utf8.h"
#include "sim/panel/panel_config.h"
#include "tests/harness/e2e.h"

namespace merrow::e2e {
namespace {

// The indented section header and gauge lines of a guide's examples, in the guide's order.
std::vector<std::string> GuideLines(const std::string& guide) {
  std::ifstream in(std::string(MERROW_PACKAGING_DIR) + "/" + guide);
  EXPECT_TRUE(in) << guide;
  // The leading blanks are required, so a gauge line that starts at the margin is not taken. The
  // lazy match leaves trailing blanks and a CR out of the captured text: "  gauge00=X  \r" gives
  // "gauge00=X".
  const std::regex example(R"(^[ \t]+(\[Window\d+\]|gauge\d+=\S.*?)[ \t]*\r?$)");
  std::vector<std::string> lines;
  std::smatch match;
  for (std::string line; std::getline(in, line);) {
    if (std::regex_match(line, match, example)) lines.push_back(match[1]);
  }
  return lines;
}

struct Box {
  int left, top, right, bottom;  // right and bottom exclusive
};

// Takes the expected places from the guide's own lines, compares them with what fsim reports after
// loading, and then measures the margins in the picture fsim renders.
TEST(GuidePanelE2eTest, TheGuidesLinesLoadEveryModuleAtItsPlaceWithEqualMargins) {
  const std::vector<std::string> lines = GuideLines("INSTALL-en.txt");
  // Compares the order as well as the text, so the rest of the test needs only the English lines.
  EXPECT_EQ(GuideLines("INSTALL-de.txt"), lines) << "the German guide gives other lines";
  // One header and six gauge lines. Later steps index into lines and boxes, so a wrong count has
  // to end the test here.
  ASSERT_EQ(lines.size(), 7u) << "the section header and one line per module";
  ASSERT_EQ(lines.front(), "[Window00]");

  const Target& target = Target::FromEnvironment();
  TempDir simDir;
  TempDir folder;
  const std::string config = folder.File("panel.cfg");
  {
    // Binary mode keeps the written CR LF as it is on every platform. The block closes the stream,
    // so the whole file is on disk before fsim reads it.
    std::ofstream out(config, std::ios::binary);
    for (const std::string& line : lines) out << platform::Utf8ToCp1252(line) << "\r\n";
  }
  Fsim fsim(target, simDir.path());
  const nlohmann::json answer =
      fsim.Answer("load-panel \"" + target.SeenPath(config) + "\" Window00 \"" +
                  target.SeenPath(target.buildDir + "/gauges") + "\"");
  // Answer returns null after a failure, and contains is then false, so the test stops before at()
  // could throw.
  ASSERT_TRUE(answer.contains("gauges")) << answer.dump();
  const nlohmann::json& gauges = answer.at("gauges");
  ASSERT_EQ(gauges.size(), lines.size() - 1) << answer.dump();

  std::vector<Box> boxes;
  std::vector<std::string> cp1252Lines;
  for (const std::string& line : lines) cp1252Lines.push_back(platform::Utf8ToCp1252(line));
  const std::vector<sim::panel::PanelConfigGauge> written =
      sim::panel::ReadPanelSection(cp1252Lines, "the guide", "Window00");
  // The loop reads both lists by the same index, so they must be equally long.
  ASSERT_EQ(written.size(), gauges.size());
  for (std::size_t i = 0; i < gauges.size(); ++i) {
    const nlohmann::json& gauge = gauges[i];
    const sim::panel::PanelConfigGauge& line = written[i];
    SCOPED_TRACE(lines[i + 1]);
    EXPECT_EQ(gauge.value("load", ""), platform::Cp1252ToUtf8(line.module));
    EXPECT_EQ(gauge.value("gauge", ""), platform::Cp1252ToUtf8(line.gauge));
    // The default of -1 keeps a missing key from passing as a place at 0.
    EXPECT_EQ(gauge.value("x", -1), line.x);
    EXPECT_EQ(gauge.value("y", -1), line.y);
    ASSERT_TRUE(line.width.has_value()) << "the guide gives the picture's width";
    EXPECT_EQ(gauge.value("width", -1), *line.width);
    EXPECT_FALSE(gauge.contains("note")) << gauge.dump();
    const int x = gauge.value("x", 0);
    const int y = gauge.value("y", 0);
    boxes.push_back({x, y, x + gauge.value("width", 0), y + gauge.value("height", 0)});
  }
  for (std::size_t a = 0; a < boxes.size(); ++a) {
    for (std::size_t b = a + 1; b < boxes.size(); ++b) {
      // Boxes are apart when one ends at or before the other's start on either axis. As the ends
      // are exclusive, a box over 8 to 108 and one starting at 108 touch but do not overlap.
      const bool apart = boxes[a].right <= boxes[b].left || boxes[b].right <= boxes[a].left ||
                         boxes[a].bottom <= boxes[b].top || boxes[b].bottom <= boxes[a].top;
      EXPECT_TRUE(apart) << lines[a + 1] << " overlaps " << lines[b + 1];
    }
  }

  const nlohmann::json rendered = fsim.Answer("render " + target.SeenPath(folder.File("p.png")));
  // Grows from the first box to the smallest box around all gauges; starting from an empty box at
  // 0, 0 would hide the left and top margins.
  Box extent = boxes.front();
  for (const Box& box : boxes) {
    extent = {std::min(extent.left, box.left), std::min(extent.top, box.top),
              std::max(extent.right, box.right), std::max(extent.bottom, box.bottom)};
  }
  const int left = extent.left;
  const int top = extent.top;
  // What the picture has beyond the last gauge: a width of 500 with the extent ending at 492
  // leaves 8.
  const int right = rendered.value("width", 0) - extent.right;
  const int bottom = rendered.value("height", 0) - extent.bottom;
  EXPECT_EQ(left, 8);
  EXPECT_EQ(top, 8);
  EXPECT_EQ(right, 8) << rendered.dump();
  EXPECT_EQ(bottom, 8) << rendered.dump();
}

}  // namespace
}  // namespace merrow::e2e
