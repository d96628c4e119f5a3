// fsim's panel host with the course transmitter of the build under test, loaded by its file
// name in Windows-1252 (natively the file's name is that name's UTF-8 spelling, under Wine the
// Windows program asks for it as an ANSI name). The two buttons step the course, which turns
// card and knob.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "sim/render/png.h"
#include "tests/harness/e2e.h"

namespace merrow::e2e {
namespace {

// The module's file name less ".gau", and the gauge's name, in Windows-1252 and as JSON
// answers show them (UTF-8).
const std::string kModule =
    "BELDRA.Fernkompa\xDF"
    "2.Kursgeber";
const std::string kModuleUtf8 =
    "BELDRA.Fernkompa\xC3\x9F"
    "2.Kursgeber";

struct Point {
  int x;
  int y;
};
constexpr Point kUpButton{50, 140};
constexpr Point kDownButton{200, 140};

bool Red(sim::render::Pixel p) {
  return p.r >= 150 && p.g < p.r / 2 && p.b < p.r / 2;
}

bool Light(sim::render::Pixel p) {
  return p.r > 200 && p.g > 200 && p.b > 180;
}

// The mean column of the pixels in the rows and columns (both inclusive) that pass the test,
// or -1 when none does.
double MeanColumn(const sim::render::Canvas& canvas, int left, int right, int top, int bottom,
                  bool (*test)(sim::render::Pixel)) {
  int count = 0;
  int sum = 0;
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) {
      if (test(canvas.At(x, y))) {
        ++count;
        sum += x;
      }
    }
  }
  return count == 0 ? -1.0 : static_cast<double>(sum) / count;
}

int RedAround(const sim::render::Canvas& canvas, Point centre, int reach) {
  int count = 0;
  for (int y = centre.y - reach; y <= centre.y + reach; ++y) {
    for (int x = centre.x - reach; x <= centre.x + reach; ++x) {
      if (Red(canvas.At(x, y))) ++count;
    }
  }
  return count;
}

class CoursetxE2eTest : public testing::Test {
 protected:
  void Load(Fsim& fsim) {
    const nlohmann::json loaded =
        fsim.Answer("load " + target.SeenPath(target.buildDir + "/gauges/") + kModule + ".gau");
    ASSERT_EQ(loaded.value("load", ""), kModuleUtf8) << loaded.dump();
    EXPECT_EQ(loaded.value("gauge", ""), kModuleUtf8);
    EXPECT_EQ(loaded.value("width", 0), 269);
    EXPECT_EQ(loaded.value("height", 0), 269);
  }

  // The turns of card and knob after an update.
  std::pair<double, double> Angles(Fsim& fsim) {
    fsim.Answer("update");
    const nlohmann::json state = fsim.Answer("state");
    const nlohmann::json& elements = state.at("elements");
    EXPECT_EQ(elements.size(), 5u) << state.dump();
    if (elements.size() != 5) return {};
    EXPECT_EQ(elements[1].value("bitmap", 0), 5000);
    EXPECT_EQ(elements[4].value("bitmap", 0), 6000);
    return {elements[1].value("angle", 9999.0), elements[4].value("angle", 9999.0)};
  }

  double Course(Fsim& fsim) { return fsim.Answer("var 0x6b").value("value", -1.0); }

  nlohmann::json Mouse(Fsim& fsim, const std::string& action, Point point,
                       const std::string& repeats = "") {
    return fsim.Answer(action + " " + kModule + " " + std::to_string(point.x) + " " +
                       std::to_string(point.y) + repeats);
  }

  sim::render::Canvas Rendered(Fsim& fsim, const std::string& name) {
    const std::string png = folder.File(name);
    const nlohmann::json answer = fsim.Answer("render " + target.SeenPath(png));
    EXPECT_EQ(answer.value("width", 0), 269) << answer.dump();
    return sim::render::ReadPngFile(png);
  }

  const Target& target = Target::FromEnvironment();
  TempDir simDir;
  TempDir folder;
};

TEST_F(CoursetxE2eTest, TheButtonsStepTheCourseAndRepeatWhileHeld) {
  Fsim fsim(target, simDir.path());
  Load(fsim);
  EXPECT_EQ(Angles(fsim), std::make_pair(0.0, 0.0));

  nlohmann::json answer = Mouse(fsim, "click", kUpButton);
  EXPECT_TRUE(answer.value("hit", false)) << answer.dump();
  EXPECT_EQ(answer.value("cursor", 0), 1) << "up arrow";
  EXPECT_EQ(fsim.Run("keys"), R"({"keys": [{"event": "0x10157", "value": 0}]})");
  EXPECT_EQ(Course(fsim), 1.0);
  EXPECT_EQ(Angles(fsim), std::make_pair(-1.0, -36.0));

  answer = Mouse(fsim, "click", kDownButton);
  EXPECT_EQ(answer.value("cursor", 0), 2) << "down arrow";
  answer = Mouse(fsim, "click", kDownButton);
  EXPECT_EQ(fsim.Run("keys"),
            R"({"keys": [{"event": "0x10158", "value": 0}, {"event": "0x10158", "value": 0}]})");
  EXPECT_EQ(Course(fsim), 359.0) << "0 steps down to 359";
  EXPECT_EQ(Angles(fsim), std::make_pair(-359.0, -12924.0));

  // The strip between the buttons, the window above them and the rim below send nothing.
  for (const Point dead : {Point{110, 140}, Point{149, 100}, Point{130, 179}, Point{50, 99},
                           Point{200, 99}, Point{50, 180}, Point{5, 140}, Point{255, 140}}) {
    answer = Mouse(fsim, "click", dead);
    EXPECT_EQ(answer.value("events", -1), 0) << dead.x << "," << dead.y << ": " << answer.dump();
    answer = Mouse(fsim, "hold", dead, " 5");
    EXPECT_EQ(answer.value("events", -1), 0) << dead.x << "," << dead.y << ": " << answer.dump();
  }
  EXPECT_EQ(fsim.Run("keys"), R"({"keys": []})");
  EXPECT_EQ(Course(fsim), 359.0);

  // Held for the click and ten repeats: eleven steps up, through 0.
  answer = Mouse(fsim, "hold", kUpButton, " 10");
  EXPECT_EQ(answer.value("events", 0), 11) << answer.dump();
  nlohmann::json keys = fsim.Answer("keys").at("keys");
  ASSERT_EQ(keys.size(), 11u);
  for (const nlohmann::json& key : keys) EXPECT_EQ(key.value("event", ""), "0x10157");
  EXPECT_EQ(Course(fsim), 10.0);
  EXPECT_EQ(Angles(fsim), std::make_pair(-10.0, -360.0));

  answer = Mouse(fsim, "hold", kDownButton, " 30");
  EXPECT_EQ(answer.value("events", 0), 31) << answer.dump();
  keys = fsim.Answer("keys").at("keys");
  ASSERT_EQ(keys.size(), 31u);
  for (const nlohmann::json& key : keys) EXPECT_EQ(key.value("event", ""), "0x10158");
  EXPECT_EQ(Course(fsim), 339.0);
}

// The red N of the card under the index at course 0, a sixth of a turn to the left at 60; the
// knob's red ball at the lower right at both (six full turns), and half a turn round at 5.
TEST_F(CoursetxE2eTest, TheRenderedCardTurnsUnderTheIndexAndTheKnobThirtySixTimesAsFar) {
  Fsim fsim(target, simDir.path());
  Load(fsim);
  constexpr Point kNorthAtTop{131, 58};
  constexpr Point kNorthTurnedLeft{64, 97};
  constexpr Point kBallAtRest{227, 188};
  constexpr Point kBallHalfTurned{36, 85};

  fsim.Answer("update");
  const sim::render::Canvas atNorth = Rendered(fsim, "course0.png");
  EXPECT_GT(RedAround(atNorth, kNorthAtTop, 8), 20);
  EXPECT_EQ(RedAround(atNorth, kNorthTurnedLeft, 8), 0);
  EXPECT_GT(RedAround(atNorth, kBallAtRest, 5), 30);
  EXPECT_EQ(RedAround(atNorth, kBallHalfTurned, 5), 0);

  fsim.Answer("var 0x6b 60");
  EXPECT_EQ(Angles(fsim), std::make_pair(-60.0, -2160.0));
  const sim::render::Canvas turned = Rendered(fsim, "course60.png");
  EXPECT_EQ(RedAround(turned, kNorthAtTop, 8), 0);
  EXPECT_GT(RedAround(turned, kNorthTurnedLeft, 8), 20);
  EXPECT_GT(RedAround(turned, kBallAtRest, 5), 30);

  fsim.Answer("var 0x6b 5");
  fsim.Answer("update");
  const sim::render::Canvas halfTurn = Rendered(fsim, "course5.png");
  EXPECT_GT(RedAround(halfTurn, kBallHalfTurned, 5), 30);
  EXPECT_EQ(RedAround(halfTurn, kBallAtRest, 5), 0);
}

// The index's point and the card's thirty-degree mark under it both on the pivot's column
// (131), so that the course read under the index is the course set.
TEST_F(CoursetxE2eTest, TheIndexPointsAtTheCardsMarkForTheCourseOverThePivot) {
  Fsim fsim(target, simDir.path());
  Load(fsim);
  constexpr int kPivotColumn = 131;
  for (const int course : {0, 90, 180, 270}) {
    SCOPED_TRACE(testing::Message() << "course " << course);
    fsim.Answer("var 0x6b " + std::to_string(course));
    fsim.Answer("update");
    const sim::render::Canvas panel = Rendered(fsim, "index" + std::to_string(course) + ".png");
    // The index: white on the bezel above the window; its point is its lowest lit row.
    int point = -1;
    for (int y = 5; y < 30; ++y) {
      if (MeanColumn(panel, 121, 145, y, y, Light) >= 0) point = y;
    }
    ASSERT_GT(point, 15);
    EXPECT_EQ(MeanColumn(panel, 121, 145, point, point, Light), kPivotColumn);
    // The long mark of the bearing under the index, red for north, below the shorter marks'
    // reach and between their neighbours five degrees away.
    const auto mark = course == 0 ? Red : Light;
    EXPECT_EQ(MeanColumn(panel, 126, 136, 38, 45, mark), kPivotColumn);
    EXPECT_EQ(MeanColumn(panel, 126, 136, 38, 45, course == 0 ? Light : Red), -1.0);
  }
}

}  // namespace
}  // namespace merrow::e2e
