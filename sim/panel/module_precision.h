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

// Told each time control passes between fsim and a module's code: into the module (a call
// of one of its routines, callbacks or mouse functions, or the return from a service it
// called) and back out of it.
class ModuleBoundary {
 public:
  virtual void EnterModule() = 0;
  virtual void LeaveModule() = 0;

 protected:
  ~ModuleBoundary() = default;
};

// The panel host's, while one runs; process-wide like the modules' own state.
inline ModuleBoundary*& CurrentModuleBoundary() {
  static ModuleBoundary* boundary = nullptr;
  return boundary;
}

// Holds ModuleComputeBits() for one call into a module, and tells the boundary. It clears
// fsim's own exception flags first, as a host that unmasks exceptions must, or the first
// instruction of the module would trap on them; a flag the module leaves raised and unmasked
// traps when the call ends.
class ModuleCall {
 public:
  ModuleCall() : ownWord_(platform::X87ControlWord()) {
    if (ModuleBoundary* boundary = CurrentModuleBoundary()) boundary->EnterModule();
    platform::ClearX87Exceptions();
    platform::SetX87ControlWord(platform::WithComputeBits(ownWord_, ModuleComputeBits().load()));
  }
  ~ModuleCall() {
    platform::SetX87ControlWord(ownWord_);
    if (ModuleBoundary* boundary = CurrentModuleBoundary()) boundary->LeaveModule();
  }
  ModuleCall(const ModuleCall&) = delete;
  ModuleCall& operator=(const ModuleCall&) = delete;

 private:
  std::uint16_t ownWord_;
};

}  // namespace merrow::sim::panel
