/*
 * Runs ParseWaveImage over images built in memory and over the module's own sound files. Each row
 * of kParseCases holds an image, the outputs to ask for and the offsets expected back; one
 * parameterised test runs the rows and also checks that outputs not asked for stay untouched. A
 * second one reads the sound files from disk and compares their format fields and sample size with
 * known values.
 */
#include "gauges/fuel/sound/wave_image.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "formats/little_endian.h"
#include "tests/support/named_case.h"
#include "tests/support/wave_chunks.h"

namespace merrow::tankwise {
namespace {

using test_support::Chunk;
using test_support::ChunkDeclaring;
using test_support::LittleEndianBytes;
using test_support::PrintTo;
using test_support::RiffWave;
using test_support::RiffWaveDeclaring;

using Bytes = std::vector<std::uint8_t>;

// Which outputs the test passes as real pointers; the others are passed as null. kData asks for
// the pointer without the size, and kSize the reverse.
enum class Wants { kAll, kFormat, kData, kSize };

constexpr std::ptrdiff_t kNone = -1;

// Rows that fail to parse leave out the offsets and the size, which are read only after a
// successful parse.
struct ParseCase {
  const char* name;
  std::string image;
  bool parses;
  // Offsets of the format record and the data in the image, and the data size, when parsed.
  std::ptrdiff_t formatAt = kNone;
  std::ptrdiff_t dataAt = kNone;
  std::uint32_t dataBytes = 0;
  Wants wants = Wants::kAll;
};

// A PCM format chunk of formatBytes, two channels of 8 bits at 22050 Hz.
std::string StereoFormat(std::size_t formatBytes = 16) {
  return test_support::FormatChunk(1, 2, 22050, 8, formatBytes);
}

// The RIFF size in the header keeps its old value, so a cut image claims more bytes than it has.
std::string CutTo(std::string image, std::size_t sizeBytes) {
  image.resize(sizeBytes);
  return image;
}

// These strings and the table below are built at run time in the order they are defined, so the
// strings must stay above kParseCases.
const std::string kData4 = Chunk("data", "\x01\x02\x03\x04");
const std::string kFact = Chunk("fact", LittleEndianBytes(2, 4));
// The explicit length 6 keeps the closing zero byte, which makes the name body even. The chunk
// takes 8 + 4 + 8 + 6 = 26 bytes; with fact's 12, data behind a 16-byte fmt moves from 44 to 82.
const std::string kList = Chunk("LIST", "INFO" + Chunk("INAM", std::string_view("Alarm\0", 6)));
// Three body bytes and a pad byte make 12 with the header, so a fmt body right behind it starts at
// 12 + 12 + 8 = 32.
const std::string kOddChunk = Chunk("junk", "\x09\x09\x09");

// Offsets: the RIFF header is 12 bytes, a chunk header 8; a 16-byte fmt chunk takes 24.
const ParseCase kParseCases[] = {
    {"fmt then data", RiffWave(StereoFormat() + kData4), true, 20, 44, 4},
    {"data before fmt", RiffWave(kData4 + StereoFormat()), true, 32, 20, 4},
    {"odd chunk followed by its pad byte", RiffWave(kOddChunk + StereoFormat() + kData4), true, 32,
     56, 4},
    {"odd chunk without its pad byte",
     RiffWave(Chunk("junk", "\x09\x09\x09", false) + StereoFormat() + kData4), false},
    {"odd data size", RiffWave(StereoFormat() + Chunk("data", "\x05\x06\x07")), true, 20, 44, 3},
    {"fact and LIST skipped", RiffWave(StereoFormat() + kFact + kList + kData4), true, 20, 82, 4},
    {"LIST and fact before fmt", RiffWave(kList + kFact + StereoFormat() + kData4), true, 58, 82,
     4},
    {"16-byte fmt", RiffWave(StereoFormat(16) + kData4), true, 20, 44, 4},
    {"18-byte fmt", RiffWave(StereoFormat(18) + kData4), true, 20, 46, 4},
    {"14-byte fmt", RiffWave(StereoFormat(14) + kData4), true, 20, 42, 4},
    {"13-byte fmt", RiffWave(StereoFormat(13) + kData4), false},
    {"13-byte fmt after the data", RiffWave(kData4 + StereoFormat(13)), false},
    {"empty data", RiffWave(StereoFormat() + Chunk("data", "")), true, 20, 44, 0},
    {"no data chunk", RiffWave(StereoFormat() + kFact), false},
    {"no fmt chunk", RiffWave(kData4 + kList), false},
    {"no chunks", RiffWave(""), false},
    {"not RIFF",
     [] {
       std::string image = RiffWave(StereoFormat() + kData4);
       // Spoils only the last letter of the RIFF id; the rest of the image stays well formed.
       image[3] = 'X';
       return image;
     }(),
     false},
    {"not WAVE",
     [] {
       std::string image = RiffWave(StereoFormat() + kData4);
       image[8] = 'A';
       return image;
     }(),
     false},
    {"shorter than the RIFF header", CutTo(RiffWave(""), 11), false},
    {"cut inside a chunk header", CutTo(RiffWave(StereoFormat() + kData4), 40), false},
    {"cut inside the data", CutTo(RiffWave(StereoFormat() + kData4), 46), false},
    {"cut inside the fmt chunk", CutTo(RiffWave(StereoFormat() + kData4), 30), false},
    {"RIFF size beyond the image, parts inside it",
     RiffWaveDeclaring(StereoFormat() + kData4, 5000), true, 20, 44, 4},
    {"RIFF size beyond the image, data missing", RiffWaveDeclaring(StereoFormat() + kFact, 5000),
     false},
    {"RIFF size ending before the data", RiffWaveDeclaring(StereoFormat() + kData4, 4 + 24), false},
    {"RIFF size ending inside a chunk header",
     RiffWaveDeclaring(StereoFormat() + kData4, 4 + 24 + 4), false},
    {"RIFF size ending inside the data", RiffWaveDeclaring(StereoFormat() + kData4, 4 + 24 + 8 + 2),
     false},
    {"data size beyond the image",
     RiffWave(StereoFormat() + ChunkDeclaring("data", "\x01\x02", 400)), false},
    {"data size near 4 GiB",
     RiffWave(StereoFormat() + ChunkDeclaring("data", "\x01\x02", 0xFFFFFFF8u)), false},
    {"skipped chunk size near 4 GiB",
     RiffWave(ChunkDeclaring("junk", "", 0xFFFFFFFFu) + StereoFormat() + kData4), false},
    {"only the format asked, no data", RiffWave(StereoFormat()), true, 20, kNone, 0,
     Wants::kFormat},
    {"only the data asked, no fmt", RiffWave(kList + kData4), true, kNone, 46, 4, Wants::kData},
    {"only the size asked, no fmt", RiffWave(kData4), true, kNone, kNone, 4, Wants::kSize},
    {"a short fmt not asked for", RiffWave(StereoFormat(13) + kData4), true, kNone, 42, 4,
     Wants::kData},
};

class ParseWaveImageTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseWaveImageTest, FindsThePartsWithinBothEnds) {
  const ParseCase& c = GetParam();
  const Bytes image = test_support::ToBytes(c.image);
  // A non-null address outside the image: it differs both from a cleared output and from a found
  // one, so an untouched pointer shows. It is compared, never read through.
  auto* const stale = reinterpret_cast<const std::uint8_t*>(&c);
  const std::uint8_t* format = stale;
  const std::uint8_t* data = stale;
  std::uint32_t dataBytes = 12345;
  const bool askFormat = c.wants == Wants::kAll || c.wants == Wants::kFormat;
  const bool askData = c.wants == Wants::kAll || c.wants == Wants::kData;
  const bool askSize = c.wants == Wants::kAll || c.wants == Wants::kSize;

  const bool parsed = ParseWaveImage(image, askFormat ? &format : nullptr,
                                     askData ? &data : nullptr, askSize ? &dataBytes : nullptr);

  ASSERT_EQ(parsed, c.parses);
  // Turns an expected offset into an address in this test's copy of the image, or null after a
  // failed parse or for kNone.
  const auto at = [&](std::ptrdiff_t offset) {
    return parsed && offset != kNone ? image.data() + offset : nullptr;
  };
  // An output not asked for is left as it was; one asked for is cleared unless found.
  EXPECT_EQ(format, askFormat ? at(c.formatAt) : stale) << "format";
  EXPECT_EQ(data, askData ? at(c.dataAt) : stale) << "data";
  // 12345 means untouched and 0 means cleared; a parsed empty data chunk gives 0 as well.
  EXPECT_EQ(dataBytes, askSize ? (parsed ? c.dataBytes : 0u) : 12345u) << "size";
}

INSTANTIATE_TEST_SUITE_P(Images, ParseWaveImageTest, ::testing::ValuesIn(kParseCases),
                         test_support::CaseName());

// Even a well-formed image yields false here, because there is no requested part whose finding
// could end the walk with success.
TEST(ParseWaveImage, NothingAskedFindsNothing) {
  EXPECT_FALSE(ParseWaveImage(test_support::ToBytes(RiffWave(StereoFormat() + kData4)), nullptr,
                              nullptr, nullptr));
}

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// vector, which the caller asserts against.
Bytes ReadCommittedSound(const std::string& name) {
  std::ifstream file(std::string(MERROW_TANKWISE_RESOURCES) + "/" + name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

struct CommittedSoundCase {
  const char* name;
  const char* file;
  std::uint16_t channels;
  std::uint16_t bitsPerSample;
  std::uint32_t formatChunkBytes;
  std::uint32_t dataBytes;
};

class CommittedSoundTest : public ::testing::TestWithParam<CommittedSoundCase> {};

TEST_P(CommittedSoundTest, ParsesWithItsFormatAndSize) {
  const CommittedSoundCase& c = GetParam();
  const Bytes image = ReadCommittedSound(c.file);
  ASSERT_FALSE(image.empty()) << c.file << " cannot be read";
  const std::uint8_t* format = nullptr;
  const std::uint8_t* data = nullptr;
  std::uint32_t dataBytes = 0;
  ASSERT_TRUE(ParseWaveImage(image, &format, &data, &dataBytes));

  // The chunk's size field is the four bytes just before its body.
  EXPECT_EQ(formats::LoadU32(format - 4), c.formatChunkBytes);
  EXPECT_EQ(formats::LoadU16(format), 1) << "PCM";
  EXPECT_EQ(formats::LoadU16(format + 2), c.channels);
  EXPECT_EQ(formats::LoadU32(format + 4), 22050u);
  // Comes to 2 for each file: 2 channels of 8 bits or 1 channel of 16, so 44100 bytes a second.
  const auto blockAlign = static_cast<std::uint16_t>(c.channels * c.bitsPerSample / 8);
  EXPECT_EQ(formats::LoadU32(format + 8), 22050u * blockAlign);
  EXPECT_EQ(formats::LoadU16(format + 12), blockAlign);
  EXPECT_EQ(formats::LoadU16(format + 14), c.bitsPerSample);
  EXPECT_EQ(dataBytes, c.dataBytes);
  // Holds because the data chunk comes last and each listed size is even, so no pad byte follows.
  EXPECT_EQ(data + dataBytes, image.data() + image.size()) << "the samples end the file";
}

INSTANTIATE_TEST_SUITE_P(Resources, CommittedSoundTest,
                         ::testing::Values(CommittedSoundCase{"alarm", "3000.wav", 2, 8, 18, 63948},
                                           CommittedSoundCase{"click", "3001.wav", 2, 8, 18, 628},
                                           CommittedSoundCase{"transfer stopped", "3002.wav", 1, 16,
                                                              16, 70552}),
                         test_support::CaseName());

}  // namespace
}  // namespace merrow::tankwise
