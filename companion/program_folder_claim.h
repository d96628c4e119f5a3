#pragma once
// One MerrowZevFT per program folder: two would both serve the aircraft and send every
// report twice. A second start tells the pilot that one runs already, and how to find it,
// and ends before it links to the simulator.

#include <cstdint>
#include <string>

#include "platform/instance_lock.h"
#include "platform/message_dialog.h"
#include "platform/ui_language.h"

namespace merrow::companion {

// Claims the folder; when another process holds it, shows SecondStartText
// (companion/pilot_texts.h) in the language and gives false.
bool ClaimProgramFolder(platform::InstanceLock& lock, platform::MessageDialog& dialog,
                        const std::string& programFolder, platform::UiLanguage language);

}  // namespace merrow::companion
