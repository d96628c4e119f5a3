#pragma once
// The module's side of the panel contract: the two exports every module defines and the
// host's services as the module calls them, through the table the host put into ImportTable.

#include <type_traits>

#include "gauges/framework/panel_contract.h"

namespace merrow::gauge {

// The module's exports, defined once per module (ImportTable by gauge_glue.cpp, Linkage by
// the module); the host finds them by name.
extern "C" GaugeLinkage Linkage;
extern "C" GaugeImportTable ImportTable;

// The table the host put into ImportTable, or null before it did.
inline PanelServices* HostServices() {
  return ImportTable.panels.id == kPanelsImportId ? ImportTable.panels.services : nullptr;
}

template <auto Slot, typename Service>
struct ServiceForwarder;

// Calls the service in Slot of the host's table with the service's own parameters; without a
// table, or with the slot empty, it does nothing.
template <auto Slot, typename... Params>
struct ServiceForwarder<Slot, void(MERROW_GAUGE_CALL*)(Params...)> {
  void operator()(Params... params) const {
    PanelServices* services = HostServices();
    if (services != nullptr && services->*Slot != nullptr) (services->*Slot)(params...);
  }
};

template <auto Slot>
using HostService = ServiceForwarder<Slot, std::remove_cvref_t<decltype(PanelServices{}.*Slot)>>;

inline constexpr HostService<&PanelServices::element_list_query> element_list_query{};
inline constexpr HostService<&PanelServices::element_list_install> element_list_install{};
inline constexpr HostService<&PanelServices::element_list_initialize> element_list_initialize{};
inline constexpr HostService<&PanelServices::element_list_update> element_list_update{};
inline constexpr HostService<&PanelServices::element_list_generate> element_list_generate{};
inline constexpr HostService<&PanelServices::element_list_plot> element_list_plot{};
inline constexpr HostService<&PanelServices::element_list_kill> element_list_kill{};
inline constexpr HostService<&PanelServices::mouse_list_install> mouse_list_install{};
inline constexpr HostService<&PanelServices::mouse_list_register> mouse_list_register{};
inline constexpr HostService<&PanelServices::mouse_list_unregister> mouse_list_unregister{};
inline constexpr HostService<&PanelServices::trigger_key_event> trigger_key_event{};
inline constexpr HostService<&PanelServices::initialize_var> initialize_var{};
inline constexpr HostService<&PanelServices::lookup_var> lookup_var{};

}  // namespace merrow::gauge
