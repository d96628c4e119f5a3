#pragma once
// fsim's panel tape: a WAV file of 16-bit samples that grows as the panel's update cycles
// run. Its header is rewritten after every append, so the file is a complete WAV file
// whenever it is read.

#include <cstdint>
#include <fstream>
#include <span>
#include <stdexcept>
#include <string>

#include "formats/wave_format.h"

namespace merrow::sim::sound {

// A tape that cannot be opened or written; what() names the file and the reason.
class TapeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class WaveTape {
 public:
  // The samples are 16-bit (std::invalid_argument for another format).
  explicit WaveTape(const formats::PcmFormat& format);

  // Starts a tape in the file, replacing what it held; the tape open before is closed first.
  // The path is an ANSI path as fsim's other files take. Throws TapeError.
  void Open(const std::string& ansiPath);
  void Close();
  bool isOpen() const { return file_.is_open(); }
  // The path the tape was opened with ("" when closed).
  const std::string& path() const { return path_; }
  std::uint32_t dataBytes() const { return dataBytes_; }

  // Adds the samples at the end. Throws TapeError (and closes the tape) when the file cannot
  // be written or its 32-bit sizes would overflow.
  void Append(std::span<const std::int16_t> samples);

 private:
  [[noreturn]] void Fail(const std::string& reason);
  void WriteHeader();

  formats::PcmFormat format_;
  std::fstream file_;
  std::string path_;
  std::uint32_t dataBytes_ = 0;
};

}  // namespace merrow::sim::sound
