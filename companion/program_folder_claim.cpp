/*
 * Shows the error only after the claim has failed, so a caller that gets false need not tell the
 * pilot again.
 */
#include "companion/program_folder_claim.h"

#include "companion/pilot_texts.h"

namespace merrow::companion {

bool ClaimProgramFolder(platform::InstanceLock& lock, platform::MessageDialog& dialog,
                        const std::string& programFolder, platform::UiLanguage language) {
  // Still 0 if Claim names no holder; SecondStartText then omits the process ID.
  std::uint32_t holderProcessId = 0;
  if (lock.Claim(programFolder, holderProcessId)) return true;
  dialog.ShowError(SecondStartText(holderProcessId, language));
  return false;
}

}  // namespace merrow::companion
