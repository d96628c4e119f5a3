/*
 * Gives a test the two sides of a comparison: the text an external decoder extracts from sound,
 * and a report rewritten into that decoder's alphabet. The first goes through a raw file and a
 * child process; the second is a pure byte-by-byte mapping.
 */
#include "tests/harness/morse_decoder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <fstream>

#include "platform/posix/child_process.h"

namespace merrow::e2e {
namespace {

constexpr std::size_t kDotBytes = 2 * 1323;  // 60 ms of 16-bit samples at 22050 Hz
// 14 * 2646 = 37044 bytes, or 840 ms.
constexpr std::size_t kTrailingSilenceBytes = 14 * kDotBytes;  // two word spaces

}  // namespace

std::string DecodeMorse(std::string pcm16Bytes, const std::string& rawFile,
                        std::chrono::seconds timeout) {
  pcm16Bytes.append(kTrailingSilenceBytes, '\0');
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // child starts.
  std::ofstream(rawFile, std::ios::binary | std::ios::trunc)
      .write(pcm16Bytes.data(), static_cast<std::streamsize>(pcm16Bytes.size()));
  platform::posix::ChildProcess::Options options;
  options.argv = {"multimon-ng", "-q", "-c", "-a", "MORSE_CW", "-d",   "60",
                  "-g",          "60", "-y", "-t", "raw",      rawFile};
  platform::posix::ChildProcess multimon(options);
  // The timeout applies to each line anew, not to the whole run.
  std::string output;
  while (auto line = multimon.ReadLine(timeout)) output += *line + "\n";
  EXPECT_EQ(multimon.Wait(std::chrono::seconds(30)), 0) << multimon.errorOutput();
  return output;
}

std::string AsMorseDecoded(std::string_view report) {
  std::string decoded;
  for (const char c : report) {
    // Where char is signed, 0xC4 would be -60 and miss its label without the cast.
    switch (static_cast<unsigned char>(c)) {
      case ' ':
        // Looks at the output, so "A  B" gives "A B" and a leading blank stays.
        if (!decoded.ends_with(' ')) decoded += ' ';
        break;
      case '#':
        decoded += '+';
        break;
      case '-':
        decoded += '=';
        break;
      case '(':
        decoded += ')';
        break;
      case '$':
        decoded += 'R';
        break;
      case 0xC4:
      case 0xE4:
        decoded += "\u00C4";
        break;
      case 0xD6:
      case 0xF6:
        decoded += "\u00D6";
        break;
      case 0xDC:
      case 0xFC:
        decoded += "\u00DC";
        break;
      default:
        decoded += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
  }
  return decoded;
}

}  // namespace merrow::e2e
