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

// Holds ModulePrecision() for one call into a module.
class ModuleCall {
 public:
  ModuleCall() : ownWord_(platform::X87ControlWord()) {
    platform::SetX87Precision(ModulePrecision().load());
  }
  ~ModuleCall() { platform::SetX87ControlWord(ownWord_); }
  ModuleCall(const ModuleCall&) = delete;
  ModuleCall& operator=(const ModuleCall&) = delete;

 private:
  std::uint16_t ownWord_;
};

}  // namespace merrow::sim::panel
