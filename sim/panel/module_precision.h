#pragma once
// The x87 precision control the panel host calls its modules with, as a host process may have
// left the unit (the script's fpu-precision sets it); fsim's own arithmetic keeps its own
// precision around each call. Process-wide, as the unit's state is for a real host's modules.

#include <atomic>

#include "platform/fpu_precision.h"

namespace merrow::sim::panel {

inline std::atomic<platform::X87Precision>& ModulePrecision() {
  static std::atomic<platform::X87Precision> precision{platform::X87Precision::Double53};
  return precision;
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

// Holds ModulePrecision() for one call into a module, and tells the boundary.
class ModuleCall {
 public:
  ModuleCall() : ownWord_(platform::X87ControlWord()) {
    if (ModuleBoundary* boundary = CurrentModuleBoundary()) boundary->EnterModule();
    platform::SetX87Precision(ModulePrecision().load());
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
