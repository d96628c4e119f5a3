/*
 * Checks ReadPanelSection by itself, on lines held in memory. One test reads a section with
 * comments, foreign keys, mixed case and a Windows-1252 letter, and looks at the fields of the
 * result. The other is a table of faulty inputs with the exact message expected for each, which
 * pins both the wording and the line number.
 */
#include "sim/panel/panel_config.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace merrow::sim::panel {
namespace {

// Gives an empty string when nothing is thrown, so input that is wrongly accepted fails the
// comparison with its expected message. The default section is the one that the table's cases use.
std::string ErrorOf(const std::vector<std::string>& lines, std::string_view section = "Window00") {
  try {
    ReadPanelSection(lines, "panel.cfg", section);
  } catch (const PanelConfigError& error) {
    return error.what();
  }
  return "";
}

TEST(PanelConfig, ReadsTheSectionsGaugeLinesInFileOrder) {
  // The gauge01 literal is broken after \xDF because a hex escape takes in every hex digit that
  // follows: joined to the "2" it would read as \xDF2. The compiler puts the pieces together, so
  // this is one line of the file.
  const std::vector<std::string> lines = {
      "// The flying boat's panel",
      "[Window Titles]",
      "window00=Main panel",
      "",
      "[WINDOW00]",
      "file=panel.bmp",
      "size_mm=640",
      "gauge01=BELDRA.Fernkompa\xDF"
      "2.Kursgeber!BELDRA.Fernkompa\xDF"
      "2.Kursgeber, 318, 8, 269",
      "  Gauge00 = Tankwise!Vk.Tankwise,8,8,302   // the fuel computer",
      "; gauge09=Commented!Out, 1, 1",
      "gauge02=kwo_smokelamp!KWO Aerobatics smoke indicator, 822, -8, 65, 70",
      "[Window01]",
      "gauge00=Other!Other, 0, 0",
  };
  // The name is asked for in lower case while the header is in capitals, so this also covers the
  // match without regard to case.
  const std::vector<PanelConfigGauge> gauges = ReadPanelSection(lines, "panel.cfg", "window00");
  ASSERT_EQ(gauges.size(), 3u);
  EXPECT_EQ(gauges[0].line, 8);
  EXPECT_EQ(gauges[0].key, "gauge01");
  EXPECT_EQ(gauges[0].module,
            "BELDRA.Fernkompa\xDF"
            "2.Kursgeber");
  EXPECT_EQ(gauges[0].gauge,
            "BELDRA.Fernkompa\xDF"
            "2.Kursgeber");
  EXPECT_EQ(gauges[0].width, 269);
  // A gauge line may stop after the width; the height is then unset, not 0.
  EXPECT_EQ(gauges[0].height, std::nullopt);
  // Gauge00 comes second because the order is that of the file, not of the numbers, and the key
  // keeps its capital letter.
  EXPECT_EQ(gauges[1].key, "Gauge00");
  EXPECT_EQ(gauges[1].module, "Tankwise");
  EXPECT_EQ(gauges[1].gauge, "Vk.Tankwise");
  EXPECT_EQ(gauges[1].x, 8);
  EXPECT_EQ(gauges[1].y, 8);
  // The comment after 302 is cut off before the number is read.
  EXPECT_EQ(gauges[1].width, 302);
  EXPECT_EQ(gauges[2].gauge, "KWO Aerobatics smoke indicator");
  // Negative places are allowed, unlike negative sizes.
  EXPECT_EQ(gauges[2].y, -8);
  EXPECT_EQ(gauges[2].height, 70);

  const std::vector<PanelConfigGauge> other = ReadPanelSection(lines, "panel.cfg", "Window01");
  // One gauge, although gauge00 also occurs in the other section: keys are checked for repeats
  // only within the section that is read.
  ASSERT_EQ(other.size(), 1u);
  EXPECT_EQ(other[0].line, 13);
  EXPECT_EQ(other[0].width, std::nullopt);
}

TEST(PanelConfig, NamesTheFileAndTheLineOfWhatItCannotRead) {
  const struct {
    // The last case builds its string with a length of 8, because a string made from a plain
    // literal ends at the first zero byte. The case before it is cut off that way after three
    // bytes, which is enough, as the byte-order mark is in the first two.
    std::vector<std::string> lines;
    // The whole of what(). Faults of the file as a whole, such as a missing section or a
    // byte-order mark, have no line number in it.
    std::string error;
  } cases[] = {
      {{"[Window01]", "gauge00=A!A, 1, 2"}, "panel.cfg: has no section [Window00]"},
      {{"[Window00]", "file=panel.bmp"},
       "panel.cfg:1: the section [Window00] holds no gaugeNN line"},
      {{"[Window00]", "gauge00=A!A, 1, 2", "[window00]"},
       "panel.cfg:3: a second section [Window00] (the first is on line 1)"},
      {{"[Window00", "gauge00=A!A, 1, 2"},
       "panel.cfg:1: a section header is \"[name]\" alone on its line"},
      {{"[Window00]", "gauge00 A!A, 1, 2"},
       "panel.cfg:2: neither a section header nor a key=value line"},
      {{"[Window00]", "gauge00=A!A, 1, 2", "GAUGE00=B!B, 3, 4"},
       "panel.cfg:3: GAUGE00 is given again (first on line 2)"},
      {{"[Window00]", "gauge00=Tankwise, 1, 2"},
       "panel.cfg:2: gauge00: expected module!gauge, x, y[, width[, height]] (no '!')"},
      {{"[Window00]", "gauge00=Tankwise!Vk.Tankwise, 8"},
       "panel.cfg:2: gauge00: expected module!gauge, x, y[, width[, height]]"},
      {{"[Window00]", "gauge00=Tankwise!Vk.Tankwise, 8, 8, 302, 302, 1"},
       "panel.cfg:2: gauge00: expected module!gauge, x, y[, width[, height]]"},
      {{"[Window00]", "gauge00= !Vk.Tankwise, 8, 8"},
       "panel.cfg:2: gauge00: expected module!gauge, x, y[, width[, height]] (no module before "
       "'!')"},
      {{"[Window00]", "gauge00=Tankwise!, 8, 8"},
       "panel.cfg:2: gauge00: expected module!gauge, x, y[, width[, height]] (no gauge after '!')"},
      {{"[Window00]", "gauge00=Tankwise!Vk.Tankwise, 8, eight"},
       "panel.cfg:2: gauge00: the y \"eight\" is not a whole number"},
      {{"[Window00]", "gauge00=Tankwise!Vk.Tankwise, 8.5, 8"},
       "panel.cfg:2: gauge00: the x \"8.5\" is not a whole number"},
      {{"[Window00]", "gauge00=Tankwise!Vk.Tankwise, 8, , 302"},
       "panel.cfg:2: gauge00: the y \"\" is not a whole number"},
      {{"[Window00]", "gauge00=Tankwise!Vk.Tankwise, 8, 8, 0"},
       "panel.cfg:2: gauge00: the width \"0\" lies outside 1 to 32767"},
      {{"[Window00]", "gauge00=Tankwise!Vk.Tankwise, 99999999999, 8"},
       "panel.cfg:2: gauge00: the x \"99999999999\" lies outside -32768 to 32767"},
      {{"[Window00]", "gauge00=..\\..\\Tools\\Tankwise!Vk.Tankwise, 8, 8"},
       "panel.cfg:2: gauge00: the module \"..\\..\\Tools\\Tankwise\" is not a file name of the "
       "gauges folder"},
      {{"[Window00]", "gauge00=/tmp/Tankwise!Vk.Tankwise, 8, 8"},
       "panel.cfg:2: gauge00: the module \"/tmp/Tankwise\" is not a file name of the gauges "
       "folder"},
      {{"[Window00]", "gauge00=C:Tankwise!Vk.Tankwise, 8, 8"},
       "panel.cfg:2: gauge00: the module \"C:Tankwise\" is not a file name of the gauges folder"},
      {{"\xEF\xBB\xBF[Window00]", "gauge00=A!A, 1, 2"},
       "panel.cfg: saved as UTF-8: save it as ANSI"},
      {{"\xFF\xFE[\0W"}, "panel.cfg: saved as Unicode: save it as ANSI"},
      {{std::string("[\0W\0i\0n\0", 8)}, "panel.cfg:1: saved as Unicode: save it as ANSI"},
  };
  // Exact comparison: a change to any message in the reader has to be made here as well.
  for (const auto& c : cases) EXPECT_EQ(ErrorOf(c.lines), c.error);
}

}  // namespace
}  // namespace merrow::sim::panel
