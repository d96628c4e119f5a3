#pragma once
// Follows a WAV tape another program writes as it goes (the companion's Morse tape): each
// Take reads, read-only, the samples added to the file since the last one. The tape is 16-bit
// mono PCM WAVE whose header its writer rewrites after every append; a file that is
// missing, shorter than its header says or of another format gives nothing until it is whole
// again. The first look is taken when the follower is made: a tape found then is followed from
// its end, one that appears later from its start, one that shrinks (started afresh, or a
// cut-off sign taken back) from its new end.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace merrow::sim::cockpit {

class TapeFollower {
 public:
  // At most this much of the tape is taken at once; the rest comes with the next Take.
  static constexpr std::uint32_t kMaxTakeFrames = 22050;

  explicit TapeFollower(std::string path);

  // The samples added since the last call (none when there are none or the file is unusable).
  std::vector<std::int16_t> Take();
  // The rate of the tape as last read (0 before it was ever read).
  std::uint32_t sampleRateHz() const { return sampleRateHz_; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  bool looked_ = false;
  std::uint32_t readBytes_ = 0;
  std::uint32_t sampleRateHz_ = 0;
};

}  // namespace merrow::sim::cockpit
