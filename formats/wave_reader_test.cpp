/*
 * Checks ReadWaveHeader on WAVE files built in memory as byte strings. The three tests cover PCM
 * headers among other chunks, headers that are read although they are not plain PCM or announce
 * samples the file lacks, and input refused with a WaveFormatError. Tables of cases pair the built
 * bytes with the offset or message expected, and each case's name is printed when one of its
 * checks fails.
 */
#include "formats/wave_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "formats/little_endian.h"
#include "tests/support/wave_chunks.h"

namespace merrow::formats {
namespace {

using test_support::Chunk;
using test_support::FormatChunk;
using test_support::LittleEndianBytes;
using test_support::RiffWave;

// The whole string is the head, so the file appears to end where the case's string does.
WaveFileHeader Read(const std::string& bytes) {
  return ReadWaveHeader(formats::BytesOf(bytes));
}

TEST(WaveReader, FindsTheFormatAndTheSamplesBetweenOtherChunks) {
  const std::string samples("\x01\x02\x03\x04", 4);
  struct Case {
    const char* what;
    std::string bytes;
    std::size_t dataOffsetBytes;
  };
  // An expected offset adds up what precedes the samples: 12 bytes of RIFF header, then chunks
  // with 8-byte headers. "abc" takes 8 + 3 and a pad byte, 12 in all; ignoring the pad would put
  // the next chunk one byte early. The extended format chunk takes 8 + 18 = 26, and substr(8)
  // drops the id and size FormatChunk wrote.
  const Case cases[] = {
      {"our own header",
       WaveHeader({.channels = 2, .sampleRateHz = 44100, .bitsPerSample = 8}, 4) + samples,
       kWaveHeaderBytes},
      {"a chunk of odd size before the format, another after it",
       RiffWave(Chunk("LIST", "abc") + FormatChunk(1, 2, 44100, 8) + Chunk("fact", "1234") +
                Chunk("data", samples)),
       12 + 12 + 24 + 12 + 8},
      {"a format chunk with the extension's size after its 16 bytes",
       RiffWave("fmt " + LittleEndianBytes(18, 4) + FormatChunk(1, 2, 44100, 8).substr(8) +
                LittleEndianBytes(0, 2) + Chunk("data", samples)),
       12 + 26 + 8},
  };
  for (const Case& c : cases) {
    const WaveFileHeader header = Read(c.bytes);
    EXPECT_EQ(header.formatTag, kWavePcmFormatTag) << c.what;
    EXPECT_EQ(header.format.channels, 2) << c.what;
    EXPECT_EQ(header.format.sampleRateHz, 44100u) << c.what;
    EXPECT_EQ(header.format.bitsPerSample, 8) << c.what;
    EXPECT_EQ(header.blockAlignBytes, 2) << c.what;
    EXPECT_TRUE(header.IsPcm()) << c.what;
    EXPECT_EQ(header.dataOffsetBytes, c.dataOffsetBytes) << c.what;
    EXPECT_EQ(header.dataBytes, 4u) << c.what;
    // Holds because the data chunk comes last and its 4 bytes, an even count, need no pad byte.
    EXPECT_EQ(c.bytes.substr(header.dataOffsetBytes), samples) << c.what;
  }
}

TEST(WaveReader, TellsOtherFormatsAndSamplesTheFileLacks) {
  const WaveFileHeader floats = Read(RiffWave(FormatChunk(3, 1, 22050, 32) + Chunk("data", "")));
  EXPECT_EQ(floats.formatTag, 3);
  EXPECT_FALSE(floats.IsPcm());

  std::string misaligned = RiffWave(FormatChunk(1, 2, 22050, 16) + Chunk("data", ""));
  misaligned[12 + 8 + 12] = 2;  // block alignment 2 where two 16-bit channels make 4
  EXPECT_FALSE(Read(misaligned).IsPcm());
  // Without channels the alignment product is 0, so a block alignment of 0 must not be enough to
  // pass as PCM.
  EXPECT_FALSE(Read(RiffWave(FormatChunk(1, 0, 22050, 16) + Chunk("data", ""))).IsPcm());

  // The header of a file still being written, or cut off: the data chunk is taken at its word.
  const WaveFileHeader announced =
      Read(WaveHeader({.channels = 1, .sampleRateHz = 22050, .bitsPerSample = 16}, 0xFFFFFFF0u));
  EXPECT_EQ(announced.dataBytes, 0xFFFFFFF0u);
  // The end of the samples lies beyond 32 bits, so the sum has to be made in 64; one byte less
  // must already fail.
  EXPECT_TRUE(announced.DataFits(kWaveHeaderBytes + std::uint64_t{0xFFFFFFF0u}));
  EXPECT_FALSE(announced.DataFits(kWaveHeaderBytes + std::uint64_t{0xFFFFFFF0u} - 1));
  // Ten bytes end before the samples even start, where an unsigned fileBytes minus the offset
  // would wrap to a huge number.
  EXPECT_FALSE(announced.DataFits(10));
}

TEST(WaveReader, NamesWhatIsWrongWithAFileItCannotRead) {
  const std::string format = FormatChunk(1, 1, 22050, 16);
  const std::string data = Chunk("data", "\x01\x02");
  struct Case {
    const char* what;
    std::string bytes;
    const char* error;
  };
  // The cut at 40 falls inside the data chunk's header, which spans bytes 36 to 44. In the last
  // case the LIST body starts at 44, and 44 + 4294967295 in 32 bits would wrap to 43, a position
  // inside the file.
  const Case cases[] = {
      {"empty", "", "the file ends within its RIFF header"},
      {"another kind of file", "ID3 something else entirely", "not a RIFF file"},
      {"another kind of RIFF file", "RIFF" + LittleEndianBytes(4, 4) + "AVI ",
       "a RIFF file, but not of WAVE"},
      {"no chunks", RiffWave(""), "the file ends before its fmt chunk"},
      {"data before the format", RiffWave(data + format),
       "the data chunk comes before the fmt chunk"},
      {"no data chunk", RiffWave(format + Chunk("LIST", "ab")),
       "the file ends before its data chunk"},
      {"cut within the data chunk's header",
       WaveHeader({.channels = 1, .sampleRateHz = 22050, .bitsPerSample = 16}, 2).substr(0, 40),
       "the file ends before its data chunk"},
      {"a short format chunk", RiffWave(Chunk("fmt ", format.substr(8, 14)) + data),
       "the fmt chunk holds 14 bytes, fewer than 16"},
      {"two format chunks", RiffWave(format + format + data), "a second fmt chunk"},
      {"a chunk longer than the file", RiffWave(format + "LIST" + LittleEndianBytes(400, 4) + data),
       "a chunk of 400 bytes runs past the end"},
      {"a chunk whose size would wrap a 32-bit position around",
       RiffWave(format + "LIST" + LittleEndianBytes(0xFFFFFFFFu, 4) + data),
       "a chunk of 4294967295 bytes runs past the end"},
  };
  for (const Case& c : cases) {
    try {
      Read(c.bytes);
      // Reached only when Read returns instead of throwing.
      ADD_FAILURE() << c.what << ": read";
    } catch (const WaveFormatError& error) {
      EXPECT_STREQ(error.what(), c.error) << c.what;
    }
  }
}

}  // namespace
}  // namespace merrow::formats
