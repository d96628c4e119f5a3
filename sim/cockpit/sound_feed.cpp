/*
 * Gathers each cycle's panel samples and the new samples of the followed tape in one ring, from
 * which every open stream takes at its own position. A stream counts as a listener for as long as
 * it lives.
 */
#include "sim/cockpit/sound_feed.h"

#include <vector>

#include "sim/sound/sound_mixer.h"

namespace merrow::sim::cockpit {
namespace {

constexpr int kSoundWaitMs = 500;

}  // namespace

class SoundFeed::ChunkStream : public HttpStream {
 public:
  explicit ChunkStream(SoundRing& ring) : ring_(ring) {
    ring_.Listen(1);
    from_ = ring_.NextNumber();
  }
  // Undoes the constructor's count; when the last stream goes, the ring is emptied.
  ~ChunkStream() override { ring_.Listen(-1); }

  // The chunks since the last, after a wait of at most kSoundWaitMs at a time.
  bool Next(std::string& bytes) override { return ring_.TakeFrom(from_, kSoundWaitMs, bytes); }

 private:
  // Belongs to the feed, which must outlive the stream.
  SoundRing& ring_;
  std::uint32_t from_ = 0;
};

void SoundFeed::NoteCycle(std::span<const std::int16_t> panelSamples) {
  ring_.Add(SoundSource::kPanel, sound::kTapeFormat.sampleRateHz, panelSamples);
  if (tape_) {
    // Take goes first because it may change the rate read below.
    const std::vector<std::int16_t> morse = tape_->Take();
    ring_.Add(SoundSource::kMorse, tape_->sampleRateHz(), morse);
  }
}

std::unique_ptr<HttpStream> SoundFeed::OpenStream() {
  return std::make_unique<ChunkStream>(ring_);
}

}  // namespace merrow::sim::cockpit
