/*
 * Runs ClaimProgramFolder against a fake lock and a fake dialog, and checks its result together
 * with the folder claimed and the error texts shown.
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
  EXPECT_TRUE(ClaimProgramFolder(lock, dialog, "C:\\MerrowZevFT"));
  EXPECT_EQ(lock.claimed, (std::vector<std::string>{"C:\\MerrowZevFT"}));
  EXPECT_TRUE(dialog.errorsShown.empty());
}

TEST(ProgramFolderClaimTest, ASecondStartNamesTheFirstProcess) {
  platform::FakeInstanceLock lock;
  platform::FakeMessageDialog dialog;
  // With a nonzero holder the claim fails, and the error text names that number as the running
  // process.
  lock.holder = 4242;
  EXPECT_FALSE(ClaimProgramFolder(lock, dialog, "C:\\MerrowZevFT"));
  // Holder 0 refuses the start as well, but the text then leaves out the process number.
  lock.holder = 0;
  EXPECT_FALSE(ClaimProgramFolder(lock, dialog, "C:\\MerrowZevFT"));
  EXPECT_EQ(dialog.errorsShown,
            (std::vector<std::string>{
                "MerrowZevFT already runs from this folder as process 4242; this second start "
                "ends.",
                "MerrowZevFT already runs from this folder; this second start ends."}));
}

}  // namespace
}  // namespace merrow::companion
