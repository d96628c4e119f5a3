/*
 * Turns the playing voices into one run of 16-bit mono samples at the tape's rate. MixFrames adds
 * them up voice by voice in 32 bits and limits the totals only at the end, so loud sounds can
 * still cancel each other. Mixing also moves each voice on, so the same frames cannot be mixed
 * twice.
 */
#include "sim/sound/sound_mixer.h"

#include <algorithm>
#include <limits>

#include "formats/little_endian.h"

namespace merrow::sim::sound {
namespace {

std::int32_t ChannelSample(const std::uint8_t* at, std::uint16_t bitsPerSample) {
  // Unsigned samples rest at 128: 255 becomes 32512 and 0 becomes -32768.
  if (bitsPerSample == 8) return (static_cast<std::int32_t>(*at) - 128) * 256;
  return formats::LoadS16(at);
}

// Adds the voice's next frames to the sums and moves it on.
void AddVoice(PcmVoice& voice, std::span<std::int32_t> sums) {
  const std::uint32_t frames = voice.FrameCount();
  const std::uint32_t rate = voice.format.sampleRateHz;
  constexpr std::uint32_t kOutputRate = kTapeFormat.sampleRateHz;
  // Without frames the remainder below would divide by zero, and at rate 0 the sound would never
  // end.
  if (frames == 0 || rate == 0) {
    voice.playing = false;
    return;
  }
  for (std::int32_t& sum : sums) {
    if (voice.frame >= frames) break;
    sum += MonoSample(voice, voice.frame);
    // At 11025 Hz into 22050 the phase goes 0, 11025, 0, and the frame moves on at every second
    // sample.
    const std::uint64_t advanced = std::uint64_t{voice.phase} + rate;
    std::uint64_t next = voice.frame + advanced / kOutputRate;
    // A loop keeps what it overshot, so it stays in time.
    if (next >= frames) next = voice.looping ? next % frames : frames;
    voice.frame = static_cast<std::uint32_t>(next);
    voice.phase = static_cast<std::uint32_t>(advanced % kOutputRate);
  }
  // Back to the start, so that the next Play begins there.
  if (voice.frame >= frames) {
    voice.playing = false;
    voice.frame = 0;
    voice.phase = 0;
  }
}

}  // namespace

std::int32_t MonoSample(const PcmVoice& voice, std::uint32_t frame) {
  const std::uint16_t bits = voice.format.bitsPerSample;
  const std::uint8_t* at = voice.bytes.data() + std::size_t{frame} * voice.format.BlockAlignBytes();
  if (voice.format.channels == 1) return ChannelSample(at, bits);
  const std::size_t sampleBytes = bits / 8u;
  return (ChannelSample(at, bits) + ChannelSample(at + sampleBytes, bits)) / 2;
}

std::vector<std::int16_t> MixFrames(std::span<PcmVoice* const> voices, std::uint32_t frameCount) {
  std::vector<std::int32_t> sums(frameCount, 0);
  for (PcmVoice* voice : voices) {
    if (voice->playing) AddVoice(*voice, sums);
  }
  std::vector<std::int16_t> mixed(frameCount);
  std::transform(sums.begin(), sums.end(), mixed.begin(), [](std::int32_t sum) {
    return static_cast<std::int16_t>(std::clamp<std::int32_t>(
        sum, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()));
  });
  return mixed;
}

}  // namespace merrow::sim::sound
