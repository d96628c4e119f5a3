/*
 * Fills a panel service table with free functions and puts it in ImportTable, so a module under
 * test calls the recorder instead of a host. The table entries carry no context argument, so each
 * one finds the live recorder through the file-level pointer that the constructor sets and the
 * destructor clears. An entry first logs its name and arguments; install and the two variable
 * services then run the test's hook if one is set. Install also prepares the element tree before
 * its hook, so the hook sees images, text buffers and parents in place.
 */
#include "gauges/framework/recording_services.h"

#include <cassert>
#include <utility>

namespace merrow::gauge {
namespace {

RecordingServices* current = nullptr;

void MERROW_GAUGE_CALL Query(ElementHeader* root) {
  RecordingServices::Current()->Record("element_list_query", {Arg(root)});
}
void MERROW_GAUGE_CALL Install(ElementHeader* root, ResourceModule resources) {
  RecordingServices* recorder = RecordingServices::Current();
  recorder->Record("element_list_install", {Arg(root), Arg(resources)});
  recorder->InstallTree(root, resources);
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
  recorder->Record("initialize_var", {Arg(var), Arg(var->id)});
  // An empty std::function throws when called, so an unset hook has to be skipped.
  if (recorder->onInitializeVar) recorder->onInitializeVar(var);
}
void MERROW_GAUGE_CALL LookupOne(MODULE_VAR* var) {
  RecordingServices* recorder = RecordingServices::Current();
  recorder->Record("lookup_var", {Arg(var), Arg(var->id)});
  if (recorder->onLookupVar) recorder->onLookupVar(var);
}

}  // namespace

std::uintptr_t Arg(const void* pointer) {
  return reinterpret_cast<std::uintptr_t>(pointer);
}
// Numbers are widened to the pointer-sized type so that both kinds of argument fit one list; 7 is
// stored as 7.
std::uintptr_t Arg(std::uint32_t number) {
  return number;
}

RecordingServices::RecordingServices() {
  // A second live recorder would take over the shared pointer, and calls meant for the first would
  // land in the second.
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
  previous_ = ImportTable.panels.services;
  ImportTable.panels.services = &table_;
}

RecordingServices::~RecordingServices() {
  // The module's records outlive this host: they must not keep pointers into it.
  for (auto& [string, buffer] : textBuffers_) string->text = nullptr;
  // The image is cleared only if it is still this recorder's own; one that other code has put
  // there since stays.
  if (installedRoot_ != nullptr && installedRoot_->image == &rootImage_)
    installedRoot_->image = nullptr;
  ImportTable.panels.services = previous_;
  current = nullptr;
}

RecordingServices* RecordingServices::Current() {
  return current;
}

void RecordingServices::InstallTree(ElementHeader* root, ResourceModule resources) {
  if (root == nullptr) return;
  if (root->kind == ElementKind::kStatic) {
    // The size is copied at install time, so a test must set rootImageSize before the module
    // installs its elements.
    rootImage_.size = rootImageSize;
    installedRoot_ = reinterpret_cast<StaticElement*>(root);
    installedRoot_->image = &rootImage_;
  }
  // Walks the tree with an explicit stack instead of recursion. Siblings are visited last to
  // first, which is harmless because no step depends on a sibling.
  std::vector<ElementHeader*> pending = {root};
  while (!pending.empty()) {
    ElementHeader* element = pending.back();
    pending.pop_back();
    if (element->kind == ElementKind::kString) {
      auto* string = reinterpret_cast<StringElement*>(element);
      std::vector<char>& buffer = textBuffers_[string];
      // One extra byte holds the terminator: maxChars of 20 gives 21 zero bytes, which read as an
      // empty string. Installing again may move the storage, so the text pointer is set afresh
      // each time.
      buffer.assign(std::size_t{string->maxChars} + 1, '\0');
      string->text = buffer.data();
    }
    if (element->gaugeHeader != nullptr) element->gaugeHeader->installHandle = resources;
    if (element->nextElements == nullptr) continue;
    // The child list ends at a null entry, not at a stored count.
    for (ElementHeader* const* child = element->nextElements; *child != nullptr; ++child) {
      (*child)->parent = element;
      pending.push_back(*child);
    }
  }
}

std::vector<std::string> RecordingServices::Names() const {
  std::vector<std::string> names;
  // Names are copied, so the result stays valid after Clear.
  for (const ServiceCall& call : calls_) names.push_back(call.service);
  return names;
}

void RecordingServices::Record(std::string service, std::vector<std::uintptr_t> args) {
  calls_.push_back({std::move(service), std::move(args)});
}

}  // namespace merrow::gauge
