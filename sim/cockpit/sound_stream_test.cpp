/*
 * Checks the wire form of a chunk byte by byte, then the ring's splitting, numbering, dropping and
 * stopping. The ring tests run on one thread: they register a listener, add samples, take the
 * bytes with no wait and read them back through ParseWire.
 */
#include "sim/cockpit/sound_stream.h"

#include <gtest/gtest.h>

#include <numeric>

#include "formats/little_endian.h"

namespace merrow::sim::cockpit {
namespace {

struct WireChunk {
  std::uint32_t number;
  std::uint32_t sampleRateHz;
  std::uint8_t source;
  std::vector<std::int16_t> samples;
};

// Reads the wire as the page does: header, then as many samples as it announces.
std::vector<WireChunk> ParseWire(const std::string& wire) {
  const auto bytes = formats::BytesOf(wire);
  std::vector<WireChunk> chunks;
  std::size_t at = 0;
  while (at < bytes.size()) {
    EXPECT_GE(bytes.size() - at, kSoundChunkHeaderBytes);
    WireChunk chunk{
        formats::LoadU32(&bytes[at]), formats::LoadU32(&bytes[at + 4]), bytes[at + 10], {}};
    // The frame count is not kept in WireChunk; it only says how many samples follow and where the
    // next header starts.
    const std::uint16_t frames = formats::LoadU16(&bytes[at + 8]);
    EXPECT_EQ(bytes[at + 11], 0);
    at += kSoundChunkHeaderBytes;
    EXPECT_GE(bytes.size() - at, 2u * frames);
    for (std::uint16_t i = 0; i < frames; ++i)
      chunk.samples.push_back(formats::LoadS16(&bytes[at + 2 * i]));
    at += 2u * frames;
    chunks.push_back(std::move(chunk));
  }
  return chunks;
}

TEST(SoundStreamTest, AChunkIsItsHeaderAndItsLittleEndianSamples) {
  // The values show the byte order: 22050 is 0x5622 and goes out as 22 56 00 00, -1 as ff ff and
  // -0x8000 as 00 80.
  const std::string wire =
      EncodeSoundChunk({0x01020304, SoundSource::kMorse, 22050, {1, -1, 0x7fff, -0x8000}});
  // The length is passed because the bytes contain zeros, at which a string made from the pointer
  // alone would end. It is 12 header bytes and 4 samples of 2 bytes.
  const std::string expected(
      "\x04\x03\x02\x01"
      "\x22\x56\x00\x00"
      "\x04\x00"
      "\x01\x00"
      "\x01\x00\xff\xff\xff\x7f\x00\x80",
      kSoundChunkHeaderBytes + 8);
  EXPECT_EQ(wire, expected);
  EXPECT_EQ(EncodeSoundChunk({7, SoundSource::kPanel, 11025, {}}).size(), kSoundChunkHeaderBytes);
  EXPECT_THROW(EncodeSoundChunk(
                   {0, SoundSource::kPanel, 22050, std::vector<std::int16_t>(kMaxChunkFrames + 1)}),
               std::invalid_argument);
}

TEST(SoundStreamTest, LongStretchesAreSplitAndNumberedInOrder) {
  SoundRing ring(16);
  // Without a listener Add would keep nothing.
  ring.Listen(1);
  std::uint32_t from = ring.NextNumber();
  // 2 * 4096 + 5 frames are split into 4096, 4096 and 5. With the panel's one chunk before them
  // that makes four, numbered 0 to 3, and `from` ends at 4.
  std::vector<std::int16_t> samples(2 * kMaxChunkFrames + 5);
  // The samples run from 0 to 8196, all different, so a lost or swapped stretch shows in the
  // comparison.
  std::iota(samples.begin(), samples.end(), std::int16_t{0});
  ring.Add(SoundSource::kPanel, 22050, std::vector<std::int16_t>(1225, 9));
  ring.Add(SoundSource::kMorse, 44100, samples);
  std::string wire;
  ASSERT_TRUE(ring.TakeFrom(from, 0, wire));
  const std::vector<WireChunk> chunks = ParseWire(wire);
  ASSERT_EQ(chunks.size(), 4u);
  EXPECT_EQ(from, 4u);
  std::vector<std::int16_t> morse;
  for (std::size_t i = 0; i < chunks.size(); ++i) {
    EXPECT_EQ(chunks[i].number, i);
    EXPECT_EQ(chunks[i].source, i == 0 ? 0 : 1);
    EXPECT_EQ(chunks[i].sampleRateHz, i == 0 ? 22050u : 44100u);
    if (i > 0) morse.insert(morse.end(), chunks[i].samples.begin(), chunks[i].samples.end());
  }
  EXPECT_EQ(chunks[0].samples, std::vector<std::int16_t>(1225, 9));
  EXPECT_EQ(chunks[3].samples.size(), 5u);
  EXPECT_EQ(morse, samples);
}

TEST(SoundStreamTest, AListenerGetsOnlyWhatCameAfterItAndSkipsWhatWasDropped) {
  SoundRing ring(3);
  ring.Add(SoundSource::kPanel, 22050, std::vector<std::int16_t>(10, 1));  // nobody listens
  ring.Listen(1);
  std::uint32_t from = ring.NextNumber();
  // The chunk added before anyone listened did not use up a number.
  EXPECT_EQ(from, 0u);
  std::string wire;
  ASSERT_TRUE(ring.TakeFrom(from, 0, wire));
  EXPECT_TRUE(wire.empty());
  // Five chunks, 0 to 4, go into a ring of three, which leaves 2, 3 and 4; the last holds the
  // value 5.
  for (std::int16_t value = 1; value <= 5; ++value) {
    ring.Add(SoundSource::kPanel, 22050, std::vector<std::int16_t>(10, value));
  }
  ASSERT_TRUE(ring.TakeFrom(from, 0, wire));
  const std::vector<WireChunk> chunks = ParseWire(wire);
  ASSERT_EQ(chunks.size(), 3u);
  EXPECT_EQ(chunks[0].number, 2u);  // 0 and 1 were dropped: the gap shows it
  EXPECT_EQ(chunks[2].samples[0], 5);
  ring.Stop();
  // Returns without using the 1000 ms, since the wait's condition already holds after Stop.
  EXPECT_FALSE(ring.TakeFrom(from, 1000, wire));
}

}  // namespace
}  // namespace merrow::sim::cockpit
