/*
 * Checks the mixer with short voices whose samples can be followed by hand. Playing builds a voice
 * from plain numbers, and Mix hands a list of voices to MixFrames, which changes them in place. A
 * table of cases covers formats, rates, overlap and clipping in single calls. The tests after it
 * look at what carries over between calls: position, phase, looping and stopping.
 */
#include "sim/sound/sound_mixer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/named_case.h"

namespace merrow::sim::sound {
namespace {

using test_support::PrintTo;

constexpr formats::PcmFormat kMono16{.channels = 1, .sampleRateHz = 22050, .bitsPerSample = 16};
constexpr formats::PcmFormat kStereo16{.channels = 2, .sampleRateHz = 22050, .bitsPerSample = 16};
constexpr formats::PcmFormat kMono8{.channels = 1, .sampleRateHz = 22050, .bitsPerSample = 8};
constexpr formats::PcmFormat kStereo8{.channels = 2, .sampleRateHz = 22050, .bitsPerSample = 8};

formats::PcmFormat AtRate(formats::PcmFormat format, std::uint32_t rateHz) {
  format.sampleRateHz = rateHz;
  return format;
}

// A playing voice of the samples, each stored as its format stores it (8-bit values are the
// unsigned bytes themselves).
PcmVoice Playing(const formats::PcmFormat& format, const std::vector<int>& samples) {
  PcmVoice voice;
  voice.format = format;
  for (const int sample : samples) {
    // The conversion gives the two's complement bits: -200 becomes 0xFF38 and is stored low byte
    // first, as 38 FF.
    const auto bits = static_cast<std::uint16_t>(sample);
    voice.bytes.push_back(static_cast<std::uint8_t>(bits & 0xFF));
    // An 8-bit sample is one byte, so its upper half is dropped and values must lie in 0 to 255.
    if (format.bitsPerSample == 16) voice.bytes.push_back(static_cast<std::uint8_t>(bits >> 8));
  }
  voice.playing = true;
  return voice;
}

// The voices are passed by pointer and keep their new positions, so calling this again with the
// same list plays the next frames.
std::vector<std::int16_t> Mix(std::vector<PcmVoice>& voices, std::uint32_t frames) {
  std::vector<PcmVoice*> pointers;
  for (PcmVoice& voice : voices) pointers.push_back(&voice);
  return MixFrames(pointers, frames);
}

// The length of mixed is also the number of frames asked for, so trailing zeros in a case check
// the silence after a sound's end.
struct MixCase {
  std::string name;
  std::vector<PcmVoice> voices;
  std::vector<std::int16_t> mixed;
};

class MixTest : public testing::TestWithParam<MixCase> {};

TEST_P(MixTest, MixesThePlayingVoicesAtTheTapeFormat) {
  // A copy, because mixing moves the voices on and the parameter is const.
  std::vector<PcmVoice> voices = GetParam().voices;
  const auto frames = static_cast<std::uint32_t>(GetParam().mixed.size());
  EXPECT_EQ(Mix(voices, frames), GetParam().mixed);
}

PcmVoice Stopped(PcmVoice voice) {
  voice.playing = false;
  return voice;
}

// The expected values follow from the scaling to 16 bits. In the 8-bit stereo case, 255 and 0
// become 32512 and -32768, whose average is -128; 192 on both channels gives 64 * 256 = 16384. In
// the overlap case, 130 and 126 become 512 and -512, so 1000 turns into 1512 and 488, and the
// third frame has the longer voice alone.
INSTANTIATE_TEST_SUITE_P(
    SoundMixer, MixTest,
    testing::Values(
        MixCase{"silence without sounds", {}, {0, 0, 0, 0}},
        MixCase{"a stopped voice is not heard", {Stopped(Playing(kMono16, {500, 600}))}, {0, 0}},
        MixCase{"16 bit mono plays as it is, then silence",
                {Playing(kMono16, {100, -200, 32767, -32768})},
                {100, -200, 32767, -32768, 0, 0}},
        MixCase{"8 bit samples are unsigned around 128",
                {Playing(kMono8, {128, 255, 0, 129, 127})},
                {0, 32512, -32768, 256, -256}},
        MixCase{"16 bit stereo to mono averages the channels",
                {Playing(kStereo16, {100, 300, -50, -151, 32767, 32767, -32768, 32767})},
                {200, -100, 32767, 0}},
        MixCase{"8 bit stereo to mono", {Playing(kStereo8, {255, 0, 192, 192})}, {-128, 16384}},
        MixCase{"two sounds overlapping add up",
                {Playing(kMono16, {1000, 1000, 1000}), Playing(kMono8, {130, 126})},
                {1512, 488, 1000}},
        MixCase{
            "the sum is clipped",
            {Playing(kMono16, {30000, -30000, 20000}), Playing(kMono16, {10000, -10000, 10000})},
            {32767, -32768, 30000}},
        MixCase{"half the rate plays each frame twice",
                {Playing(AtRate(kMono16, 11025), {10, 20, 30})},
                {10, 10, 20, 20, 30, 30, 0}},
        MixCase{"twice the rate plays every other frame",
                {Playing(AtRate(kMono16, 44100), {1, 2, 3, 4, 5, 6})},
                {1, 3, 5, 0}},
        MixCase{"two thirds of the rate",
                {Playing(AtRate(kMono16, 14700), {1, 2, 3, 4})},
                {1, 1, 2, 3, 3, 4, 0}}),
    test_support::CaseName());

TEST(SoundMixerTest, ASoundLongerThanACycleGoesOnInTheNextCycles) {
  std::vector<int> samples;
  // Sample i holds i + 1, so a real sample cannot be mistaken for the silence after the end.
  for (int i = 0; i < 3000; ++i) samples.push_back(i + 1);
  std::vector<PcmVoice> voices{Playing(kMono16, samples)};

  std::vector<std::int16_t> tape;
  for (int cycle = 0; cycle < 3; ++cycle) {
    const std::vector<std::int16_t> mixed = Mix(voices, kFramesPerCycle);
    ASSERT_EQ(mixed.size(), 1225u);
    tape.insert(tape.end(), mixed.begin(), mixed.end());
    // Two cycles play 2450 frames, and the third plays the last 550 and stops the voice.
    EXPECT_EQ(voices[0].playing, cycle < 2) << cycle;
  }
  for (int i = 0; i < 3000; ++i) ASSERT_EQ(tape[static_cast<std::size_t>(i)], i + 1) << i;
  // The rest of the third cycle, 3675 - 3000 = 675 frames, is silent.
  for (std::size_t i = 3000; i < tape.size(); ++i) ASSERT_EQ(tape[i], 0) << i;
  EXPECT_EQ(voices[0].frame, 0u);  // back at the start once played through
}

TEST(SoundMixerTest, ResamplingCarriesOnAcrossCyclesWithoutDrift) {
  std::vector<int> samples;
  // Each sample equals its frame number, so an output value tells which frame was played; 5000 of
  // them outlast the seven cycles.
  for (int i = 0; i < 5000; ++i) samples.push_back(i);
  const formats::PcmFormat odd = AtRate(kMono16, 8000);
  std::vector<PcmVoice> whole{Playing(odd, samples)};
  std::vector<PcmVoice> split{Playing(odd, samples)};

  const std::vector<std::int16_t> once = Mix(whole, 7 * kFramesPerCycle);
  std::vector<std::int16_t> inCycles;
  for (int cycle = 0; cycle < 7; ++cycle) {
    const std::vector<std::int16_t> mixed = Mix(split, kFramesPerCycle);
    inCycles.insert(inCycles.end(), mixed.begin(), mixed.end());
  }
  EXPECT_EQ(inCycles, once);
  // 7/18 s at 8000 Hz is 3111 frames played, the next one being the 3112th.
  EXPECT_EQ(split[0].frame, 3111u);
  // The last output frame is number 8574, and 8574 * 8000 / 22050 = 3110.7 falls in frame 3110.
  EXPECT_EQ(once.back(), 3110);
}

TEST(SoundMixerTest, ALoopingVoiceStartsAgainAndKeepsPlaying) {
  PcmVoice looping = Playing(kMono16, {1, 2, 3});
  looping.looping = true;
  std::vector<PcmVoice> voices{looping};
  EXPECT_EQ(Mix(voices, 7), (std::vector<std::int16_t>{1, 2, 3, 1, 2, 3, 1}));
  EXPECT_TRUE(voices[0].playing);
  // Seven steps through three frames end at 7 % 3 = 1, the frame to be played next.
  EXPECT_EQ(voices[0].frame, 1u);
}

TEST(SoundMixerTest, ACycleIsAnEighteenthOfASecondAtTheTapeRate) {
  EXPECT_EQ(kTapeFormat.sampleRateHz, 22050u);
  EXPECT_EQ(kTapeFormat.bitsPerSample, 16);
  EXPECT_EQ(kTapeFormat.channels, 1);
  EXPECT_EQ(kFramesPerCycle, 1225u);
}

}  // namespace
}  // namespace merrow::sim::sound
