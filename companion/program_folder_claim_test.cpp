/*
 * Runs ClaimProgramFolder against a fake lock and a fake dialog, which record the folder claimed
 * and the errors shown. One test covers the successful claim, the other the refused one in both
 * languages.
 */
#include "companion/program_folder_claim.h"

#include <gtest/gtest.h>

#include "platform/fake/fake_instance_lock.h"
#include "platform/fake/fake_message_dialog.h"

namespace merrow::companion {
namespace {

TEST(ProgramFolderClaimTest, TheFirstStartClaimsTheFolderSilently) {
  platform::FakeInstanceLock lock;
  platform::FakeMessageDialog dialog;
  EXPECT_TRUE(ClaimProgramFolder(lock, dialog, "C:\\MerrowZevFT", platform::UiLanguage::kEnglish));
  // The folder has to reach the lock unchanged, and exactly once.
  EXPECT_EQ(lock.claimed, (std::vector<std::string>{"C:\\MerrowZevFT"}));
  EXPECT_TRUE(dialog.errorsShown.empty());
}

TEST(ProgramFolderClaimTest, ASecondStartSaysHowToFindTheFirstInThePilotsLanguage) {
  platform::FakeInstanceLock lock;
  platform::FakeMessageDialog dialog;
  for (const auto language : {platform::UiLanguage::kEnglish, platform::UiLanguage::kGerman}) {
    // Setting a holder makes the claim fail. The value 0 below still means a held folder, only
    // with an unknown process ID, so false is expected there too.
    lock.holder = 4242;
    EXPECT_FALSE(ClaimProgramFolder(lock, dialog, "C:\\MerrowZevFT", language));
    lock.holder = 0;
    EXPECT_FALSE(ClaimProgramFolder(lock, dialog, "C:\\MerrowZevFT", language));
  }
  // The dialog is shared by all four calls, so the texts are compared in call order: English with
  // and without the ID, then German. "\xE4" is the Windows-1252 "ä"; the escape ends there because
  // "u" is no hex digit.
  EXPECT_EQ(dialog.errorsShown,
            (std::vector<std::string>{
                "MerrowZevFT is already running from this folder (its window may lie behind the "
                "simulator's). This second start ends. The Task Manager lists the running one as "
                "MerrowZevFT.exe with the PID (process ID) 4242.",
                "MerrowZevFT is already running from this folder (its window may lie behind the "
                "simulator's). This second start ends.",
                "MerrowZevFT l\xE4uft bereits aus diesem Ordner (sein Fenster liegt vielleicht "
                "hinter dem des Simulators). Dieser zweite Start wird beendet. Der Task-Manager "
                "zeigt das laufende als MerrowZevFT.exe mit der PID (Prozess-ID) 4242.",
                "MerrowZevFT l\xE4uft bereits aus diesem Ordner (sein Fenster liegt vielleicht "
                "hinter dem des Simulators). Dieser zweite Start wird beendet."}));
}

}  // namespace
}  // namespace merrow::companion
