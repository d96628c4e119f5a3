/*
 * Runs the chunk walk and the header checks over small images put together in memory. Walk
 * collects the steps of a whole image, and ExpectSteps compares them with a list written out by
 * hand. The cases lean on the edges: odd sizes, bytes cut short, and sizes near the 32-bit limit.
 * The last test goes through a table that pairs each image with its header verdict and the length
 * left by WithinRiffSize.
 */
#include "formats/riff_chunks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/wave_chunks.h"

namespace merrow::formats {
namespace {

using test_support::Chunk;
using test_support::ChunkDeclaring;
using test_support::FormatChunk;
using test_support::LittleEndianBytes;
using test_support::RiffWave;
using test_support::RiffWaveDeclaring;
using test_support::ToBytes;

// One result of the walk, with the id and body copied into strings so that steps compare by value
// and print readably.
struct Step {
  RiffStep step;
  std::string id;
  std::size_t bodyAt;
  std::uint32_t bodyBytes;
  std::string body;  // the part of the body within the bytes
};

// Collects the steps up to kEnd, checking on the way that no body reaches past the bytes.
std::vector<Step> Walk(std::span<const std::uint8_t> bytes) {
  std::vector<Step> steps;
  RiffChunkWalk walk(bytes);
  RiffChunk chunk;
  for (RiffStep step = walk.Next(chunk);; step = walk.Next(chunk)) {
    if (step == RiffStep::kEnd) break;
    steps.push_back({step, std::string(chunk.id.data(), chunk.id.size()), chunk.bodyAt,
                     chunk.bodyBytes, std::string(chunk.body.begin(), chunk.body.end())});
    EXPECT_LE(chunk.body.data() + chunk.body.size(), bytes.data() + bytes.size());
  }
  // The extra call after the end checks that ended_ holds.
  EXPECT_EQ(walk.Next(chunk), RiffStep::kEnd) << "an ended walk stays ended";
  return steps;
}

void ExpectSteps(const std::string& what, const std::string& image,
                 const std::vector<Step>& expected) {
  const std::vector<std::uint8_t> bytes = ToBytes(image);
  const std::vector<Step> steps = Walk(bytes);
  // The loop below indexes expected by the steps found, so unequal counts must stop the function
  // here.
  ASSERT_EQ(steps.size(), expected.size()) << what;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    EXPECT_EQ(steps[i].step, expected[i].step) << what << ", chunk " << i;
    EXPECT_EQ(steps[i].id, expected[i].id) << what << ", chunk " << i;
    EXPECT_EQ(steps[i].bodyAt, expected[i].bodyAt) << what << ", chunk " << i;
    EXPECT_EQ(steps[i].bodyBytes, expected[i].bodyBytes) << what << ", chunk " << i;
    EXPECT_EQ(steps[i].body, expected[i].body) << what << ", chunk " << i;
  }
}

TEST(RiffChunkWalk, StepsOverEachChunkAndThePadByteOfAnOddOne) {
  const std::string format = FormatChunk(1, 1, 22050, 16);
  // Bodies start 8 bytes after their headers: 12 + 8 is 20; 3 bytes and a pad lead to a header at
  // 24 and a body at 32; 16 more lead to 48 and 56.
  ExpectSteps("three chunks",
              RiffWave(Chunk("LIST", "abc") + format + Chunk("data", std::string("\0\1", 2))),
              {{RiffStep::kChunk, "LIST", 20, 3, "abc"},
               {RiffStep::kChunk, "fmt ", 32, 16, format.substr(8)},
               {RiffStep::kChunk, "data", 56, 2, std::string("\0\1", 2)}});
  ExpectSteps("no chunks", RiffWave(""), {});
  // The body ends at 23 and the walk moves on to 24, past the end, which must read as a plain end.
  ExpectSteps("an odd chunk ending the bytes without its pad byte",
              RiffWave(Chunk("data", "xyz", false)), {{RiffStep::kChunk, "data", 20, 3, "xyz"}});
  // After the first chunk 7 bytes are left, one fewer than a chunk header.
  ExpectSteps("bytes ending within a chunk header",
              RiffWave(Chunk("LIST", "ab") + std::string("data\2\0\0", 7)),
              {{RiffStep::kChunk, "LIST", 20, 2, "ab"}});
}

TEST(RiffChunkWalk, EndsAfterAChunkRunningPastTheBytes) {
  // The 400 bytes claimed swallow the LIST chunk: it comes back as part of the body, not as a step
  // of its own.
  ExpectSteps("a body longer than the bytes",
              RiffWave(ChunkDeclaring("data", "\1\2", 400) + Chunk("LIST", "ab")),
              {{RiffStep::kChunkPastEnd, "data", 20, 400, "\1\2" + Chunk("LIST", "ab")}});
  // Sizes that would wrap a 32-bit position around, as on the Windows build.
  ExpectSteps("a size of 4 GiB less one",
              RiffWave(ChunkDeclaring("junk", "", 0xFFFFFFFFu) + Chunk("data", "ab")),
              {{RiffStep::kChunkPastEnd, "junk", 20, 0xFFFFFFFFu, Chunk("data", "ab")}});
  // In 32 bits, 20 + 0xFFFFFFF8 would wrap to 12, the first chunk's header, and the walk would
  // start over.
  ExpectSteps("a chunk header with no body", RiffWave(ChunkDeclaring("data", "", 0xFFFFFFF8u)),
              {{RiffStep::kChunkPastEnd, "data", 20, 0xFFFFFFF8u, ""}});
}

TEST(RiffWaveImage, TellsItsHeaderAndEndsAtItsRiffSize) {
  struct Case {
    const char* what;
    std::string bytes;
    RiffWaveHeader header;
    std::size_t withinRiffSize;
  };
  const std::string chunks = Chunk("data", "abcd");
  // The limit is the stated size plus 8, but at most the image: 10 gives 18, 0 gives 8, and 5000
  // gives all 24. Seven bytes do not hold the whole size field, so nothing is left. The "ID3"
  // image keeps its 27 bytes because WithinRiffSize does not look at the ids and reads a huge size
  // from bytes 4 to 7.
  const Case cases[] = {
      {"a true size", RiffWave(chunks), RiffWaveHeader::kWave, 24},
      {"a size ending before the image", RiffWaveDeclaring(chunks, 10), RiffWaveHeader::kWave, 18},
      {"a size beyond the image", RiffWaveDeclaring(chunks, 5000), RiffWaveHeader::kWave, 24},
      {"the largest size", RiffWaveDeclaring(chunks, 0xFFFFFFFFu), RiffWaveHeader::kWave, 24},
      {"a size below the form", RiffWaveDeclaring(chunks, 0), RiffWaveHeader::kWave, 8},
      {"cut within the header", RiffWave("").substr(0, 11), RiffWaveHeader::kTooShort, 11},
      {"cut within the size", std::string("RIFF\4\0\0", 7), RiffWaveHeader::kTooShort, 0},
      {"another kind of file", "ID3" + RiffWave(chunks), RiffWaveHeader::kNotRiff, 27},
      {"another kind of RIFF file", "RIFF" + LittleEndianBytes(4, 4) + "AVI ",
       RiffWaveHeader::kNotWave, 12},
  };
  for (const Case& c : cases) {
    const std::vector<std::uint8_t> bytes = ToBytes(c.bytes);
    EXPECT_EQ(CheckRiffWaveHeader(bytes), c.header) << c.what;
    const std::span<const std::uint8_t> within = WithinRiffSize(bytes);
    // Even an empty result must point at the image's start.
    EXPECT_EQ(within.data(), bytes.data()) << c.what;
    EXPECT_EQ(within.size(), c.withinRiffSize) << c.what;
  }
}

}  // namespace
}  // namespace merrow::formats
