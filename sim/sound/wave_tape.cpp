/*
 * Keeps a WAV file readable while it grows: Open writes a header for no samples, and Append puts
 * the new samples behind the old ones before bringing the header up to date. Both rely on
 * dataBytes_, which gives the next write position as well as the sizes in the header. A failed
 * write ends in Fail, which closes the tape before it throws.
 */
#include "sim/sound/wave_tape.h"

#include <cerrno>
#include <cstring>
#include <limits>
#include <vector>

#include "formats/little_endian.h"
#include "platform/posix/ansi_path.h"

namespace merrow::sim::sound {

WaveTape::WaveTape(const formats::PcmFormat& format) : format_(format) {
  if (format.bitsPerSample != 16 || format.channels == 0) {
    throw std::invalid_argument("a tape holds 16-bit samples");
  }
}

void WaveTape::Open(const std::string& ansiPath) {
  Close();
  if (ansiPath.empty()) throw TapeError("a tape needs a file name");
  const std::string resolved = platform::posix::ResolveAnsiPath(ansiPath);
  file_.open(resolved, std::ios::binary | std::ios::in | std::ios::out | std::ios::trunc);
  if (!file_.is_open()) {
    throw TapeError("cannot create the tape " + ansiPath + ": " + std::strerror(errno));
  }
  path_ = ansiPath;
  dataBytes_ = 0;
  WriteHeader();
}

void WaveTape::Close() {
  if (file_.is_open()) file_.close();
  file_.clear();
  path_.clear();
  dataBytes_ = 0;
}

void WaveTape::Append(std::span<const std::int16_t> samples) {
  if (!isOpen()) throw TapeError("no tape is open");
  const std::size_t bytes = samples.size_bytes();
  // The RIFF size counts the header's 36 bytes after its first 8 besides the samples.
  const std::uint64_t largest =
      std::numeric_limits<std::uint32_t>::max() - (formats::kWaveHeaderBytes - 8);
  // Added in 64 bits so the sum cannot wrap, and checked before any byte is written.
  if (std::uint64_t{dataBytes_} + bytes > largest) Fail("it is full");
  std::vector<std::uint8_t> encoded(bytes);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    formats::StoreU16(static_cast<std::uint16_t>(samples[i]), encoded.data() + 2 * i);
  }
  // WriteHeader leaves the write position just behind the header, so without this seek a second
  // append would overwrite the first samples.
  file_.seekp(static_cast<std::streamoff>(formats::kWaveHeaderBytes + dataBytes_));
  file_.write(reinterpret_cast<const char*>(encoded.data()),
              static_cast<std::streamsize>(encoded.size()));
  if (!file_) Fail("writing failed");
  dataBytes_ += static_cast<std::uint32_t>(bytes);
  WriteHeader();
}

void WaveTape::WriteHeader() {
  const std::string header = formats::WaveHeader(format_, dataBytes_);
  file_.seekp(0);
  file_.write(header.data(), static_cast<std::streamsize>(header.size()));
  // Pushes the buffered bytes out now, so that a full disk shows in the check below and not later.
  file_.flush();
  if (!file_) Fail("writing failed");
}

void WaveTape::Fail(const std::string& reason) {
  // Copied first, because Close empties path_ and the message needs it.
  const std::string path = path_;
  Close();
  throw TapeError("cannot write the tape " + path + ": " + reason);
}

}  // namespace merrow::sim::sound
