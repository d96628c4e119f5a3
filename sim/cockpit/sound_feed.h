#pragma once
// The sound the page plays (GET /sound, see sound_stream.h): each update cycle's panel mix and
// what was added to the followed WAV tape, kept for the open streams only.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "sim/cockpit/http_server.h"
#include "sim/cockpit/sound_stream.h"
#include "sim/cockpit/tape_follower.h"

namespace merrow::sim::cockpit {

class SoundFeed {
 public:
  explicit SoundFeed(std::size_t keptChunks) : ring_(keptChunks) {}

  // The page plays also what is added to this tape (read-only). Before serving.
  void FollowTape(std::unique_ptr<TapeFollower> tape) { tape_ = std::move(tape); }
  // At the end of each update cycle, under the lock of the script's loop.
  void NoteCycle(std::span<const std::int16_t> panelSamples);

  // A stream of the chunks from now on; its place is the caller's to bound.
  std::unique_ptr<HttpStream> OpenStream();
  // Every stream ends at its next wait.
  void Stop() { ring_.Stop(); }

 private:
  class ChunkStream;

  SoundRing ring_;
  std::unique_ptr<TapeFollower> tape_;  // under the script's lock
};

}  // namespace merrow::sim::cockpit
