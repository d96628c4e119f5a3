/*
 * Turns a loaded module's raw exports into a checked ModuleContract, or throws a PanelError that
 * starts with the module's name. Both exports are looked up and checked before they are read, then
 * the panel services entry is found, and last the gauge headers are collected. The result holds
 * plain pointers to the module's own structures and owns none of them.
 */
#include "sim/panel/module_contract.h"

#include <cstddef>

#include "platform/cp1252.h"

namespace merrow::sim::panel {

std::string ModuleNameOf(const std::string& ansiPath) {
  const std::size_t slash = ansiPath.find_last_of("/\\");
  std::string name = slash == std::string::npos ? ansiPath : ansiPath.substr(slash + 1);
  // The name must be longer than the extension, so a file called just ".gau" keeps its name
  // instead of becoming empty.
  if (name.size() > 4 && platform::EqualsIgnoringCaseCp1252(name.substr(name.size() - 4), ".gau")) {
    name.resize(name.size() - 4);
  }
  return name;
}

ModuleContract ReadModuleContract(const std::string& name, platform::LoadedModule& module) {
  auto* linkage = static_cast<gauge::GaugeLinkage*>(module.Export("Linkage"));
  auto* imports = static_cast<gauge::GaugeImportTable*>(module.Export("ImportTable"));
  if (linkage == nullptr) throw PanelError(name + " exports no Linkage");
  if (imports == nullptr) throw PanelError(name + " exports no ImportTable");
  if (linkage->moduleId != gauge::kLinkageModuleId) {
    throw PanelError(name + ": its Linkage has the module id " + std::to_string(linkage->moduleId) +
                     ", not 19 (0x13)");
  }
  ModuleContract contract;
  contract.linkage = linkage;
  if (imports->panels.id == gauge::kPanelsImportId) {
    contract.panels = &imports->panels;
  } else if (imports->panels.id != 0 && imports->end.id == gauge::kPanelsImportId) {
    contract.panels = &imports->end;
  }
  if (contract.panels == nullptr) {
    throw PanelError(name + ": its ImportTable asks for no panel services");
  }
  for (gauge::GaugeHeader* header : linkage->gauges) {
    // A null pointer ends the gauge list, so entries after it are not read.
    if (header == nullptr) break;
    if (header->version != gauge::kGaugeHeaderVersion) {
      throw PanelError(name + ": a gauge header has the version " +
                       std::to_string(header->version) + ", not 0x262");
    }
    // Both the list and its first entry must be present, so users of the contract can rely on a
    // first element.
    if (header->elementList == nullptr || header->elementList[0] == nullptr) {
      throw PanelError(name + ": a gauge has no element list");
    }
    contract.gauges.push_back(header);
  }
  if (contract.gauges.empty()) throw PanelError(name + ": its Linkage lists no gauge");
  return contract;
}

}  // namespace merrow::sim::panel
