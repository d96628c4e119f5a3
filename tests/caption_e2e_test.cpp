// The caption of MerrowZevFT's window following fsim's state: no simulator, another
// aircraft, the configured aircraft, a report sounded and ended, fsim gone, and the count of
// the settings' mistakes. The Windows
// program under Wine, whose real window a probe reads; the native stand-in keeps the caption
// inside the program, so there is nothing to read from outside natively.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/harness/e2e.h"

namespace merrow::e2e {
namespace {

constexpr const char* kWaiting = "MerrowZevFT - waiting for the simulator";

class CaptionE2eTest : public ::testing::Test {
 protected:
  // The captions of the program's windows, one a line, or "" when it has none.
  std::string Caption() {
    const Finished probe = RunProgram(target, target.Program("captionprobe"), {}, simDir.path());
    return probe.exitCode == 0 ? probe.output : std::string();
  }
  // Polls until the program's one window shows the caption; says what it showed last if not.
  void ExpectCaption(const std::string& caption) {
    std::string last;
    const bool shown = WaitUntil(
        [&] {
          last = Caption();
          return last == caption + "\n";
        },
        90s, 200ms);
    EXPECT_TRUE(shown) << "caption \"" << last << "\", expected \"" << caption << "\"\n"
                       << (program ? program->errorOutput() : std::string());
  }
  const Target& target = Target::FromEnvironment();
  StagedCompanion stage{target};
  TempDir simDir;
  TempDir flights;
  std::unique_ptr<Fsim> fsim;
  std::unique_ptr<platform::posix::ChildProcess> program;
};

TEST_F(CaptionE2eTest, TheCaptionFollowsFsimsState) {
  WriteFile(flights.File("Ostsee.csv"),
            "Nr;Zeit;Ort;Text 2;Text 1;Text 3\r\n"
            "1;14:06;Kiel;;E;\r\n"
            "2;14:07;Kiel;;OOOO;\r\n");
  stage.WriteSettings("\xEF\xBB\xBF[Flying boat A]\r\nMORSESOUND=1\r\n");
  program = stage.Start(simDir.path());
  ExpectCaption(kWaiting);

  fsim = std::make_unique<Fsim>(target, simDir.path());
  ASSERT_EQ(fsim->Run("serve FS98MAIN"), "{\"serve\": \"FS98MAIN\", \"ok\": true}");
  fsim->Poke("0x3E00 str " + target.SeenPath(flights.path()) + (target.windows ? "\\" : "/"));
  fsim->Poke("0x3F04 str Ostsee.flt");
  fsim->Poke("0x023B u8 14");
  fsim->Poke("0x023C u8 0");
  fsim->Poke("0x3D00 str Cessna");
  ExpectCaption("MerrowZevFT - aircraft not in MerrowZevFT.ini");

  fsim->Poke("0x3D00 str Flying boat A");
  ExpectCaption("MerrowZevFT - serving the aircraft");

  fsim->Poke("0x023C u8 7");
  ExpectCaption("MerrowZevFT - sending report 2");
  ExpectCaption("MerrowZevFT - serving the aircraft");

  fsim.reset();
  ExpectCaption("MerrowZevFT - simulator gone");
}

TEST_F(CaptionE2eTest, SettingsMistakesAreCountedBesideTheState) {
  stage.WriteSettings("[Merrow Zev flying boat]\r\nMORSTEXT=1\r\nDEBUG=yes\r\n");
  program = stage.Start(simDir.path());
  const std::string mistakes = " - 2 notices";
  ExpectCaption(kWaiting + mistakes);

  fsim = std::make_unique<Fsim>(target, simDir.path());
  ASSERT_EQ(fsim->Run("serve FS98MAIN"), "{\"serve\": \"FS98MAIN\", \"ok\": true}");
  fsim->Poke("0x3D00 str Merrow Zev flying boat floats");
  ExpectCaption("MerrowZevFT - aircraft not in MerrowZevFT.ini" + mistakes);
}

}  // namespace
}  // namespace merrow::e2e
