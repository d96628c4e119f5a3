/*
 * Reads what was appended to a growing WAV file by remembering how many sample bytes are already
 * behind it. Every Read opens the file anew and parses its header, so a replaced file is noticed.
 * Take wraps Read and turns file errors into an empty result, told once per reason.
 */
#include "sim/cockpit/tape_follower.h"

#include <algorithm>

#include "formats/little_endian.h"
#include "formats/wave_reader.h"
#include "platform/files.h"
#include "platform/posix/regular_file.h"

namespace merrow::sim::cockpit {
namespace {

constexpr std::uint32_t kMinRateHz = 8000;
constexpr std::uint32_t kMaxRateHz = 96000;
// A tape's header is 44 bytes; one with other chunks before its samples fits in this too.
constexpr std::size_t kMostHeaderBytes = 4096;

bool IsTape(const formats::WaveFileHeader& header) {
  return header.IsPcm() && header.format.channels == 1 && header.format.bitsPerSample == 16 &&
         header.format.sampleRateHz >= kMinRateHz && header.format.sampleRateHz <= kMaxRateHz;
}

}  // namespace

TapeFollower::TapeFollower(std::string path, std::function<void(const std::string&)> tell)
    : path_(std::move(path)), tell_(std::move(tell)) {
  // The first look calls Read and not Take, so a file error leaves the constructor as an
  // exception.
  Read();
}

std::vector<std::int16_t> TapeFollower::Take() {
  try {
    std::vector<std::int16_t> samples = Read();
    problem_.clear();
    return samples;
  } catch (const platform::FileError& error) {
    if (error.what() != problem_) {
      problem_ = error.what();
      if (tell_) tell_(problem_);
    }
    return {};
  }
}

std::vector<std::int16_t> TapeFollower::Read() {
  std::vector<std::int16_t> samples;
  const bool firstLook = !looked_;
  // Set before the file is opened: a missing tape uses up the first look too, and one that appears
  // later is read from its start.
  looked_ = true;
  const auto file = platform::posix::RegularFile::OpenForReading(path_);
  if (!file) return samples;
  std::vector<std::uint8_t> head(kMostHeaderBytes);
  head.resize(file->ReadAt(0, head));
  formats::WaveFileHeader header;
  try {
    header = formats::ReadWaveHeader(head);
  } catch (const formats::WaveFormatError&) {
    return samples;
  }
  if (!IsTape(header)) return samples;
  // Drops an odd last byte, so that half a sample is never read: 5 becomes 4.
  header.dataBytes &= ~1u;
  // The header is rewritten after the samples: until then the file holds more than it says.
  if (!header.DataFits(file->SizeBytes())) return samples;
  sampleRateHz_ = header.format.sampleRateHz;
  if (firstLook || header.dataBytes < readBytes_) {
    readBytes_ = header.dataBytes;
    return samples;
  }
  // Both counts are bytes, two per frame; what exceeds the limit stays for the next call.
  const std::uint32_t newBytes = std::min(header.dataBytes - readBytes_, 2 * kMaxTakeFrames);
  if (newBytes == 0) return samples;
  std::vector<std::uint8_t> bytes(newBytes);
  // The position moves only after a full read, so a short one is tried again by the next Take.
  if (file->ReadAt(header.dataOffsetBytes + readBytes_, bytes) != newBytes) return samples;
  readBytes_ += newBytes;
  samples.resize(newBytes / 2);
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = formats::LoadS16(&bytes[2 * i]);
  return samples;
}

}  // namespace merrow::sim::cockpit
