#pragma once
// The fields of a module's records that belong to the host: it fills them, the module must
// leave them alone. The host copies their bytes whenever control passes to the module and
// compares them when it comes back, so a module that writes one is caught at once.

#include <cstddef>
#include <string>
#include <vector>

#include "gauges/framework/panel_contract.h"

namespace merrow::sim::panel {

struct HostField {
  const std::byte* at = nullptr;
  std::size_t size = 0;
  std::string name;  // e.g. "the gauge header's window"
};

// The header's installHandle, scales, window, panel and place.
void AddHostFields(const gauge::GaugeHeader& header, std::vector<HostField>& into);
// The element's previous position and parent, its variables' pointer and type, and the host
// fields of its kind's record; named by its place in the tree's drawing order.
void AddHostFields(const gauge::ElementHeader& element, std::size_t index,
                   std::vector<HostField>& into);
// The variable's pointer and type.
void AddHostFields(const gauge::MODULE_VAR& var, const std::string& owner,
                   std::vector<HostField>& into);

// The fields' bytes into snapshot, whose storage is kept from one call to the next: it is
// taken at every entry into module code.
void TakeSnapshot(const std::vector<HostField>& fields, std::vector<std::byte>& snapshot);
// The first field whose bytes differ from the snapshot taken of the same fields, or null.
const HostField* FirstChanged(const std::vector<HostField>& fields,
                              const std::vector<std::byte>& snapshot);

}  // namespace merrow::sim::panel
