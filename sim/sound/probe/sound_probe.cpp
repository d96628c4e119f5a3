// A gauge module for fsim's tests: a still image that, on its first update cycle, plays the
// probe tone once through the process's sound device, as a module finds it.

#include <cstdint>
#include <cstring>

#include "formats/little_endian.h"
#include "gauges/framework/gauge_module.h"
#include "gauges/framework/gauge_routines.h"
#include "platform/sound_device.h"
#include "sim/sound/probe/probe_tone.h"

namespace merrow::sim::sound {
namespace {

using gauge::ElementHeader;
using gauge::GaugeHeader;
using gauge::StandardGauge;
using gauge::StaticElement;

constexpr std::int32_t kProbeBitmap = 1;

// The element list and the standard gauge below take the addresses of both objects, whose own
// definitions further down point back at the header and the tables, so they are declared first.
extern StaticElement image;
extern GaugeHeader probeHeader;

ElementHeader* elementList[] = {&image.header, nullptr};
StandardGauge standardGauge{&image, nullptr, &probeHeader};

bool played = false;
std::int16_t tone[kProbeToneFrames];
std::uint8_t toneFormat[16];

void PlayTone() {
  for (std::size_t frame = 0; frame < kProbeToneFrames; ++frame)
    tone[frame] = ProbeToneSample(frame);
  formats::StoreU16(1, toneFormat);  // PCM
  formats::StoreU16(1, toneFormat + 2);
  formats::StoreU32(kProbeToneRateHz, toneFormat + 4);
  // Bytes per second: 22050 frames of 2 bytes make 44100.
  formats::StoreU32(kProbeToneRateHz * 2, toneFormat + 8);
  // The block align has to match the channels and bits: 1 channel of 16 bits takes 2 bytes. The
  // software device refuses a record where they disagree.
  formats::StoreU16(2, toneFormat + 12);
  formats::StoreU16(16, toneFormat + 14);

  platform::SoundSystem& system = platform::SystemSoundSystem();
  platform::SoundDevice* device = nullptr;
  // A failure here or in a later step ends the attempt quietly, and the gauge goes on as a still
  // image.
  if (system.CreateDevice(&device) < 0) return;
  if (device->SetCooperativeLevel(system.ForegroundWindow(), platform::kCooperativeLevelNormal) <
      0) {
    return;
  }
  platform::SoundBuffer* buffer = nullptr;
  // The buffer holds exactly the tone: 2205 samples of 2 bytes are 4410 bytes.
  const platform::SoundBufferDescription description{
      .flags = platform::kBufferStatic, .bufferBytes = sizeof tone, .format = toneFormat};
  if (device->CreateSoundBuffer(description, &buffer) < 0) return;
  void* part1 = nullptr;
  void* part2 = nullptr;
  std::uint32_t part1Bytes = 0;
  std::uint32_t part2Bytes = 0;
  // A lock of the whole buffer from offset 0 does not wrap, so the first part covers it all and
  // only that part is filled.
  if (buffer->Lock(0, sizeof tone, &part1, &part1Bytes, &part2, &part2Bytes, 0) < 0) return;
  std::memcpy(part1, tone, part1Bytes);
  buffer->Unlock(part1, part1Bytes, part2, part2Bytes);
  buffer->SetCurrentPosition(0);
  buffer->Play(0, 0, 0);
}

struct ProbeHooks {
  static void BeforeUpdate() {
    if (!played) {
      // Set before the attempt, so a tone that could not be played is not tried again on later
      // cycles.
      played = true;
      PlayTone();
    }
  }
};

StaticElement image{
    .header = {.kind = gauge::ElementKind::kStatic,
               .resourceId = kProbeBitmap,
               .gaugeHeader = &probeHeader},
};

GaugeHeader probeHeader =
    gauge::MakeGaugeHeader<standardGauge, ProbeHooks>("Sound probe", elementList, 10);

}  // namespace
}  // namespace merrow::sim::sound

namespace merrow::gauge {

GaugeLinkage Linkage{
    .moduleId = kLinkageModuleId,
    .moduleInit = NoModuleWork,
    .moduleDeinit = NoModuleWork,
    .gauges = {&sim::sound::probeHeader, nullptr},
};

}  // namespace merrow::gauge
