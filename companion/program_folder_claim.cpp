/*
 * Claims the program's folder through the lock and, if that fails, shows an error that names the
 * holding process when its id is known.
 */
#include "companion/program_folder_claim.h"

namespace merrow::companion {

std::string SecondStartText(std::uint32_t holderProcessId) {
  const std::string process =
      holderProcessId == 0 ? "" : " as process " + std::to_string(holderProcessId);
  return "MerrowZevFT already runs from this folder" + process + "; this second start ends.";
}

bool ClaimProgramFolder(platform::InstanceLock& lock, platform::MessageDialog& dialog,
                        const std::string& programFolder) {
  // Starts at 0 so that the text leaves the process out if Claim gives no id.
  std::uint32_t holderProcessId = 0;
  if (lock.Claim(programFolder, holderProcessId)) return true;
  dialog.ShowError(SecondStartText(holderProcessId));
  return false;
}

}  // namespace merrow::companion
