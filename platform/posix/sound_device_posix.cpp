#include <dlfcn.h>

#include "platform/sound_device.h"

namespace merrow::platform {
namespace {

// The hosting program offers its software device under this C name (fsim exports it); a
// module loaded elsewhere finds none and has no sound device.
constexpr const char* kHostSoundSystemSymbol = "merrow_host_sound_system";
using HostSoundSystemFunction = SoundSystem* (*)();

class NoSoundSystem final : public SoundSystem {
 public:
  SoundResult CreateDevice(SoundDevice** device) override {
    *device = nullptr;
    return kSoundFailed;
  }
  WindowHandle ForegroundWindow() override { return 0; }
};

}  // namespace

SoundSystem& SystemSoundSystem() {
  static SoundSystem* const system = [] {
    void* symbol = dlsym(RTLD_DEFAULT, kHostSoundSystemSymbol);
    if (symbol != nullptr) {
      const auto host = reinterpret_cast<HostSoundSystemFunction>(symbol);
      if (SoundSystem* offered = host(); offered != nullptr) return offered;
    }
    static NoSoundSystem none;
    return static_cast<SoundSystem*>(&none);
  }();
  return *system;
}

}  // namespace merrow::platform
