/*
 * Drives the panel script commands end to end: each test sends command lines to a Script and
 * compares the JSON text that comes back. The fixture fills a small tree of element records by
 * hand, serves it as the module kwo_smokelamp and loads it into a real PanelHost, so a command
 * passes through the script and the host to those records. The module's update hook ties them
 * together: it reads the smoke variable, hides or shows the lamp and fires one key event per
 * cycle. Most expectations therefore depend on how many update cycles ran before the command.
 */
#include "sim/panel/panel_commands.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "sim/panel/fake_gauge.h"
#include "sim/render/png.h"
#include "tests/support/temp_folder.h"

namespace merrow::sim::panel {
namespace {

using gauge::ElementHeader;
using gauge::ElementKind;

gauge::StringElement* readoutRecord = nullptr;  // as a module's callback knows its record

// The buffer size adds one byte for the terminating null: with maxChars 3 it is 4, just enough for
// the three Windows-1252 characters 0xC4, blank and 1. The blank also ends the hex escape, which
// would otherwise take in the digit.
gauge::FLOAT64 MERROW_GAUGE_CALL WriteReadout(gauge::FLOAT64) {
  std::snprintf(readoutRecord->text, std::size_t{readoutRecord->maxChars} + 1, "%s", "\xC4 1");
  return 0.25;
}

// A lamp over a face, a needle and a readout, as the instruments use them.
class PanelCommandsTest : public testing::Test {
 protected:
  // The records, the callback's pointer and the update hook are all set before LoadInto, because
  // loading already runs the module's routines over them.
  PanelCommandsTest() {
    gauge.AddBitmap(4096, {"rr", "rr"}, {{'r', {128, 0, 0, 255}}});
    gauge.AddBitmap(8192, {"rr", "rr"}, {{'r', {255, 0, 0, 255}}});
    gauge.AddBitmap(5000, {"w", "w"}, {{'w', {255, 255, 255, 255}}});
    face.header.resourceId = 4096;
    face.header.imageFlags = 0x4001;
    // The null at the end of children closes the list, so a new element goes in front of it.
    face.header.nextElements = children;
    lamp.header.kind = ElementKind::kIcon;
    lamp.header.resourceId = 8192;
    lamp.header.imageFlags = 0x4003;
    lamp.header.failures = failures;
    needle.header.kind = ElementKind::kNeedle;
    needle.header.resourceId = 5000;
    needle.header.position = {1, 1};
    needle.sourceVar.id = 0x6b;
    needle.header.ofs = {0, 1};
    readout.header.kind = ElementKind::kString;
    readout.header.imageFlags = gauge::kImageTransparent;  // its black background not drawn
    readout.size = {2, 2};
    readout.foregroundColour = 0xFF;
    readout.maxChars = 3;
    readout.callback = WriteReadout;
    readoutRecord = &readout;
    gauge.SetRoot(face.header);
    // Runs in each update cycle. The lamp's hidden flag follows the smoke value read in that same
    // cycle, so a changed variable shows in the state only after another update.
    gauge.onUpdate = [this] {
      gauge.services().lookup_var(&smoke);
      if (smoke.value.number == 0.0) {
        lamp.header.imageFlags |= gauge::kImageHidden;
      } else {
        lamp.header.imageFlags &= ~gauge::kImageHidden;
      }
      // Sent whatever the smoke value is: "update 3" leaves three equal events.
      gauge.services().trigger_key_event(0x1011c, 16267);
    };
    gauge.LoadInto(host, "kwo_smokelamp");
    AddPanelCommands(script, host, *files);
  }

  gauge::FailureRecord failures[2] = {
      {gauge::FailureKey::kElectrical, gauge::FailureAction::kDoNotDraw, 0}, {}};
  gauge::MODULE_VAR smoke{kSmokeSystemToken};
  gauge::StaticElement face;
  gauge::IconElement lamp;
  gauge::NeedleElement needle;
  gauge::StringElement readout;
  ElementHeader* children[4] = {&lamp.header, &needle.header, &readout.header, nullptr};
  gauge::GaugeImportTable otherImports;  // of a second module made of the same records
  FakeGauge gauge;
  SimState state;
  std::unique_ptr<render::TextRasterizer> fonts = render::MakeBuiltinTextRasterizer();
  // Declared after the records, the import tables and the fake gauge, and so destroyed before
  // them: the host's destructor still runs kill routines and writes to the modules' import tables.
  PanelHost host{state, gauge.resources, *fonts, gauge.modules};
  std::unique_ptr<platform::Files> files = platform::MakeSystemFiles();
  Script script;
};

TEST_F(PanelCommandsTest, StateListsEveryElementInTheArchitecturesForm) {
  EXPECT_EQ(script.RunLine("update"), R"({"update": 1})");
  // The smoke is still 0, so the hook has hidden the lamp. The readout's 0xC4 comes back as a
  // UTF-8 Ä, and its colour 0xFF is padded to six digits.
  EXPECT_EQ(
      script.RunLine("state"),
      R"({"state": "kwo_smokelamp", "elements": [)"
      R"({"kind": "static", "bitmap": 4096, "x": 0, "y": 0, "drawn": true, "why": ""}, )"
      R"({"kind": "icon", "bitmap": 8192, "x": 0, "y": 0, "drawn": false, "why": "hidden", "value": 0}, )"
      R"({"kind": "needle", "bitmap": 5000, "x": 1, "y": 1, "drawn": true, "why": "", "value": 0, "angle": 0}, )"
      R"({"kind": "string", "bitmap": -1, "x": 0, "y": 0, "drawn": true, "why": "", "text": "Ä 1", "colour": "0x0000FF"}]})");
  EXPECT_EQ(script.RunLine("var 0x0f 1"), R"({"var": "0x0f", "value": 1})");
  EXPECT_EQ(script.RunLine("var 0x6b -22.5"), R"({"var": "0x6b", "value": -22.5})");
  script.RunLine("update 3");
  const std::string lit = script.RunLine("state kwo_smokelamp");
  // The lamp is drawn now because the hook saw a smoke value of 1. Its own value stays 0, since
  // the fixture gives the lamp no source variable.
  EXPECT_NE(
      lit.find(
          R"({"kind": "icon", "bitmap": 8192, "x": 0, "y": 0, "drawn": true, "why": "", "value": 0})"),
      std::string::npos)
      << lit;
  EXPECT_NE(lit.find(R"("value": -22.5, "angle": -22.5)"), std::string::npos) << lit;
  EXPECT_EQ(script.RunLine("fail 1 on"), R"({"fail": 1, "on": true})");
  // No update runs between the two commands: a failure counts as soon as it is switched on.
  EXPECT_NE(script.RunLine("state").find(R"("drawn": false, "why": "failure")"), std::string::npos);
}

TEST_F(PanelCommandsTest, StateAnswersOncePerLoadedModule) {
  host.Load(gauge.Serve("second", otherImports), std::nullopt);
  const std::string answers = script.RunLine("state");
  const std::size_t lineEnd = answers.find('\n');
  ASSERT_NE(lineEnd, std::string::npos) << answers;
  // Exactly one line break means two answers and none after the last.
  EXPECT_EQ(answers.find('\n', lineEnd + 1), std::string::npos);
  // Searching backwards from position 0 can match only at the start, so this checks a prefix.
  EXPECT_EQ(answers.rfind(R"({"state": "kwo_smokelamp", "elements": [{"kind": "static")", 0), 0u);
  // 41 is the length of the expected text and has to change with it.
  EXPECT_EQ(answers.substr(lineEnd + 1, 41), R"({"state": "second", "elements": [{"kind":)");
  EXPECT_EQ(script.RunLine("state second").find('\n'), std::string::npos);
}

TEST_F(PanelCommandsTest, KeysListsTheEventsSinceTheLastKeys) {
  script.RunLine("update 2");
  EXPECT_EQ(
      script.RunLine("keys"),
      R"({"keys": [{"event": "0x1011c", "value": 16267}, {"event": "0x1011c", "value": 16267}]})");
  // The first "keys" emptied the list.
  EXPECT_EQ(script.RunLine("keys"), R"({"keys": []})");
}

TEST_F(PanelCommandsTest, KeysKeptAtMostABoundTellsHowManyWereDropped) {
  host.keyEvents().KeepAtMost(1);
  script.RunLine("update 3");
  // Three cycles fire three events; one is kept and 3 - 1 = 2 are counted as dropped. The next
  // "keys" shows that the count is reset too.
  EXPECT_EQ(script.RunLine("keys"),
            R"({"keys": [{"event": "0x1011c", "value": 16267}], "dropped": 2})");
  EXPECT_EQ(script.RunLine("keys"), R"({"keys": []})");
}

TEST_F(PanelCommandsTest, VarTakesBcdForFrequencyTokens) {
  EXPECT_EQ(script.RunLine("var 0x17 0x2345"), R"({"var": "0x17", "bcd": "0x2345"})");
  EXPECT_EQ(script.RunLine("var 0x17"), R"({"var": "0x17", "bcd": "0x2345"})");
  // The first ten characters are exactly the opening of an error answer, which leaves the wording
  // of the message free.
  EXPECT_EQ(script.RunLine("var 0x0f 0.5").substr(0, 10), R"({"error": )");
  EXPECT_EQ(script.RunLine("var 0x17 12.5").substr(0, 10), R"({"error": )");
}

TEST_F(PanelCommandsTest, MouseCommandsAnswerWhatTheyHit) {
  // The point lies inside the 2 by 2 picture, but the fixture sets up no mouse list. A miss is a
  // normal answer; only an unknown module is an error.
  EXPECT_EQ(script.RunLine("click kwo_smokelamp 1 1"),
            R"({"click": "kwo_smokelamp", "hit": false, "cursor": -1, "events": 0})");
  EXPECT_EQ(script.RunLine("hold kwo_smokelamp 1 1 5"),
            R"({"hold": "kwo_smokelamp", "hit": false, "cursor": -1, "events": 0})");
  EXPECT_EQ(script.RunLine("drag nothing 1 1"),
            R"({"error": "drag: no module named nothing is loaded"})");
}

TEST_F(PanelCommandsTest, BadArgumentsAreClearErrors) {
  // A number or word out of range, a module that is not loaded, and missing arguments.
  for (const char* line : {"fail 2 on", "fail 1 maybe", "update -1", "update x", "state other",
                           "click kwo_smokelamp 1", "load", "render", "var"}) {
    SCOPED_TRACE(line);
    EXPECT_EQ(script.RunLine(line).substr(0, 10), R"({"error": )");
  }
  const std::string missing = script.RunLine("load /nonexistent/folder/other.gau 5 6");
  EXPECT_NE(missing.find("cannot load /nonexistent/folder/other.gau"), std::string::npos)
      << missing;
  // The name is compared without its extension and before the loader is asked for the file, so no
  // such file has to exist.
  EXPECT_NE(script.RunLine("load kwo_smokelamp.gau").find("loaded already"), std::string::npos);
}

TEST_F(PanelCommandsTest, RenderWritesThePanel) {
  const test_support::TempFolder folder("merrow-panel-commands");
  const std::string path = folder.File("panel.png");
  script.RunLine("update");  // the smoke is off: the lamp is hidden
  EXPECT_EQ(script.RunLine("render " + path),
            R"({"render": ")" + path + R"(", "width": 2, "height": 2})");
  const render::Canvas canvas = render::ReadPngFile(path);
  // This pixel is clear of the needle at 1, 1. A drawn lamp would make it 255 red instead of the
  // face's 128.
  EXPECT_EQ(canvas.At(0, 1), (render::Pixel{128, 0, 0, 255}));
  std::remove(path.c_str());
  EXPECT_NE(script.RunLine("render /nonexistent/folder/x.png").find("cannot create"),
            std::string::npos);
}

TEST_F(PanelCommandsTest, RenderTakesAWholeNumberScale) {
  const test_support::TempFolder folder("merrow-panel-commands");
  const std::string path = folder.File("panel big.png");
  script.RunLine("update");
  EXPECT_EQ(script.RunLine("render " + path + " 3"),
            R"({"render": ")" + path + R"(", "width": 6, "height": 6, "scale": 3})");
  const render::Canvas canvas = render::ReadPngFile(path);
  // At scale 3 the source pixel 0, 1 covers x 0 to 2 and y 3 to 5; the loops check the four
  // corners of that block.
  for (const int y : {3, 5}) {
    for (const int x : {0, 2}) EXPECT_EQ(canvas.At(x, y), (render::Pixel{128, 0, 0, 255}));
  }
  // The 20-digit number does not fit in 64 bits, and 0x20 is read as a number, 32, before it is
  // turned down.
  for (const char* scale : {"0", "17", "-2", "40000", "99999999999999999999", "0x20"}) {
    SCOPED_TRACE(scale);
    EXPECT_NE(script.RunLine("render " + path + " " + scale).find("out of range"),
              std::string::npos);
    // A path may hold blanks, so a bad scale could be taken for the end of the file name. No such
    // file may appear.
    EXPECT_FALSE(std::filesystem::exists(path + " " + scale));
  }
  EXPECT_NE(script.RunLine("render " + path + " 2.5").find("not a whole number"),
            std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(path + " 2.5"));
}

}  // namespace
}  // namespace merrow::sim::panel
