// fsim.exe hosting the Windows fuel computer: its alert sounds play through Wine's DirectSound
// and are found in the captured sound output alone, each matched against its WAVE resource
// by normalised cross-correlation, in the order the module was made to play them.
//
// A lost buffer is not provoked here: Wine keeps a buffer's samples in fsim.exe's own memory,
// and in these runs every request was heard, so the restore path stays proven over the fake in
// gauges/fuel/sound. What is shown is that a kept buffer plays again: the second click comes
// from the buffer the first one made.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "formats/little_endian.h"
#include "tests/harness/e2e.h"
#include "tests/harness/wine_sound_capture.h"

namespace merrow::e2e {
namespace {

constexpr std::uint32_t kLowFuelAlarm = 3000;
constexpr std::uint32_t kClick = 3001;
constexpr std::uint32_t kTransferStopped = 3002;

// How far past the capture's end, as read once the request was answered, a sound may start:
// what Wine has mixed but not yet handed to the sound library (measured: about 1800 samples).
constexpr std::size_t kLeadSamples = 11025;
// Around a matched sound the resampling filters ring for a few samples.
constexpr std::size_t kRingSamples = 64;
// Louder than this is heard: -42 dB below full scale. DirectSound's silence is all zeros.
constexpr int kHeardLevel = 256;
// A sound is heard from its 33rd frame on and ends with a few samples from past its last frame
// (see wine_sound_capture.h): the sounds are compared away from their first and last frames.
constexpr std::size_t kEdgeFrames = 64;
// The sounds are fitted at stretches up to 0.5 % either way.
constexpr int kStretchSteps = 50;
constexpr double kStretchStep = 0.0001;

constexpr std::int32_t kLevelStep = 1553;
constexpr std::int32_t kLevelCeiling = 8388607;
constexpr std::uint32_t kLeftMainLevel = 0x0B7C;
constexpr std::uint32_t kLeftAuxLevel = 0x0B84;

// The resource's samples as the capture holds them: 16-bit mono at 22050 Hz (the channels
// averaged).
std::vector<std::int16_t> ResourceSamples(std::uint32_t id) {
  const std::string file =
      std::string(MERROW_RESOURCES_DIR) + "/tankwise/" + std::to_string(id) + ".wav";
  const std::string image = ReadFile(file);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(image.data());
  std::uint16_t channels = 0;
  std::uint16_t bits = 0;
  std::uint32_t rateHz = 0;
  const std::uint8_t* data = nullptr;
  std::uint32_t dataBytes = 0;
  EXPECT_EQ(image.substr(0, 4), "RIFF") << file;
  EXPECT_EQ(image.substr(8, 4), "WAVE") << file;
  for (std::size_t at = 12; at + 8 <= image.size();) {
    const std::string id4 = image.substr(at, 4);
    const std::uint32_t size = formats::LoadU32(bytes + at + 4);
    if (size > image.size() - at - 8) break;
    if (id4 == "fmt ") {
      channels = formats::LoadU16(bytes + at + 10);
      rateHz = formats::LoadU32(bytes + at + 12);
      bits = formats::LoadU16(bytes + at + 22);
    } else if (id4 == "data") {
      data = bytes + at + 8;
      dataBytes = size;
    }
    at += 8 + size + size % 2;
  }
  EXPECT_EQ(rateHz, static_cast<std::uint32_t>(WineSoundCapture::kSampleRateHz)) << file;
  EXPECT_TRUE(data != nullptr && (bits == 8 || bits == 16) && (channels == 1 || channels == 2))
      << file << ": " << channels << " channels of " << bits << " bits";
  std::vector<std::int16_t> samples;
  if (data == nullptr || (bits != 8 && bits != 16) || (channels != 1 && channels != 2)) {
    return samples;
  }
  const std::size_t frameBytes = std::size_t{channels} * bits / 8;
  for (std::size_t at = 0; at + frameBytes <= dataBytes; at += frameBytes) {
    int sum = 0;
    for (std::size_t c = 0; c < channels; ++c) {
      sum += bits == 8 ? (data[at + c] - 128) * 256 : formats::LoadS16(data + at + 2 * c);
    }
    samples.push_back(static_cast<std::int16_t>(sum / channels));
  }
  return samples;
}

struct Match {
  std::size_t start = 0;
  double stretch = 1.0;  // the captured sound's length over the resource's
  double correlation = -1.0;
  double gain = 0.0;  // the captured level over the resource's
};

// The normalised cross-correlation of the reference with the captured samples from start on.
Match Correlate(const std::vector<std::int16_t>& captured,
                const std::vector<std::int16_t>& reference, std::size_t start) {
  Match match{start};
  if (start + reference.size() > captured.size()) return match;
  std::int64_t product = 0;
  std::int64_t capturedEnergy = 0;
  std::int64_t referenceEnergy = 0;
  const std::int16_t* window = captured.data() + start;
  for (std::size_t i = 0; i < reference.size(); ++i) {
    product += std::int32_t{window[i]} * reference[i];
    capturedEnergy += std::int32_t{window[i]} * window[i];
    referenceEnergy += std::int32_t{reference[i]} * reference[i];
  }
  if (capturedEnergy == 0 || referenceEnergy == 0) return match;
  match.correlation =
      static_cast<double>(product) /
      std::sqrt(static_cast<double>(capturedEnergy) * static_cast<double>(referenceEnergy));
  match.gain = static_cast<double>(product) / static_cast<double>(referenceEnergy);
  return match;
}

// The reference played stretch times as long, by linear interpolation.
std::vector<std::int16_t> Stretched(const std::vector<std::int16_t>& reference, double stretch) {
  std::vector<std::int16_t> out(
      static_cast<std::size_t>(static_cast<double>(reference.size() - 1) * stretch));
  for (std::size_t j = 0; j < out.size(); ++j) {
    const double at = static_cast<double>(j) / stretch;
    const auto i = static_cast<std::size_t>(at);
    const double next = i + 1 < reference.size() ? reference[i + 1] : reference[i];
    out[j] = static_cast<std::int16_t>(
        std::lround(reference[i] + (next - reference[i]) * (at - static_cast<double>(i))));
  }
  return out;
}

// The first heard sample in [from, to], or none.
std::optional<std::size_t> FirstHeard(const std::vector<std::int16_t>& captured, std::size_t from,
                                      std::size_t to) {
  for (std::size_t i = from; i <= to && i < captured.size(); ++i) {
    if (std::abs(captured[i]) > kHeardLevel) return i;
  }
  return std::nullopt;
}

// Where in [from, to] the captured samples hold the reference, and how stretched.
Match BestMatch(const std::vector<std::int16_t>& captured,
                const std::vector<std::int16_t>& reference, std::size_t from, std::size_t to) {
  Match best;
  for (int step = -kStretchSteps; step <= kStretchSteps; ++step) {
    const double stretch = 1.0 + step * kStretchStep;
    const std::vector<std::int16_t> stretched = Stretched(reference, stretch);
    for (std::size_t start = from; start <= to; ++start) {
      Match match = Correlate(captured, stretched, start);
      match.stretch = stretch;
      if (match.correlation > best.correlation) best = match;
    }
  }
  return best;
}

struct Heard {
  std::uint32_t id;
  std::size_t length;
  Match match;
};

class TankwiseSoundE2eTest : public testing::Test {
 protected:
  std::size_t CapturedSamples() const {
    return FileExists(capture.File()) ? capture.Samples().size() : 0;
  }

  void Send(const std::string& line) {
    const nlohmann::json answer = fsim.Answer(line);
    EXPECT_FALSE(answer.contains("error")) << line << ": " << answer.dump();
  }

  // Sends the line that makes the module play the sound, waits until all of it can have been
  // captured and finds where it starts: after the capture's end as the line was sent, and
  // within kLeadSamples of its end as the answer came.
  void Request(const std::string& line, std::uint32_t id) {
    const std::size_t before = CapturedSamples();
    Send(line);
    const std::size_t latest = CapturedSamples() + kLeadSamples;
    const std::vector<std::int16_t> reference = ResourceSamples(id);
    ASSERT_FALSE(reference.empty()) << id;
    ASSERT_TRUE(WaitUntil([&] { return CapturedSamples() >= latest + reference.size(); }, 30s))
        << "the capture stopped at " << CapturedSamples() << " samples, waiting for " << id;
    ASSERT_GT(reference.size(), 2 * kEdgeFrames) << id;
    const std::vector<std::int16_t> inner(reference.begin() + kEdgeFrames,
                                          reference.end() - kEdgeFrames);
    const std::vector<std::int16_t> captured = capture.Samples();
    const std::optional<std::size_t> onset = FirstHeard(captured, before, latest);
    ASSERT_TRUE(onset.has_value()) << id << " is not heard after sample " << before;
    // The compared part starts within kEdgeFrames of the onset however many frames were dropped.
    Match match = BestMatch(captured, inner, *onset, *onset + kEdgeFrames);
    // Where the sound's first frame belongs.
    const auto edge = static_cast<std::size_t>(std::lround(kEdgeFrames * match.stretch));
    match.start = match.start > edge ? match.start - edge : 0;
    heard.push_back({id, reference.size(), match});
  }

  const Target& target = Target::FromEnvironment();
  WineSoundCapture capture;
  TempDir simDir;
  Fsim fsim{target, simDir.path(), capture.home()};
  std::vector<Heard> heard;
};

// A twin with 500 gallons of tank and 20 on board (4 %) on its two running engines sounds the
// alarm; a page button clicks; with the engines stopped on the ground the left transfer
// switch clicks and the transfer fills the left tanks to the ceiling and stops with its tone.
TEST_F(TankwiseSoundE2eTest, TheThreeSoundsAreHeardInTheOrderTheyWerePlayed) {
  ASSERT_TRUE(target.windows) << "runs against the Windows build under Wine";
  for (const char* line :
       {"serve FS98MAIN", "var 0x10B 2", "var 0x132 6.5", "var 0x122 0", "var 0x124 300",
        "var 0x126 100", "var 0x12A 100", "var 0x12C 0", "var 0x12F 0", "var 0x130 20",
        "var 0x131 0", "var 0x89 30.5", "var 0xAC 20", "var 0x40 5120"}) {
    Send(line);
  }
  const nlohmann::json loaded =
      fsim.Answer("load " + target.SeenPath(target.buildDir + "/gauges/Tankwise.gau"));
  ASSERT_EQ(loaded.value("gauge", ""), "Vk.Tankwise") << loaded.dump();
  Send("update");
  EXPECT_EQ(CapturedSamples(), 0u) << "nothing plays before the first sound";

  Send("var 0x01 5000");  // the first update past tick 1080 sounds the alarm
  Request("update", kLowFuelAlarm);
  Request("click Tankwise 105 192", kClick);  // the fuel-on-board page
  Send("var 0x89 0");
  Send("var 0xAC 0");
  Send("update");
  Send("poke " + std::to_string(kLeftMainLevel) + " s32 " + std::to_string(kLevelCeiling));
  Send("poke " + std::to_string(kLeftAuxLevel) + " s32 " +
       std::to_string(kLevelCeiling - 2 * kLevelStep));
  Request("click Tankwise 95 235", kClick);  // the left transfer switch
  Request("update 5", kTransferStopped);     // two steps fill the auxiliary tank, the third stops
  EXPECT_EQ(fsim.Answer("peek " + std::to_string(kLeftAuxLevel) + " s32").value("value", 0),
            kLevelCeiling);

  const std::vector<std::int16_t> captured = capture.Samples();
  std::vector<bool> matched(captured.size(), false);
  std::size_t previousEnd = 0;
  for (const Heard& sound : heard) {
    SCOPED_TRACE(std::to_string(sound.id) + " at " + std::to_string(sound.match.start));
    EXPECT_GT(sound.match.correlation, 0.9)
        << "gain " << sound.match.gain << ", stretch " << sound.match.stretch;
    EXPECT_GE(sound.match.start, previousEnd) << "after the sound before it";
    previousEnd = sound.match.start +
                  static_cast<std::size_t>(static_cast<double>(sound.length) * sound.match.stretch);
    const std::size_t from =
        sound.match.start > kRingSamples ? sound.match.start - kRingSamples : 0;
    for (std::size_t i = from; i < previousEnd + kRingSamples && i < captured.size(); ++i) {
      matched[i] = true;
    }
  }
  // Between and around the sounds only silence: no sound was played that was not asked for.
  std::size_t heardElsewhere = 0;
  std::size_t firstElsewhere = 0;
  for (std::size_t i = 0; i < captured.size(); ++i) {
    if (matched[i] || std::abs(captured[i]) <= kHeardLevel) continue;
    if (heardElsewhere++ == 0) firstElsewhere = i;
  }
  EXPECT_EQ(heardElsewhere, 0u) << "from sample " << firstElsewhere << " of " << captured.size();
}

}  // namespace
}  // namespace merrow::e2e
