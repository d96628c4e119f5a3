// The companion program's native build and its Windows build under Wine, each against its own
// fsim at the same time, fed the same simulator states tick by tick: the writes each makes
// (offset, size, bytes, in order) and its log lines must be the same.
//
// Each state is poked right after the write that ends a tick, so the next tick reads it whole:
// the flying boat is on water with the glue effect on, and the flaps write 0x0BDC is the last
// exchange of every matched tick. Both programs get the walk's seed for their random generator
// (MERROW_TEST_RANDOM_SEED), and the levers take every engine's mean across 13400 both ways
// (exactly on it too), so the smoke goes on and off and the failure draws are compared too.
//
// MERROW_DIFFERENTIAL_TICKS and MERROW_DIFFERENTIAL_SEED set the run's length and its seed
// (scripts/differential runs a long one).

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/harness/e2e.h"
#include "tests/harness/private_wine_prefix.h"

namespace merrow::e2e {
namespace {

constexpr const char* kTitle = "Flying boat A";
constexpr int kRouteRows = 1000;
constexpr auto kAnswerTimeout = std::chrono::seconds(60);
constexpr int kTicksToReachTheBurnout = 2000;

// The Windows programs run in a Wine prefix of this test's own, so that the test, long as it
// is, runs beside the tests of the shared prefix.
const PrivateWinePrefix& WindowsPrefix(const Target& windowsBuild) {
  static const PrivateWinePrefix prefix(windowsBuild);
  return prefix;
}

Target MakeTarget(bool windows) {
  Target target;
  target.windows = windows;
  target.buildDir = windows ? MERROW_WINDOWS_BUILD_DIR : MERROW_NATIVE_BUILD_DIR;
  target.binDir = target.buildDir + "/bin";
  if (windows) {
    const PrivateWinePrefix& prefix = WindowsPrefix(target);
    EXPECT_TRUE(prefix.ready()) << "the test's Wine prefix could not be made";
    target.wineHome = prefix.home();
  }
  return target;
}

std::uint64_t EnvironmentNumber(const char* name, std::uint64_t otherwise) {
  const char* value = std::getenv(name);
  return value == nullptr ? otherwise : std::strtoull(value, nullptr, 10);
}

std::string Hex(const std::vector<std::uint8_t>& bytes) {
  std::string text;
  for (const std::uint8_t byte : bytes) text += fmt::format("{:02x}", byte);
  return text;
}

template <typename T>
std::string HexOf(T value) {
  std::vector<std::uint8_t> bytes(sizeof(T));
  const auto bits = std::bit_cast<std::array<std::uint8_t, sizeof(T)>>(value);
  std::copy(bits.begin(), bits.end(), bytes.begin());
  return Hex(bytes);
}

// One build: its fsim, the program staged beside it, and fsim's script as a pipeline.
class BuildRun {
 public:
  explicit BuildRun(bool windows) : target_(MakeTarget(windows)) {}

  const Target& target() const { return target_; }
  const StagedCompanion& stage() const { return stage_; }
  // The folder of the flights, as the program names it, with its separator.
  std::string FlightFolder() const {
    return target_.SeenPath(stage_.folder()) + (target_.windows ? "\\" : "/");
  }

  void Start(const std::string& settings, const EnvironmentList& environment = {}) {
    stage_.WriteSettings(settings);
    ASSERT_EQ(fsim_.Run("serve FS98MAIN"), "{\"serve\": \"FS98MAIN\", \"ok\": true}");
    program_ = stage_.Start(simDir_.path(), {}, environment);
  }

  // Sends the lines without waiting; Answers reads what they answered.
  void Send(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
      ASSERT_TRUE(fsim_.process().WriteLine(line)) << line;
    }
  }
  std::vector<std::string> Answers(std::size_t count) {
    std::vector<std::string> answers;
    for (std::size_t i = 0; i < count; ++i) {
      const std::optional<std::string> answer = fsim_.process().ReadLine(kAnswerTimeout);
      if (!answer) {
        ADD_FAILURE() << Name() << ": fsim gave no answer; the program says: " << ErrorOutput();
        break;
      }
      answers.push_back(*answer);
    }
    return answers;
  }

  std::string Name() const { return target_.windows ? "Windows build" : "native build"; }
  std::string ErrorOutput() { return program_ ? program_->errorOutput() : std::string(); }

 private:
  Target target_;
  StagedCompanion stage_{target_};
  TempDir simDir_;
  Fsim fsim_{target_, simDir_.path()};
  std::unique_ptr<platform::posix::ChildProcess> program_;
};

// What a build's fsim answered to a run of batches: every write, and the first fault.
struct Transcript {
  nlohmann::json writes = nlohmann::json::array();
  std::string fault;
};

// Plays the batches through the build, each sent at once: its first line waits for the write
// that ends a tick, the rest change the state for the next tick. The builds play on threads of
// their own, since their ticks keep their own time.
Transcript Play(BuildRun& run, const std::vector<std::vector<std::string>>& batches,
                const std::string& tickEnded) {
  Transcript transcript;
  // The aircraft is loaded only now, so that the first matched tick is this build's tick 1.
  run.Send({std::string("poke 0x3D00 str ") + kTitle});
  run.Answers(1);
  for (std::size_t tick = 1; tick <= batches.size(); ++tick) {
    std::vector<std::string> lines = batches[tick - 1];
    lines.push_back("writes");
    run.Send(lines);
    const std::vector<std::string> answers = run.Answers(lines.size());
    if (answers.size() != lines.size() || answers.front() != tickEnded) {
      transcript.fault = fmt::format("{}: tick {} did not end: {}", run.Name(), tick,
                                     answers.empty() ? run.ErrorOutput() : answers.front());
      return transcript;
    }
    for (std::size_t line = 1; line + 1 < lines.size(); ++line) {
      if (answers[line].find("\"ok\": true") == std::string::npos) {
        transcript.fault = fmt::format("{}: tick {}: {} answered {}", run.Name(), tick, lines[line],
                                       answers[line]);
        return transcript;
      }
    }
    const nlohmann::json writes = nlohmann::json::parse(answers.back(), nullptr, false);
    for (const nlohmann::json& write : writes.value("writes", nlohmann::json::array())) {
      transcript.writes.push_back(write);
    }
  }
  return transcript;
}

// Both builds at the same time, the Windows one on a thread of its own.
std::array<Transcript, 2> PlayBoth(BuildRun& native, BuildRun& windows,
                                   const std::vector<std::vector<std::string>>& batches,
                                   const std::string& tickEnded) {
  std::array<Transcript, 2> transcripts;
  std::thread windowsPlay([&] { transcripts[1] = Play(windows, batches, tickEnded); });
  transcripts[0] = Play(native, batches, tickEnded);
  windowsPlay.join();
  return transcripts;
}

// The model of an engine's lever history as the program keeps it (the first sample in slot 1),
// choosing each tick's reading by an aim held for a stretch of ticks: exactly on the mean of
// 13400 or a few units either side of it, well above it (the smoke on, a failure drawn on every
// tick, the nearer full throttle the likelier), or well below it (back under the threshold).
class LeverHistory {
 public:
  std::int16_t Next(std::mt19937_64& random) {
    if (aimTicksLeft_-- <= 0) {
      aim_ = static_cast<Aim>(std::uniform_int_distribution<int>(0, 2)(random));
      aimTicksLeft_ = std::uniform_int_distribution<int>(aim_ == Aim::kOnTheMean ? 5 : 1,
                                                         aim_ == Aim::kAbove ? 120 : 40)(random);
    }
    const std::int64_t others = sum_ - slots_[(index_ + 1) % slots_.size()];
    const std::int64_t onTheMean = kThresholdSum - others;  // at least -32768
    const auto within = [&random](std::int64_t low, std::int64_t high) {
      low = std::clamp<std::int64_t>(low, -32768, 32767);
      high = std::clamp<std::int64_t>(high, low, 32767);
      return std::uniform_int_distribution<std::int64_t>(low, high)(random);
    };
    switch (aim_) {
      case Aim::kOnTheMean:
        return Record(std::uniform_int_distribution<int>(0, 2)(random) == 0
                          ? within(onTheMean, onTheMean)
                          : within(onTheMean - 3, onTheMean + 3));
      case Aim::kAbove:
        return Record(within(std::max<std::int64_t>(onTheMean + 1, 16383), 32767));
      case Aim::kBelow:
        break;
    }
    return Record(within(-32768, std::min<std::int64_t>(onTheMean, 0)));
  }
  // The same reading again, for a state read by two ticks.
  std::int16_t Again() { return Record(slots_[index_]); }

 private:
  enum class Aim { kOnTheMean, kAbove, kBelow };

  std::int16_t Record(std::int64_t lever) {
    index_ = (index_ + 1) % slots_.size();
    sum_ += lever - slots_[index_];
    slots_[index_] = static_cast<std::int32_t>(lever);
    return static_cast<std::int16_t>(lever);
  }

  static constexpr std::int64_t kThresholdSum = 1201 * 13400;
  std::array<std::int32_t, 1201> slots_{};
  std::size_t index_ = 0;
  std::int64_t sum_ = 0;
  Aim aim_ = Aim::kOnTheMean;
  int aimTicksLeft_ = 0;
};

// Random simulator states, one per tick, as poke lines.
class StateWalk {
 public:
  explicit StateWalk(std::uint64_t seed) : random_(seed) {}

  // The state for the next readings ticks (1 or 2).
  std::vector<std::string> NextState(int readings) {
    std::vector<std::string> pokes;
    const auto poke = [&pokes](const std::string& offsetTypeValue) {
      pokes.push_back("poke " + offsetTypeValue);
    };
    std::vector<std::uint8_t> position(22);
    for (std::uint8_t& byte : position) byte = static_cast<std::uint8_t>(Below(256));
    poke("0x0560 hex " + Hex(position));
    poke(fmt::format("0x0E8A u16 {}", OneOf({Below(65536), Below(3000), 1049, 1050, 1150})));
    poke(fmt::format("0x0E90 u16 {}", OneOf({Below(8), Below(80), 15, 16, 63, 64, 65535})));
    poke(fmt::format("0x0E92 u16 {}", OneOf({Below(65536), 2048, 63488, 63487})));
    poke(fmt::format("0x0EA6 u16 {}", OneOf({Below(65536), 3276, 3277, 62259, 62260, 65535})));
    poke(fmt::format("0x0EFE u16 {}", OneOf({0, 1, 8, 9, Below(65536)})));
    poke(fmt::format("0x04CB u8 {}", Below(8)));
    poke(fmt::format("0x04CC u8 {}", Below(4)));
    // The failure flags cleared now and then, so that a failure finds them clear or set.
    if (Below(20) == 0) poke("0x0B6B u8 0");

    for (const char* flowOffset : {"0x0918", "0x09B0"}) {
      const std::array<double, 6> flows = {
          0.0, -0.0, 1.5, -2.0, 1e-300, std::uniform_real_distribution<double>(-1e4, 1e4)(random_)};
      const double flow = flows[static_cast<std::size_t>(Below(6))];
      poke(fmt::format("{} hex {}", flowOffset, HexOf(flow)));
    }
    poke(fmt::format("0x0D0C u16 {}", Below(65536)));
    for (auto& [offset, lever] : {std::pair{"0x088C", &lever1_}, std::pair{"0x0924", &lever2_}}) {
      poke(fmt::format("{} s16 {}", offset, lever->Next(random_)));
      for (int reading = 2; reading <= readings; ++reading) lever->Again();
    }

    // Speeds across the glue's band and on its rounding halves, headings held within about a
    // degree, turned, or across south.
    const std::int64_t speed =
        OneOf({Below(40) * 65536 + Below(65536), 16 * 65536 + 32768, 29 * 65536 + 32768, 17 * 65536,
               29 * 65536 + 32767, Below(40) * 65536});
    poke(fmt::format("0x02B4 s32 {}", speed));
    constexpr std::int64_t kUnitsPerDegree = 11930465;
    const std::int64_t heading =
        OneOf({heading_ + std::uniform_int_distribution<std::int64_t>(-kUnitsPerDegree - 2,
                                                                      kUnitsPerDegree + 2)(random_),
               std::uniform_int_distribution<std::int64_t>(-2147483648LL, 2147483647LL)(random_),
               2147483647LL - Below(kUnitsPerDegree), -2147483648LL + Below(kUnitsPerDegree)});
    heading_ = static_cast<std::int32_t>(static_cast<std::uint32_t>(heading));
    poke(fmt::format("0x0580 s32 {}", heading_));
    return pokes;
  }

 private:
  std::int64_t Below(std::int64_t bound) {
    return std::uniform_int_distribution<std::int64_t>(0, bound - 1)(random_);
  }
  std::int64_t OneOf(std::initializer_list<std::int64_t> values) {
    return *(values.begin() + Below(static_cast<std::int64_t>(values.size())));
  }

  std::mt19937_64 random_;
  LeverHistory lever1_;
  LeverHistory lever2_;
  std::int32_t heading_ = 0;
};

// The writes up to and including the one that ends the ticks-th tick.
nlohmann::json WritesOfTicks(const nlohmann::json& writes, const std::string& endingOffset,
                             int ticks) {
  nlohmann::json kept = nlohmann::json::array();
  int ended = 0;
  for (const nlohmann::json& write : writes) {
    if (ended == ticks) break;
    kept.push_back(write);
    if (write["offset"] == endingOffset) ++ended;
  }
  return kept;
}

// What a transcript's writes show of the burnout: the smoke switched on and off, the ticks
// with the smoke on (each draws a failure for an engine above the mean), the failures written.
struct Reached {
  int smokeOn = 0;
  int smokeOff = 0;
  int drawingTicks = 0;
  int failures = 0;
};

Reached ReachedOf(const nlohmann::json& writes) {
  Reached reached;
  bool smoking = false;
  for (const nlohmann::json& write : writes) {
    if (write["offset"] == "0x0B6B") ++reached.failures;
    if (write["offset"] != "0x05D8") continue;
    const bool on = write["hex"] == "0100";
    if (on) ++reached.drawingTicks;
    if (on && !smoking) ++reached.smokeOn;
    if (!on && smoking) ++reached.smokeOff;
    smoking = on;
  }
  return reached;
}

// The log lines of the first matched ticks (each begins with the title; the empty titles of
// the ticks before the aircraft was loaded are left out), the program's own folder named alike
// for both builds.
std::vector<std::string> LogOfTicks(const BuildRun& run, int ticks) {
  std::vector<std::string> kept;
  int titles = 0;
  const std::string folder = run.FlightFolder();
  for (std::string line : run.stage().LogLines()) {
    if (line == kTitle && ++titles > ticks) break;
    if (titles == 0) continue;
    for (std::size_t at; (at = line.find(folder)) != std::string::npos;) {
      line.replace(at, folder.size(), "<folder>");
    }
    kept.push_back(line);
  }
  return kept;
}

std::string RouteFile() {
  std::string text = "Nr;Zeit;Ort;Text 2;Text 1;Text 3\r\n";
  for (int row = 1; row <= kRouteRows; ++row) {
    text += fmt::format("{};10:00;x;[wetter] bei {};[STANDORT];ende\r\n", row, row);
  }
  return text;
}

constexpr const char* kTickEnded = R"({"wait-write": "0x0BDC", "ok": true})";
constexpr const char* kSmokeWritten = R"({"wait-write": "0x05D8", "ok": true})";

// The first position where the two differ, or "" when they are the same.
template <typename List>
std::string FirstDifference(const List& native, const List& windows, const char* what) {
  const std::size_t common = std::min(native.size(), windows.size());
  for (std::size_t i = 0; i < common; ++i) {
    if (native[i] != windows[i]) {
      return fmt::format("{} {}: native {}, Windows {}", what, i, nlohmann::json(native[i]).dump(),
                         nlohmann::json(windows[i]).dump());
    }
  }
  if (native.size() != windows.size()) {
    return fmt::format("{}s: native {}, Windows {}", what, native.size(), windows.size());
  }
  return "";
}

TEST(CompanionDifferentialTest, BothBuildsWriteAndLogTheSameForRandomSimulatorStates) {
  const int ticks = static_cast<int>(EnvironmentNumber("MERROW_DIFFERENTIAL_TICKS", 120));
  const std::uint64_t seed = EnvironmentNumber("MERROW_DIFFERENTIAL_SEED", 24);
  BuildRun native(false);
  BuildRun windows(true);
  StateWalk walk(seed);
  // Another flight every kRouteRows ticks, so that the reports go on. A tick that loads a
  // route may take longer than the timer's interval, so the tick after it reads the same state.
  const auto flightPoke = [](int tick) {
    return fmt::format("poke 0x3F04 str {}.FLT", ((tick - 1) / kRouteRows) % 2 == 0 ? "A" : "B");
  };
  const auto loadsRoute = [&](int tick) {
    return tick == 1 || flightPoke(tick) != flightPoke(tick - 1);
  };
  std::vector<std::string> first = walk.NextState(2);
  first.push_back(flightPoke(1));
  std::vector<std::vector<std::string>> batches;
  for (int tick = 1; tick <= ticks; ++tick) {
    batches.push_back({"wait-write 0x0BDC 60"});
    if (loadsRoute(tick)) continue;
    const std::vector<std::string> next = walk.NextState(loadsRoute(tick + 1) ? 2 : 1);
    batches.back().insert(batches.back().end(), next.begin(), next.end());
    if (loadsRoute(tick + 1)) batches.back().push_back(flightPoke(tick + 1));
  }

  for (BuildRun* run : {&native, &windows}) {
    WriteFile(run->stage().File("A.CSV"), RouteFile());
    WriteFile(run->stage().File("B.CSV"), RouteFile());
    std::vector<std::string> setup = {"poke 0x0366 u16 1", "poke 0x31E8 u32 2", "poke 0x023B u8 10",
                                      "poke 0x023C u8 0", "poke 0x3E00 str " + run->FlightFolder()};
    setup.insert(setup.end(), first.begin(), first.end());
    run->Send(setup);
    run->Answers(setup.size());
    run->Start(
        "[Flying boat A]\r\nENGINEEFFECT=1\r\nENGINEBURNOUT=1\r\nGLUEEFFECT=1\r\n"
        "MORSETEXT=1\r\nDEBUG=1\r\n",
        {{"MERROW_TEST_RANDOM_SEED", std::to_string(static_cast<std::uint32_t>(seed))}});
  }
  const std::array<Transcript, 2> played = PlayBoth(native, windows, batches, kTickEnded);
  ASSERT_EQ(played[0].fault, "");
  ASSERT_EQ(played[1].fault, "");

  EXPECT_EQ(FirstDifference(WritesOfTicks(played[0].writes, "0x0BDC", ticks),
                            WritesOfTicks(played[1].writes, "0x0BDC", ticks), "write"),
            "")
      << "seed " << seed;
  const std::vector<std::string> nativeLog = LogOfTicks(native, ticks);
  EXPECT_EQ(FirstDifference(nativeLog, LogOfTicks(windows, ticks), "log line"), "")
      << "seed " << seed;
  EXPECT_EQ(std::count(nativeLog.begin(), nativeLog.end(), kTitle), ticks);

  // A long walk reaches the smoke going on and off again, and an engine failure. The histories
  // start empty, so the first mean above 13400 takes 492 ticks or more.
  const Reached reached = ReachedOf(WritesOfTicks(played[0].writes, "0x0BDC", ticks));
  std::printf("seed %llu, %d ticks: smoke on %d times, off %d times, %d ticks drew, %d failures\n",
              static_cast<unsigned long long>(seed), ticks, reached.smokeOn, reached.smokeOff,
              reached.drawingTicks, reached.failures);
  if (ticks >= kTicksToReachTheBurnout) {
    EXPECT_GT(reached.smokeOn, 0) << "seed " << seed;
    EXPECT_GT(reached.smokeOff, 0) << "seed " << seed;
    EXPECT_GT(reached.failures, 0) << "seed " << seed;
  }
}

// From a fresh start in the air, engine 1's lever at 32767 for 491 ticks and 4803 for one: the
// 1201 slots then add up to exactly 1201 x 13400, a mean of 13400, which is no excess. Then
// -32768, held signed, lowers the mean; two ticks at 32767 raise it above 13400.
TEST(CompanionDifferentialTest, AMeanOfExactly13400KeepsTheSmokeOffOnBothBuilds) {
  BuildRun native(false);
  BuildRun windows(true);
  std::vector<std::vector<std::string>> batches;
  for (int tick = 1; tick <= 495; ++tick) {
    batches.push_back({"wait-write 0x05D8 60"});
    if (tick == 491) batches.back().push_back("poke 0x088C s16 4803");
    if (tick == 492) batches.back().push_back("poke 0x088C s16 -32768");
    if (tick == 493) batches.back().push_back("poke 0x088C s16 32767");
  }
  for (BuildRun* run : {&native, &windows}) {
    run->Send({"poke 0x088C s16 32767"});
    run->Answers(1);
    run->Start("[Flying boat A]\r\nENGINEBURNOUT=1\r\n");
  }
  const std::array<Transcript, 2> played = PlayBoth(native, windows, batches, kSmokeWritten);

  for (std::size_t build = 0; build < played.size(); ++build) {
    const char* name = build == 0 ? "native build" : "Windows build";
    ASSERT_EQ(played[build].fault, "");
    std::vector<std::string> smoke;
    for (const nlohmann::json& write : played[build].writes) {
      if (write["offset"] == "0x05D8") smoke.push_back(write["hex"].get<std::string>());
    }
    ASSERT_GE(smoke.size(), 495u) << name;
    EXPECT_EQ(std::count(smoke.begin(), smoke.begin() + 491, "0000"), 491) << name;
    EXPECT_EQ(smoke[491], "0000") << name << ": tick 492, a mean of exactly 13400";
    EXPECT_EQ(smoke[492], "0000") << name << ": tick 493";
    EXPECT_EQ(smoke[493], "0000") << name << ": tick 494, one below";
    EXPECT_EQ(smoke[494], "0100") << name << ": tick 495";
  }
}

}  // namespace
}  // namespace merrow::e2e
