#include "tools/alertgen/alert_synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include "formats/little_endian.h"

namespace merrow::alertgen {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

double SecondsOf(std::size_t frame) {
  return static_cast<double>(frame) / static_cast<double>(kSampleRateHz);
}

// A linear ramp over the first and the last frames of a sound, so it starts and ends at rest.
double EdgeGain(std::size_t frame, std::size_t frames, std::size_t rampInFrames,
                std::size_t rampOutFrames) {
  double gain = 1.0;
  if (frame < rampInFrames) {
    gain = static_cast<double>(frame) / static_cast<double>(rampInFrames);
  }
  const std::size_t fromEnd = frames - 1 - frame;
  if (fromEnd < rampOutFrames) {
    gain = std::min(gain, static_cast<double>(fromEnd) / static_cast<double>(rampOutFrames));
  }
  return gain;
}

// An 8-bit unsigned sample of a value from -1 to 1, written to both channels.
void AppendStereo8(std::vector<std::uint8_t>& out, double value) {
  const long level = std::clamp(128L + std::lround(127.0 * value), 0L, 255L);
  out.push_back(static_cast<std::uint8_t>(level));
  out.push_back(static_cast<std::uint8_t>(level));
}

// The decaying ring of a struck body: a few resonances and a breath of noise, from the strike
// on (0 before it).
double Strike(double seconds, double noise) {
  if (seconds < 0.0) return 0.0;
  const double body = 0.55 * std::exp(-seconds / 0.0009) * std::sin(kTwoPi * 3150.0 * seconds) +
                      0.35 * std::exp(-seconds / 0.0016) * std::sin(kTwoPi * 1720.0 * seconds) +
                      0.20 * std::exp(-seconds / 0.0022) * std::sin(kTwoPi * 640.0 * seconds);
  return body + 0.45 * std::exp(-seconds / 0.0004) * noise;
}

// One bell stroke: partials of a bell, the higher ones dying sooner, with a 4 ms attack.
double BellStroke(double seconds, double pitchHz, double decaySeconds) {
  if (seconds < 0.0) return 0.0;
  struct Partial {
    double ratio;
    double level;
    double decayShare;
  };
  constexpr Partial kPartials[] = {
      {1.0, 1.0, 1.0}, {2.0, 0.45, 0.55}, {2.76, 0.25, 0.3}, {5.40, 0.12, 0.14}};
  double value = 0.0;
  for (const Partial& partial : kPartials) {
    value += partial.level * std::exp(-seconds / (decaySeconds * partial.decayShare)) *
             std::sin(kTwoPi * pitchHz * partial.ratio * seconds);
  }
  return value * std::min(1.0, seconds / 0.004);
}

}  // namespace

std::vector<std::uint8_t> AlarmSamples() {
  // Odd harmonics up to the 7th, at 1/k: a square wave rounded off below half the sample rate.
  constexpr int kHarmonics[] = {1, 3, 5, 7};
  std::vector<std::uint8_t> samples;
  samples.reserve(kAlarmFrames * 2);
  double phase = 0.0;  // carried across the change of tone, so the switch does not click
  for (std::size_t frame = 0; frame < kAlarmFrames; ++frame) {
    const bool high = (frame / kAlarmToneFrames) % 2 == 0;
    double value = 0.0;
    for (const int k : kHarmonics) value += std::sin(k * phase) / k;
    const double gain = EdgeGain(frame, kAlarmFrames, 110, 330);
    AppendStereo8(samples, 0.85 * gain * value);
    phase = std::fmod(phase + kTwoPi * (high ? kAlarmHighHz : kAlarmLowHz) / kSampleRateHz, kTwoPi);
  }
  return samples;
}

std::vector<std::uint8_t> ClickSamples() {
  std::minstd_rand noiseSource(3001);  // fixed seed: the same click on every run
  const double strikeAt = SecondsOf(3);
  const double releaseAt = SecondsOf(kClickReleaseFrame);
  std::vector<std::uint8_t> samples;
  samples.reserve(kClickFrames * 2);
  for (std::size_t frame = 0; frame < kClickFrames; ++frame) {
    const double noise =
        2.0 * static_cast<double>(noiseSource() - std::minstd_rand::min()) /
            static_cast<double>(std::minstd_rand::max() - std::minstd_rand::min()) -
        1.0;
    const double seconds = SecondsOf(frame);
    const double value =
        Strike(seconds - strikeAt, noise) + 0.5 * Strike(seconds - releaseAt, noise);
    AppendStereo8(samples, 0.9 * EdgeGain(frame, kClickFrames, 1, 40) * value);
  }
  return samples;
}

std::vector<std::uint8_t> ChimeSamples() {
  std::vector<double> values(kChimeFrames);
  for (std::size_t frame = 0; frame < kChimeFrames; ++frame) {
    double value = 0.0;
    for (std::size_t note = 0; note < std::size(kChimeNotesHz); ++note) {
      const bool last = note + 1 == std::size(kChimeNotesHz);
      value += BellStroke(SecondsOf(frame) - SecondsOf(note * kChimeNoteFrames),
                          kChimeNotesHz[note], last ? 0.42 : 0.30);
    }
    values[frame] = value * EdgeGain(frame, kChimeFrames, 1, 1764);
  }
  double peak = 0.0;
  for (const double value : values) peak = std::max(peak, std::abs(value));
  const double scale = 0.7 * 32767.0 / peak;

  std::vector<std::uint8_t> samples;
  samples.reserve(kChimeFrames * 2);
  for (const double value : values) {
    formats::AppendU16(
        samples, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(scale * value))));
  }
  return samples;
}

}  // namespace merrow::alertgen
