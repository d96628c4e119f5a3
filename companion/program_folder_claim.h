#pragma once
// One MerrowZevFT per program folder: two would both serve the aircraft and send every
// report twice. A second start tells the pilot which process runs already and ends before it
// links to the simulator.

#include <cstdint>
#include <string>

#include "platform/instance_lock.h"
#include "platform/message_dialog.h"

namespace merrow::companion {

// "MerrowZevFT already runs from this folder as process <id>; this second start ends." (the
// process left out when it cannot be told).
std::string SecondStartText(std::uint32_t holderProcessId);

// Claims the folder; when another process holds it, shows SecondStartText and gives false.
bool ClaimProgramFolder(platform::InstanceLock& lock, platform::MessageDialog& dialog,
                        const std::string& programFolder);

}  // namespace merrow::companion
