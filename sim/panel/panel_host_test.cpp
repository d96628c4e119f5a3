/*
 * Builds a small fake gauge out of records held in a fixture, loads it into a PanelHost and checks
 * what the host draws, reports and writes back. The fixture constructor only prepares bitmaps and
 * the element tree; a test may still change a record before it calls Load, which is when the host
 * checks the tree and fills its fields. After that the usual path is to set a variable, run Update
 * so that the elements take their values, then read Render for pixels and Report for values. The
 * records are shared by the test, the module and the host, so a change on one side shows on the
 * others. A second fixture adds mouse rectangles to the same gauge.
 */
#include "sim/panel/panel_host.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

#include "sim/panel/fake_gauge.h"

namespace merrow::sim::panel {
namespace {

using gauge::ElementHeader;
using gauge::ElementKind;
using render::Pixel;

constexpr Pixel kGrey{100, 100, 100, 255};
constexpr Pixel kRed{255, 0, 0, 255};
constexpr Pixel kWhite{255, 255, 255, 255};
// Bitmaps are given as rows of letters, one letter a pixel. The '.' used for a corner has no entry
// here, and that pixel comes out black unless it is keyed away.
const std::map<char, Pixel> kColours = {{'g', kGrey}, {'r', kRed}, {'w', kWhite}};

constexpr std::uint32_t kNeedleToken = 0x6b;
constexpr std::uint32_t kSliderToken = 0x80;
constexpr std::uint32_t kIconToken = 0x81;

gauge::FLOAT64 MERROW_GAUGE_CALL ReturnOne(gauge::MODULE_VAR*) {
  return 1.0;
}
gauge::FLOAT64 MERROW_GAUGE_CALL ReturnFive(gauge::MODULE_VAR*) {
  return 5.0;
}
// Takes the variable and reads the number itself, where Halved is handed the value already read.
// For a variable at 90 the two give 180 and 45, so a test can tell which callback slot was used.
gauge::FLOAT64 MERROW_GAUGE_CALL Doubled(gauge::MODULE_VAR* var) {
  return 2 * var->value.number;
}
gauge::FLOAT64 MERROW_GAUGE_CALL Halved(gauge::FLOAT64 value) {
  return value / 2;
}

// The string element the text callbacks write through, and what they write.
gauge::StringElement* writtenString = nullptr;
// Globals outlast a test, so the fixture constructor sets both again before each one.
const char* textToWrite = "88";

// The copy has no length limit and includes the terminator: "8888" fills five bytes. The test of
// the text buffer relies on a longer text running past the end.
gauge::FLOAT64 MERROW_GAUGE_CALL WriteText(gauge::FLOAT64 value) {
  std::strcpy(writtenString->text, textToWrite);
  return value;
}

std::vector<std::string> Filled(int width, int height, char c) {
  return std::vector<std::string>(static_cast<std::size_t>(height),
                                  std::string(static_cast<std::size_t>(width), c));
}

// A 40 x 40 gauge holding one element of every kind over its static root.
class PanelHostTest : public testing::Test {
 protected:
  PanelHostTest() {
    std::vector<std::string> face = Filled(40, 40, 'g');
    face[0][0] = '.';
    gauge.AddBitmap(4000, face, kColours);
    // One pixel wide and five high, with the white tip in row 0. The offset of 4 set on the needle
    // makes the red pixel in the last row the pivot, so the tip lies four pixels from it.
    gauge.AddBitmap(4001, {"w", "r", "r", "r", "r"}, kColours);
    gauge.AddBitmap(4002, {"w"}, kColours);
    gauge.AddBitmap(4010, {"r"}, kColours);
    gauge.AddBitmap(4013, {"w"}, kColours);  // frame 1, three ids above frame 0
    std::vector<std::string> strip;
    // Each of the eleven frames is two rows high and has its own red level, so one pixel tells
    // which frame shows. Frame 5 is 'f', starts at row 10 and has red 10 + 20 * 5 = 110; the last
    // frame reaches 210, which still fits a byte.
    for (int frame = 0; frame < 11; ++frame) {
      const char name = static_cast<char>('a' + frame);
      stripColours[name] = {static_cast<std::uint8_t>(10 + 20 * frame), 7, 9, 255};
      strip.push_back(std::string(1, name));
      strip.push_back(std::string(1, name));
    }
    gauge.AddBitmap(4020, strip, stripColours);
    // The window is as high as one frame, two rows, so a strip stopped at a whole frame shows no
    // part of the next.
    gauge.AddBitmap(4023, {"n", "n"}, {{'n', {1, 1, 1, 255}}});

    root.header.kind = ElementKind::kStatic;
    root.header.resourceId = 4000;
    root.header.imageFlags = 0x4001;
    root.header.nextElements = children;

    needle.header.kind = ElementKind::kNeedle;
    needle.header.resourceId = 4001;
    needle.header.position = {10, 25};
    needle.sourceVar.id = kNeedleToken;
    needle.header.ofs = {0, 4};
    needle.axisPoint = {0, 0};

    slider.header.kind = ElementKind::kSlider;
    slider.header.resourceId = 4002;
    slider.header.position = {0, 39};
    slider.sourceVarX.id = kSliderToken;
    slider.sourceVarY.id = kSliderToken;
    // The factors move the slider right and up as the value grows: 500 gives 5 and -5, which takes
    // it from (0, 39) to (5, 34).
    slider.scaleX = 0.01;
    slider.scaleY = -0.01;

    icon.header.kind = ElementKind::kIcon;
    icon.header.resourceId = 4010;
    icon.header.position = {39, 0};
    icon.header.failures = electricalFailure;
    icon.sourceVar.id = kIconToken;
    // Image ids go up in steps of three, so two images need 4010 and 4013, and a third would need
    // 4016.
    icon.iconCount = 2;

    moving.header.kind = ElementKind::kMovingImage;
    moving.header.resourceId = 4020;
    moving.header.position = {30, 30};  // its window is 4023
    moving.callbackX = ReturnOne;
    moving.callbackY = ReturnFive;
    moving.maxY = 10;

    text.header.kind = ElementKind::kString;
    text.header.position = {2, 2};
    text.size = {24, 12};
    // The host's buffer has one byte more than this, five in all, for the terminator.
    text.maxChars = 4;
    // Green reads the same whether red or blue comes first in the number, so these checks do not
    // depend on the channel order.
    text.foregroundColour = 0x00FF00;
    text.textFlags = 0x25;
    text.callback = WriteText;
    // The callback gets only a value, so it has to find the element through this global.
    writtenString = &text;
    textToWrite = "88";

    gauge.SetRoot(root.header);
  }

  void Load() { placed = gauge.LoadInto(*host); }

  std::map<char, Pixel> stripColours;
  // The two keys differ in their action: one stops the drawing, the other leaves it alone. The
  // empty record closes the list.
  gauge::FailureRecord electricalFailure[3] = {
      {gauge::FailureKey::kElectrical, gauge::FailureAction::kDoNotDraw, 0},
      {gauge::FailureKey::kAdf, gauge::FailureAction::kNone, 0},
      {}};
  gauge::StaticElement root;
  gauge::NeedleElement needle;
  gauge::SliderElement slider;
  gauge::IconElement icon;
  gauge::MovingImageElement moving;
  gauge::StringElement text;
  // The null pointer ends the list. Its order fixes the indexes used with Report: the root is 0,
  // then needle 1, slider 2, icon 3, moving image 4 and text 5.
  ElementHeader* children[6] = {&needle.header, &slider.header, &icon.header,
                                &moving.header, &text.header,   nullptr};
  gauge::GaugeImportTable otherImports;  // of a second module made of the same records
  FakeGauge gauge;
  SimState state;
  std::unique_ptr<render::TextRasterizer> fonts = render::MakeBuiltinTextRasterizer();
  // Declared after the state, gauge and fonts it refers to, so it is destroyed before them; its
  // end still calls the module's kill and deinit routines. It is optional so that a test can end
  // one host and start another.
  std::optional<PanelHost> host{std::in_place, state, gauge.resources, *fonts, gauge.modules};
  PlacedModule placed;
};

TEST_F(PanelHostTest, RunsTheRoutinesAsTheHostDoes) {
  Load();
  EXPECT_EQ(gauge.routines, (std::vector<std::string>{"init", "query", "install", "initialize"}));
  EXPECT_EQ(placed.name, "fake");
  EXPECT_EQ(placed.gaugeName, "Fake gauge");
  EXPECT_EQ(placed.size.x, 40);
  EXPECT_EQ(placed.size.y, 40);
  EXPECT_EQ(gauge.imports.panels.services->lookup_var != nullptr, true);
  // Loading and install filled the host's fields.
  EXPECT_EQ(gauge.header.scaleX, 1.0F);
  EXPECT_EQ(gauge.header.scaleY, 1.0F);
  EXPECT_NE(gauge.header.window, nullptr);
  EXPECT_EQ(gauge.header.place.x, 0);
  EXPECT_EQ(gauge.header.installHandle, gauge.resourceModule());
  ASSERT_NE(root.image, nullptr);
  EXPECT_EQ(root.image->size.x, 40);
  EXPECT_EQ(root.image->size.y, 40);
  EXPECT_EQ(root.header.parent, nullptr);
  EXPECT_EQ(needle.header.parent, &root.header);
  EXPECT_NE(needle.sourceVar.hostPointer, nullptr);
  EXPECT_EQ(needle.sourceVar.hostType, gauge::kVarTypeFloat64);
  EXPECT_EQ(icon.sourceVar.hostType, gauge::kVarTypeFloat64);
  EXPECT_EQ(moving.sourceVarX.hostPointer, nullptr) << "no token, no source";
  EXPECT_NE(text.text, nullptr);
  // Drops the load's entries so that the next check sees just the two updates.
  gauge.routines.clear();
  host->Update(2);
  // The ticks are not merged: two of them run the whole sequence twice, and the tick counter ends
  // at 2.
  EXPECT_EQ(gauge.routines, (std::vector<std::string>{"update", "generate 0", "draw", "update",
                                                      "generate 0", "draw"}));
  EXPECT_EQ(host->variables().Get(kTickCounterToken).number, 2.0);
}

// The second construction passes simply by not throwing, which shows that destroying the first
// host frees the place.
TEST_F(PanelHostTest, OneHostRunsAtATime) {
  SimState otherState;
  EXPECT_THROW(PanelHost(otherState, gauge.resources, *fonts, gauge.modules), std::logic_error);
  host.reset();
  PanelHost other(otherState, gauge.resources, *fonts, gauge.modules);
}

// The records belong to the fixture and outlive the host, so the test can see that the pointers
// the host had filled in are null again.
TEST_F(PanelHostTest, KillsAndUnloadsWhenItGoes) {
  Load();
  EXPECT_EQ(gauge.modules.loadedCount(), 1);
  gauge.routines.clear();
  host.reset();
  EXPECT_EQ(gauge.routines, (std::vector<std::string>{"kill", "deinit"}));
  EXPECT_EQ(gauge.modules.loadedCount(), 0);
  EXPECT_EQ(root.image, nullptr);
  EXPECT_EQ(text.text, nullptr);
  EXPECT_EQ(gauge.imports.panels.services, nullptr);
}

TEST_F(PanelHostTest, KeysBlackOnlyWhereTheTransparencyFlagIsSet) {
  struct Case {
    std::uint32_t flags;
    Pixel corner;
  };
  // Only 0x4001 has the lowest bit set. There the black corner lets the panel colour through; with
  // 0x4000 and 0x6 it is drawn as opaque black.
  for (const Case& c : {Case{0x4001, PanelHost::kPanelColour}, Case{0x4000, Pixel{0, 0, 0, 255}},
                        Case{0x6, Pixel{0, 0, 0, 255}}}) {
    SCOPED_TRACE(c.flags);
    // Every case loads the same module again with other flags, so each starts with a new host.
    host.reset();
    host.emplace(state, gauge.resources, *fonts, gauge.modules);
    root.header.imageFlags = c.flags;
    Load();
    const render::Canvas canvas = host->Render();
    ASSERT_EQ(canvas.width(), 40);
    EXPECT_EQ(canvas.At(0, 0), c.corner);
    EXPECT_EQ(canvas.At(1, 1), kGrey);
  }
}

TEST_F(PanelHostTest, TurnsANeedleByItsValueAboutThePivot) {
  Load();
  host->variables().SetNumber(kNeedleToken, 90);
  host->Update(1);
  // Fetches a new report at every call, because a stored one would keep the values from before the
  // latest update.
  const auto shown = [this] { return host->Report("fake").elements.at(1); };
  EXPECT_EQ(shown().values.at(0), 90.0);
  EXPECT_EQ(shown().angleDegrees, 90.0);
  EXPECT_EQ(needle.host.angleDegrees, 90.0);  // the host's own field
  const render::Canvas canvas = host->Render();
  EXPECT_EQ(canvas.At(10, 25), kRed);
  EXPECT_EQ(canvas.At(13, 25), kRed);
  EXPECT_EQ(canvas.At(14, 25), kWhite);  // the tip, pointing right
  // At 0 degrees the tip would be here, four pixels above the pivot at (10, 25). Grey shows that
  // the needle has left its upright place.
  EXPECT_EQ(canvas.At(10, 21), kGrey);

  // Each callback slot in its own form, the table and the rate limit.
  needle.varCallback = Doubled;
  host->Update(1);
  EXPECT_EQ(shown().values.at(0), 180.0);
  // Cleared before the other slot is filled, as a needle may not have both. 90 then halves to 45.
  needle.varCallback = nullptr;
  needle.valueCallback = Halved;
  host->Update(1);
  EXPECT_EQ(shown().values.at(0), 45.0);
  needle.valueCallback = nullptr;
  // Values between two entries are interpolated: 25 is a quarter of the way from 0 to 100, so the
  // angle is a quarter of 50, which is 12.5.
  gauge::NonlinearityEntry table[] = {{{0, 0}, 0, 0}, {{0, 0}, 100, 50}};
  needle.table = table;
  needle.tableCount = 2;
  host->variables().SetNumber(kNeedleToken, 25);
  host->Update(1);
  EXPECT_EQ(shown().angleDegrees, 12.5);
  // The table asks for 50 degrees at a value of 100, but one tick may turn the needle by 10 at
  // most, so it goes from 12.5 to 22.5.
  needle.maxDegreesPerTick = 10;
  host->variables().SetNumber(kNeedleToken, 100);
  host->Update(1);
  EXPECT_EQ(shown().angleDegrees, 22.5);
}

TEST_F(PanelHostTest, RefusesANeedleWithBothCallbacks) {
  needle.varCallback = Doubled;
  needle.valueCallback = Halved;
  try {
    Load();
    ADD_FAILURE() << "loaded";
  } catch (const PanelError& error) {
    EXPECT_NE(std::string(error.what()).find("sets both its variable and its value callback"),
              std::string::npos)
        << error.what();
  }
}

TEST_F(PanelHostTest, MovesASliderByValueTimesScale) {
  Load();
  host->variables().SetNumber(kSliderToken, 500);
  host->Update(1);
  EXPECT_EQ(host->Report("fake").elements.at(2).values.at(0), 500.0);
  const render::Canvas canvas = host->Render();
  EXPECT_EQ(canvas.At(5, 34), kWhite);
  EXPECT_EQ(slider.header.previousPosition.x, 5);
  EXPECT_EQ(slider.header.previousPosition.y, 34);
}

TEST_F(PanelHostTest, ShowsTheIconImageOfItsValue) {
  Load();
  struct Case {
    double value;
    std::optional<Pixel> shown;
  };
  // The fraction is dropped, so 1.5 picks image 1. A value below 0 or past the last image draws
  // nothing, and the report gives no reason because the element is neither hidden nor failed.
  for (const Case& c :
       {Case{0, kRed}, Case{1, kWhite}, Case{1.5, kWhite}, Case{-1, {}}, Case{2, {}}}) {
    SCOPED_TRACE(c.value);
    host->variables().SetNumber(kIconToken, c.value);
    host->Update(1);
    EXPECT_EQ(host->Render().At(39, 0), c.shown.value_or(kGrey));
    const ElementReport report = host->Report("fake").elements.at(3);
    EXPECT_EQ(report.drawn, c.shown.has_value());
    EXPECT_EQ(report.why, "");
  }
}

TEST_F(PanelHostTest, AHiddenOrFailedElementIsNotDrawnButItsFlagsStay) {
  Load();
  host->Update(1);
  // No update follows these changes: Render and Report take the flags and failures as they stand
  // when called.
  icon.header.imageFlags = 0x4003 | gauge::kImageHidden;
  EXPECT_EQ(host->Render().At(39, 0), kGrey);
  EXPECT_EQ(host->Report("fake").elements.at(3).why, "hidden");
  icon.header.imageFlags = 0x4003;
  EXPECT_EQ(host->Render().At(39, 0), kRed);
  host->failures().Set(5, true);  // no action for the ADF failure
  EXPECT_EQ(host->Render().At(39, 0), kRed);
  // This one matches the electrical record, whose action is not to draw. The report names the
  // failure, while the image flags keep the module's own value.
  host->failures().Set(1, true);
  EXPECT_EQ(host->Render().At(39, 0), kGrey);
  const ElementReport failed = host->Report("fake").elements.at(3);
  EXPECT_FALSE(failed.drawn);
  EXPECT_EQ(failed.why, "failure");
  EXPECT_EQ(icon.header.imageFlags, 0x4003u);
  // Other elements have no failure list and still show.
  EXPECT_TRUE(host->Report("fake").elements.at(0).drawn);
}

TEST_F(PanelHostTest, ShowsAStripAtValue5ThroughItsWindow) {
  Load();
  host->Update(1);
  EXPECT_EQ(host->Report("fake").elements.at(4).values, (std::vector<double>{1.0, 5.0}));
  // Value 5 of a maximum of 10 moves the strip by ten rows, to the first row of frame 'f'. The
  // window ends after row 31 of the panel, so row 32 is the face again.
  EXPECT_EQ(moving.host.offsetY, 10.0);
  const render::Canvas canvas = host->Render();
  EXPECT_EQ(canvas.At(30, 30), stripColours.at('f'));
  EXPECT_EQ(canvas.At(30, 31), stripColours.at('f'));
  EXPECT_EQ(canvas.At(30, 32), kGrey);
}

TEST_F(PanelHostTest, DrawsAStringInItsColourAndReportsIt) {
  Load();
  EXPECT_EQ(host->Report("fake").elements.at(5).text, "") << "nothing written before update";
  host->Update(1);
  const render::Canvas canvas = host->Render();
  int green = 0;
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 40; ++x) {
      // Only pure green counts. Each such pixel must lie in the 24 x 12 box at (2, 2), so x is 2
      // to 25 and y is 2 to 13. The low total below asks for visible text without fixing the shape
      // of the digits.
      if (canvas.At(x, y) == Pixel{0, 255, 0, 255}) {
        ++green;
        EXPECT_TRUE(x >= 2 && x < 26 && y >= 2 && y < 14) << x << ", " << y;
      }
    }
  }
  EXPECT_GT(green, 5);
  const ElementReport report = host->Report("fake").elements.at(5);
  EXPECT_EQ(report.text, "88");
  EXPECT_EQ(report.colour, 0x00FF00u);
}

// A module that writes a field the host owns is refused there and then, the field named.
TEST_F(PanelHostTest, RefusesAModuleThatWritesAFieldTheHostOwns) {
  // The field text is the exact wording expected in the error, and the function makes the one
  // forbidden write.
  struct Fault {
    const char* field;
    std::function<void()> write;
  };
  const Fault faults[] = {
      {"the gauge header's x scale", [this] { gauge.header.scaleX = 2.0F; }},
      {"the gauge header's place",
       [this] {
         gauge.header.place = {1, 1};
       }},
      {"element 0 (static image, bitmap 4000)'s loaded image", [this] { root.image = nullptr; }},
      {"element 1 (needle, bitmap 4001)'s parent", [this] { needle.header.parent = nullptr; }},
      {"element 1 (needle, bitmap 4001)'s variable 0x6B's host type",
       [this] { needle.sourceVar.hostType = 0; }},
      {"element 1 (needle, bitmap 4001)'s run-time fields",
       [this] { needle.host.angleDegrees = 7; }},
      {"element 5 (string, bitmap -1)'s text buffer",
       [this] {
         // Static, because the element keeps the pointer after this function has returned.
         static char ownBuffer[16];
         text.text = ownBuffer;
       }},
      {"its ImportTable's panel link",
       [this] {
         static gauge::PanelServices copy = *gauge.imports.panels.services;
         gauge.imports.panels.services = &copy;
       }},
  };
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.field);
    host.reset();
    host.emplace(state, gauge.resources, *fonts, gauge.modules);
    // The write happens once, in the first of the three updates, so the load itself succeeds and
    // the refusal comes from Update.
    bool planted = false;
    gauge.onUpdate = [&] {
      if (planted) return;
      planted = true;
      fault.write();
    };
    Load();
    try {
      host->Update(3);
      ADD_FAILURE() << "not refused";
    } catch (const PanelError& error) {
      EXPECT_EQ(std::string(error.what()), std::string("fake is refused: fake wrote ") +
                                               fault.field + ", a field the host owns");
    }
    // A refusal also removes the module, so nothing of it stays placed or loaded.
    EXPECT_TRUE(host->Placed().empty());
    EXPECT_EQ(gauge.modules.loadedCount(), 0);
  }
  // What the module may change stays its own: the image flags, a variable's value, colours.
  host.reset();
  host.emplace(state, gauge.resources, *fonts, gauge.modules);
  gauge.onUpdate = [this] {
    icon.header.imageFlags ^= gauge::kImageHidden;
    icon.sourceVar.value.number = 1;
    text.foregroundColour = 0xFF;
  };
  Load();
  host->Update(3);
  EXPECT_EQ(host->Placed().size(), 1u);
}

TEST_F(PanelHostTest, GivesAStringATextBufferOfItsLengthAndSeesAWritePastIt) {
  Load();
  // Four characters and the terminator fill the five bytes exactly and are accepted; the ten
  // characters that follow are not.
  textToWrite = "8888";
  host->Update(1);
  EXPECT_EQ(host->Report("fake").elements.at(5).text, "8888");
  textToWrite = "8888888888";
  EXPECT_THROW(
      {
        try {
          host->Update(1);
        } catch (const PanelError& error) {
          // The message is checked here and the error thrown on, so that the outer check still
          // sees its type.
          EXPECT_STREQ(error.what(),
                       "the string element's callback wrote past its text buffer of 5 bytes");
          throw;
        }
      },
      PanelError);
}

TEST_F(PanelHostTest, RefusesAModuleThatBreaksTheContract) {
  gauge.header.version = 0x261;
  EXPECT_THROW(Load(), PanelError);
  // Each field is put right before the next is spoilt, so every refusal has a single cause. The
  // routine list stays empty to the end: these checks come before any module code runs.
  gauge.header.version = gauge::kGaugeHeaderVersion;
  gauge.linkage.moduleId = 0x12;
  EXPECT_THROW(Load(), PanelError);
  gauge.linkage.moduleId = gauge::kLinkageModuleId;
  gauge.imports.panels.id = 0x0E;
  EXPECT_THROW(Load(), PanelError);
  gauge.imports.panels.id = gauge::kPanelsImportId;
  EXPECT_TRUE(gauge.routines.empty());
}

TEST_F(PanelHostTest, AMissingBitmapFailsTheLoadAndDetachesTheModule) {
  icon.iconCount = 3;  // frame 2, 4016, is not there
  try {
    Load();
    FAIL() << "attached";
  } catch (const PanelError& error) {
    EXPECT_NE(std::string(error.what()).find("bitmap 4016"), std::string::npos) << error.what();
  }
  // The failure comes after the module was started, so it must still be shut down. The later load
  // with two images shows that the same host can take the module again.
  EXPECT_EQ(gauge.routines.back(), "deinit");
  EXPECT_TRUE(host->Report().empty());
  EXPECT_EQ(gauge.modules.loadedCount(), 0);
  icon.iconCount = 2;
  gauge.routines.clear();
  Load();
  EXPECT_EQ(host->Report().size(), 1u);
}

TEST_F(PanelHostTest, RefusesATreeWithACycle) {
  // The last child names the root as its own child, so a walk without a check would never end.
  ElementHeader* loop[2] = {&root.header, nullptr};
  text.header.nextElements = loop;
  EXPECT_THROW(Load(), PanelError);
}

// The margin the gauges leave on the left and at the top comes again on the right and at the
// bottom, so that a panel laid out with a margin has it on every side.
TEST_F(PanelHostTest, ThePanelKeepsTheGaugesMarginOnEverySide) {
  // The gauges' left and top margins are 8 and 5. The second one ends at 56 + 40 = 96 and 20 + 40
  // = 60, so the canvas is 104 x 65.
  placed = gauge.LoadInto(*host, "first", gauge::PixelPoint{8, 5});
  host->Load(gauge.Serve("second", otherImports), gauge::PixelPoint{56, 20});
  const render::Canvas canvas = host->Render();
  EXPECT_EQ(canvas.width(), 56 + 40 + 8);
  EXPECT_EQ(canvas.height(), 20 + 40 + 5);
  EXPECT_EQ(canvas.At(9, 6), kGrey);
}

TEST_F(PanelHostTest, RefusesAModuleWithoutTheGaugeNamedBeforeItsCodeRuns) {
  const std::string path = gauge.Serve("fake");
  try {
    // Gauge names are compared with case, unlike module names, so a small f is enough for a
    // refusal. The same path loads afterwards with the right name.
    host->Load(path, gauge::PixelPoint{0, 0}, "fake gauge");
    ADD_FAILURE() << "loaded";
  } catch (const PanelError& error) {
    EXPECT_STREQ(error.what(),
                 "fake has no gauge named \"fake gauge\" (its gauges: \"Fake gauge\")");
  }
  EXPECT_TRUE(gauge.routines.empty());
  EXPECT_EQ(gauge.modules.loadedCount(), 0);
  EXPECT_TRUE(host->Placed().empty());
  EXPECT_EQ(host->Load(path, gauge::PixelPoint{0, 0}, "Fake gauge").gaugeName, "Fake gauge");
}

TEST_F(PanelHostTest, PlacesModulesSideBySideAndDrawsThemAtTheirPlace) {
  // Without a given place the host chooses one: the first module goes to 0 and the next starts
  // where its 40 pixels end.
  placed = gauge.LoadInto(*host, "first", std::nullopt);
  EXPECT_EQ(placed.place.x, 0);
  EXPECT_THROW(gauge.LoadInto(*host, "FIRST", std::nullopt), PanelError);  // names ignore case
  // The same records again under another name (with an import table of its own, as every
  // module has): the second copy goes to the right.
  const PlacedModule second = host->Load(gauge.Serve("second", otherImports), std::nullopt);
  EXPECT_EQ(second.place.x, 40);
  const render::Canvas canvas = host->Render();
  EXPECT_EQ(canvas.width(), 80);
  EXPECT_EQ(canvas.At(41, 1), kGrey);
  // The second gauge's keyed corner, so the panel shows through at its new place too.
  EXPECT_EQ(canvas.At(40, 0), PanelHost::kPanelColour);
}

// Mouse areas: an outer parent, a child with a key event, one with a function.
class PanelHostMouseTest : public PanelHostTest {
 protected:
  // The rectangle holds a plain function pointer, so this has to be static and record into a
  // static list, which the constructor empties for each test.
  static std::int32_t MERROW_GAUGE_CALL OnLever(gauge::PixelPoint* point, std::uint32_t flags) {
    calls.push_back({point->x, point->y, flags});
    return 0;
  }
  struct Call {
    int x, y;
    std::uint32_t flags;
    bool operator==(const Call&) const = default;
  };
  static inline std::vector<Call> calls;

  PanelHostMouseTest() {
    calls.clear();
    // The list is flat: a parent, its children, the mark that closes the parent and the mark that
    // ends the list. The parent's box is left unset here because install fills it from the root's
    // size.
    rects[0].type = gauge::MouseRectType::kParent;
    rects[1].type = gauge::MouseRectType::kChild;
    rects[1].box = {0, 0, 10, 10};
    rects[1].cursor = gauge::MouseCursor::kUpArrow;
    rects[1].mouseFlags = gauge::kMouseLeftClick | gauge::kMouseRepeat;
    rects[1].eventId = 0x10070;
    rects[2].type = gauge::MouseRectType::kChild;
    rects[2].box = {20, 20, 10, 15};
    rects[2].cursor = gauge::MouseCursor::kHand;
    rects[2].mouseFlags = gauge::kMouseLeftClick | gauge::kMouseLeftDrag;
    rects[2].function = OnLever;
    rects[3].type = gauge::MouseRectType::kEndOfParent;
    rects[4].type = gauge::MouseRectType::kEndOfList;
    gauge.mouseRects = rects;
  }
  gauge::MOUSERECT rects[5];
};

TEST_F(PanelHostMouseTest, InstallRewritesTheRectanglesAsTheHostDoes) {
  Load();
  // The outer rectangle takes the root's pixel size; the others are scaled by 1.
  EXPECT_EQ(rects[0].box.width, 40);
  EXPECT_EQ(rects[0].box.height, 40);
  EXPECT_EQ(rects[2].box.x, 20);
  EXPECT_EQ(rects[2].box.height, 15);
}

TEST_F(PanelHostMouseTest, AClickTriggersTheChildsKeyEventOrCallsItsFunction) {
  Load();
  const MouseResult onKey = host->Mouse("fake", MouseAction::kClick, {3, 4});
  EXPECT_TRUE(onKey.hit);
  EXPECT_EQ(onKey.cursor, gauge::MouseCursor::kUpArrow);
  EXPECT_EQ(onKey.events, 1);
  EXPECT_EQ(host->keyEvents().Take(), (std::vector<KeyEvent>{{0x10070, 0}}));

  const MouseResult onFunction = host->Mouse("fake", MouseAction::kClick, {25, 34});
  EXPECT_EQ(onFunction.cursor, gauge::MouseCursor::kHand);
  // The function gets the point relative to its own rectangle: (25, 34) less (20, 20) is (5, 14).
  EXPECT_EQ(calls, (std::vector<Call>{{5, 14, gauge::kMouseLeftClick}}));
  EXPECT_TRUE(host->keyEvents().Take().empty());

  // Inside the parent but in neither child, which does not count as a hit.
  const MouseResult nothing = host->Mouse("fake", MouseAction::kClick, {15, 15});
  EXPECT_FALSE(nothing.hit);
  EXPECT_EQ(nothing.events, 0);
  EXPECT_THROW(host->Mouse("other", MouseAction::kClick, {1, 1}), PanelError);
}

TEST_F(PanelHostMouseTest, DragAndRepeatFollowTheChildsFlags) {
  Load();
  EXPECT_EQ(host->Mouse("fake", MouseAction::kDrag, {3, 4}).events, 0);  // no drag flag
  EXPECT_EQ(host->Mouse("fake", MouseAction::kDrag, {21, 22}).events, 1);
  EXPECT_EQ(calls, (std::vector<Call>{{1, 2, gauge::kMouseLeftDrag}}));
  // One event for the press and three for the repeats. The lever below has no repeat flag, so the
  // same hold gives it one.
  EXPECT_EQ(host->Mouse("fake", MouseAction::kHold, {3, 4}, 3).events, 4);
  EXPECT_EQ(host->keyEvents().Take().size(), 4u);
  calls.clear();
  EXPECT_EQ(host->Mouse("fake", MouseAction::kHold, {21, 22}, 3).events, 1);  // no repeat flag
  EXPECT_EQ(calls.size(), 1u);
}

TEST_F(PanelHostMouseTest, AnUnregisteredListTakesNoInput) {
  Load();
  // Called through the service table, as a module would. The rectangles stay in place, and
  // registering them again brings the input back.
  gauge.services().mouse_list_unregister(rects, &gauge.header);
  EXPECT_FALSE(host->Mouse("fake", MouseAction::kClick, {3, 4}).hit);
  gauge.services().mouse_list_register(rects, &gauge.header);
  EXPECT_TRUE(host->Mouse("fake", MouseAction::kClick, {3, 4}).hit);
}

TEST_F(PanelHostMouseTest, ABrokenListFailsTheLoad) {
  rects[3].type = gauge::MouseRectType::kEndOfList;  // the parent is never closed
  EXPECT_THROW(Load(), PanelError);
}

}  // namespace
}  // namespace merrow::sim::panel
