/*
 * Runs AlertSounds against a fake sound system and fake resources, and compares the exact, ordered
 * list of device calls that each request causes. SoundRig owns the fakes and the object under
 * test, and the fixtures build on it with different resources. The cases go from a first request
 * through caching and the failures of each step to the recovery of a lost buffer and resources
 * that cannot be played. FillSoundBuffer is also called directly, for arguments that AlertSounds
 * would not easily produce.
 */
#include "gauges/fuel/sound/alert_sounds.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gauges/fuel/sound/sound_buffer_fill.h"
#include "platform/fake/fake_resources.h"
#include "platform/fake/fake_sound_device.h"
#include "tests/support/named_case.h"
#include "tests/support/wave_chunks.h"

namespace merrow::tankwise {
namespace {

using platform::FakeResources;
using platform::FakeSoundSystem;
using platform::kSoundBufferLost;
using platform::kSoundFailed;
using platform::kSoundOk;
using platform::kWaveResourceType;
using test_support::Chunk;
using test_support::FormatChunk;
using test_support::PlayableWave;
using test_support::PrintTo;
using test_support::RiffWave;
using test_support::TextOf;
using test_support::ToBytes;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

using Bytes = std::vector<std::uint8_t>;

// Sample bytes that tell sounds and positions apart.
Bytes Samples(std::size_t count, std::uint8_t seed) {
  Bytes samples(count);
  // The sum wraps at 256. A step of 7 visits all 256 byte values before repeating, so a copy
  // shifted by a few bytes does not match.
  for (std::size_t i = 0; i < count; ++i) samples[i] = static_cast<std::uint8_t>(seed + i * 7);
  return samples;
}

// The three lengths differ, so the byte counts in the recorded calls also tell which sound was
// loaded.
const Bytes kAlarmSamples = Samples(300, 1);
const Bytes kClickSamples = Samples(28, 2);
const Bytes kStopSamples = Samples(400, 3);

// The expected format of a buffer: the first 14 bytes of the format body, which in the standard
// WAVE layout end just before the bits per sample. At 22050 Hz, 8-bit stereo and 16-bit mono have
// the same byte rate and block size, so these two records differ in the channel count alone.
std::vector<std::uint8_t> FormatRecord(std::uint16_t channels, std::uint16_t bits) {
  Bytes record = ToBytes(test_support::FormatBody(1, channels, 22050, bits));
  record.resize(14);
  return record;
}

// A module's sounds over the fakes, the module holding no resources yet.
class SoundRig {
 protected:
  void AddSound(std::uint32_t id, const std::string& image) {
    // Resources are numbered in 16 bits, so an id is cut to its low half here.
    resources.Add(module, kWaveResourceType, static_cast<std::uint16_t>(id), ToBytes(image));
  }

  // The calls of one request.
  std::vector<std::string> CallsOf(std::uint32_t id, int* result = nullptr) {
    // Earlier calls are dropped first, so the returned list belongs to this request alone.
    system.ClearCalls();
    const int played = sounds.PlayGaugeSound(id);
    if (result != nullptr) *result = played;
    return system.calls();
  }

  FakeSoundSystem system;
  FakeResources resources;
  // Only its address matters: it gives the module a unique, non-null handle.
  char moduleTag = 0;
  platform::ResourceModule module = &moduleTag;
  // Declared last because it keeps references to the fakes above, which must be built before it
  // and outlive it.
  AlertSounds sounds{system, resources, module};
};

// The module holding its three sounds.
class AlertSoundsTest : public ::testing::Test, protected SoundRig {
 protected:
  AlertSoundsTest() {
    AddSound(kLowFuelAlarmSound, PlayableWave(TextOf(kAlarmSamples)));
    AddSound(kClickSound, PlayableWave(TextOf(kClickSamples)));
    // Mono and 16-bit, unlike the other two, so that a format taken from the wrong sound would
    // show.
    AddSound(kTransferStoppedSound, PlayableWave(TextOf(kStopSamples), 1, 16));
  }
};

TEST_F(AlertSoundsTest, FirstRequestCreatesTheDeviceAndPlays) {
  // A window value other than the 0x2a0 seen in the other cases shows that the cooperative level
  // is set for the window the system reports.
  system.foregroundWindow = 0x5C4;
  // Starts at a value that success cannot return; the failure cases start at 0 for the same
  // reason.
  int result = -1;
  EXPECT_THAT(CallsOf(kClickSound, &result),
              ElementsAre("CreateDevice", "SetCooperativeLevel 0x5c4 1",
                          "CreateSoundBuffer #1 flags 0x100e2 bytes 28", "Lock #1 0 28",
                          "Unlock #1 28 0", "SetCurrentPosition #1 0", "Play #1 0 0 0"));
  EXPECT_EQ(result, 0);
  ASSERT_EQ(system.buffers().size(), 1u);
  const platform::FakeSoundBuffer& buffer = *system.buffers()[0];
  EXPECT_EQ(buffer.description().recordBytes, 20u);
  EXPECT_EQ(buffer.description().reserved, 0u);
  EXPECT_EQ(buffer.format(), FormatRecord(2, 8));
  EXPECT_EQ(buffer.bytes(), kClickSamples);
  EXPECT_EQ(buffer.plays(), 1);
}

// Two sounds of different formats are requested one after the other. The alarm's buffer must keep
// its own format and samples once the second buffer exists.
TEST_F(AlertSoundsTest, EachBufferTakesItsOwnSoundsFormat) {
  EXPECT_EQ(sounds.PlayGaugeSound(kLowFuelAlarmSound), 0);
  EXPECT_EQ(sounds.PlayGaugeSound(kTransferStoppedSound), 0);
  ASSERT_EQ(system.buffers().size(), 2u);
  EXPECT_EQ(system.buffers()[0]->format(), FormatRecord(2, 8));
  EXPECT_EQ(system.buffers()[0]->bytes(), kAlarmSamples);
  EXPECT_EQ(system.buffers()[1]->format(), FormatRecord(1, 16));
  EXPECT_EQ(system.buffers()[1]->bytes(), kStopSamples);
  EXPECT_EQ(system.buffers()[0]->plays(), 1) << "the two sounds play over each other";
}

TEST_F(AlertSoundsTest, FailedDeviceCreationSilencesTheModuleForGood) {
  system.createDeviceResult = kSoundFailed;
  int result = 0;
  EXPECT_THAT(CallsOf(kLowFuelAlarmSound, &result), ElementsAre("CreateDevice"));
  EXPECT_NE(result, 0);

  // The system would now succeed, so the empty call lists below prove that the first failure was
  // remembered, for the other sound as well.
  system.createDeviceResult = kSoundOk;
  EXPECT_THAT(CallsOf(kLowFuelAlarmSound, &result), IsEmpty()) << "no second attempt";
  EXPECT_NE(result, 0);
  EXPECT_THAT(CallsOf(kClickSound, &result), IsEmpty());
  EXPECT_NE(result, 0);
}

// The device exists although its level was refused, so it is kept. The level would still fail on
// the second request, which plays because that step is not repeated.
TEST_F(AlertSoundsTest, FailedCooperativeLevelLosesOnlyTheFirstSound) {
  system.cooperativeLevelResult = kSoundFailed;
  int result = 0;
  EXPECT_THAT(CallsOf(kClickSound, &result),
              ElementsAre("CreateDevice", "SetCooperativeLevel 0x2a0 1"));
  EXPECT_NE(result, 0);

  EXPECT_THAT(CallsOf(kClickSound, &result),
              ElementsAre("CreateSoundBuffer #1 flags 0x100e2 bytes 28", "Lock #1 0 28",
                          "Unlock #1 28 0", "SetCurrentPosition #1 0", "Play #1 0 0 0"));
  EXPECT_EQ(result, 0);
}

TEST_F(AlertSoundsTest, TwoClicksRestartOneBuffer) {
  sounds.PlayGaugeSound(kClickSound);
  int result = -1;
  // No create, lock or unlock: the second click reuses the filled buffer and only rewinds and
  // starts it.
  EXPECT_THAT(CallsOf(kClickSound, &result),
              ElementsAre("SetCurrentPosition #1 0", "Play #1 0 0 0"));
  EXPECT_EQ(result, 0);
  EXPECT_EQ(system.buffers().size(), 1u);
  EXPECT_EQ(system.buffers()[0]->plays(), 2);
}

TEST_F(AlertSoundsTest, CacheKeepsOneBufferPerExactId) {
  // Each id comes twice, in mixed order. Buffers are numbered by first request (alarm, click,
  // stop), and each must end with two plays.
  for (const std::uint32_t id : {kLowFuelAlarmSound, kClickSound, kLowFuelAlarmSound,
                                 kTransferStoppedSound, kClickSound, kTransferStoppedSound}) {
    EXPECT_EQ(sounds.PlayGaugeSound(id), 0) << id;
  }
  ASSERT_EQ(system.buffers().size(), 3u);
  EXPECT_EQ(system.buffers()[0]->bytes(), kAlarmSamples);
  EXPECT_EQ(system.buffers()[1]->bytes(), kClickSamples);
  EXPECT_EQ(system.buffers()[2]->bytes(), kStopSamples);
  EXPECT_EQ(system.buffers()[0]->plays(), 2);
  EXPECT_EQ(system.buffers()[1]->plays(), 2);
  EXPECT_EQ(system.buffers()[2]->plays(), 2);
}

TEST_F(AlertSoundsTest, IdsDifferingAboveTheResourceNumberAreDifferentEntries) {
  // 0x10000 | 3000 is 68536, whose low 16 bits are 3000 again. The cache compares the full id, so
  // this makes a second buffer, while the resource lookup uses the low half and finds the alarm's
  // samples.
  const std::uint32_t alarmAlias = 0x10000u | kLowFuelAlarmSound;
  EXPECT_EQ(sounds.PlayGaugeSound(kLowFuelAlarmSound), 0);
  EXPECT_EQ(sounds.PlayGaugeSound(alarmAlias), 0);
  EXPECT_EQ(sounds.PlayGaugeSound(alarmAlias), 0);
  ASSERT_EQ(system.buffers().size(), 2u);
  EXPECT_EQ(system.buffers()[1]->bytes(), kAlarmSamples) << "resource 3000 by its low 16 bits";
  EXPECT_EQ(system.buffers()[1]->plays(), 2);
}

TEST_F(AlertSoundsTest, AFourthSoundFindsTheCacheFullAndMakesNoBuffer) {
  // The fourth sound is a playable resource, so only the full cache can explain the refusal. The
  // empty call list shows that no buffer is created first and then thrown away.
  AddSound(3003, PlayableWave(TextOf(Samples(10, 4))));
  for (const std::uint32_t id : {kLowFuelAlarmSound, kClickSound, kTransferStoppedSound}) {
    sounds.PlayGaugeSound(id);
  }
  int result = 0;
  EXPECT_THAT(CallsOf(3003, &result), IsEmpty());
  EXPECT_NE(result, 0);
  EXPECT_EQ(CallsOf(kClickSound).size(), 2u) << "the three kept sounds still play";
}

TEST_F(AlertSoundsTest, AMissingResourceIsTriedAgainOnTheNextRequest) {
  int result = 0;
  // The device is created before the resource is looked up, so a missing sound still causes both
  // device calls. They are absent from the second request, which finds the resource added in
  // between.
  EXPECT_THAT(CallsOf(3003, &result), ElementsAre("CreateDevice", "SetCooperativeLevel 0x2a0 1"));
  EXPECT_NE(result, 0);
  AddSound(3003, PlayableWave(TextOf(Samples(10, 4))));
  EXPECT_THAT(CallsOf(3003, &result),
              ElementsAre("CreateSoundBuffer #1 flags 0x100e2 bytes 10", "Lock #1 0 10",
                          "Unlock #1 10 0", "SetCurrentPosition #1 0", "Play #1 0 0 0"));
  EXPECT_EQ(result, 0);
}

// The alarm's second request asks for a buffer again, so the failure left no entry behind. Both
// attempts are #2 because a creation that fails uses up no number.
TEST_F(AlertSoundsTest, AFailedBufferCreationIsNotCached) {
  sounds.PlayGaugeSound(kClickSound);
  system.createBufferResult = kSoundFailed;
  int result = 0;
  EXPECT_THAT(CallsOf(kLowFuelAlarmSound, &result),
              ElementsAre("CreateSoundBuffer #2 flags 0x100e2 bytes 300"));
  EXPECT_NE(result, 0);
  system.createBufferResult = kSoundOk;
  EXPECT_THAT(CallsOf(kLowFuelAlarmSound, &result),
              ElementsAre("CreateSoundBuffer #2 flags 0x100e2 bytes 300", "Lock #2 0 300",
                          "Unlock #2 300 0", "SetCurrentPosition #2 0", "Play #2 0 0 0"));
  EXPECT_EQ(result, 0);
}

// Here the buffer was created before the lock failed, so it must be released or it would stay
// allocated without an owner. The retry therefore gets a new buffer, #3, instead of #2 again.
TEST_F(AlertSoundsTest, AFailedFillReleasesTheBufferAndIsNotCached) {
  sounds.PlayGaugeSound(kClickSound);
  system.lockResult = kSoundFailed;
  int result = 0;
  EXPECT_THAT(
      CallsOf(kLowFuelAlarmSound, &result),
      ElementsAre("CreateSoundBuffer #2 flags 0x100e2 bytes 300", "Lock #2 0 300", "Release #2"));
  EXPECT_NE(result, 0);
  EXPECT_TRUE(system.buffers()[1]->released());

  system.lockResult = kSoundOk;
  EXPECT_THAT(CallsOf(kLowFuelAlarmSound, &result),
              ElementsAre("CreateSoundBuffer #3 flags 0x100e2 bytes 300", "Lock #3 0 300",
                          "Unlock #3 300 0", "SetCurrentPosition #3 0", "Play #3 0 0 0"));
  EXPECT_EQ(result, 0);
}

TEST_F(AlertSoundsTest, AFillOverTwoLockPartsCopiesBoth) {
  // The lock hands back 120 bytes and then the other 180, and the unlock must report both lengths.
  // The second part begins with sample 120, which is 73, while sample 0 is 1, so copying the start
  // twice would be noticed.
  system.lockFirstPartBytes = 120;
  EXPECT_THAT(CallsOf(kLowFuelAlarmSound),
              ElementsAre("CreateDevice", "SetCooperativeLevel 0x2a0 1",
                          "CreateSoundBuffer #1 flags 0x100e2 bytes 300", "Lock #1 0 300",
                          "Unlock #1 120 180", "SetCurrentPosition #1 0", "Play #1 0 0 0"));
  EXPECT_EQ(system.buffers()[0]->bytes(), kAlarmSamples);
}

// Two restores are expected: one when the play reports the loss, and one inside ReloadSoundBuffer
// before it refills the memory. The sound is then rewound and played again in the same buffer.
TEST_F(AlertSoundsTest, ALostBufferIsRestoredRefilledAndReplayed) {
  sounds.PlayGaugeSound(kClickSound);
  system.playResults = {kSoundBufferLost};
  int result = -1;
  EXPECT_THAT(
      CallsOf(kClickSound, &result),
      ElementsAre("SetCurrentPosition #1 0", "Play #1 0 0 0", "Restore #1", "Restore #1",
                  "Lock #1 0 28", "Unlock #1 28 0", "SetCurrentPosition #1 0", "Play #1 0 0 0"));
  EXPECT_EQ(result, 0);
  EXPECT_EQ(system.buffers()[0]->bytes(), kClickSamples);
  EXPECT_EQ(system.buffers().size(), 1u);
}

TEST_F(AlertSoundsTest, TheReplayResultIsTheRequestsResult) {
  sounds.PlayGaugeSound(kClickSound);
  // Both the play and the replay report a loss. The request returns the second result, and the
  // last call being a play shows that no further recovery starts.
  system.playResults = {kSoundBufferLost, kSoundBufferLost};
  EXPECT_EQ(sounds.PlayGaugeSound(kClickSound), kSoundBufferLost) << "played once more only";
  EXPECT_EQ(system.calls().back(), "Play #1 0 0 0");
}

// Only a lost buffer starts the recovery. Any restore in this list would mean that another failure
// was mistaken for a loss.
TEST_F(AlertSoundsTest, AnotherPlayFailureEndsTheRequest) {
  sounds.PlayGaugeSound(kClickSound);
  system.playResults = {kSoundFailed};
  int result = 0;
  EXPECT_THAT(CallsOf(kClickSound, &result),
              ElementsAre("SetCurrentPosition #1 0", "Play #1 0 0 0"));
  EXPECT_EQ(result, kSoundFailed);
}

struct LostBufferCase {
  const char* name;
  // Answers for the restores in turn; with an empty list they succeed, as the refill case shows by
  // reaching the lock. A non-zero answer of 1 counts as a failure, because only kSoundOk lets the
  // recovery go on.
  std::vector<platform::SoundResult> restoreResults;
  FakeResources::Step resourceStepFailing;
  bool lockFails;
  // The calls up to the step that fails, which show where the recovery stops. With the resource
  // failing there is one restore, so the resource is loaded before the second.
  std::vector<std::string> calls;
};

// The click's buffer exists; its next play finds it lost and the way back fails.
const LostBufferCase kLostBufferCases[] = {
    {"restore fails",
     {kSoundFailed},
     FakeResources::Step::kNone,
     false,
     {"SetCurrentPosition #1 0", "Play #1 0 0 0", "Restore #1"}},
    {"restore answers a non-zero success",
     {1},
     FakeResources::Step::kNone,
     false,
     {"SetCurrentPosition #1 0", "Play #1 0 0 0", "Restore #1"}},
    {"resource lost on reload",
     {},
     FakeResources::Step::kLock,
     false,
     {"SetCurrentPosition #1 0", "Play #1 0 0 0", "Restore #1"}},
    {"restore within the reload fails",
     {kSoundOk, kSoundFailed},
     FakeResources::Step::kNone,
     false,
     {"SetCurrentPosition #1 0", "Play #1 0 0 0", "Restore #1", "Restore #1"}},
    {"refill fails",
     {},
     FakeResources::Step::kNone,
     true,
     {"SetCurrentPosition #1 0", "Play #1 0 0 0", "Restore #1", "Restore #1", "Lock #1 0 28"}},
};

class LostBufferRecoveryTest : public ::testing::TestWithParam<LostBufferCase>,
                               protected SoundRig {};

TEST_P(LostBufferRecoveryTest, EndsSilentlyAndKeepsTheBuffer) {
  const LostBufferCase& c = GetParam();
  AddSound(kClickSound, PlayableWave(TextOf(kClickSamples)));
  // The first play must succeed, so that a filled buffer is in the cache before it is lost.
  ASSERT_EQ(sounds.PlayGaugeSound(kClickSound), 0);

  system.ClearCalls();
  // One loss only: the request after the failed one finds its play succeeding again.
  system.playResults = {kSoundBufferLost};
  system.restoreResults.assign(c.restoreResults.begin(), c.restoreResults.end());
  resources.FailAt(c.resourceStepFailing);
  if (c.lockFails) system.lockResult = kSoundFailed;
  EXPECT_NE(sounds.PlayGaugeSound(kClickSound), 0);
  EXPECT_EQ(system.calls(), c.calls);

  system.ClearCalls();
  // In the refill case the lock is still set to fail here. The request succeeds because it reuses
  // the cached buffer and neither locks nor reloads.
  EXPECT_EQ(sounds.PlayGaugeSound(kClickSound), 0) << "the kept buffer plays next time";
  EXPECT_THAT(system.calls(), ElementsAre("SetCurrentPosition #1 0", "Play #1 0 0 0"));
  EXPECT_EQ(system.buffers().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Failures, LostBufferRecoveryTest, ::testing::ValuesIn(kLostBufferCases),
                         test_support::CaseName());

struct UnplayableCase {
  const char* name;
  std::string image;
};

// The 13-byte format is one byte short of the 14-byte record. The last image is given its length
// of 12 explicitly, since its zero bytes would otherwise end the string early.
const UnplayableCase kUnplayableCases[] = {
    {"13-byte fmt",
     RiffWave(FormatChunk(1, 2, 22050, 8, 13) + Chunk("data", TextOf(Samples(8, 5))))},
    {"no fmt", RiffWave(Chunk("data", TextOf(Samples(8, 5))))},
    {"RIFF size beyond the resource", PlayableWave(TextOf(Samples(40, 5))).substr(0, 90)},
    {"not a WAVE", std::string("RIFF\x04\0\0\0AVI ", 12)},
};

class UnplayableResourceTest : public ::testing::TestWithParam<UnplayableCase>,
                               protected SoundRig {};

TEST_P(UnplayableResourceTest, PlaysNothingAndMakesNoBuffer) {
  AddSound(kClickSound, GetParam().image);
  EXPECT_NE(sounds.PlayGaugeSound(kClickSound), 0);
  // The device calls appear because the device comes before the resource. No buffer creation
  // follows, so the image is rejected before any buffer is asked for.
  EXPECT_THAT(system.calls(), ElementsAre("CreateDevice", "SetCooperativeLevel 0x2a0 1"));
}

INSTANTIATE_TEST_SUITE_P(Resources, UnplayableResourceTest, ::testing::ValuesIn(kUnplayableCases),
                         test_support::CaseName());

TEST_F(AlertSoundsTest, AnEmptyDataChunkFailsTheFillAndReleasesTheBuffer) {
  // The chunk is present but holds no samples, so the image passes as a WAVE and the request gets
  // as far as asking for a buffer of 0 bytes.
  AddSound(kClickSound, RiffWave(FormatChunk(1, 2, 22050, 8, 18) + Chunk("data", "")));
  EXPECT_NE(sounds.PlayGaugeSound(kClickSound), 0);
  EXPECT_THAT(system.calls(), ElementsAre("CreateDevice", "SetCooperativeLevel 0x2a0 1",
                                          "CreateSoundBuffer #1 flags 0x100e2 bytes 0"));
}

TEST(AlertSoundsModule, ResourcesAreNeverLookedUpInTheHostProgram) {
  FakeSoundSystem system;
  FakeResources resources;
  // On Windows a null module stands for the host program. The click is stored under exactly that
  // handle, so a lookup with a null module would find it and play it.
  resources.Add(nullptr, kWaveResourceType, kClickSound,
                ToBytes(PlayableWave(TextOf(kClickSamples))));
  AlertSounds sounds(system, resources, nullptr);
  EXPECT_NE(sounds.PlayGaugeSound(kClickSound), 0);
  EXPECT_TRUE(system.buffers().empty());
}

TEST(FillSoundBuffer, RefusesMissingPartsWithoutLocking) {
  FakeSoundSystem system;
  platform::SoundBufferDescription description;
  description.bufferBytes = 4;
  const Bytes format = ToBytes(test_support::FormatBody(1, 2, 22050, 8));
  // The description only points at the format, so the vector must live until the buffer has been
  // created.
  description.format = format.data();
  platform::SoundBuffer* buffer = nullptr;
  ASSERT_EQ(system.CreateSoundBuffer(description, &buffer), kSoundOk);
  system.ClearCalls();
  const Bytes samples = Samples(4, 9);

  EXPECT_FALSE(FillSoundBuffer(nullptr, samples.data(), 4));
  EXPECT_FALSE(FillSoundBuffer(buffer, nullptr, 4));
  EXPECT_FALSE(FillSoundBuffer(buffer, samples.data(), 0));
  EXPECT_THAT(system.calls(), IsEmpty());
  // The same buffer and samples are accepted once nothing is missing, so each refusal above came
  // from the one argument left out.
  EXPECT_TRUE(FillSoundBuffer(buffer, samples.data(), 4));
  EXPECT_EQ(system.buffers()[0]->bytes(), samples);
}

}  // namespace
}  // namespace merrow::tankwise
