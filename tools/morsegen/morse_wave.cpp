/*
 * Synthesises a sign as 16-bit samples in memory and serialises samples as a WAV file. SignSamples
 * appends tones and silences in playing order to one vector; WavFileBytes needs the finished
 * vector, because its header carries the data size. No state is kept between calls.
 */
#include "tools/morsegen/morse_wave.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "formats/little_endian.h"
#include "formats/wave_format.h"

namespace merrow::morsegen {

namespace {

constexpr double kToneHz = 700.0;
// Half of full scale, so rounded samples stay within 16384 either way and fit 16 bits.
constexpr double kAmplitude = 0.5 * 32767.0;
constexpr std::size_t kRampSamples = 110;  // 5 ms

void AppendSilence(std::vector<std::int16_t>& samples, std::size_t dots) {
  samples.insert(samples.end(), dots * kDotSamples, std::int16_t{0});
}

void AppendTone(std::vector<std::int16_t>& samples, std::size_t dots) {
  const std::size_t length = dots * kDotSamples;
  for (std::size_t i = 0; i < length; ++i) {
    double gain = 1.0;
    const std::size_t fromEdge = std::min(i, length - 1 - i);
    // The gain runs from 0 at either end through 0.5 at 55 samples in, avoiding the click of an
    // abrupt edge.
    if (fromEdge < kRampSamples) {
      gain = 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(fromEdge) /
                                  static_cast<double>(kRampSamples));
    }
    const double phase = 2.0 * std::numbers::pi * kToneHz * static_cast<double>(i) /
                         static_cast<double>(kSampleRateHz);
    samples.push_back(static_cast<std::int16_t>(std::lround(kAmplitude * gain * std::sin(phase))));
  }
}

}  // namespace

std::vector<std::int16_t> SignSamples(std::string_view elements) {
  std::vector<std::int16_t> samples;
  if (elements.empty()) {
    AppendSilence(samples, kWordSpaceDots);
    return samples;
  }
  // For ".-" this and the closing gap give 1 + 1 + 3 + 3 = 8 dots, or 10584 samples.
  for (std::size_t i = 0; i < elements.size(); ++i) {
    if (i > 0) AppendSilence(samples, 1);
    switch (elements[i]) {
      case '.':
        AppendTone(samples, 1);
        break;
      case '-':
        AppendTone(samples, 3);
        break;
      default:
        throw std::invalid_argument("a Morse element is '.' or '-'");
    }
  }
  AppendSilence(samples, kCharacterGapDots);
  return samples;
}

std::string WavFileBytes(const std::vector<std::int16_t>& samples) {
  // Two bytes per sample; the size fits 32 bits only below 2^31 samples.
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::string bytes = formats::WaveHeader(
      {.channels = 1, .sampleRateHz = kSampleRateHz, .bitsPerSample = 16}, dataBytes);
  bytes.reserve(bytes.size() + dataBytes);
  for (const std::int16_t sample : samples) {
    // The cast keeps the bit pattern: -1 becomes 0xFFFF.
    formats::AppendU16(bytes, static_cast<std::uint16_t>(sample));
  }
  return bytes;
}

}  // namespace merrow::morsegen
