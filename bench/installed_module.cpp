/*
 * Slips a wrapped copy of the host's service table under a gauge module, so that allocations made
 * inside the wrapped services go uncounted. The constructor swaps the table in before the module's
 * init and its gauges' installs, and the destructor undoes this in reverse. Installing also
 * gathers the mouse areas from the recorded calls, and each update answers variables through the
 * same lookup as the services do.
 */
#include "bench/installed_module.h"

#include <type_traits>

#include "bench/counting_allocator.h"
#include "gauges/framework/element_callbacks.h"

namespace merrow::bench {
namespace {

using gauge::PanelServices;

// Left undefined, so wrapping a slot that is not a void function of this calling convention fails
// to compile.
template <auto Slot, typename Service>
struct Pausing;

// Calls the recording table's service with counting paused: the host's work, not the module's.
template <auto Slot, typename... Params>
struct Pausing<Slot, void(MERROW_GAUGE_CALL*)(Params...)> {
  // One static per slot, shared by every table, since a plain function pointer cannot carry an
  // object.
  static inline void(MERROW_GAUGE_CALL* recorded)(Params...) = nullptr;
  static void MERROW_GAUGE_CALL Call(Params... params) {
    CountingPause pause;
    recorded(params...);
  }
  // The table must still hold the unwrapped service: wrapping Call itself would make it recurse
  // endlessly. Null slots stay null.
  static void Wrap(PanelServices& table) {
    recorded = table.*Slot;
    if (recorded != nullptr) table.*Slot = &Call;
  }
};

template <auto Slot>
void WrapSlot(PanelServices& table) {
  // The member access yields a reference type, which must be stripped to match the specialization.
  Pausing<Slot, std::remove_cvref_t<decltype(PanelServices{}.*Slot)>>::Wrap(table);
}

}  // namespace

InstalledModule::InstalledModule() {
  services_.onLookupVar = [this](gauge::MODULE_VAR* var) { LookUp(var); };
  services_.onInitializeVar = [this](gauge::MODULE_VAR* var) { LookUp(var); };
  services_.rootImageSize = {200, 200};
  quiet_ = *gauge::ImportTable.panels.services;
  WrapSlot<&PanelServices::element_list_query>(quiet_);
  WrapSlot<&PanelServices::element_list_install>(quiet_);
  WrapSlot<&PanelServices::element_list_initialize>(quiet_);
  WrapSlot<&PanelServices::element_list_update>(quiet_);
  WrapSlot<&PanelServices::element_list_generate>(quiet_);
  WrapSlot<&PanelServices::element_list_plot>(quiet_);
  WrapSlot<&PanelServices::element_list_kill>(quiet_);
  WrapSlot<&PanelServices::mouse_list_install>(quiet_);
  WrapSlot<&PanelServices::mouse_list_register>(quiet_);
  WrapSlot<&PanelServices::mouse_list_unregister>(quiet_);
  WrapSlot<&PanelServices::trigger_key_event>(quiet_);
  WrapSlot<&PanelServices::initialize_var>(quiet_);
  WrapSlot<&PanelServices::lookup_var>(quiet_);
  recorded_ = gauge::ImportTable.panels.services;
  gauge::ImportTable.panels.services = &quiet_;

  if (gauge::Linkage.moduleInit != nullptr) gauge::Linkage.moduleInit();
  InstallGauges();
}

InstalledModule::~InstalledModule() {
  KillGauges();
  if (gauge::Linkage.moduleDeinit != nullptr) gauge::Linkage.moduleDeinit();
  gauge::ImportTable.panels.services = recorded_;
}

void InstalledModule::InstallGauges() {
  if (!gauges_.empty()) return;
  for (gauge::GaugeHeader* const* gauge = gauge::Linkage.gauges; *gauge != nullptr; ++gauge) {
    gauge::GaugeHeader& header = **gauge;
    // Leaves only this gauge's calls to scan below; otherwise earlier gauges' areas would be added
    // again.
    services_.Clear();
    header.query();
    header.install(nullptr);
    header.initialize();
    gauges_.push_back(&header);
    for (const gauge::ServiceCall& call : services_.Calls()) {
      if (call.service != "mouse_list_install") continue;
      for (auto* rect = reinterpret_cast<const gauge::MOUSERECT*>(call.args.at(0));
           rect->type != gauge::MouseRectType::kEndOfList; ++rect) {
        if (rect->type == gauge::MouseRectType::kChild && rect->eventId == 0 &&
            rect->function != nullptr) {
          mouseAreas_.push_back(rect);
        }
      }
    }
  }
  services_.Clear();
}

// Emptying the gauge list lets InstallGauges run again and makes a second kill harmless. Held
// values survive.
void InstalledModule::KillGauges() {
  for (gauge::GaugeHeader* header : gauges_) header->kill();
  gauges_.clear();
  mouseAreas_.clear();
  ForgetCalls();
}

void InstalledModule::Update() {
  auto lookUp = [this](gauge::MODULE_VAR* var) { LookUp(var); };
  auto noCheck = [](gauge::StringElement&) {};
  for (gauge::GaugeHeader* header : gauges_) {
    header->update();
    gauge::RunElementCallbacks(header->elementList != nullptr ? header->elementList[0] : nullptr,
                               lookUp, noCheck);
  }
}

void InstalledModule::ForgetCalls() {
  CountingPause pause;
  services_.Clear();
}

void InstalledModule::HoldVariable(std::uint32_t token, double value) {
  // Inserting a new token allocates a map node, which must not count.
  CountingPause pause;
  heldValues_[token] = value;
}

void InstalledModule::LookUp(gauge::MODULE_VAR* var) {
  if (var == nullptr || var->id == gauge::kNoVariable) return;
  if (const auto held = heldValues_.find(var->id); held != heldValues_.end()) {
    var->value.number = held->second;
    return;
  }
  // Values that move from call to call, so that the module's branches and texts change.
  ++lookups_;
  // Yields 0 to 144 in steps of 1.5: id 10 on lookup 13 gives (91 + 10) % 97 = 4, so 6.0.
  var->value.number = static_cast<double>((lookups_ * 7 + var->id) % 97) * 1.5;
}

}  // namespace merrow::bench
