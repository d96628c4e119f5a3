/*
 * Tests the Morse generator at two levels. The file test writes a fresh set into a temporary
 * folder and compares it byte for byte with the committed sound files, so a change to the signs or
 * the wave code shows up until those are regenerated. The wave tests look at the samples and the
 * header directly: timing, soft tone edges and the WAV fields.
 */
#include "tools/morsegen/morse_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "tests/support/temp_folder.h"
#include "tools/morsegen/morse_wave.h"

namespace merrow::morsegen {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::string bytes(static_cast<std::size_t>(fs::file_size(path)), '\0');
  file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

// The set sorts the names, so the order in which the folder is listed does not matter. Files with
// other extensions are left out.
std::set<fs::path> FileNames(const fs::path& folder) {
  std::set<fs::path> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() == ".wav") names.insert(entry.path().filename());
  }
  return names;
}

TEST(MorseFiles, RegeneratedFilesEqualTheCommittedOnes) {
  const test_support::TempFolder temp("morsegen");
  WriteMorseFiles(temp.path());
  const fs::path committed = MERROW_MORSE_RESOURCES;

  const std::set<fs::path> names = FileNames(temp.path());
  ASSERT_EQ(names.size(), 52u);
  EXPECT_EQ(names, FileNames(committed));
  for (const fs::path& name : names) {
    // Comparing inside EXPECT_TRUE keeps a failure from printing both files' binary contents.
    EXPECT_TRUE(ReadFile(temp.path() / name) == ReadFile(committed / name))
        << name << " differs from the committed file";
  }
  EXPECT_TRUE(names.contains(fs::path(u8"\u00C4.wav")));
  EXPECT_TRUE(names.contains(fs::path(u8"\u00DF.wav")));
}

// Tone or silence per dot of the sign, from the samples in the middle of each dot.
std::string DotPattern(const std::vector<std::int16_t>& samples) {
  std::string pattern;
  // Each step covers one dot, so the sample count must be a whole number of dots; the inner loop
  // does not check for the end.
  for (std::size_t start = 0; start < samples.size(); start += kDotSamples) {
    int peak = 0;
    // Leaving out 200 samples at either end keeps the soft edges of a tone out of the measurement.
    for (std::size_t i = start + 200; i < start + kDotSamples - 200; ++i) {
      peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    }
    pattern += peak > 10000 ? '#' : '_';
  }
  return pattern;
}

TEST(MorseWave, SignsKeepTheInternationalTiming) {
  struct Case {
    std::string_view elements;
    std::string_view pattern;
  };
  // A dot lasts one unit and a dash three, with one silent unit between elements and three after
  // the sign: ".-" gives # _ ### ___. The empty sign is four silent units, which together with the
  // three after the sign before it make the seven of a word gap.
  for (const Case& c : {Case{".", "#___"}, Case{"-", "###___"}, Case{".-", "#_###___"},
                        Case{"-..-.", "###_#_#_###_#___"}, Case{"", "____"}}) {
    const std::vector<std::int16_t> samples = SignSamples(c.elements);
    EXPECT_EQ(samples.size(), c.pattern.size() * kDotSamples) << c.elements;
    EXPECT_EQ(DotPattern(samples), c.pattern) << c.elements;
  }
}

TEST(MorseWave, TonesStartAndEndQuietly) {
  const std::vector<std::int16_t> samples = SignSamples(".");
  EXPECT_EQ(samples.front(), 0);
  EXPECT_LT(std::abs(static_cast<int>(samples[5])), 200);
  // This sample is still inside the tone, three from its end; the last sample of all lies in the
  // silence after the sign.
  EXPECT_LT(std::abs(static_cast<int>(samples[kDotSamples - 3])), 200);
  EXPECT_EQ(samples.back(), 0);
}

TEST(MorseWave, WavHeaderDescribes16BitMonoPcm) {
  const std::string bytes = WavFileBytes({1, -2, 3});
  // Three samples make 6 data bytes, so the RIFF size is 36 + 6 = 42, or 0x2A. The rate 0x5622 is
  // 22050, and at 2 bytes a sample that gives 0xAC44 = 44100 bytes a second. The explicit length
  // is needed because the text contains 0 bytes.
  const std::string expectedHeader(
      "RIFF\x2A\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x22\x56\0\0\x44\xAC\0\0\x02\0\x10\0"
      "data\x06\0\0\0",
      44);
  EXPECT_EQ(bytes.substr(0, 44), expectedHeader);
  EXPECT_EQ(bytes.substr(44), std::string("\x01\0\xFE\xFF\x03\0", 6));
}

}  // namespace
}  // namespace merrow::morsegen
