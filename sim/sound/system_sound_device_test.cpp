// The sound device of the build as a module finds it through SystemSoundSystem(): DirectSound
// on Windows (under Wine a device that plays silently), fsim's software device natively.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "formats/little_endian.h"
#include "platform/sound_device.h"
#include "sim/sound/system_sound_fixture.h"

namespace merrow::sim::sound {

using platform::kSoundOk;
using platform::SoundBuffer;
using platform::SoundDevice;

namespace {

// All three buffer creations in these tests use this same set, so when a format is refused, the
// flags are not what sets it apart from the accepted ones.
constexpr std::uint32_t kFuelGaugeBufferFlags =
    platform::kBufferStatic | platform::kBufferControlFrequency | platform::kBufferControlPan |
    platform::kBufferControlVolume | platform::kBufferNewPlayPosition;

// Lays out the 16 bytes of a wave format record: tag at 0, channels at 2, rate at 4, bytes per
// second at 8, block size at 12 and bits at 14. For 16-bit mono a block is 1 * 16 / 8 = 2 bytes,
// which makes 44100 bytes per second; 8-bit stereo comes to the same numbers.
std::vector<std::uint8_t> FormatRecord(std::uint16_t channels, std::uint16_t bits) {
  std::vector<std::uint8_t> record(16);
  const auto blockAlign = static_cast<std::uint16_t>(channels * bits / 8);
  // Tag 1 stands for PCM.
  formats::StoreU16(1, record.data());
  formats::StoreU16(channels, record.data() + 2);
  formats::StoreU32(22050, record.data() + 4);
  formats::StoreU32(22050u * blockAlign, record.data() + 8);
  formats::StoreU16(blockAlign, record.data() + 12);
  formats::StoreU16(bits, record.data() + 14);
  return record;
}

}  // namespace

// The result is dereferenced unchecked, so MakeHostSound must not return null.
HostSound& TestProcessHostSound() {
  static const auto sound = MakeHostSound();
  return *sound;
}

SoundBuffer* FilledMonoBuffer(SoundDevice& device, const std::vector<std::int16_t>& samples) {
  // Static, so the bytes the description points to stay valid after the function returns.
  static const std::vector<std::uint8_t> format = FormatRecord(1, 16);
  const auto bytes = static_cast<std::uint32_t>(samples.size() * sizeof(std::int16_t));
  SoundBuffer* buffer = nullptr;
  const platform::SoundBufferDescription description{
      .flags = kFuelGaugeBufferFlags, .bufferBytes = bytes, .format = format.data()};
  EXPECT_EQ(device.CreateSoundBuffer(description, &buffer), kSoundOk);
  if (buffer == nullptr) return nullptr;
  void* part1 = nullptr;
  void* part2 = nullptr;
  std::uint32_t part1Bytes = 0;
  std::uint32_t part2Bytes = 0;
  // A locked range of a circular buffer may come back in two parts, so only the sum of their sizes
  // has to match.
  EXPECT_EQ(buffer->Lock(0, bytes, &part1, &part1Bytes, &part2, &part2Bytes, 0), kSoundOk);
  EXPECT_EQ(part1Bytes + part2Bytes, bytes);
  // The EXPECT checks above record a failure but let the function run on, so this test keeps the
  // copies from writing through null or past the samples, and gives the buffer back before
  // returning.
  if (part1 == nullptr || part1Bytes + part2Bytes != bytes) {
    buffer->Release();
    return nullptr;
  }
  const auto* from = reinterpret_cast<const std::uint8_t*>(samples.data());
  std::memcpy(part1, from, part1Bytes);
  // The second part continues where the first ended, at byte part1Bytes of the samples.
  if (part2 != nullptr) std::memcpy(part2, from + part1Bytes, part2Bytes);
  EXPECT_EQ(buffer->Unlock(part1, part1Bytes, part2, part2Bytes), kSoundOk);
  return buffer;
}

namespace {

class SystemSoundDeviceTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(system.CreateDevice(&device), kSoundOk);
    ASSERT_NE(device, nullptr);
    ASSERT_EQ(
        device->SetCooperativeLevel(system.ForegroundWindow(), platform::kCooperativeLevelNormal),
        kSoundOk);
  }
  // Runs even when an ASSERT in SetUp has failed, so the device may still be null here.
  void TearDown() override {
    if (device != nullptr) device->Release();
  }

  HostSound& hostSound = TestProcessHostSound();  // first: it is what the lookup finds
  platform::SoundSystem& system = platform::SystemSoundSystem();
  SoundDevice* device = nullptr;
};

TEST_F(SystemSoundDeviceTest, ABufferIsCreatedFilledAndPlayedOnce) {
  std::vector<std::int16_t> tone(2205);
  // A square wave that changes sign every 25 samples: a period of 50 samples at 22050 Hz is 441
  // Hz, and 2205 samples last 0.1 s.
  for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = (i / 25) % 2 == 0 ? 4000 : -4000;
  SoundBuffer* buffer = FilledMonoBuffer(*device, tone);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(buffer->SetCurrentPosition(0), kSoundOk);
  EXPECT_EQ(buffer->Play(0, 0, 0), kSoundOk);
  // Asked again while it plays: from the start once more.
  EXPECT_EQ(buffer->SetCurrentPosition(0), kSoundOk);
  EXPECT_EQ(buffer->Play(0, 0, 0), kSoundOk);
  // Restoring a buffer whose memory was not lost has to succeed as well.
  EXPECT_EQ(buffer->Restore(), kSoundOk);
  buffer->Release();
}

// Checks that the device takes both formats at once; only the results of the calls are compared,
// not the sound. The stereo buffer is played without being filled: its 628 bytes are 314 frames of
// two 8-bit samples.
TEST_F(SystemSoundDeviceTest, EightBitStereoAndSixteenBitMonoBuffersPlayTogether) {
  const std::vector<std::uint8_t> stereo8 = FormatRecord(2, 8);
  SoundBuffer* stereo = nullptr;
  ASSERT_EQ(
      device->CreateSoundBuffer(
          {.flags = kFuelGaugeBufferFlags, .bufferBytes = 628, .format = stereo8.data()}, &stereo),
      kSoundOk);
  ASSERT_NE(stereo, nullptr);
  SoundBuffer* mono = FilledMonoBuffer(*device, std::vector<std::int16_t>(1000, 100));
  ASSERT_NE(mono, nullptr);
  EXPECT_EQ(stereo->Play(0, 0, 0), kSoundOk);
  EXPECT_EQ(mono->Play(0, 0, 0), kSoundOk);
  stereo->Release();
  mono->Release();
}

TEST_F(SystemSoundDeviceTest, AFormatThatIsNotPcmMakesNoBuffer) {
  std::vector<std::uint8_t> notPcm = FormatRecord(1, 16);
  // Only the tag changes, so the other fields still describe valid 16-bit mono.
  formats::StoreU16(0x55, notPcm.data());  // a compressed format
  SoundBuffer* buffer = nullptr;
  // Any negative result counts as a refusal; the exact code is left open.
  EXPECT_LT(
      device->CreateSoundBuffer(
          {.flags = kFuelGaugeBufferFlags, .bufferBytes = 64, .format = notPcm.data()}, &buffer),
      0);
  EXPECT_EQ(buffer, nullptr);
}

}  // namespace
}  // namespace merrow::sim::sound
