/*
 * Reads what has been added to a growing WAV file since the last look. Take opens the file afresh,
 * checks its header and size, and then reads from readBytes_, a count of sample bytes already
 * passed; the constructor's call sets the starting point.
 */
#include "sim/cockpit/tape_follower.h"

#include <algorithm>
#include <fstream>

#include "formats/wave_reader.h"
#include "platform/little_endian.h"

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

TapeFollower::TapeFollower(std::string path) : path_(std::move(path)) {
  Take();
}

std::vector<std::int16_t> TapeFollower::Take() {
  std::vector<std::int16_t> samples;
  std::ifstream file(path_, std::ios::binary);
  // The first look counts even when the file is missing, so a tape appearing later is read from
  // byte 0.
  const bool firstLook = !looked_;
  looked_ = true;
  if (!file) return samples;
  std::vector<std::uint8_t> head(kMostHeaderBytes);
  file.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<std::size_t>(file.gcount()));
  // A file under 4096 bytes ends during the read and sets the fail state, which would make the
  // seeks below fail.
  file.clear();
  formats::WaveFileHeader header;
  try {
    header = formats::ReadWaveHeader(head);
  } catch (const formats::WaveFormatError&) {
    return samples;
  }
  if (!IsTape(header)) return samples;
  // Drops an odd last byte, keeping the count in whole samples.
  header.dataBytes &= ~1u;
  file.seekg(0, std::ios::end);
  const std::streamoff fileBytes = file.tellg();
  // The header is rewritten after the samples: until then the file holds more than it says.
  if (fileBytes < 0 || !header.DataFits(static_cast<std::uint64_t>(fileBytes))) return samples;
  sampleRateHz_ = header.format.sampleRateHz;
  // With 12000 bytes passed and 10000 now in the tape, following resumes at 10000 and gives
  // nothing this time.
  if (firstLook || header.dataBytes < readBytes_) {
    readBytes_ = header.dataBytes;
    return samples;
  }
  const std::uint32_t newBytes = std::min(header.dataBytes - readBytes_, 2 * kMaxTakeFrames);
  if (newBytes == 0) return samples;
  std::vector<std::uint8_t> bytes(newBytes);
  file.seekg(static_cast<std::streamoff>(header.dataOffsetBytes + readBytes_));
  // On a failed read readBytes_ stays put, so the next Take tries the same stretch again.
  if (!file.read(reinterpret_cast<char*>(bytes.data()), newBytes)) return samples;
  readBytes_ += newBytes;
  samples.resize(newBytes / 2);
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = platform::LoadS16(&bytes[2 * i]);
  return samples;
}

}  // namespace merrow::sim::cockpit
