// The Windows build's sounds as Wine plays them: the companion program's Morse through MCI,
// captured from Wine's sound output and decoded by an independent decoder.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "companion/morse_sender.h"
#include "platform/cp1252_utf8.h"
#include "tests/harness/e2e.h"
#include "tests/harness/morse_decoder.h"
#include "tests/harness/wine_sound_capture.h"

namespace merrow::e2e {
namespace {

constexpr std::size_t kWaveHeaderBytes = 44;
constexpr std::size_t kDotSamples = 1323;  // 60 ms at 22050 Hz

class WineSoundE2eTest : public ::testing::Test {
 protected:
  const Target& target = Target::FromEnvironment();
  WineSoundCapture capture;
  StagedCompanion stage{target};
  TempDir simDir;
  TempDir flights;
  TempDir work;
  Fsim fsim{target, simDir.path()};
};

// Three reports, due one minute after the other, hold every sign of the Morse table but the
// sharp s (which multimon-ng knows no letter for).
TEST_F(WineSoundE2eTest, TheCompanionsMorseIsHeardAsItsReports) {
  ASSERT_TRUE(target.windows) << "runs against the Windows build under Wine";
  struct Report {
    const char* minute;
    const char* text;  // Windows-1252, as the companion file holds it
    std::string sent;  // as the program sends it: upper case, between the empty texts, " #"
  };
  // Each text is the second of the row's three, so that each report begins with a word space:
  // nothing of the time between two reports is captured, and without it one report's closing
  // sign would run into the next one's first.
  const std::vector<Report> reports = {
      {"10", "cq de dl1abc", " CQ DE DL1ABC  #"},
      {"11", "the quick brown fox jumps over a lazy dog, 0123456789.",
       " THE QUICK BROWN FOX JUMPS OVER A LAZY DOG, 0123456789.  #"},
      {"12", "\xE4\xF6\xFC ach 3/10 =-: ?'() $", " \xC4\xD6\xDC ACH 3/10 =-: ?'() $  #"},
  };
  std::string route = "Nr;Zeit;Ort;Text 2;Text 1;Text 3\r\n";
  for (std::size_t i = 0; i < reports.size(); ++i) {
    route +=
        std::to_string(i + 1) + ";09:" + reports[i].minute + ";Kiel;" + reports[i].text + ";;\r\n";
  }
  WriteFile(flights.File("Ostsee.csv"), route);
  stage.WriteSettings("[Flying boat A]\r\nMORSESOUND=1\r\nDEBUG=1\r\n");
  ASSERT_EQ(fsim.Run("serve FS98MAIN"), "{\"serve\": \"FS98MAIN\", \"ok\": true}");
  fsim.Poke("0x3E00 str " + target.SeenPath(flights.path()) + "\\");
  fsim.Poke("0x3F04 str Ostsee.flt");
  fsim.Poke("0x023B u8 9");
  fsim.Poke("0x023C u8 10");
  fsim.Poke("0x3D00 str Flying boat A");
  // The signs in the order the program plays them: the first as a report starts, the next
  // each time the player has stopped while a sign is due.
  std::size_t signs = 0;
  std::size_t signSamples = 0;
  std::string sent;
  std::vector<std::size_t> reportEnds;   // samples of the signs up to each report's end
  std::vector<std::size_t> reportSigns;  // signs up to each report's end
  for (const Report& report : reports) {
    companion::MorseSender sender;
    sender.Start(report.sent);
    for (auto sign = sender.NextSign(); sign;
         sign = sender.SignDueLine() ? sender.NextSign() : std::nullopt) {
      const std::string file = ReadFile(stage.File(platform::Cp1252ToUtf8(sign->fileName)));
      ASSERT_GT(file.size(), kWaveHeaderBytes) << sign->fileName;
      signSamples += (file.size() - kWaveHeaderBytes) / sizeof(std::int16_t);
      ++signs;
    }
    sent += report.sent;
    reportEnds.push_back(signSamples);
    reportSigns.push_back(signs);
  }

  auto program = stage.Start(simDir.path(), capture.home());

  for (std::size_t i = 0; i < reports.size(); ++i) {
    fsim.Poke(std::string("0x023C u8 ") + reports[i].minute);
    // Logged as the closing sign starts.
    const std::string lastSign = "Play Pos: " + std::to_string(reports[i].sent.size() + 1) + " - #";
    ASSERT_TRUE(WaitUntil([&] { return stage.LogHas(lastSign); }, 240s))
        << ReadFile(stage.File("MerrowZevFT.log")) << program->errorOutput();
    // A report falling due cuts off the sign still sounding, so the next minute comes only
    // once the closing sign has been played: its samples are captured and no more follow.
    std::size_t before = 0;
    EXPECT_TRUE(WaitUntil(
        [&] {
          const std::size_t now = capture.Samples().size();
          const bool done =
              now == before && now + reportSigns[i] * kDotSamples / 4 >= reportEnds[i];
          before = now;
          return done;
        },
        60s, 500ms))
        << capture.Samples().size() << " of " << reportEnds[i] << " samples";
  }

  // What a listener hears: the reports' texts, one after the other.
  std::string expected = AsMorseDecoded(sent);
  expected.erase(0, expected.find_first_not_of(' '));
  std::string decoded;
  EXPECT_TRUE(WaitUntil(
      [&] {
        const std::vector<std::int16_t> samples = capture.Samples();
        decoded = DecodeMorse(std::string(reinterpret_cast<const char*>(samples.data()),
                                          samples.size() * sizeof(std::int16_t)),
                              work.File("capture.raw"));
        decoded.erase(0, decoded.find_first_not_of(' '));
        return decoded == expected + " \n";
      },
      60s, 1s))
      << decoded;

  // Wine's MCI on the null device reports each sign ended a little before its last samples
  // have passed through, and the next sign's close drops them: here the capture holds about
  // 116 samples (5 ms) less per sign than the files. That is a few milliseconds of the silence
  // after each sign, much less than a dot (1323 samples), so a listener hears the same signs
  // and gaps. On a loaded machine the device may pad a late buffer with a little silence
  // instead, so the capture can also be a few hundred samples longer.
  const std::size_t captured = capture.Samples().size();
  const std::size_t difference =
      captured > signSamples ? captured - signSamples : signSamples - captured;
  EXPECT_LT(difference, signs * kDotSamples / 4)
      << captured << " of " << signSamples << " samples of " << signs << " signs";
  program->Signal(9);
  program->Wait(30s);
}

}  // namespace
}  // namespace merrow::e2e
