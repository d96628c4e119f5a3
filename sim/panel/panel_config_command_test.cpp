/*
 * Runs load-panel through a real Script and PanelHost, with fake files and fake modules beneath
 * them, and compares the whole JSON answer as text. The fixture serves two modules and writes a
 * new panel.cfg for each LoadPanel call. The tests cover a good section, refusals that load
 * nothing, and a failure after the first gauge, looking at host.Placed() to see what stayed on the
 * panel.
 */
#include "sim/panel/panel_config_command.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/fake/fake_files.h"
#include "sim/panel/fake_gauge.h"

namespace merrow::sim::panel {
namespace {

// Two modules of one 4 x 3 gauge in a gauges folder, and a panel configuration file.
class LoadPanelTest : public testing::Test {
 protected:
  LoadPanelTest() {
    // The picture is 4 wide and 3 high, and its number is the resourceId given to the face below.
    // The expected sizes and notes in the tests rest on these two measures.
    gauge.AddBitmap(1000, {"gggg", "gggg", "gggg"}, {{'g', {90, 90, 90, 255}}});
    face.header.resourceId = 1000;
    face.header.imageFlags = 0x4001;
    gauge.SetRoot(face.header);
    Serve("C:\\Sim\\Gauges\\first.gau", gauge.imports);
    // Has an import table of its own but shares the linkage with the first module, as Serve passes
    // the same gauge.linkage for both.
    Serve("C:\\Sim\\Gauges\\Second.gau", otherImports);
    AddPanelConfigCommand(script, host, files);
  }

  // A module has to be known twice: to the loader, which hands out its exports, and as a file,
  // because the command tests that the file exists before it loads anything.
  void Serve(const std::string& path, gauge::GaugeImportTable& imports) {
    gauge.modules.Add(
        path, {{{"Linkage", &gauge.linkage}, {"ImportTable", &imports}}, gauge.resourceModule()});
    files.SetFile(path, "");
  }

  std::string LoadPanel(const std::string& config) {
    files.SetFile("C:\\My Panel\\panel.cfg", config);
    // The file's path holds a blank and so needs quotes; the folder's has none and goes without.
    return script.RunLine(R"j(load-panel "C:\My Panel\panel.cfg" Window00 C:\Sim\Gauges)j");
  }

  // The order of these members matters: host is built from state, gauge and fonts, and its
  // destructor still calls into the modules, so they must be declared before it. The script, whose
  // command refers to host and files, comes last and is destroyed first.
  gauge::StaticElement face;
  gauge::GaugeImportTable otherImports;
  FakeGauge gauge;
  platform::FakeFiles files;
  SimState state;
  std::unique_ptr<render::TextRasterizer> fonts = render::MakeBuiltinTextRasterizer();
  PanelHost host{state, gauge.resources, *fonts, gauge.modules};
  Script script;
};

// The first line's width 4 is the picture's and brings no note; the second's 5 does, while its
// height 3 fits. The module name is answered as the line writes it.
TEST_F(LoadPanelTest, LoadsEachGaugeLineAtItsPlaceAndNotesASizeItDoesNotDraw) {
  EXPECT_EQ(LoadPanel("[Window00]\r\n"
                      "gauge00=first!Fake gauge, 8, 8, 4\r\n"
                      "gauge01=SECOND!Fake gauge, 20, 8, 5, 3\r\n"),
            R"j({"load-panel": "Window00", "file": "C:\\My Panel\\panel.cfg", "gauges": [)j"
            R"j({"key": "gauge00", "line": 2, "load": "first", "gauge": "Fake gauge", "x": 8, )j"
            R"j("y": 8, "width": 4, "height": 3}, )j"
            R"j({"key": "gauge01", "line": 3, "load": "SECOND", "gauge": "Fake gauge", "x": 20, )j"
            R"j("y": 8, "width": 4, "height": 3, )j"
            R"j("note": "width 5 given, drawn at its picture's 4"}]})j");
  ASSERT_EQ(host.Placed().size(), 2u);
  EXPECT_EQ(host.Placed()[1].place.x, 20);
  // The right edge lies at 20 + 4 = 24, and Render adds the left margin of 8 on the right: 32.
  EXPECT_EQ(host.Render().width(), 32);
}

TEST_F(LoadPanelTest, NamesTheFileAndLineOfAGaugeItCannotLoadAndLoadsNothingForALineItRefuses) {
  // The first three are refused before any load. The last is refused by the host, because gauge
  // names, unlike module names, must match in case; being the first line, it leaves nothing behind
  // either.
  const struct {
    std::string config;
    std::string error;
  } cases[] = {
      {"[Window01]\ngauge00=first!Fake gauge, 0, 0\n",
       R"j({"error": "load-panel: C:\\My Panel\\panel.cfg: has no section [Window00]"})j"},
      {"[Window00]\ngauge00=first!Fake gauge, 0, 0\ngauge01=third!Fake gauge, 9, 0\n",
       R"j({"error": "load-panel: C:\\My Panel\\panel.cfg:3: gauge01: no module file third.gau )j"
       R"j(in C:\\Sim\\Gauges"})j"},
      {"[Window00]\ngauge00=first!Fake gauge, 0, 0\ngauge01=First!Fake gauge, 9, 0\n",
       R"j({"error": "load-panel: C:\\My Panel\\panel.cfg:3: gauge01: the module First is on )j"
       R"j(line 2 already, and fsim loads a module once"})j"},
      {"[Window00]\ngauge00=first!fake gauge, 0, 0\n",
       R"j({"error": "load-panel: C:\\My Panel\\panel.cfg:2: gauge00: first has no gauge named )j"
       R"j(\"fake gauge\" (its gauges: \"Fake gauge\")"})j"},
  };
  // All cases share one host, so a module left behind by one would also upset the next.
  for (const auto& c : cases) {
    EXPECT_EQ(LoadPanel(c.config), c.error);
    EXPECT_TRUE(host.Placed().empty());
  }
  EXPECT_EQ(
      script.RunLine("load-panel C:\\Sim\\none.cfg Window00 C:\\Sim\\Gauges"),
      R"j({"error": "load-panel: Cannot open \"C:\\Sim\\none.cfg\": The file does not exist."})j");
  EXPECT_EQ(script.RunLine("load-panel C:\\Sim\\none.cfg Window00"),
            R"j({"error": "load-panel: takes FILE SECTION GAUGES_FOLDER"})j");
  // The open quote is reported before the words are counted.
  EXPECT_EQ(script.RunLine("load-panel \"C:\\Sim\\none.cfg Window00 C:\\Sim"),
            R"j({"error": "load-panel: a quote is not closed"})j");
}

// A module that fails to load past the first line leaves the lines before it on the panel,
// and says so; a module already there is refused before anything loads.
TEST_F(LoadPanelTest, AFailureAfterTheFirstGaugeSaysTheEarlierOnesStay) {
  EXPECT_EQ(LoadPanel("[Window00]\ngauge00=first!Fake gauge, 0, 0\n"
                      "gauge01=Second!Other gauge, 9, 0\n"),
            R"j({"error": "load-panel: C:\\My Panel\\panel.cfg:3: gauge01: Second has no gauge )j"
            R"j(named \"Other gauge\" (its gauges: \"Fake gauge\"); the gauges of the lines )j"
            R"j(before it stay on the panel"})j");
  // An ASSERT, since the next line reads element 0.
  ASSERT_EQ(host.Placed().size(), 1u);
  EXPECT_EQ(host.Placed()[0].name, "first");

  // A module already on the panel is refused before the lines before it load.
  EXPECT_EQ(LoadPanel("[Window00]\ngauge00=Second!Fake gauge, 9, 0\n"
                      "gauge01=FIRST!Fake gauge, 0, 0\n"),
            R"j({"error": "load-panel: C:\\My Panel\\panel.cfg:3: gauge01: the module first )j"
            R"j(is on the panel already"})j");
  // Still one: Second stands on an earlier, valid line, but the check of all lines came first.
  EXPECT_EQ(host.Placed().size(), 1u);
}

}  // namespace
}  // namespace merrow::sim::panel
