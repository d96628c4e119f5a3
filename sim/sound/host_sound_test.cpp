// fsim's software device as a module finds it, through SystemSoundSystem() and the host's
// exported C name, heard on the panel tape in step with the update cycles.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/little_endian.h"
#include "platform/sound_device.h"
#include "sim/sound/host_sound_export.h"
#include "sim/sound/sound_mixer.h"
#include "sim/sound/system_sound_fixture.h"
#include "tests/support/temp_folder.h"

namespace merrow::sim::sound {
namespace {

std::vector<std::int16_t> TapeSamples(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream read;
  read << file.rdbuf();
  const std::string bytes = read.str();
  EXPECT_GE(bytes.size(), platform::kWaveHeaderBytes);
  std::vector<std::int16_t> samples;
  for (std::size_t at = platform::kWaveHeaderBytes; at + 1 < bytes.size(); at += 2) {
    samples.push_back(platform::LoadS16(reinterpret_cast<const std::uint8_t*>(bytes.data()) + at));
  }
  return samples;
}

TEST(HostSoundTest, ModulesFindTheSoftwareDeviceByItsExportedName) {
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
  std::vector<std::int16_t> tone(1500);
  for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = static_cast<std::int16_t>(i * 7 % 900);
  platform::SoundBuffer* buffer = FilledMonoBuffer(*device, tone);
  ASSERT_NE(buffer, nullptr);
  buffer->SetCurrentPosition(0);
  buffer->Play(0, 0, 0);
  sound.RunCycle();
  sound.RunCycle();
  sound.CloseTape();

  const std::vector<std::int16_t> samples = TapeSamples(path);
  ASSERT_EQ(samples.size(), 3u * kFramesPerCycle);
  std::vector<std::int16_t> expected(3 * kFramesPerCycle, 0);
  std::copy(tone.begin(), tone.end(), expected.begin() + kFramesPerCycle);
  EXPECT_EQ(samples, expected);
  device->Release();
}

}  // namespace
}  // namespace merrow::sim::sound
