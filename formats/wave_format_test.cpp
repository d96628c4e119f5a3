/*
 * Compares one header whole and a second field by field, with values whose bytes differ enough to
 * show a wrong order or width.
 */
#include "formats/wave_format.h"

#include <gtest/gtest.h>

#include <string>

namespace merrow::formats {
namespace {

TEST(WaveFormat, HeaderDescribesTheFormatAndTheDataThatFollows) {
  const std::string mono =
      WaveHeader({.channels = 1, .sampleRateHz = 22050, .bitsPerSample = 16}, 6);
  // The explicit length keeps the zero bytes, at which a plain literal would end. 0x2A is 36 + 6,
  // 0x5622 is 22050 and 0xAC44 is the byte rate 44100.
  EXPECT_EQ(mono, std::string("RIFF\x2A\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x22\x56\0\0\x44\xAC\0\0"
                              "\x02\0\x10\0data\x06\0\0\0",
                              kWaveHeaderBytes));
  // Stereo 8-bit at 44100 Hz: two bytes a frame, 88200 bytes a second.
  const std::string stereo =
      WaveHeader({.channels = 2, .sampleRateHz = 44100, .bitsPerSample = 8}, 0x12345);
  ASSERT_EQ(stereo.size(), kWaveHeaderBytes);
  EXPECT_EQ(stereo.substr(4, 4), std::string("\x69\x23\x01\0", 4));  // 36 + data bytes
  EXPECT_EQ(stereo.substr(22, 2), std::string("\x02\0", 2));
  EXPECT_EQ(stereo.substr(24, 4), std::string("\x44\xAC\0\0", 4));
  // 44100 * 2 = 88200, which is 0x15888.
  EXPECT_EQ(stereo.substr(28, 4), std::string("\x88\x58\x01\0", 4));
  EXPECT_EQ(stereo.substr(32, 4), std::string("\x02\0\x08\0", 4));
  EXPECT_EQ(stereo.substr(40, 4), std::string("\x45\x23\x01\0", 4));
}

}  // namespace
}  // namespace merrow::formats
