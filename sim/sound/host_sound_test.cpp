// fsim's software device as a module finds it, through SystemSoundSystem() and the host's
// exported C name, heard on the panel tape in step with the update cycles.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/sound_device.h"
#include "sim/sound/host_sound_export.h"
#include "sim/sound/sound_mixer.h"
#include "sim/sound/system_sound_fixture.h"
#include "tests/support/pcm16.h"
#include "tests/support/temp_folder.h"

namespace merrow::sim::sound {
namespace {

TEST(HostSoundTest, ModulesFindTheSoftwareDeviceByItsExportedName) {
  // The host's sound must be offered before the first SystemSoundSystem call, because the first
  // answer is kept.
  TestProcessHostSound();
  EXPECT_EQ(&platform::SystemSoundSystem(), merrow_host_sound_system());
}

TEST(HostSoundTest, WhatABufferPlaysIsOnTheTapeFromTheCycleItStarted) {
  HostSound& sound = TestProcessHostSound();
  test_support::TempFolder folder{"host-sound"};
  const std::string path = folder.File("panel.wav");
  sound.OpenTape(path);
  sound.RunCycle();  // silence

  platform::SoundSystem& system = platform::SystemSoundSystem();
  platform::SoundDevice* device = nullptr;
  ASSERT_EQ(system.CreateDevice(&device), platform::kSoundOk);
  // The tone must fit in the two cycles mixed after Play, or the copy into expected would run past
  // its end.
  std::vector<std::int16_t> tone(1500);
  // Neighbouring samples differ, so a start shifted by even one frame fails the comparison.
  for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = static_cast<std::int16_t>(i * 7 % 900);
  platform::SoundBuffer* buffer = FilledMonoBuffer(*device, tone);
  ASSERT_NE(buffer, nullptr);
  buffer->SetCurrentPosition(0);
  buffer->Play(0, 0, 0);
  sound.RunCycle();
  sound.RunCycle();
  sound.CloseTape();

  const std::vector<std::int16_t> samples = test_support::WaveSamples(path);
  ASSERT_EQ(samples.size(), 3u * kFramesPerCycle);
  std::vector<std::int16_t> expected(3 * kFramesPerCycle, 0);
  // The first cycle was silence, so sample 0 of the tone belongs at index kFramesPerCycle, and
  // what the tone leaves of the last cycle stays zero.
  std::copy(tone.begin(), tone.end(), expected.begin() + kFramesPerCycle);
  EXPECT_EQ(samples, expected);
  // Takes the buffer with it, so nothing stays behind in the process-wide sound.
  device->Release();
}

}  // namespace
}  // namespace merrow::sim::sound
