#pragma once
// The mixer of fsim's software sound device: every playing voice, converted to the tape's
// format (22050 Hz, 16-bit, mono), added up and clipped, one update cycle of the panel host
// (1/18 s) at a time.

#include <cstdint>
#include <span>
#include <vector>

#include "formats/wave_format.h"
#include "sim/sound/pcm_voice.h"

namespace merrow::sim::sound {

inline constexpr formats::PcmFormat kTapeFormat{
    .channels = 1, .sampleRateHz = 22050, .bitsPerSample = 16};
inline constexpr std::uint32_t kCyclesPerSecond = 18;
inline constexpr std::uint32_t kFramesPerCycle = kTapeFormat.sampleRateHz / kCyclesPerSecond;
static_assert(kFramesPerCycle * kCyclesPerSecond == kTapeFormat.sampleRateHz);

// The frame's sample of a voice as a 16-bit mono value: 8-bit samples are unsigned around 128,
// 16-bit ones signed; the two channels of a stereo frame are averaged.
std::int32_t MonoSample(const PcmVoice& voice, std::uint32_t frame);

// The next frameCount frames of the voices mixed at the tape's rate. Each playing voice moves
// on by as much; one that is not looping stops at its end, its position back at the start.
// A voice at another rate is resampled by taking the frame playing at each output frame.
std::vector<std::int16_t> MixFrames(std::span<PcmVoice* const> voices, std::uint32_t frameCount);

}  // namespace merrow::sim::sound
