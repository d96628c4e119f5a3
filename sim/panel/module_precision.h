#pragma once
// The x87 control word the panel host calls its modules with, as a host process may have left
// the unit: its precision, rounding and exception masks (the script's fpu-precision sets them).
// fsim's own arithmetic keeps its own word around each call. Process-wide, as the unit's state
// is for a real host's modules.

#include <atomic>
#include <cstdint>

#include "platform/fpu_precision.h"

namespace merrow::sim::panel {

// The bits of platform::kX87ComputeMask the modules are called with.
inline std::atomic<std::uint16_t>& ModuleComputeBits() {
  static std::atomic<std::uint16_t> bits{platform::kX87EntryBits};
  return bits;
}

// Holds ModuleComputeBits() for one call into a module. It clears fsim's own exception flags
// first, as a host that unmasks exceptions must, or the first instruction of the module would
// trap on them; a flag the module leaves raised and unmasked traps when the call ends.
class ModuleCall {
 public:
  ModuleCall() : ownWord_(platform::X87ControlWord()) {
    platform::ClearX87Exceptions();
    platform::SetX87ControlWord(platform::WithComputeBits(ownWord_, ModuleComputeBits().load()));
  }
  ~ModuleCall() { platform::SetX87ControlWord(ownWord_); }
  ModuleCall(const ModuleCall&) = delete;
  ModuleCall& operator=(const ModuleCall&) = delete;

 private:
  std::uint16_t ownWord_;
};

}  // namespace merrow::sim::panel
