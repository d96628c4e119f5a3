// What MerrowZevFT's real window shows under Wine, read by a probe: the state in words, the
// aircraft title and every notice, each text whole inside the window at the size the program
// gives it, in English and, with a German locale, in German.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/event_loop.h"
#include "tests/harness/e2e.h"
#include "tests/support/named_case.h"

namespace merrow::e2e {
namespace {

// "Merrow Zev Flugboot (Überführung)" in Windows-1252, as the simulator names it, and as an
// editor saves it in UTF-8.
const std::string kTitle =
    "Merrow Zev Flugboot (\xDC"
    "berf\xFC"
    "hrung)";
const std::string kTitleUtf8 =
    "Merrow Zev Flugboot (\xC3\x9C"
    "berf\xC3\xBC"
    "hrung)";

using test_support::PrintTo;

struct LanguageCase {
  const char* name;
  const char* lang;                  // LANG of the program's Wine process
  std::string waiting;               // the window's state while no simulator runs, its start
  std::vector<std::string> notices;  // with the simulator's title that matches only as UTF-8
};

class WindowE2eTest : public ::testing::TestWithParam<LanguageCase> {
 protected:
  void SetUp() override {
    const char* lang = std::getenv("LANG");
    if (lang != nullptr) savedLang_ = lang;
    setenv("LANG", GetParam().lang, 1);
  }
  void TearDown() override {
    program.reset();
    if (savedLang_) {
      setenv("LANG", savedLang_->c_str(), 1);
    } else {
      unsetenv("LANG");
    }
  }
  // The probe's lines: the caption, then one per text with "whole" or "cut".
  std::vector<std::string> Probe() {
    const Finished probe = RunProgram(target, target.Program("windowprobe"), {}, simDir.path());
    std::vector<std::string> lines;
    if (probe.exitCode != 0 && probe.exitCode != 2) return lines;
    std::size_t start = 0;
    while (start < probe.output.size()) {
      const std::size_t end = probe.output.find('\n', start);
      lines.push_back(probe.output.substr(start, end - start));
      if (end == std::string::npos) break;
      start = end + 1;
    }
    return lines;
  }
  // Polls until the window's text of the control is the text, each of its texts whole.
  void ExpectShown(int controlId, const std::string& text, bool prefixOnly = false) {
    std::vector<std::string> last;
    const std::string start = std::to_string(controlId) + " whole: ";
    const bool shown = WaitUntil(
        [&] {
          last = Probe();
          if (last.size() != 6) return false;
          for (std::size_t i = 1; i < last.size(); ++i) {
            if (last[i].find(" whole: ") == std::string::npos) return false;
          }
          for (const std::string& line : last) {
            if (!line.starts_with(start)) continue;
            const std::string shownText = line.substr(start.size());
            return prefixOnly ? shownText.starts_with(text) : shownText == text;
          }
          return false;
        },
        90s, 300ms);
    std::string lines;
    for (const std::string& line : last) lines += line + "\n";
    EXPECT_TRUE(shown) << "expected " << start << text << "\nshown:\n"
                       << lines << (program ? program->errorOutput() : std::string());
  }

  const Target& target = Target::FromEnvironment();
  StagedCompanion stage{target};
  TempDir simDir;
  std::unique_ptr<Fsim> fsim;
  std::unique_ptr<platform::posix::ChildProcess> program;

 private:
  std::optional<std::string> savedLang_;
};

std::string Joined(const std::vector<std::string>& notices) {
  std::string joined;
  for (const std::string& notice : notices) joined += (joined.empty() ? "" : " || ") + notice;
  return joined;
}

TEST_P(WindowE2eTest, ShowsTheStateTheTitleAndEveryNoticeWhole) {
  // The guide's own example of a mistyped key, a key with spaces around "=", and the title
  // saved as UTF-8.
  stage.WriteSettings("[" + kTitleUtf8 + "]\r\nDEBGU=1\r\nMORSETEXT = 1\r\n");
  program = stage.Start(simDir.path());
  const std::vector<std::string>& notices = GetParam().notices;
  const std::vector<std::string> settingsNotices(notices.begin(), notices.end() - 1);
  ExpectShown(platform::kStateControlId, GetParam().waiting, true);
  ExpectShown(platform::kNoticesControlId, Joined(settingsNotices));

  fsim = std::make_unique<Fsim>(target, simDir.path());
  ASSERT_EQ(fsim->Run("serve FS98MAIN"), "{\"serve\": \"FS98MAIN\", \"ok\": true}");
  fsim->Poke("0x3D00 str " + kTitle);
  ExpectShown(platform::kTitleControlId, kTitle);
  ExpectShown(platform::kNoticesControlId, Joined(notices));

  // The longest title the program reads: 257 characters, wrapped and whole.
  std::string longTitle;
  while (longTitle.size() < 257)
    longTitle += "Merrow Zev " + std::to_string(longTitle.size()) + " ";
  longTitle.resize(257);
  longTitle.back() = 'X';
  fsim->Poke("0x3D00 str " + longTitle);
  ExpectShown(platform::kTitleControlId, longTitle);
}

INSTANTIATE_TEST_SUITE_P(
    Languages, WindowE2eTest,
    ::testing::Values(
        LanguageCase{
            "English",
            "en_US.UTF-8",
            "Waiting for the simulator: MerrowZevFT links to it through FSUIPC",
            {"settings: MerrowZevFT.ini is saved as UTF-8, so MerrowZevFT reads its umlauts and "
             "other special characters wrongly: save it as ANSI (open it in Notepad, choose File "
             "> Save As, set Encoding to ANSI and save it)",
             "settings: unknown key DEBGU", "settings: remove the spaces around = in MORSETEXT = 1",
             "The title '" + kTitle +
                 "' is in MerrowZevFT.ini, but saved as UTF-8: MerrowZevFT "
                 "reads the file as ANSI, as '" +
                 kTitleUtf8 +
                 "'. Save MerrowZevFT.ini as ANSI (in "
                 "Notepad: File > Save As, Encoding ANSI) and start MerrowZevFT again."}},
        LanguageCase{
            "German",
            "de_DE.UTF-8",
            "Wartet auf den Simulator: MerrowZevFT verbindet sich \xFC"
            "ber FSUIPC",
            {"Einstellungen: MerrowZevFT.ini ist als UTF-8 gespeichert, daher liest MerrowZevFT "
             "Umlaute und andere Sonderzeichen darin falsch: Speichern Sie sie als ANSI (\xD6"
             "ffnen Sie sie im Editor, w\xE4hlen Sie \x84"
             "Datei > Speichern unter\x93, stellen "
             "Sie \x84"
             "Codierung\x93 auf ANSI und speichern Sie sie)",
             "Einstellungen: unbekannter Schl\xFCssel DEBGU",
             "Einstellungen: Entfernen Sie die Leerzeichen um das = in MORSETEXT = 1",
             "Der Titel \x84" + kTitle +
                 "\x93 steht in MerrowZevFT.ini, aber als UTF-8 "
                 "gespeichert: MerrowZevFT liest die Datei als ANSI, als \x84" +
                 kTitleUtf8 +
                 "\x93. Speichern Sie MerrowZevFT.ini als ANSI (im Editor: \x84"
                 "Datei > Speichern "
                 "unter\x93, Codierung ANSI) und starten Sie MerrowZevFT neu."}}),
    test_support::CaseName());

}  // namespace
}  // namespace merrow::e2e
