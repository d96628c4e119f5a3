// The committed Morse sound files, decoded by an independent decoder (multimon-ng) and by
// measuring their tones and gaps.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "tests/harness/morse_decoder.h"
#include "tests/support/file_bytes.h"
#include "tests/support/pcm16.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr std::size_t kWavHeaderBytes = 44;
constexpr std::size_t kDotSamples = 1323;  // 60 ms at 22050 Hz

struct Sign {
  const char* fileStem;  // UTF-8
  const char* decoded;   // what multimon-ng prints for it, "" when it knows no such sign
  const char* elements;
};

// multimon-ng prints the end-of-message sign AR as "+", the line as "=", the bracket as ")"
// and the sign ---- as "CH"; the sign of Roger is the letter R.
const Sign kSigns[] = {
    {"A", "A", ".-"},
    {"B", "B", "-..."},
    {"C", "C", "-.-."},
    {"D", "D", "-.."},
    {"E", "E", "."},
    {"F", "F", "..-."},
    {"G", "G", "--."},
    {"H", "H", "...."},
    {"I", "I", ".."},
    {"J", "J", ".---"},
    {"K", "K", "-.-"},
    {"L", "L", ".-.."},
    {"M", "M", "--"},
    {"N", "N", "-."},
    {"O", "O", "---"},
    {"P", "P", ".--."},
    {"Q", "Q", "--.-"},
    {"R", "R", ".-."},
    {"S", "S", "..."},
    {"T", "T", "-"},
    {"U", "U", "..-"},
    {"V", "V", "...-"},
    {"W", "W", ".--"},
    {"X", "X", "-..-"},
    {"Y", "Y", "-.--"},
    {"Z", "Z", "--.."},
    {"0", "0", "-----"},
    {"1", "1", ".----"},
    {"2", "2", "..---"},
    {"3", "3", "...--"},
    {"4", "4", "....-"},
    {"5", "5", "....."},
    {"6", "6", "-...."},
    {"7", "7", "--..."},
    {"8", "8", "---.."},
    {"9", "9", "----."},
    {"\u00C4", "\u00C4", ".-.-"},
    {"\u00D6", "\u00D6", "---."},
    {"\u00DC", "\u00DC", "..--"},
    {"\u00DF", "", "...--.."},
    {"CH", "CH", "----"},
    {"Period", ".", ".-.-.-"},
    {"Comma", ",", "--..--"},
    {"PeriodPeriod", ":", "---..."},
    {"Line", "=", "-...-"},
    {"QuestionMark", "?", "..--.."},
    {"Apostrophe", "'", ".----."},
    {"Bracket", ")", "-.--.-"},
    {"Roger", "R", ".-."},
    {"EndOfMessage", "+", ".-.-."},
    {"Slash", "/", "-..-."},
    {"WordSpace", "", ""},
};

fs::path MorseFile(const std::string& fileStem) {
  return fs::path(MERROW_MORSE_RESOURCES) /
         fs::path(std::u8string(fileStem.begin(), fileStem.end()) + u8".wav");
}

// The sample bytes of one of our files, after checking its header is the plain 44-byte one.
std::string PcmBytes(const std::string& fileStem) {
  const std::string bytes = merrow::test_support::ReadFileBytes(MorseFile(fileStem));
  EXPECT_GE(bytes.size(), kWavHeaderBytes) << fileStem;
  if (bytes.size() < kWavHeaderBytes) return {};
  EXPECT_EQ(bytes.substr(0, 4), "RIFF");
  EXPECT_EQ(bytes.substr(36, 4), "data") << fileStem;
  return bytes.substr(kWavHeaderBytes);
}

class MorseDecode : public testing::Test {
 protected:
  void SetUp() override {
    folder_ =
        fs::path(testing::TempDir()) / ("morse-decode-" + std::to_string(std::random_device{}()));
    fs::create_directories(folder_);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  // What multimon-ng prints for the files played back to back. It prints a sign only once
  // the silence after it is longer than the gap between characters, so a word space follows,
  // as it does in a report; it prints the word gap as a blank.
  std::string Multimon(const std::vector<std::string>& fileStems) {
    std::string pcm;
    for (const std::string& stem : fileStems) pcm += PcmBytes(stem);
    pcm += PcmBytes("WordSpace");
    return merrow::e2e::DecodeMorse(pcm, (folder_ / "signs.raw").string(), 30s);
  }

  fs::path folder_;
};

TEST_F(MorseDecode, MultimonDecodesEveryFileAsItsSign) {
  for (const Sign& sign : kSigns) {
    const std::string output = Multimon({sign.fileStem});
    if (std::string(sign.fileStem) == "WordSpace") {
      EXPECT_EQ(output, "\n");
    } else if (*sign.decoded == '\0') {
      // A sign it does not know comes out as its elements in angle brackets.
      EXPECT_EQ(output.front(), '<') << sign.fileStem << ": " << output;
    } else {
      EXPECT_EQ(output, std::string(sign.decoded) + " \n") << sign.fileStem;
    }
  }
}

TEST_F(MorseDecode, FilesBackToBackFormMorse) {
  struct Case {
    std::vector<std::string> fileStems;
    std::string decoded;
  };
  const Case cases[] = {
      {{"A", "B", "C"}, "ABC"},
      {{"CH", "\u00C4"}, "CH\u00C4"},
      {{"3", "Slash", "1", "0"}, "3/10"},
      {{"Q", "T", "H", "WordSpace", "5", "0", "Period", "1", "Comma", "EndOfMessage"},
       "QTH 50.1,+"},
  };
  for (const Case& c : cases) EXPECT_EQ(Multimon(c.fileStems), c.decoded + " \n");
}

// The elements of the sign and the silence ending it, read from the tones and gaps in the
// samples: "." and "-" for tones of one and three dots, gaps between them of one dot.
struct Measured {
  std::string elements;
  std::size_t trailingSilenceSamples = 0;
  std::string faults;
};

Measured Measure(const std::vector<std::int16_t>& samples) {
  constexpr int kLoud = 1000;
  constexpr std::size_t kTolerance = 150;  // the quiet ends of the ramps
  Measured measured;
  auto isLoud = [&](std::size_t i) { return std::abs(static_cast<int>(samples[i])) > kLoud; };
  auto near = [&](std::size_t length, std::size_t dots) {
    const std::size_t expected = dots * kDotSamples;
    return length + kTolerance >= expected && length <= expected + kTolerance;
  };
  std::size_t i = 0;
  std::size_t lastToneEnd = 0;
  bool anyTone = false;
  while (i < samples.size()) {
    if (!isLoud(i)) {
      ++i;
      continue;
    }
    // A tone goes on while loud samples follow each other closer than a few periods.
    const std::size_t start = i;
    std::size_t end = i + 1;
    for (std::size_t j = i + 1; j < samples.size() && j < end + 100; ++j) {
      if (isLoud(j)) end = j + 1;
    }
    if (anyTone && !near(start - lastToneEnd, 1)) {
      measured.faults += "gap of " + std::to_string(start - lastToneEnd) + " samples; ";
    }
    if (near(end - start, 1)) {
      measured.elements += '.';
    } else if (near(end - start, 3)) {
      measured.elements += '-';
    } else {
      measured.faults += "tone of " + std::to_string(end - start) + " samples; ";
    }
    anyTone = true;
    lastToneEnd = end;
    i = end;
  }
  measured.trailingSilenceSamples = samples.size() - lastToneEnd;
  return measured;
}

TEST(MorseTiming, EveryFileHoldsItsElementsAndEndsWithTheGapBetweenCharacters) {
  for (const Sign& sign : kSigns) {
    const Measured measured = Measure(merrow::test_support::Pcm16Samples(PcmBytes(sign.fileStem)));
    EXPECT_EQ(measured.elements, sign.elements) << sign.fileStem;
    EXPECT_EQ(measured.faults, "") << sign.fileStem;
    const std::size_t silenceDots = *sign.elements == '\0' ? 4 : 3;
    EXPECT_GE(measured.trailingSilenceSamples, silenceDots * kDotSamples) << sign.fileStem;
    EXPECT_LE(measured.trailingSilenceSamples, silenceDots * kDotSamples + 150) << sign.fileStem;
  }
}

}  // namespace
