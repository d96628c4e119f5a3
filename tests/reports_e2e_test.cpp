// A radio report of a flight's companion file, falling due beside fsim: shown as message text
// with the position and the weather filled in, and sent as Morse, on the build under test
// (natively, where the tape is decoded as Morse, or the Windows program under Wine).

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include "tests/harness/e2e.h"
#include "tests/harness/morse_decoder.h"

namespace merrow::e2e {
namespace {

constexpr std::size_t kWaveHeaderBytes = 44;

class ReportsE2eTest : public ::testing::Test {
 protected:
  // A folder of ours as the program sees it, with its closing separator.
  std::string SeenFolder(const std::string& folder) const {
    return target.SeenPath(folder) + (target.windows ? "\\" : "/");
  }
  std::string ErrorOutput() { return program ? program->errorOutput() : std::string(); }

  // What multimon-ng hears on the tape, with silence after it so that it prints the last sign.
  std::string DecodedTape() {
    std::string samples = ReadFile(stage.File("MerrowZevFT.tape.wav"));
    if (samples.size() < kWaveHeaderBytes) return "";
    return DecodeMorse(samples.substr(kWaveHeaderBytes), work.File("tape.raw"));
  }

  const Target& target = Target::FromEnvironment();
  StagedCompanion stage{target};
  TempDir simDir;
  TempDir flights;
  TempDir work;
  Fsim fsim{target, simDir.path()};
  std::unique_ptr<platform::posix::ChildProcess> program;
};

TEST_F(ReportsE2eTest, ADueReportIsShownAndSentWithPositionAndWeather) {
  WriteFile(flights.File("Ostsee.csv"),
            "Nr;Zeit;Ort;Text 2;Text 1;Text 3\r\n"
            "1;14:06;Kiel;zu fr\xFCh;QTH;\r\n"
            "2;14:07;Kiel;[standort];qth;[Wetter]\r\n");
  stage.WriteSettings("[Flying boat A]\r\nMORSETEXT=1\r\nMORSESOUND=1\r\nDEBUG=1\r\n");
  ASSERT_EQ(fsim.Run("serve FS98MAIN"), "{\"serve\": \"FS98MAIN\", \"ok\": true}");
  const std::string seenFolder = SeenFolder(flights.path());
  fsim.Poke("0x3E00 str " + seenFolder);
  fsim.Poke("0x3F04 str Ostsee.flt");
  fsim.Poke("0x023B u8 14");
  fsim.Poke("0x023C u8 7");
  fsim.Poke("0x0564 u32 5946596");   // 53.51 degrees north
  fsim.Poke("0x056C u32 98545639");  // 8.26 degrees east
  fsim.Poke("0x0E8A u16 1000");
  fsim.Poke("0x0E90 u16 8");
  fsim.Poke("0x0E92 u16 8192");  // 45 degrees
  fsim.Poke("0x0EA6 u16 20000");
  fsim.Poke("0x3D00 str Flying boat A");
  program = stage.Start(simDir.path());

  const std::string weather = "Wind NO 3, 3/10 bedeckt, Sicht 10 Sm. ";
  const std::string report = "QTH Standort 53.30 N 8.15 E  " + weather + " #";
  const std::string shown = report.substr(0, report.size() - 2);
  const std::string shownAnswer =
      "{\"peek\": \"0x3380\", \"type\": \"str\", \"value\": \"" + shown + "\"}";
  ASSERT_TRUE(WaitUntil([&] { return fsim.Run("peek 0x3380 str 296") == shownAnswer; }, 120s))
      << fsim.Run("peek 0x3380 str 296") << "\n"
      << ErrorOutput();
  // The control word is written after the text, in an exchange of its own.
  const std::string controlAnswer = "{\"peek\": \"0x32FA\", \"type\": \"s16\", \"value\": -513}";
  EXPECT_TRUE(WaitUntil([&] { return fsim.Run("peek 0x32FA s16") == controlAnswer; }, 60s))
      << fsim.Run("peek 0x32FA s16");

  // The log: the flight, the report before and after its placeholders are filled, and each
  // sign's position until the closing "#" has been started.
  const std::string lastLine = "Play Pos: " + std::to_string(report.size() + 1) + " - #";
  ASSERT_TRUE(WaitUntil([&] { return stage.LogHas(lastLine); }, 240s))
      << ReadFile(stage.File("MerrowZevFT.log")) << ErrorOutput();
  const std::vector<std::string> log = stage.LogLines();
  EXPECT_TRUE(stage.LogHas(seenFolder + "Ostsee.flt"));
  EXPECT_TRUE(stage.LogHas("QTH [STANDORT] [WETTER] #"));
  EXPECT_TRUE(stage.LogHas(weather));
  EXPECT_FALSE(stage.LogHas("QTH ZU FR\xDCH  #")) << "the row due a minute earlier is not reported";
  std::vector<std::string> expectedSigns = {"Play Pos: 2 - Q"};
  for (std::size_t position = 2; position <= report.size(); ++position) {
    const std::string character(1, report[position - 1]);
    expectedSigns.push_back("Play Pos: " + std::to_string(position) + " - " + character);
    expectedSigns.push_back("Play Pos: " + std::to_string(position + 1) + " - " + character);
  }
  std::vector<std::string> signs;
  std::copy_if(log.begin(), log.end(), std::back_inserter(signs),
               [](const std::string& line) { return line.starts_with("Play Pos: "); });
  EXPECT_EQ(signs, expectedSigns);

  if (!target.windows) {
    const std::string expected = AsMorseDecoded(report);
    std::string decoded;
    EXPECT_TRUE(
        WaitUntil([&] { return (decoded = DecodedTape()) == expected + " \n"; }, 60s, 500ms))
        << decoded;
    program->Signal(SIGTERM);
    EXPECT_EQ(program->Wait(30s), 0) << ErrorOutput();
  }
}

TEST_F(ReportsE2eTest, ALongReportWritesNothingPastTheMessageArea) {
  WriteFile(flights.File("Lang.csv"),
            "Nr;Zeit;Ort;Text 2;Text 1;Text 3\r\n"
            "1;09:05;Kiel;" +
                std::string(50, 'b') + ";" + std::string(100, 'a') + ";c\r\n");
  stage.WriteSettings("[Flying boat A]\r\nMORSETEXT=1\r\nMORSESOUND=0\r\n");
  ASSERT_EQ(fsim.Run("serve FS98MAIN"), "{\"serve\": \"FS98MAIN\", \"ok\": true}");
  const std::string beyond(2 * 168, 'e');  // 168 bytes from 0x3400, where a 296-byte write ends
  fsim.Poke("0x3400 hex " + beyond);
  fsim.Poke("0x3E00 str " + SeenFolder(flights.path()));
  fsim.Poke("0x3F04 str Lang.flt");
  fsim.Poke("0x023B u8 9");
  fsim.Poke("0x023C u8 5");
  fsim.Poke("0x3D00 str Flying boat A");
  program = stage.Start(simDir.path());

  // 155 characters: the second piece is the last 28 without the closing " #".
  const std::string report = std::string(100, 'A') + " " + std::string(50, 'B') + " C #";
  const std::string lastShown = report.substr(127, report.size() - 127 - 2);
  const std::string lastAnswer =
      "{\"peek\": \"0x3380\", \"type\": \"str\", \"value\": \"" + lastShown + "\"}";
  ASSERT_TRUE(WaitUntil([&] { return fsim.Run("peek 0x3380 str 128") == lastAnswer; }, 120s))
      << fsim.Run("peek 0x3380 str 128") << "\n"
      << ErrorOutput();
  EXPECT_EQ(fsim.Run("peek 0x3400 hex 168"),
            "{\"peek\": \"0x3400\", \"type\": \"hex\", \"value\": \"" + beyond + "\"}");
}

}  // namespace
}  // namespace merrow::e2e
