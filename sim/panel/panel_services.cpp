/*
 * Turns the plain function pointers a module calls into calls on the one bound
 * PanelServiceHandler. A ServiceBinding sets that handler, and the functions look it up at each
 * call, so the table itself holds no host. Every service goes through Guard, which marks the step
 * out of module code and back and reports exceptions as problems.
 */
#include "sim/panel/panel_services.h"

#include <exception>
#include <stdexcept>

#include "sim/panel/module_precision.h"

namespace merrow::sim::panel {
namespace {

using gauge::ElementHeader;

// Not owned. While it is null, services return without doing anything.
PanelServiceHandler* bound = nullptr;

// A service runs between the module's code that called it and the return to that code.
class ServiceCall {
 public:
  // Outside a module boundary there is nothing to switch, so both halves then do nothing.
  ServiceCall() {
    if (ModuleBoundary* boundary = CurrentModuleBoundary()) boundary->LeaveModule();
  }
  ~ServiceCall() {
    if (ModuleBoundary* boundary = CurrentModuleBoundary()) boundary->EnterModule();
  }
  // A copy would enter the module a second time when it is destroyed.
  ServiceCall(const ServiceCall&) = delete;
  ServiceCall& operator=(const ServiceCall&) = delete;
};

template <typename Work>
void Guard(const char* service, Work work) {
  if (bound == nullptr) return;
  // Stands outside the try block, so the handlers below still run on the host's side and the
  // module is entered again only after the problem is reported.
  const ServiceCall call;
  try {
    work(*bound);
  } catch (const std::exception& error) {
    bound->Problem(std::string(service) + ": " + error.what());
  } catch (...) {
    bound->Problem(std::string(service) + " failed");
  }
}

void MERROW_GAUGE_CALL Query(ElementHeader* root) {
  Guard("element_list_query", [root](PanelServiceHandler& host) { host.QueryElements(root); });
}
void MERROW_GAUGE_CALL Install(ElementHeader* root, gauge::ResourceModule resources) {
  Guard("element_list_install",
        [root, resources](PanelServiceHandler& host) { host.InstallElements(root, resources); });
}
void MERROW_GAUGE_CALL Initialize(ElementHeader* root) {
  Guard("element_list_initialize",
        [root](PanelServiceHandler& host) { host.InitializeElements(root); });
}
void MERROW_GAUGE_CALL Update(ElementHeader* root) {
  Guard("element_list_update", [root](PanelServiceHandler& host) { host.UpdateElements(root); });
}
// The second argument is ignored. This and Plot both lead to LayOutElements.
void MERROW_GAUGE_CALL Generate(ElementHeader* root, std::uint32_t) {
  Guard("element_list_generate", [root](PanelServiceHandler& host) { host.LayOutElements(root); });
}
void MERROW_GAUGE_CALL Plot(ElementHeader* root) {
  Guard("element_list_plot", [root](PanelServiceHandler& host) { host.LayOutElements(root); });
}
void MERROW_GAUGE_CALL Kill(ElementHeader* root) {
  Guard("element_list_kill", [root](PanelServiceHandler& host) { host.KillElements(root); });
}
void MERROW_GAUGE_CALL MouseInstall(gauge::MOUSERECT* rects, gauge::GaugeHeader* header,
                                    gauge::PixelPoint* pixelSize) {
  Guard("mouse_list_install", [rects, header, pixelSize](PanelServiceHandler& host) {
    host.InstallMouse(rects, header, pixelSize);
  });
}
void MERROW_GAUGE_CALL MouseRegister(gauge::MOUSERECT* rects, gauge::GaugeHeader* header) {
  Guard("mouse_list_register",
        [rects, header](PanelServiceHandler& host) { host.RegisterMouse(rects, header, true); });
}
void MERROW_GAUGE_CALL MouseUnregister(gauge::MOUSERECT* rects, gauge::GaugeHeader* header) {
  Guard("mouse_list_unregister",
        [rects, header](PanelServiceHandler& host) { host.RegisterMouse(rects, header, false); });
}
void MERROW_GAUGE_CALL TriggerKeyEvent(std::uint32_t eventId, std::uint32_t value) {
  Guard("trigger_key_event",
        [eventId, value](PanelServiceHandler& host) { host.TriggerKeyEvent(eventId, value); });
}
void MERROW_GAUGE_CALL InitializeVar(gauge::MODULE_VAR* var) {
  Guard("initialize_var", [var](PanelServiceHandler& host) {
    // The handler takes a reference, so a null pointer has to be stopped before it is followed.
    if (var == nullptr) return host.Problem("initialize_var on no variable");
    host.InitializeVar(*var);
  });
}
void MERROW_GAUGE_CALL LookupVar(gauge::MODULE_VAR* var) {
  Guard("lookup_var", [var](PanelServiceHandler& host) {
    if (var == nullptr) return host.Problem("lookup_var on no variable");
    host.LookUpVar(*var);
  });
}

}  // namespace

ServiceBinding::ServiceBinding(PanelServiceHandler& handler) {
  // Thrown before the pointer changes. The destructor of an object whose constructor throws does
  // not run, so the first binding stays in force.
  if (bound != nullptr) throw std::logic_error("only one panel host can run at a time");
  bound = &handler;
}

ServiceBinding::~ServiceBinding() {
  bound = nullptr;
}

gauge::PanelServices* ServiceBinding::Table() {
  // Built at the first call and shared by later bindings, so the address stays valid until the
  // program ends, even when hosts come and go.
  static gauge::PanelServices table = [] {
    gauge::PanelServices t;
    t.element_list_query = Query;
    t.element_list_install = Install;
    t.element_list_initialize = Initialize;
    t.element_list_update = Update;
    t.element_list_generate = Generate;
    t.element_list_plot = Plot;
    t.element_list_kill = Kill;
    t.mouse_list_install = MouseInstall;
    t.mouse_list_register = MouseRegister;
    t.mouse_list_unregister = MouseUnregister;
    t.trigger_key_event = TriggerKeyEvent;
    t.initialize_var = InitializeVar;
    t.lookup_var = LookupVar;
    return t;
  }();
  return &table;
}

}  // namespace merrow::sim::panel
