#pragma once
// fsim's sound: natively, the software sound device the modules it hosts play through
// (offered to them as merrow_host_sound_system, see host_sound_export.h), whose playing
// buffers are mixed into fsim's panel tape one update cycle of the panel host at a time, so
// that sound and gauge time agree. A cycle in which nothing plays puts silence on an open
// tape; the buffers play on, unrecorded, while no tape is open.
//
// fsim.exe, the Windows build, has no software device: the modules it hosts play through
// DirectSound, and it has no tape.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "sim/sound/wave_tape.h"

namespace merrow::sim::sound {

class HostSound {
 public:
  virtual ~HostSound() = default;
  // Starts a new tape in the file (ANSI path), closing the one open. Throws TapeError.
  virtual void OpenTape(const std::string& ansiPath) = 0;
  virtual void CloseTape() = 0;
  // The open tape's path, or "" when none is open.
  virtual std::string TapePath() const = 0;
  // One update cycle's worth of sound (1/18 s). Throws TapeError when the tape cannot be
  // written; the tape is closed then.
  virtual void RunCycle() = 0;
  // The samples the last cycle mixed (at kTapeFormat; none before the first cycle or where
  // fsim mixes nothing), valid until the next cycle.
  virtual std::span<const std::int16_t> LastCycleSamples() const = 0;
};

// The build's sound, offered to the modules for as long as it lives (one at a time).
std::unique_ptr<HostSound> MakeHostSound();

}  // namespace merrow::sim::sound
