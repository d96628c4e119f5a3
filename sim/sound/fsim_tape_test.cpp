// fsim as a process: what a module it hosts plays through merrow_host_sound_system lands on
// the panel tape, to the sample, in step with the update cycles.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "formats/wave_format.h"
#include "platform/posix/child_process.h"
#include "sim/sound/probe/probe_tone.h"
#include "tests/support/file_bytes.h"
#include "tests/support/pcm16.h"
#include "tests/support/temp_folder.h"

namespace merrow::sim::sound {
namespace {

using namespace std::chrono_literals;

// One update cycle lasts 1/18 s, and 22050 / 18 = 1225 samples on the mono tape.
constexpr std::size_t kFramesPerCycle = 1225;

// The tape's samples after checking that its header describes them as fsim writes them.
std::vector<std::int16_t> TapeSamples(const std::string& path) {
  const std::string bytes = test_support::ReadFileBytes(path);
  // Stops here because the subtraction below would wrap round for a file shorter than its header.
  if (bytes.size() < formats::kWaveHeaderBytes) {
    ADD_FAILURE() << path << " holds " << bytes.size() << " bytes";
    return {};
  }
  // The length comes from the file itself, so the header must already account for the samples
  // written so far, even while the tape is open.
  const auto dataBytes = static_cast<std::uint32_t>(bytes.size() - formats::kWaveHeaderBytes);
  EXPECT_EQ(
      bytes.substr(0, formats::kWaveHeaderBytes),
      formats::WaveHeader({.channels = 1, .sampleRateHz = 22050, .bitsPerSample = 16}, dataBytes));
  return test_support::Pcm16Samples(std::string_view(bytes).substr(formats::kWaveHeaderBytes));
}

// The tape of cycles update cycles with the probe tone starting at the frame (negative: that
// many frames of it were played before the tape began).
std::vector<std::int16_t> ToneAt(std::size_t cycles, std::ptrdiff_t startFrame) {
  std::vector<std::int16_t> samples(cycles * kFramesPerCycle, 0);
  for (std::size_t frame = 0; frame < kProbeToneFrames; ++frame) {
    const std::ptrdiff_t at = startFrame + static_cast<std::ptrdiff_t>(frame);
    // Frames before the tape's start or past its end are dropped; the sign is tested first because
    // a negative position would turn into a huge size_t. With startFrame -1225, frame 1224 falls
    // on -1 and is lost, and frame 1225 becomes sample 0.
    if (at >= 0 && static_cast<std::size_t>(at) < samples.size()) {
      samples[static_cast<std::size_t>(at)] = ProbeToneSample(frame);
    }
  }
  return samples;
}

// The tests start fsim and talk to it line by line through its input and output. The folder
// outlives the processes, which are locals of the test bodies.
class FsimTapeTest : public testing::Test {
 protected:
  std::unique_ptr<platform::posix::ChildProcess> Start(const std::vector<std::string>& args) {
    platform::posix::ChildProcess::Options options;
    options.argv = {MERROW_FSIM};
    options.argv.insert(options.argv.end(), args.begin(), args.end());
    options.environment = {{"MERROW_SIM_DIR", folder.File("sim")}};
    return std::make_unique<platform::posix::ChildProcess>(options);
  }

  // Takes one answer line, so it suits commands that answer once; a further line would be taken
  // for the next command's answer. Without an answer the test fails with fsim's error output and
  // goes on with an empty text.
  std::string Run(platform::posix::ChildProcess& fsim, const std::string& line) {
    EXPECT_TRUE(fsim.WriteLine(line)) << line;
    const std::optional<std::string> answer = fsim.ReadLine(30s);
    EXPECT_TRUE(answer) << line << ": " << fsim.errorOutput();
    return answer.value_or("");
  }

  void Quit(platform::posix::ChildProcess& fsim) {
    Run(fsim, "quit");
    fsim.CloseInput();
    EXPECT_EQ(fsim.Wait(30s), 0);
  }

  test_support::TempFolder folder{"fsim-tape"};
};

TEST_F(FsimTapeTest, AModulesSoundIsOnTheTapeFromTheCycleItPlayedIn) {
  const std::string tape = folder.File("panel.wav");
  auto fsim = Start({"--tape", tape});
  EXPECT_EQ(Run(*fsim, "tape"), R"({"tape": ")" + tape + R"("})");
  EXPECT_EQ(Run(*fsim, "update 2"), R"({"update": 2})");
  EXPECT_EQ(TapeSamples(tape), std::vector<std::int16_t>(2 * kFramesPerCycle, 0));  // silence
  // The module is loaded after two silent cycles, so its tone must begin at sample 2 * 1225 = 2450
  // of the 6125 that five cycles give.
  Run(*fsim, "load " + std::string(MERROW_SOUND_PROBE));
  EXPECT_EQ(Run(*fsim, "update 3"), R"({"update": 3})");
  // Complete after every cycle: read while fsim runs on.
  EXPECT_EQ(TapeSamples(tape), ToneAt(5, 2 * kFramesPerCycle));
  Quit(*fsim);
  // Quitting must leave the tape as it stood after the last cycle.
  EXPECT_EQ(TapeSamples(tape), ToneAt(5, 2 * kFramesPerCycle));
}

TEST_F(FsimTapeTest, TheTapeCommandStartsAndEndsTapesWhileSoundPlaysOn) {
  const std::string tape = folder.File("later.wav");
  auto fsim = Start({});
  EXPECT_EQ(Run(*fsim, "tape"), R"({"tape": "off"})");
  Run(*fsim, "load " + std::string(MERROW_SOUND_PROBE));
  Run(*fsim, "update");  // the tone's first cycle, on no tape
  EXPECT_EQ(Run(*fsim, "tape " + tape), R"({"tape": ")" + tape + R"("})");
  Run(*fsim, "update 2");
  EXPECT_EQ(Run(*fsim, "tape off"), R"({"tape": "off"})");
  Run(*fsim, "update 4");
  // The tape missed the tone's first 1225 frames and must hold the next 2450. The four cycles
  // after "tape off" must add nothing.
  EXPECT_EQ(TapeSamples(tape), ToneAt(2, -static_cast<std::ptrdiff_t>(kFramesPerCycle)));
  // As a command, a tape that cannot be created gives an error answer and fsim runs on, so that
  // quit still works below.
  EXPECT_EQ(Run(*fsim, "tape " + folder.File("none/x.wav")),
            R"({"error": "tape: cannot create the tape )" + folder.File("none/x.wav") +
                R"(: No such file or directory"})");
  Quit(*fsim);
}

TEST_F(FsimTapeTest, ATapeOptionThatCannotBeMetEndsFsimWithAClearError) {
  const std::string tape = folder.File("none/panel.wav");
  auto fsim = Start({"--tape", tape});
  // No command is sent: the failed option alone must end fsim, with code 2.
  EXPECT_EQ(fsim->Wait(30s), 2);
  EXPECT_EQ(fsim->errorOutput(),
            "fsim: cannot create the tape " + tape + ": No such file or directory\n");

  auto twice = Start({"--tape", folder.File("a.wav"), "--tape", folder.File("b.wav")});
  EXPECT_EQ(twice->Wait(30s), 2);
  EXPECT_NE(twice->errorOutput().find("usage: fsim"), std::string::npos);
}

}  // namespace
}  // namespace merrow::sim::sound
