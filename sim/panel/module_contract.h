#pragma once
// A gauge module's exports as the host reads them: its Linkage with the gauges it lists, and
// the entry of its ImportTable that asks for the panel services.

#include <string>
#include <vector>

#include "gauges/framework/panel_contract.h"
#include "platform/module_loader.h"
#include "sim/panel/panel_error.h"

namespace merrow::sim::panel {

struct ModuleContract {
  gauge::GaugeLinkage* linkage = nullptr;
  gauge::ImportEntry* panels = nullptr;  // the entry the host fills with its services
  std::vector<gauge::GaugeHeader*> gauges;
};

// The module's name: its file name without ".gau" (in any case).
std::string ModuleNameOf(const std::string& ansiPath);

// Throws PanelError, naming the module, when an export is missing or breaks the contract.
ModuleContract ReadModuleContract(const std::string& name, platform::LoadedModule& module);

}  // namespace merrow::sim::panel
