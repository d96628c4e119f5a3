#pragma once
// A panel service table for unit tests of modules: it records every service call with its
// arguments, in order, and lets a test stand in for the host where a module depends on it
// (variable values, the root's image size). Its element_list_install does what the host's
// does for the module's records that tests read: the root static image gets a loaded-image
// record of rootImageSize, each string element a text buffer of its maximum length.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "gauges/framework/gauge_module.h"

namespace merrow::gauge {

struct ServiceCall {
  std::string service;               // the service's name, e.g. "element_list_install"
  std::vector<std::uintptr_t> args;  // pointers and numbers, in the order passed

  bool operator==(const ServiceCall&) const = default;
};

std::uintptr_t Arg(const void* pointer);
std::uintptr_t Arg(std::uint32_t number);

// Puts its table into ImportTable while it lives; one at a time.
class RecordingServices {
 public:
  RecordingServices();
  ~RecordingServices();
  RecordingServices(const RecordingServices&) = delete;
  RecordingServices& operator=(const RecordingServices&) = delete;

  const std::vector<ServiceCall>& Calls() const { return calls_; }
  void Clear() { calls_.clear(); }
  // The service names only, in order.
  std::vector<std::string> Names() const;

  // Stand-ins for the host; each runs after the call is recorded.
  std::function<void(MODULE_VAR*)> onLookupVar;
  std::function<void(MODULE_VAR*)> onInitializeVar;
  std::function<void(ElementHeader*)> onElementListInstall;
  PixelPoint rootImageSize{};

  // What element_list_install does to the tree, before onElementListInstall.
  void InstallTree(ElementHeader* root, ResourceModule resources);

  void Record(std::string service, std::vector<std::uintptr_t> args);
  static RecordingServices* Current();

 private:
  PanelServices table_;
  PanelServices* previous_ = nullptr;
  std::vector<ServiceCall> calls_;
  LoadedImage rootImage_{};
  std::map<StringElement*, std::vector<char>> textBuffers_;
  StaticElement* installedRoot_ = nullptr;
};

}  // namespace merrow::gauge
