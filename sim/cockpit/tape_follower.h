#pragma once
// Follows a WAV tape another program writes as it goes (the companion's Morse tape): each
// Take reads, read-only, the samples added to the file since the last one. The tape is 16-bit
// mono PCM WAVE whose header its writer rewrites after every append; a file that is
// missing, shorter than its header says or of another format gives nothing until it is whole
// again. The first look is taken when the follower is made: a tape found then is followed from
// its end, one that appears later from its start, one that shrinks (started afresh, or a
// cut-off sign taken back) from its new end. The tape is opened without waiting and must be a
// regular file: a named pipe or a device in its place gives nothing and is told once.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace merrow::sim::cockpit {

class TapeFollower {
 public:
  // At most this much of the tape is taken at once; the rest comes with the next Take.
  static constexpr std::uint32_t kMaxTakeFrames = 22050;

  // Takes the first look. Throws platform::FileError when the path names what is not a
  // regular file or cannot be opened. tell: given each new reason the tape cannot be read
  // (the error's text), once until the tape is readable again.
  TapeFollower(std::string path, std::function<void(const std::string&)> tell = {});

  // The samples added since the last call (none when there are none or the file is unusable).
  std::vector<std::int16_t> Take();
  // The rate of the tape as last read (0 before it was ever read).
  std::uint32_t sampleRateHz() const { return sampleRateHz_; }
  const std::string& path() const { return path_; }

 private:
  // What Take gives, throwing platform::FileError when the tape cannot be read.
  std::vector<std::int16_t> Read();

  std::string path_;
  std::function<void(const std::string&)> tell_;
  std::string problem_;  // the reason last told, empty while the tape reads
  bool looked_ = false;
  std::uint32_t readBytes_ = 0;
  std::uint32_t sampleRateHz_ = 0;
};

}  // namespace merrow::sim::cockpit
