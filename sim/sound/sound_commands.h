#pragma once
// The script's sound command:
//   tape PATH      starts a new panel tape in the file (a WAV file, replaced when it exists),
//                  closing the one open; answers {"tape": PATH}
//   tape off       closes the tape; answers {"tape": "off"}
//   tape           which tape is open: its path, or "off"
// PATH is the rest of the line as it stands; an error answers {"error": "..."}.

#include "sim/script/script.h"
#include "sim/sound/host_sound.h"

namespace merrow::sim::sound {

void AddSoundCommands(Script& script, HostSound& sound);

}  // namespace merrow::sim::sound
