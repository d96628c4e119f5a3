#pragma once
// The sound the cockpit page plays: numbered chunks of 16-bit mono samples, each from one
// source (the panel's mix of one update cycle, or a stretch of the companion's Morse tape),
// sent to the page one after another over one chunked response of GET /sound. A chunk on the
// wire is a 12-byte header followed by its samples, all little-endian:
//   u32 number       one more than the chunk before it (a gap means chunks were dropped)
//   u32 sampleRateHz
//   u16 frameCount   at most kMaxChunkFrames
//   u8  source       0 the panel, 1 the Morse tape
//   u8  0
//   frameCount × s16 samples

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace merrow::sim::cockpit {

enum class SoundSource : std::uint8_t { kPanel = 0, kMorse = 1 };

inline constexpr std::size_t kSoundChunkHeaderBytes = 12;
inline constexpr std::size_t kMaxChunkFrames = 4096;

struct SoundChunk {
  std::uint32_t number = 0;
  SoundSource source = SoundSource::kPanel;
  std::uint32_t sampleRateHz = 0;
  std::vector<std::int16_t> samples;
};

// The chunk as it goes on the wire; std::invalid_argument for more than kMaxChunkFrames.
std::string EncodeSoundChunk(const SoundChunk& chunk);

// The chunks of the last moments, shared by the cycle that adds them and the responses that
// send them. A response that falls behind by more than the ring holds goes on at its oldest.
class SoundRing {
 public:
  explicit SoundRing(std::size_t keptChunks) : keptChunks_(keptChunks) {}

  // Splits the samples into chunks of at most kMaxChunkFrames and keeps them.
  void Add(SoundSource source, std::uint32_t sampleRateHz, std::span<const std::int16_t> samples);

  // The number the next chunk added will have: a response starts there.
  std::uint32_t NextNumber() const;
  // Puts the wire bytes of every kept chunk from number `from` on into bytes and moves from
  // past the last; waits up to waitMs for one when there is none yet. False once stopped.
  bool TakeFrom(std::uint32_t& from, int waitMs, std::string& bytes);
  void Stop();

  // How many responses are listening: without any, nothing is kept.
  void Listen(int change);

 private:
  const std::size_t keptChunks_;
  mutable std::mutex mutex_;
  std::condition_variable added_;
  std::deque<SoundChunk> chunks_;
  std::uint32_t nextNumber_ = 0;
  int listeners_ = 0;
  bool stopped_ = false;
};

}  // namespace merrow::sim::cockpit
