/*
 * Records the service calls a module makes through the import table, so that a test can check them
 * and their order. The table holds plain functions, which carry no object, so each finds the live
 * recorder through one file-level pointer and appends the service's name and arguments to its
 * list. The constructor sets that pointer and swaps its own table in, and the destructor puts the
 * earlier table back. These functions need a live recorder: they use the pointer without a null
 * check.
 */
#include "gauges/framework/recording_services.h"

#include <cassert>
#include <utility>

namespace merrow::gauge {
namespace {

// Null while no recorder lives. There is no locking, so recorders and service calls belong on one
// thread.
RecordingServices* current = nullptr;

void MERROW_GAUGE_CALL Query(ElementHeader* root) {
  RecordingServices::Current()->Record("element_list_query", {Arg(root)});
}
void MERROW_GAUGE_CALL Install(ElementHeader* root, ResourceModule resources) {
  RecordingServices* recorder = RecordingServices::Current();
  recorder->Record("element_list_install", {Arg(root), Arg(resources)});
  // Calling an empty std::function throws, so the hook runs only when a test has set one.
  if (recorder->onElementListInstall) recorder->onElementListInstall(root);
}
void MERROW_GAUGE_CALL Initialize(ElementHeader* root) {
  RecordingServices::Current()->Record("element_list_initialize", {Arg(root)});
}
void MERROW_GAUGE_CALL Update(ElementHeader* root) {
  RecordingServices::Current()->Record("element_list_update", {Arg(root)});
}
void MERROW_GAUGE_CALL Generate(ElementHeader* root, std::uint32_t phase) {
  RecordingServices::Current()->Record("element_list_generate", {Arg(root), Arg(phase)});
}
void MERROW_GAUGE_CALL Plot(ElementHeader* root) {
  RecordingServices::Current()->Record("element_list_plot", {Arg(root)});
}
void MERROW_GAUGE_CALL Kill(ElementHeader* root) {
  RecordingServices::Current()->Record("element_list_kill", {Arg(root)});
}
// The size must not be null. A negative coordinate is recorded as its unsigned 32-bit value, so -1
// becomes 4294967295.
void MERROW_GAUGE_CALL MouseInstall(MOUSERECT* rects, GaugeHeader* gauge, PixelPoint* size) {
  // The size is recorded by value: the pointer may be to the module's own copy.
  RecordingServices::Current()->Record(
      "mouse_list_install", {Arg(rects), Arg(gauge), Arg(static_cast<std::uint32_t>(size->x)),
                             Arg(static_cast<std::uint32_t>(size->y))});
}
void MERROW_GAUGE_CALL MouseRegister(MOUSERECT* rects, GaugeHeader* gauge) {
  RecordingServices::Current()->Record("mouse_list_register", {Arg(rects), Arg(gauge)});
}
void MERROW_GAUGE_CALL MouseUnregister(MOUSERECT* rects, GaugeHeader* gauge) {
  RecordingServices::Current()->Record("mouse_list_unregister", {Arg(rects), Arg(gauge)});
}
void MERROW_GAUGE_CALL TriggerKey(std::uint32_t eventId, std::uint32_t value) {
  RecordingServices::Current()->Record("trigger_key_event", {Arg(eventId), Arg(value)});
}
void MERROW_GAUGE_CALL InitializeOne(MODULE_VAR* var) {
  RecordingServices* recorder = RecordingServices::Current();
  // The id is read before the hook runs, so the record keeps what the module passed even if the
  // hook changes the variable.
  recorder->Record("initialize_var", {Arg(var), Arg(var->id)});
  if (recorder->onInitializeVar) recorder->onInitializeVar(var);
}
void MERROW_GAUGE_CALL LookupOne(MODULE_VAR* var) {
  RecordingServices* recorder = RecordingServices::Current();
  recorder->Record("lookup_var", {Arg(var), Arg(var->id)});
  if (recorder->onLookupVar) recorder->onLookupVar(var);
}

}  // namespace

// Keeps the address alone: two arguments match when they point to the same object, whatever it
// holds.
std::uintptr_t Arg(const void* pointer) {
  return reinterpret_cast<std::uintptr_t>(pointer);
}
// A literal 0 fits both overloads equally and does not compile; 0u selects this one.
std::uintptr_t Arg(std::uint32_t number) {
  return number;
}

RecordingServices::RecordingServices() {
  // A second recorder would take over the pointer and leave it null for the first when destroyed.
  assert(current == nullptr);
  current = this;
  table_.element_list_query = Query;
  table_.element_list_install = Install;
  table_.element_list_initialize = Initialize;
  table_.element_list_update = Update;
  table_.element_list_generate = Generate;
  table_.element_list_plot = Plot;
  table_.element_list_kill = Kill;
  table_.mouse_list_install = MouseInstall;
  table_.mouse_list_register = MouseRegister;
  table_.mouse_list_unregister = MouseUnregister;
  table_.trigger_key_event = TriggerKey;
  table_.initialize_var = InitializeOne;
  table_.lookup_var = LookupOne;
  // The earlier table must be saved before the next line replaces it, or the destructor would have
  // nothing to restore.
  previous_ = ImportTable.panels.services;
  ImportTable.panels.services = &table_;
}

RecordingServices::~RecordingServices() {
  ImportTable.panels.services = previous_;
  current = nullptr;
}

RecordingServices* RecordingServices::Current() {
  return current;
}

std::vector<std::string> RecordingServices::Names() const {
  std::vector<std::string> names;
  for (const ServiceCall& call : calls_) names.push_back(call.service);
  return names;
}

void RecordingServices::Record(std::string service, std::vector<std::uintptr_t> args) {
  calls_.push_back({std::move(service), std::move(args)});
}

}  // namespace merrow::gauge
