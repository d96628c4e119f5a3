#include "gauges/fuel/sound/wave_image.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <iterator>
#include <string>

#include "gauges/fuel/sound/wave_fixture.h"
#include "tests/support/named_case.h"

namespace merrow::tankwise {
namespace {

using namespace testing_wave;
using test_support::PrintTo;

enum class Wants { kAll, kFormat, kData, kSize };

constexpr std::ptrdiff_t kNone = -1;

struct ParseCase {
  const char* name;
  Bytes image;
  bool parses;
  // Offsets of the format record and the data in the image, and the data size, when parsed.
  std::ptrdiff_t formatAt = kNone;
  std::ptrdiff_t dataAt = kNone;
  std::uint32_t dataBytes = 0;
  Wants wants = Wants::kAll;
};

const Bytes kData4 = Chunk("data", {1, 2, 3, 4});
const Bytes kFact = Chunk("fact", {2, 0, 0, 0});
const Bytes kList = Chunk("LIST", [] {
  Bytes list = Text("INFO");
  const Bytes name = Chunk("INAM", Text(std::string_view("Alarm\0", 6)));
  list.insert(list.end(), name.begin(), name.end());
  return list;
}());
const Bytes kOddChunk = Chunk("junk", {9, 9, 9});

// Offsets: the RIFF header is 12 bytes, a chunk header 8; a 16-byte fmt chunk takes 24.
const ParseCase kParseCases[] = {
    {"fmt then data", Wave({FormatChunk(), kData4}), true, 20, 44, 4},
    {"data before fmt", Wave({kData4, FormatChunk()}), true, 32, 20, 4},
    {"odd chunk followed by its pad byte", Wave({kOddChunk, FormatChunk(), kData4}), true, 32, 56,
     4},
    {"odd chunk without its pad byte",
     Wave({Chunk("junk", {9, 9, 9}, false), FormatChunk(), kData4}), false},
    {"odd data size", Wave({FormatChunk(), Chunk("data", {5, 6, 7})}), true, 20, 44, 3},
    {"fact and LIST skipped", Wave({FormatChunk(), kFact, kList, kData4}), true, 20, 82, 4},
    {"LIST and fact before fmt", Wave({kList, kFact, FormatChunk(), kData4}), true, 58, 82, 4},
    {"16-byte fmt", Wave({FormatChunk(16), kData4}), true, 20, 44, 4},
    {"18-byte fmt", Wave({FormatChunk(18), kData4}), true, 20, 46, 4},
    {"14-byte fmt", Wave({FormatChunk(14), kData4}), true, 20, 42, 4},
    {"13-byte fmt", Wave({FormatChunk(13), kData4}), false},
    {"13-byte fmt after the data", Wave({kData4, FormatChunk(13)}), false},
    {"empty data", Wave({FormatChunk(), Chunk("data", {})}), true, 20, 44, 0},
    {"no data chunk", Wave({FormatChunk(), kFact}), false},
    {"no fmt chunk", Wave({kData4, kList}), false},
    {"no chunks", Wave({}), false},
    {"not RIFF",
     [] {
       Bytes image = Wave({FormatChunk(), kData4});
       image[3] = 'X';
       return image;
     }(),
     false},
    {"not WAVE",
     [] {
       Bytes image = Wave({FormatChunk(), kData4});
       image[8] = 'A';
       return image;
     }(),
     false},
    {"shorter than the RIFF header", CutTo(Wave({}), 11), false},
    {"cut inside a chunk header", CutTo(Wave({FormatChunk(), kData4}), 40), false},
    {"cut inside the data", CutTo(Wave({FormatChunk(), kData4}), 46), false},
    {"cut inside the fmt chunk", CutTo(Wave({FormatChunk(), kData4}), 30), false},
    {"RIFF size beyond the image, parts inside it", WaveDeclaring({FormatChunk(), kData4}, 5000),
     true, 20, 44, 4},
    {"RIFF size beyond the image, data missing", WaveDeclaring({FormatChunk(), kFact}, 5000),
     false},
    {"RIFF size ending before the data", WaveDeclaring({FormatChunk(), kData4}, 4 + 24), false},
    {"RIFF size ending inside a chunk header", WaveDeclaring({FormatChunk(), kData4}, 4 + 24 + 4),
     false},
    {"RIFF size ending inside the data", WaveDeclaring({FormatChunk(), kData4}, 4 + 24 + 8 + 2),
     false},
    {"data size beyond the image", Wave({FormatChunk(), ChunkDeclaring("data", {1, 2}, 400)}),
     false},
    {"data size near 4 GiB", Wave({FormatChunk(), ChunkDeclaring("data", {1, 2}, 0xFFFFFFF8u)}),
     false},
    {"skipped chunk size near 4 GiB",
     Wave({ChunkDeclaring("junk", {}, 0xFFFFFFFFu), FormatChunk(), kData4}), false},
    {"only the format asked, no data", Wave({FormatChunk()}), true, 20, kNone, 0, Wants::kFormat},
    {"only the data asked, no fmt", Wave({kList, kData4}), true, kNone, 46, 4, Wants::kData},
    {"only the size asked, no fmt", Wave({kData4}), true, kNone, kNone, 4, Wants::kSize},
    {"a short fmt not asked for", Wave({FormatChunk(13), kData4}), true, kNone, 42, 4,
     Wants::kData},
};

class ParseWaveImageTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseWaveImageTest, FindsThePartsWithinBothEnds) {
  const ParseCase& c = GetParam();
  // The image alone in its allocation, so that a read past it is seen by the sanitizers.
  const Bytes image = c.image;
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
  const auto at = [&](std::ptrdiff_t offset) {
    return parsed && offset != kNone ? image.data() + offset : nullptr;
  };
  // An output not asked for is left as it was; one asked for is cleared unless found.
  EXPECT_EQ(format, askFormat ? at(c.formatAt) : stale) << "format";
  EXPECT_EQ(data, askData ? at(c.dataAt) : stale) << "data";
  EXPECT_EQ(dataBytes, askSize ? (parsed ? c.dataBytes : 0u) : 12345u) << "size";
}

INSTANTIATE_TEST_SUITE_P(Images, ParseWaveImageTest, ::testing::ValuesIn(kParseCases),
                         test_support::CaseName());

TEST(ParseWaveImage, NothingAskedFindsNothing) {
  EXPECT_FALSE(ParseWaveImage(Wave({FormatChunk(), kData4}), nullptr, nullptr, nullptr));
}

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

  EXPECT_EQ(formats::LoadU32(format - 4), c.formatChunkBytes);
  EXPECT_EQ(formats::LoadU16(format), 1) << "PCM";
  EXPECT_EQ(formats::LoadU16(format + 2), c.channels);
  EXPECT_EQ(formats::LoadU32(format + 4), 22050u);
  const auto blockAlign = static_cast<std::uint16_t>(c.channels * c.bitsPerSample / 8);
  EXPECT_EQ(formats::LoadU32(format + 8), 22050u * blockAlign);
  EXPECT_EQ(formats::LoadU16(format + 12), blockAlign);
  EXPECT_EQ(formats::LoadU16(format + 14), c.bitsPerSample);
  EXPECT_EQ(dataBytes, c.dataBytes);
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
