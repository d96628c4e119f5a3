/*
 * Drives the software device through the interface a module uses and judges the result by the
 * samples MixFrames returns. The fixture makes one system with one device, and its helpers fill a
 * buffer and mix the next frames, so successive mixes in a test follow on from each other in time.
 * Two tables of cases cover calls and descriptions the device must answer with a given code. The
 * remaining tests cover accepted formats, the cooperative level and what Release removes.
 */
#include "sim/sound/software_sound_device.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "formats/little_endian.h"
#include "sim/sound/sound_mixer.h"
#include "tests/support/named_case.h"

namespace merrow::sim::sound {
namespace {

using platform::kSoundBadFormat;
using platform::kSoundOk;
using platform::SoundBuffer;
using platform::SoundBufferDescription;
using platform::SoundDevice;
using test_support::PrintTo;

// A "fmt " chunk body: tag, channels, rate, bytes per second, block align, bits.
std::vector<std::uint8_t> FormatRecord(std::uint16_t channels, std::uint32_t rateHz,
                                       std::uint16_t bits, std::uint16_t tag = 1) {
  std::vector<std::uint8_t> record(16);
  // One frame in bytes: 2 channels of 16 bits make 4, 1 channel of 8 bits makes 1. Keeping it
  // derived lets a case break one field while the others still agree.
  const auto blockAlign = static_cast<std::uint16_t>(channels * bits / 8);
  formats::StoreU16(tag, record.data());
  formats::StoreU16(channels, record.data() + 2);
  formats::StoreU32(rateHz, record.data() + 4);
  formats::StoreU32(rateHz * blockAlign, record.data() + 8);
  formats::StoreU16(blockAlign, record.data() + 12);
  formats::StoreU16(bits, record.data() + 14);
  return record;
}

// The expected mixes count one output sample for each frame at this rate, so the samples of such a
// buffer come out unchanged.
const std::vector<std::uint8_t> kMono16 = FormatRecord(1, 22050, 16);

// The description only points into the format's bytes, so the vector must live until
// CreateSoundBuffer has returned. The flags leave out bit 0x1, which would ask for the primary
// buffer and be refused.
SoundBufferDescription Description(const std::vector<std::uint8_t>& format, std::uint32_t bytes) {
  return {.flags = 0x100E2, .bufferBytes = bytes, .format = format.data()};
}

class SoftwareSoundDeviceTest : public testing::Test {
 protected:
  void SetUp() override {
    // A failed assertion in SetUp keeps the test body from running, so the tests can use the
    // device without checking it.
    ASSERT_EQ(system.CreateDevice(&device), kSoundOk);
    ASSERT_NE(device, nullptr);
  }

  // A 16-bit mono buffer holding the samples, filled through Lock and Unlock.
  SoundBuffer* Filled(const std::vector<std::int16_t>& samples) {
    SoundBuffer* buffer = nullptr;
    const auto bytes = static_cast<std::uint32_t>(samples.size() * 2);
    EXPECT_EQ(device->CreateSoundBuffer(Description(kMono16, bytes), &buffer), kSoundOk);
    void* part1 = nullptr;
    void* part2 = nullptr;
    std::uint32_t part1Bytes = 0;
    std::uint32_t part2Bytes = 0;
    EXPECT_EQ(buffer->Lock(0, bytes, &part1, &part1Bytes, &part2, &part2Bytes, 0), kSoundOk);
    // A lock of everything from offset 0 has nothing to carry over to the start, so the second
    // part must stay null.
    EXPECT_EQ(part1Bytes, bytes);
    EXPECT_EQ(part2, nullptr);
    std::memcpy(part1, samples.data(), bytes);
    EXPECT_EQ(buffer->Unlock(part1, part1Bytes, part2, part2Bytes), kSoundOk);
    return buffer;
  }

  // The voices are gathered anew for each mix, so buffers released in between are already gone.
  // Each call takes up where the one before left the voices.
  std::vector<std::int16_t> Mix(std::uint32_t frames) { return MixFrames(system.Voices(), frames); }

  SoftwareSoundSystem system;
  // Owned by the system, which deletes it with its buffers at the end of the test, so no tear-down
  // is needed.
  SoundDevice* device = nullptr;
};

TEST_F(SoftwareSoundDeviceTest, AFilledBufferPlaysOnceFromItsPositionToItsEnd) {
  SoundBuffer* buffer = Filled({10, 20, 30, 40});
  EXPECT_EQ(Mix(2), (std::vector<std::int16_t>{0, 0}));  // made, not playing
  // Byte 2 is frame 1, so the first sample heard is 20.
  EXPECT_EQ(buffer->SetCurrentPosition(2), kSoundOk);
  EXPECT_EQ(buffer->Play(0, 0, 0), kSoundOk);
  // Three samples are left for four frames, and the last is silence.
  EXPECT_EQ(Mix(4), (std::vector<std::int16_t>{20, 30, 40, 0}));
  // Played through, it starts from the beginning when played again.
  EXPECT_EQ(buffer->Play(0, 0, 0), kSoundOk);
  EXPECT_EQ(Mix(5), (std::vector<std::int16_t>{10, 20, 30, 40, 0}));
}

TEST_F(SoftwareSoundDeviceTest, PositionAndPlayOnAPlayingBufferRestartIt) {
  SoundBuffer* buffer = Filled({1, 2, 3, 4, 5, 6});
  buffer->Play(0, 0, 0);
  EXPECT_EQ(Mix(3), (std::vector<std::int16_t>{1, 2, 3}));
  // What the fuel gauge does for a sound still playing: from the start again, not twice.
  EXPECT_EQ(buffer->SetCurrentPosition(0), kSoundOk);
  EXPECT_EQ(buffer->Play(0, 0, 0), kSoundOk);
  // One voice started over gives the samples once. Were the sound played twice at the same time,
  // they would come out added together.
  EXPECT_EQ(Mix(7), (std::vector<std::int16_t>{1, 2, 3, 4, 5, 6, 0}));

  // The mix before ran past the end, which stopped the sound and put it back at frame 0.
  buffer->Play(0, 0, 0);
  EXPECT_EQ(Mix(2), (std::vector<std::int16_t>{1, 2}));
  EXPECT_EQ(buffer->Play(0, 0, 0), kSoundOk);  // plays on from where it is
  EXPECT_EQ(Mix(2), (std::vector<std::int16_t>{3, 4}));
  EXPECT_EQ(buffer->SetCurrentPosition(10), kSoundOk);  // a 16-bit frame is 2 bytes: frame 5
  // Moving the position does not stop the sound: the last sample still plays, then silence
  // follows.
  EXPECT_EQ(Mix(2), (std::vector<std::int16_t>{6, 0}));
}

TEST_F(SoftwareSoundDeviceTest, BuffersOfDifferentFormatsPlayOverEachOther) {
  SoundBuffer* mono = Filled({1000, 1000, 1000});
  const std::vector<std::uint8_t> stereo8 = FormatRecord(2, 11025, 8);
  SoundBuffer* stereo = nullptr;
  ASSERT_EQ(device->CreateSoundBuffer(Description(stereo8, 4), &stereo), kSoundOk);
  void* part = nullptr;
  std::uint32_t partBytes = 0;
  // The offset and length of 0 pass because the flag replaces the length with the whole 4 bytes.
  // The second part may be null, as a range from the start does not wrap.
  ASSERT_EQ(stereo->Lock(0, 0, &part, &partBytes, nullptr, nullptr, kLockEntireBuffer), kSoundOk);
  ASSERT_EQ(partBytes, 4u);
  const std::uint8_t frames[] = {255, 255, 0, 0};  // loudest, then softest, at half the rate
  std::memcpy(part, frames, sizeof frames);
  stereo->Unlock(part, partBytes, nullptr, 0);

  mono->Play(0, 0, 0);
  stereo->Play(0, 0, 0);
  // At half the rate each stereo frame lasts two samples. The first gives (255 - 128) * 256 =
  // 32512, and with the mono 1000 that is 33512, held at 32767. The second gives -32768, so -31768
  // while the mono sound lasts, then -32768 alone, then silence.
  EXPECT_EQ(Mix(5), (std::vector<std::int16_t>{32767, 32767, -31768, -32768, 0}));
}

TEST_F(SoftwareSoundDeviceTest, ALockPastTheEndGoesOnAtTheStart) {
  SoundBuffer* buffer = Filled({0, 0, 0, 0});
  void* part1 = nullptr;
  void* part2 = nullptr;
  std::uint32_t part1Bytes = 0;
  std::uint32_t part2Bytes = 0;
  // Bytes 6 and 7 form the first part, bytes 0 and 1 the second.
  ASSERT_EQ(buffer->Lock(6, 4, &part1, &part1Bytes, &part2, &part2Bytes, 0), kSoundOk);
  EXPECT_EQ(part1Bytes, 2u);
  EXPECT_EQ(part2Bytes, 2u);
  // The parts point into the same memory, 6 bytes apart, which shows that the second one is the
  // start of the buffer.
  EXPECT_EQ(static_cast<std::uint8_t*>(part1) - static_cast<std::uint8_t*>(part2), 6);
  EXPECT_EQ(buffer->Unlock(part1, part1Bytes, part2, part2Bytes), kSoundOk);
  // Without a second part there is nowhere to put the rest.
  EXPECT_EQ(buffer->Lock(6, 4, &part1, &part1Bytes, nullptr, nullptr, 0), kSoundInvalidParameter);
  // The earlier lock had left a pointer here, so null shows that the refused call cleared it.
  EXPECT_EQ(part1, nullptr);
}

// The call is a plain function pointer, so the lambdas in the table cannot capture anything and
// get the buffer as their argument. The expected code is part of the case because one of them,
// Restore, succeeds.
struct BadCallCase {
  std::string name;
  platform::SoundResult expected;
  // Makes the call on a fresh 8-byte 16-bit mono buffer.
  platform::SoundResult (*call)(SoundBuffer& buffer);
};

class BadBufferCallTest : public SoftwareSoundDeviceTest,
                          public testing::WithParamInterface<BadCallCase> {};

TEST_P(BadBufferCallTest, IsRefused) {
  // Four samples make the 8 bytes that the offsets and lengths in the table are measured against.
  SoundBuffer* buffer = Filled({1, 2, 3, 4});
  EXPECT_EQ(GetParam().call(*buffer), GetParam().expected);
}

// Passes every output and no flags, so that the offset and the length alone decide the answer.
platform::SoundResult LockAt(SoundBuffer& buffer, std::uint32_t offset, std::uint32_t bytes) {
  void* part1 = nullptr;
  void* part2 = nullptr;
  std::uint32_t part1Bytes = 0;
  std::uint32_t part2Bytes = 0;
  return buffer.Lock(offset, bytes, &part1, &part1Bytes, &part2, &part2Bytes, 0);
}

INSTANTIATE_TEST_SUITE_P(
    SoftwareSoundDevice, BadBufferCallTest,
    testing::Values(BadCallCase{"lock of no bytes", kSoundInvalidParameter,
                                [](SoundBuffer& b) { return LockAt(b, 0, 0); }},
                    BadCallCase{"lock of more than the buffer", kSoundInvalidParameter,
                                [](SoundBuffer& b) { return LockAt(b, 0, 9); }},
                    BadCallCase{"lock from past the end", kSoundInvalidParameter,
                                [](SoundBuffer& b) { return LockAt(b, 8, 1); }},
                    BadCallCase{"unlock of memory not locked", kSoundInvalidParameter,
                                [](SoundBuffer& b) {
                                  // Memory of the right size but outside the buffer, so it is the
                                  // address that gets refused.
                                  std::uint8_t elsewhere[8];
                                  return b.Unlock(elsewhere, 8, nullptr, 0);
                                }},
                    BadCallCase{"unlock of more than the buffer holds", kSoundInvalidParameter,
                                [](SoundBuffer& b) {
                                  void* part = nullptr;
                                  std::uint32_t bytes = 0;
                                  // The part starts at byte 4 and has 4 bytes left; giving back 6
                                  // would reach byte 10 of an 8-byte buffer.
                                  b.Lock(4, 4, &part, &bytes, nullptr, nullptr, 0);
                                  return b.Unlock(part, 6, nullptr, 0);
                                }},
                    BadCallCase{"position at the end", kSoundInvalidParameter,
                                [](SoundBuffer& b) { return b.SetCurrentPosition(8); }},
                    BadCallCase{"play with a priority", kSoundInvalidParameter,
                                [](SoundBuffer& b) { return b.Play(0, 1, 0); }},
                    BadCallCase{"play with an unknown flag", kSoundInvalidParameter,
                                [](SoundBuffer& b) { return b.Play(0, 0, 4); }},
                    BadCallCase{"restore of a buffer never lost", kSoundOk,
                                [](SoundBuffer& b) { return b.Restore(); }}),
    test_support::CaseName());

// The pointer cannot be set in the table: the test framework copies the cases, and it would go on
// pointing into the vector of an earlier copy.
struct BadDescriptionCase {
  std::string name;
  std::vector<std::uint8_t> format;
  SoundBufferDescription description;  // its format pointer set to the format above
  platform::SoundResult expected;
};

class BadDescriptionTest : public SoftwareSoundDeviceTest,
                           public testing::WithParamInterface<BadDescriptionCase> {};

TEST_P(BadDescriptionTest, MakesNoBuffer) {
  SoundBufferDescription description = GetParam().description;
  // Set on a local copy of the description, from the vector that lives as long as the parameter.
  // An empty vector means the case is about having no format.
  if (!GetParam().format.empty()) description.format = GetParam().format.data();
  // Any value other than null will do, since it is never followed; it shows that the device does
  // the clearing.
  SoundBuffer* buffer = reinterpret_cast<SoundBuffer*>(&description);  // overwritten with null
  EXPECT_EQ(device->CreateSoundBuffer(description, &buffer), GetParam().expected);
  EXPECT_EQ(buffer, nullptr);
  // A refused description must not leave a voice behind for the mixer.
  EXPECT_TRUE(system.Voices().empty());
}

// The 14-byte record without its bits per sample, followed by what came next in its chunk.
std::vector<std::uint8_t> ShortRecordThen(std::uint16_t next) {
  std::vector<std::uint8_t> record = FormatRecord(1, 22050, 16);
  // Replaces the bits per sample with whatever came next. 0x6164 is neither 8 nor 16, so the
  // record is refused.
  formats::StoreU16(next, record.data() + 14);
  return record;
}

// Faults in the format record answer kSoundBadFormat. A missing format, a wrong size or the
// primary flag fails the check before it and answers kSoundInvalidParameter. Both limits of the
// rate are tried one step outside: 99 and 200001.
INSTANTIATE_TEST_SUITE_P(
    SoftwareSoundDevice, BadDescriptionTest,
    testing::Values(
        BadDescriptionCase{
            "not PCM", FormatRecord(1, 22050, 16, 3), {.bufferBytes = 8}, kSoundBadFormat},
        BadDescriptionCase{
            "three channels", FormatRecord(3, 22050, 16), {.bufferBytes = 12}, kSoundBadFormat},
        BadDescriptionCase{
            "no channels", FormatRecord(0, 22050, 16), {.bufferBytes = 8}, kSoundBadFormat},
        BadDescriptionCase{
            "24 bits", FormatRecord(1, 22050, 24), {.bufferBytes = 12}, kSoundBadFormat},
        BadDescriptionCase{
            "a 14-byte record", ShortRecordThen(0x6164), {.bufferBytes = 8}, kSoundBadFormat},
        BadDescriptionCase{
            "a rate of 99 Hz", FormatRecord(1, 99, 16), {.bufferBytes = 8}, kSoundBadFormat},
        BadDescriptionCase{"a rate above 200000 Hz",
                           FormatRecord(1, 200001, 16),
                           {.bufferBytes = 8},
                           kSoundBadFormat},
        BadDescriptionCase{"a block align that does not fit",
                           [] {
                             std::vector<std::uint8_t> record = FormatRecord(2, 22050, 16);
                             // Two channels of 16 bits need 4 bytes a frame, so 2 contradicts the
                             // rest of a valid record.
                             formats::StoreU16(2, record.data() + 12);
                             return record;
                           }(),
                           {.bufferBytes = 8},
                           kSoundBadFormat},
        BadDescriptionCase{"no format", {}, {.bufferBytes = 8}, kSoundInvalidParameter},
        BadDescriptionCase{"fewer than 4 bytes",
                           FormatRecord(1, 22050, 8),
                           {.bufferBytes = 3},
                           kSoundInvalidParameter},
        BadDescriptionCase{"a record of another size",
                           FormatRecord(1, 22050, 16),
                           {.recordBytes = 36, .bufferBytes = 8},
                           kSoundInvalidParameter},
        BadDescriptionCase{"the primary buffer",
                           FormatRecord(1, 22050, 16),
                           {.flags = kBufferPrimary, .bufferBytes = 8},
                           kSoundInvalidParameter}),
    test_support::CaseName());

TEST_F(SoftwareSoundDeviceTest, AcceptsEveryPcmFormatOfOneOrTwoChannelsAndEightOrSixteenBits) {
  for (const std::uint16_t channels : {std::uint16_t{1}, std::uint16_t{2}}) {
    for (const std::uint16_t bits : {std::uint16_t{8}, std::uint16_t{16}}) {
      // The first and last rates are the limits themselves, which must be accepted. With the
      // channels and bits this makes 20 formats.
      for (const std::uint32_t rate : {100u, 8000u, 22050u, 44100u, 200000u}) {
        const std::vector<std::uint8_t> format = FormatRecord(channels, rate, bits);
        SoundBuffer* buffer = nullptr;
        EXPECT_EQ(device->CreateSoundBuffer(Description(format, 64), &buffer), kSoundOk)
            << channels << " " << bits << " " << rate;
        ASSERT_NE(buffer, nullptr);
        // Released in every round, so the empty list at the end shows that Release removes a
        // buffer of each format.
        buffer->Release();
      }
    }
  }
  EXPECT_TRUE(system.Voices().empty());
}

TEST_F(SoftwareSoundDeviceTest, CooperativeLevelWantsAWindowAndAKnownLevel) {
  EXPECT_EQ(system.ForegroundWindow(), kPanelWindow);
  EXPECT_EQ(device->SetCooperativeLevel(system.ForegroundWindow(), 1), kSoundOk);
  EXPECT_EQ(device->SetCooperativeLevel(0, 1), kSoundInvalidParameter);
  // Level 5 is one above the highest known level; the window is valid, so the level alone is
  // refused.
  EXPECT_EQ(device->SetCooperativeLevel(kPanelWindow, 5), kSoundInvalidParameter);
}

TEST_F(SoftwareSoundDeviceTest, ReleasedBuffersAndDevicesAreGoneFromTheMix) {
  SoundBuffer* first = Filled({100, 100});
  SoundBuffer* second = Filled({5, 5});
  first->Play(0, 0, 0);
  second->Play(0, 0, 0);
  // Released while still playing: it must drop out at once, so the next mix holds 5 and not 105.
  first->Release();
  EXPECT_EQ(system.Voices().size(), 1u);
  EXPECT_EQ(Mix(1), (std::vector<std::int16_t>{5}));

  SoundDevice* other = nullptr;
  ASSERT_EQ(system.CreateDevice(&other), kSoundOk);
  ASSERT_NE(other, device);
  // The second buffer is still playing on this device. The fixture's pointer is dead from here on,
  // and the system no longer owns the device, so it is not deleted again at the end.
  device->Release();  // with its buffer
  EXPECT_TRUE(system.Voices().empty());
  other->Release();
}

}  // namespace
}  // namespace merrow::sim::sound
