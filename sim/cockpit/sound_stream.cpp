/*
 * Keeps numbered sound chunks in a bounded ring and encodes them for the streams that read it. Add
 * cuts, numbers and stores the samples, then wakes the waiting TakeFrom calls. Each reader brings
 * its own `from`, so readers take nothing from one another, and one mutex guards all the state
 * that changes.
 */
#include "sim/cockpit/sound_stream.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

#include "formats/little_endian.h"

namespace merrow::sim::cockpit {

std::string EncodeSoundChunk(const SoundChunk& chunk) {
  if (chunk.samples.size() > kMaxChunkFrames) {
    throw std::invalid_argument("a sound chunk holds at most " + std::to_string(kMaxChunkFrames) +
                                " frames");
  }
  std::string bytes;
  bytes.reserve(kSoundChunkHeaderBytes + 2 * chunk.samples.size());
  formats::AppendU32(bytes, chunk.number);
  formats::AppendU32(bytes, chunk.sampleRateHz);
  formats::AppendU16(bytes, static_cast<std::uint16_t>(chunk.samples.size()));
  bytes.push_back(static_cast<char>(chunk.source));
  bytes.push_back('\0');
  for (const std::int16_t sample : chunk.samples) {
    formats::AppendU16(bytes, static_cast<std::uint16_t>(sample));
  }
  return bytes;
}

void SoundRing::Add(SoundSource source, std::uint32_t sampleRateHz,
                    std::span<const std::int16_t> samples) {
  {
    const std::lock_guard lock(mutex_);
    // Nothing is numbered without a listener, so a pause leaves no gap in the numbers.
    if (listeners_ == 0) return;
    while (!samples.empty()) {
      const std::size_t frames = std::min(samples.size(), kMaxChunkFrames);
      chunks_.push_back(
          {nextNumber_++, source, sampleRateHz,
           std::vector<std::int16_t>(samples.first(frames).begin(), samples.first(frames).end())});
      // The oldest chunk goes first; a slow reader sees the loss as a jump in the numbers.
      if (chunks_.size() > keptChunks_) chunks_.pop_front();
      samples = samples.subspan(frames);
    }
  }
  added_.notify_all();
}

std::uint32_t SoundRing::NextNumber() const {
  const std::lock_guard lock(mutex_);
  return nextNumber_;
}

bool SoundRing::TakeFrom(std::uint32_t& from, int waitMs, std::string& bytes) {
  std::unique_lock lock(mutex_);
  // Chunks already waiting are taken at once. A wait that runs out still returns true, with
  // `bytes` empty; only Stop gives false.
  added_.wait_for(lock, std::chrono::milliseconds(waitMs),
                  [&] { return stopped_ || nextNumber_ != from; });
  bytes.clear();
  if (stopped_) return false;
  // With `from` at 0xffffffff, chunk 0 is 1 ahead and is sent, while chunk 0xfffffffe is at -1 and
  // is skipped.
  for (const SoundChunk& chunk : chunks_) {
    // Numbers wrap around; a chunk is new when it lies less than half the range ahead.
    if (static_cast<std::int32_t>(chunk.number - from) < 0) continue;
    bytes += EncodeSoundChunk(chunk);
  }
  from = nextNumber_;
  return true;
}

void SoundRing::Stop() {
  {
    const std::lock_guard lock(mutex_);
    stopped_ = true;
  }
  added_.notify_all();
}

void SoundRing::Listen(int change) {
  const std::lock_guard lock(mutex_);
  listeners_ += change;
  // The numbering is kept, so later chunks continue from it.
  if (listeners_ == 0) chunks_.clear();
}

}  // namespace merrow::sim::cockpit
