// One gauge module's routines over a recording service table, as a host would call them: its
// module init, query, install and initialize, then a run of steps the input chooses (update
// cycles with the elements' callbacks, mouse events on the module's areas, generate calls),
// every variable the module or the host looks up taking its value from the input, then kill
// and the module deinit. Linked with one module's code (fuzz/CMakeLists.txt lists them).
//
// Every string element's text must stay closed by a 0 inside its buffer. The program offers
// the modules a sound device as fsim does, one that keeps what it is given, so that their
// sounds are made from their resources and played.

#include <fuzzer/FuzzedDataProvider.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "gauges/framework/element_callbacks.h"
#include "gauges/framework/gauge_module.h"
#include "gauges/framework/recording_services.h"
#include "platform/fake/fake_sound_device.h"

namespace {

using namespace merrow::gauge;

constexpr int kMostSteps = 256;
constexpr std::int32_t kMostImageSide = 1024;

FuzzedDataProvider* input = nullptr;

// A host's value of a variable: a number the simulator could hold, or a frequency's BCD word.
void LookUp(MODULE_VAR* var) {
  if (var == nullptr || var->id == kNoVariable || input == nullptr) return;
  switch (input->ConsumeIntegralInRange(0, 3)) {
    case 0:
      var->value.number = input->ConsumeIntegralInRange(-2, 100);
      break;
    case 1:
      var->value.number = input->ConsumeFloatingPointInRange(-1.0e6, 1.0e6);
      break;
    case 2:
      var->value.number = input->ConsumeFloatingPoint<double>();
      break;
    default:
      var->value.raw = input->ConsumeIntegral<std::uint32_t>();
      break;
  }
}

// The text lies in the buffer the host gave at install, maxChars and its 0 byte.
void CheckText(const StringElement& element) {
  if (element.text == nullptr) std::abort();
  if (std::memchr(element.text, 0, std::size_t{element.maxChars} + 1) == nullptr) std::abort();
}

// The host's share of an update cycle; every string's text must stay 0-terminated.
void RunElementCallbacks(ElementHeader* root) {
  auto checkText = [](StringElement& element) { CheckText(element); };
  merrow::gauge::RunElementCallbacks(root, LookUp, checkText);
}

// The children of the rectangle list the gauge installed last.
std::vector<const MOUSERECT*> MouseChildren(const RecordingServices& services) {
  const MOUSERECT* rects = nullptr;
  for (const ServiceCall& call : services.Calls()) {
    if (call.service == "mouse_list_install") {
      rects = reinterpret_cast<const MOUSERECT*>(call.args.at(0));
    }
  }
  std::vector<const MOUSERECT*> children;
  for (const MOUSERECT* rect = rects; rect != nullptr && rect->type != MouseRectType::kEndOfList;
       ++rect) {
    if (rect->type == MouseRectType::kChild) children.push_back(rect);
  }
  return children;
}

// A mouse event on one of the areas: a key event the host would trigger itself, or the
// area's mouse function with a point in (or near) its box and some of its flags.
void MouseEvent(const std::vector<const MOUSERECT*>& children) {
  if (children.empty()) return;
  const MOUSERECT& child =
      *children[input->ConsumeIntegralInRange<std::size_t>(0, children.size() - 1)];
  if (child.eventId != 0 || child.function == nullptr) return;
  const std::uint32_t flags = child.mouseFlags & input->ConsumeIntegral<std::uint32_t>();
  PixelPoint point{input->ConsumeIntegralInRange(-1, child.box.width),
                   input->ConsumeIntegralInRange(-1, child.box.height)};
  child.function(&point, flags != 0 ? flags : child.mouseFlags);
}

merrow::platform::FakeSoundSystem& HostSoundSystem() {
  static merrow::platform::FakeSoundSystem system;
  return system;
}

RecordingServices& Services() {
  static RecordingServices services;
  return services;
}

}  // namespace

extern "C" merrow::platform::SoundSystem* merrow_host_sound_system() {
  return &HostSoundSystem();
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // A module that looks for the simulator finds none, in a folder of its own.
  static char simDir[] = "/tmp/merrow-gauge-fuzz-XXXXXX";
  if (mkdtemp(simDir) == nullptr || setenv("MERROW_SIM_DIR", simDir, 1) != 0) std::abort();
  std::atexit([] { rmdir(simDir); });
  RecordingServices& services = Services();
  services.onLookupVar = LookUp;
  services.onInitializeVar = LookUp;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  input = &provider;
  RecordingServices& services = Services();
  services.Clear();
  HostSoundSystem().ClearCalls();
  const PixelPoint imageSize{provider.ConsumeIntegralInRange(0, kMostImageSide),
                             provider.ConsumeIntegralInRange(0, kMostImageSide)};
  services.rootImageSize = imageSize;

  GaugeLinkage& linkage = Linkage;
  if (linkage.moduleInit != nullptr) linkage.moduleInit();
  for (GaugeHeader* const* gauge = linkage.gauges; *gauge != nullptr; ++gauge) {
    GaugeHeader& header = **gauge;
    header.query();
    header.install(nullptr);
    header.initialize();
    const std::vector<const MOUSERECT*> children = MouseChildren(services);
    ElementHeader* root = header.elementList != nullptr ? header.elementList[0] : nullptr;
    for (int step = 0; step < kMostSteps && provider.remaining_bytes() > 0; ++step) {
      switch (provider.ConsumeIntegralInRange(0, 3)) {
        case 0:
          header.update();
          RunElementCallbacks(root);
          header.generate(0);
          header.draw();
          break;
        case 1:
        case 2:
          MouseEvent(children);
          break;
        default:
          header.generate(provider.ConsumeIntegralInRange<std::uint32_t>(0, 3));
          break;
      }
      services.Clear();
    }
    header.kill();
  }
  if (linkage.moduleDeinit != nullptr) linkage.moduleDeinit();
  input = nullptr;
  return 0;
}
